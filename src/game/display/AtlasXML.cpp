/*
 * Builds the small XML elements that frames and cycles put their values in. Both numbers()
 * overloads go through one template, so doubles and integers come out in the same text form.
 * Missing data still gives an element, so the shape of the XML does not depend on what was
 * captured.
 */
#include "game/display/AtlasXML.h"

#include "helpers/X.h"
#include "platform/core/Convert.h"

namespace game::display {

using platform::numberToText;

platform::Ref<platform::XML> AtlasXML::rectangle(std::string_view name, const platform::Rectangle* rect) {
    auto element = platform::XML::element(name);
    element->setAttribute("x", rect ? numberToText(rect->x) : "0");
    element->setAttribute("y", rect ? numberToText(rect->y) : "0");
    element->setAttribute("width", rect ? numberToText(rect->width) : "0");
    element->setAttribute("height", rect ? numberToText(rect->height) : "0");
    return element;
}

namespace {

template <class T>
platform::Ref<platform::XML> joined(std::string_view name, std::span<const T> list) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        // The comma goes before each item but the first, so {1, 2, 3} gives "1,2,3" with none
        // trailing.
        if (i > 0) text += ',';
        // Each int32_t fits a double exactly, so the cast loses nothing.
        text += numberToText(static_cast<double>(list[i]));
    }
    auto element = platform::XML::element(name);
    helpers::X::setContent(element.get(), platform::Value(text));
    return element;
}

}  // namespace

platform::Ref<platform::XML> AtlasXML::numbers(std::string_view name, std::span<const double> list) {
    return joined(name, list);
}
platform::Ref<platform::XML> AtlasXML::numbers(std::string_view name, std::span<const int32_t> list) {
    return joined(name, list);
}

}  // namespace game::display
