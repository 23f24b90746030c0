#pragma once
// Operations on the platform's growable byte buffers: a buffer from text,
// emptying one, and copying one into another.

#include "platform/core/ByteArray.h"

#include <string>

namespace helpers {

class Bytes {
public:
    // The text's UTF-8 bytes, no prefix or terminator, position 0.
    static platform::Ref<platform::ByteArray> fromUTF(const std::string& text);
    // Length 0 and memory released; every owner of a shared buffer sees it empty. Null is ignored.
    static void destroy(platform::ByteArray* bytes);
    // All of the source written into the target at its position (a new buffer
    // when none is given); both positions end at 0 and the source is unchanged.
    static platform::Ref<platform::ByteArray> clone(platform::ByteArray* source,
                                                    platform::Ref<platform::ByteArray> target = nullptr);
};

}  // namespace helpers
