#pragma once
// Decoding of the image files a display loader accepts: PNG and JPEG.

#include "platform/display/PixelBuffer.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// Null when the bytes are neither a PNG nor a JPEG, are damaged, or the
// picture is outside the pixel buffer's size limits. JPEG pictures are opaque.
Ref<PixelBuffer> decodeImage(const uint8_t* bytes, size_t size);
Ref<PixelBuffer> decodeJPEG(const uint8_t* bytes, size_t size);

}  // namespace platform
