#pragma once
// The two value forms the atlas records share in their XML: a rectangle as an
// empty element with x, y, width and height (in that order), and a list of
// numbers as one text of the shortest round-trip forms joined by ",".

#include "platform/core/Ref.h"
#include "platform/geom/Rectangle.h"
#include "platform/xml/XML.h"

#include <span>
#include <string>
#include <string_view>

namespace game::display {

class AtlasXML {
public:
    // A missing rectangle writes four zeros.
    static platform::Ref<platform::XML> rectangle(std::string_view name, const platform::Rectangle* rect);
    // An element holding the list as its text; an empty list leaves it empty.
    static platform::Ref<platform::XML> numbers(std::string_view name, std::span<const double> list);
    static platform::Ref<platform::XML> numbers(std::string_view name, std::span<const int32_t> list);
};

}  // namespace game::display
