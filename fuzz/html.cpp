// The HTML subset of text fields: reading, and what is written reads back to the same characters.
#include "platform/display/text/TextLayout.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::text;
    CharFormat base;
    StyledText text;
    parseHtml(std::string_view(reinterpret_cast<const char*>(data), size), base, text);
    if (text.fmt.size() != text.chars.size()) std::abort();
    StyledText back;
    parseHtml(toHtml(text), base, back);
    if (back.chars != text.chars) std::abort();
    return 0;
}
