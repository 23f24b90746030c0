/*
 * Turns a plain string and an optional bag into the element and settings UnitText is constructed
 * from.
 */
#include "units/UnitTextSimple.h"

#include "helpers/Misc.h"

namespace units {

PLATFORM_DEFINE_CLASS_NO_MEMBERS(UnitTextSimple, "com.trevalon.units")

UnitTextSimple::UnitTextSimple(const std::string& text, BagRef props)
    : UnitText(elementFor(text), withSimpleDefaults(std::move(props)), "text") {}

UnitBase::XMLRef UnitTextSimple::elementFor(const std::string& text) {
    XMLRef element = platform::XML::element("xml");
    const char* white = " \t\r\n";
    const size_t first = text.find_first_not_of(white);
    // Text of white space alone finds no first character and adds no node; "  Hi " has first 2 and
    // last 3, giving "Hi".
    if (first != std::string::npos) {
        const size_t last = text.find_last_not_of(white);
        element->append(platform::XML::text(std::string_view(text).substr(first, last - first + 1)));
    }
    return element;
}

UnitBase::BagRef UnitTextSimple::withSimpleDefaults(BagRef props) {
    if (!props) props = platform::make<platform::Bag>();
    // A missing key does not count as true, so it becomes an explicit false that overrides
    // UnitText's own default.
    for (const char* key : {"create_preloader", "pTextEmbed", "crop"})
        if (!helpers::Misc::isTrue(props->get(key))) props->set(key, platform::Value(false));
    return props;
}

}  // namespace units
