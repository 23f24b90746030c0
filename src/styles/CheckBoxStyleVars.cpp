#include "styles/CheckBoxStyleVars.h"

namespace styles {

// clang-format off
PLATFORM_DEFINE_CLASS(CheckBoxStyleVars, "com.trevalon.styles",
    b.field<&CheckBoxStyleVars::use_tick>("use_tick");
)
// clang-format on

}  // namespace styles
