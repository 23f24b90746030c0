/*
 * Binds the fill and stroke fields and gives boxes their size during the defaults phase.
 */
#include "styles/StyleBoxBase.h"

namespace styles {

PLATFORM_DEFINE_CLASS(StyleBoxBase, "com.trevalon.styles")

void StyleBoxBase::bindMembers(platform::ClassBuilder<StyleBoxBase>& b) {
    b.field<&StyleBoxBase::stroke_width>("stroke_width");
    b.field<&StyleBoxBase::stroke_colour>("stroke_colour");
    b.field<&StyleBoxBase::corner_radius>("corner_radius");
    b.field<&StyleBoxBase::colour>("colour");
    b.field<&StyleBoxBase::stroke_alpha>("stroke_alpha");
}

void StyleBoxBase::setVariables() {
    // Base first, so this class's sizes win; a bag applied afterwards can still replace them.
    Super::setVariables();
    width = 100;
    height = 100;
}

}  // namespace styles
