/*
 * Binds use_tick by name, so a style bag can set it like the inherited fields.
 */
#include "styles/CheckBoxStyleVars.h"

namespace styles {

PLATFORM_DEFINE_CLASS(CheckBoxStyleVars, "com.trevalon.styles")

void CheckBoxStyleVars::bindMembers(platform::ClassBuilder<CheckBoxStyleVars>& b) {
    b.field<&CheckBoxStyleVars::use_tick>("use_tick");
}

}  // namespace styles
