#pragma once
// WAV byte streams in memory: the take's float samples as a 16-bit PCM WAV.

#include "platform/core/ByteArray.h"

namespace platform {

// All of `samples` (32-bit floats in the buffer's byte order, read from
// position 0; the buffer's position is left at its end) as a 16-bit PCM WAV
// stream of `channels` channels at `rate` frames a second, clipped at full
// scale. Position 0; null (with a log line) when the stream cannot be made.
Ref<ByteArray> encodeWav16(const Ref<ByteArray>& samples, int channels, int rate);

}  // namespace platform
