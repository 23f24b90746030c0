// XML documents: parsing, and the markup written back parses to the same markup.
#include "platform/xml/XML.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::XML;
    platform::Ref<XML> x = XML::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!x) return 0;
    std::string markup = x->toXMLString();
    platform::Ref<XML> back = XML::parse(markup);
    if (!back || back->toXMLString() != markup) std::abort();
    if (x->copy()->toXMLString() != markup) std::abort();
    return 0;
}
