/*
 * Creates, empties and copies byte buffers; writing moves a buffer's position forward, so fromUTF
 * and clone set it back to 0 to let the caller read from the start.
 */
#include "helpers/Bytes.h"

namespace helpers {

using platform::ByteArray;
using platform::Ref;

Ref<ByteArray> Bytes::fromUTF(const std::string& text) {
    auto b = platform::make<ByteArray>();
    b->writeUTFBytes(text);
    b->setPosition(0);
    return b;
}

void Bytes::destroy(ByteArray* bytes) {
    if (bytes) bytes->clear();
}

Ref<ByteArray> Bytes::clone(ByteArray* source, Ref<ByteArray> target) {
    if (!target) target = platform::make<ByteArray>();
    if (source) {
        source->setPosition(0);
        target->writeBytes(Ref<ByteArray>(source));
    }
    target->setPosition(0);
    return target;
}

}  // namespace helpers
