// PNG pictures, decoded as a display loader decodes them.
#include "platform/net/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Ref<platform::PixelBuffer> png = platform::PixelBuffer::decodePNG(data, size);
    (void)png;
    return 0;
}
