#pragma once
// The style of an input widget, with the bags of a check box's mark
// (highlight) and of its box; none of them by default.

#include "styles/BoxedContentVars.h"

namespace styles {

class CheckBoxStyleVars;

class InputStyleVars : public BoxedContentVars {
    PLATFORM_CLASS(InputStyleVars, BoxedContentVars)
public:
    platform::Ref<platform::Object> highlight_props_init;
    platform::Ref<platform::Object> checkbox_props_init;

    // Each read builds a new style; without its bag, from this style's own props.
    platform::Ref<ContainerStyleVars> highlight_style() const;
    platform::Ref<platform::Bag> highlight_props() const;
    platform::Ref<CheckBoxStyleVars> checkbox_style() const;

protected:
    InputStyleVars() = default;
    void setVariables() override;
};

}  // namespace styles
