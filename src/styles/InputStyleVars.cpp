/*
 * Centres an input's text and derives the styles of its mark and box anew on each read, so a later
 * change to a field or bag shows in the next one.
 */
#include "styles/InputStyleVars.h"

#include "styles/CheckBoxStyleVars.h"

namespace styles {

PLATFORM_DEFINE_CLASS(InputStyleVars, "com.trevalon.styles")

void InputStyleVars::bindMembers(platform::ClassBuilder<InputStyleVars>& b) {
    b.field<&InputStyleVars::highlight_props_init>("highlight_props_init");
    b.field<&InputStyleVars::checkbox_props_init>("checkbox_props_init");
}

namespace {
// Anything but a bag falls back to self's props; the target class then picks the fields it knows,
// such as colour, and ignores the rest.
platform::Ref<platform::Bag> bagOr(const platform::Ref<platform::Object>& bag, const StyleBase& self) {
    if (platform::Bag* b = platform::Value(bag).asBag()) return platform::Ref<platform::Bag>(b);
    return self.props();
}
}  // namespace

// Runs before the bag is applied, so a bag's text_align still wins over this default.
void InputStyleVars::setVariables() {
    Super::setVariables();
    text_align = "center";
}

platform::Ref<ContainerStyleVars> InputStyleVars::highlight_style() const {
    return create<ContainerStyleVars>(bagOr(highlight_props_init, *this));
}

platform::Ref<platform::Bag> InputStyleVars::highlight_props() const { return highlight_style()->props(); }

platform::Ref<CheckBoxStyleVars> InputStyleVars::checkbox_style() const {
    return create<CheckBoxStyleVars>(bagOr(checkbox_props_init, *this));
}

}  // namespace styles
