#pragma once
// A text unit built from a plain text rather than a data element: labels,
// headers, the progress bar's name. Its defaults differ from the text unit's:
// no preloader, device fonts and no crop, each unless the bag asks for it.
//
// The element is built in code (an "xml" element holding the text as its one
// text node), so any text, "]]>" and markup included, is shown as given.
// Surrounding white space is trimmed, as parsing the element would; an empty
// text gives an element without text and the unit shows nothing.

#include "units/UnitText.h"

namespace units {

class UnitTextSimple : public UnitText {
    PLATFORM_CLASS(UnitTextSimple, UnitText)
public:
    static platform::Ref<UnitTextSimple> create(const std::string& text, const BagRef& props = nullptr) {
        return tool::MultiEvent::create<UnitTextSimple>(nullptr, nullptr, text, props);
    }

    // The data element a simple unit is built from.
    static XMLRef elementFor(const std::string& text);

protected:
    explicit UnitTextSimple(const std::string& text = "", BagRef props = nullptr);

private:
    static BagRef withSimpleDefaults(BagRef props);
};

}  // namespace units
