// Byte buffers: from text, emptied (for every owner), cloned at the target's position.
#include "helpers/Bytes.h"

#include <gtest/gtest.h>

using helpers::Bytes;
using platform::ByteArray;
using platform::Ref;

namespace {
// Reads by data and length, so the buffer's position does not matter.
std::string text(const Ref<ByteArray>& b) { return std::string(reinterpret_cast<const char*>(b->data()), b->length()); }
}  // namespace

TEST(Bytes, FromUTFHoldsTheUtf8BytesOnly) {
    EXPECT_EQ(Bytes::fromUTF("")->length(), 0u);
    // The three characters take 1, 2 and 3 bytes, which makes 6, with no length in front and no
    // closing zero.
    auto b = Bytes::fromUTF("h\xC3\xA9\xE2\x82\xAC");  // "hé€"
    EXPECT_EQ(b->length(), 6u);
    EXPECT_EQ(b->position(), 0u);
    EXPECT_EQ(text(b), "h\xC3\xA9\xE2\x82\xAC");
}

TEST(Bytes, CloneWritesAtTheTargetsPosition) {
    struct Case {
        const char* target;
        bool atEnd;
        const char* result;
    } cases[] = {
        {"", false, "abc"},
        {"12345", true, "12345abc"},  // appended after the old content
        {"12345", false, "abc45"},    // overwritten from the start, the longer tail kept
    };
    for (auto c : cases) {
        auto source = Bytes::fromUTF("abc");
        // A position in the middle must not matter: the clone takes the source from its first byte
        // and leaves both positions at 0.
        source->setPosition(2);
        auto target = Bytes::fromUTF(c.target);
        if (c.atEnd) target->setPosition(target->length());
        auto out = Bytes::clone(source.get(), target);
        EXPECT_EQ(out, target);
        EXPECT_EQ(text(out), c.result) << c.target;
        EXPECT_EQ(out->position(), 0u);
        EXPECT_EQ(text(source), "abc");
        EXPECT_EQ(source->position(), 0u);
    }
    // Without a target a new buffer is made. The temporary source is released at the end of this
    // statement, so the copy has to hold its own bytes.
    auto fresh = Bytes::clone(Bytes::fromUTF("xyz").get());
    EXPECT_EQ(text(fresh), "xyz");
}

TEST(Bytes, DestroyEmptiesASharedBufferForEveryOwner) {
    Bytes::destroy(nullptr);
    auto shared = Bytes::fromUTF("take");
    // A second Ref to the same buffer, not a copy, so emptying it through one shows through the
    // other.
    Ref<ByteArray> otherOwner = shared;
    Bytes::destroy(shared.get());
    EXPECT_EQ(otherOwner->length(), 0u);
    EXPECT_EQ(otherOwner->position(), 0u);
}
