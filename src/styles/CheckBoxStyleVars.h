#pragma once
// The style of a check box; use_tick draws a tick as the mark instead of a
// filled square.

#include "styles/InputStyleVars.h"

namespace styles {

class CheckBoxStyleVars : public InputStyleVars {
    PLATFORM_CLASS(CheckBoxStyleVars, InputStyleVars)
public:
    bool use_tick = false;

protected:
    CheckBoxStyleVars() = default;
};

}  // namespace styles
