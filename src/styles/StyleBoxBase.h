#pragma once
// A style with a fill and a stroke; boxes default to 100 by 100.

#include "styles/StyleBase.h"

#include <limits>

namespace styles {

class StyleBoxBase : public StyleBase {
    PLATFORM_CLASS(StyleBoxBase, StyleBase)
public:
    double stroke_width = 0;
    // Not a number: no stroke colour given.
    double stroke_colour = std::numeric_limits<double>::quiet_NaN();
    double corner_radius = 0;
    // The fill.
    double colour = 0xCCCCCC;
    double stroke_alpha = 1;

protected:
    StyleBoxBase() = default;
    void setVariables() override;
};

}  // namespace styles
