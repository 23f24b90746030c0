/*
 * Holds the container's style as a property bag and turns it into a typed ContainerStyleVars on
 * request. The bag starts out as that of Containers::style_1(), and a style may put another in its
 * place.
 */
#include "styles/BoxedContentVars.h"

#include "styles/Containers.h"

namespace styles {

PLATFORM_DEFINE_CLASS(BoxedContentVars, "com.trevalon.styles")

void BoxedContentVars::bindMembers(platform::ClassBuilder<BoxedContentVars>& b) {
    b.field<&BoxedContentVars::gutters>("gutters");
    b.field<&BoxedContentVars::gutters_rect>("gutters_rect");
    b.field<&BoxedContentVars::use_text_measurements>("use_text_measurements");
    b.field<&BoxedContentVars::container_props_init>("container_props_init");
    // The gutter values from here on are bound with a getter alone, unlike the fields above.
    b.property<&BoxedContentVars::gutters_left>("gutters_left");
    b.property<&BoxedContentVars::gutters_top>("gutters_top");
    b.property<&BoxedContentVars::gutters_right>("gutters_right");
    b.property<&BoxedContentVars::gutters_bottom>("gutters_bottom");
    b.property<&BoxedContentVars::gutters_x_total>("gutters_x_total");
    b.property<&BoxedContentVars::gutters_y_total>("gutters_y_total");
}

BoxedContentVars::BoxedContentVars() : container_props_init(Containers::style_1()->props()) {}

void BoxedContentVars::setVariables() {
    // Runs first so that the centring below overrides the alignment the base sets.
    Super::setVariables();
    text_align = "center";
}

platform::Ref<ContainerStyleVars> BoxedContentVars::container_vars() const {
    // Each call builds a new object; an empty bag reference is passed on as null.
    return create<ContainerStyleVars>(container_props_init.get() ? platform::Value(container_props_init).asBag()
                                                                 : nullptr);
}

platform::Ref<platform::Bag> BoxedContentVars::container_props() const { return container_vars()->props(); }

}  // namespace styles
