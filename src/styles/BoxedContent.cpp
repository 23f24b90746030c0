/*
 * Text settings go straight onto a new BoxedContentVars, while box settings are filled in on a
 * temporary ContainerStyleVars, of which only the props() bag is kept. The container must
 * therefore be complete before props() is called.
 */
#include "styles/BoxedContent.h"

#include "platform/display/TextFormat.h"

namespace styles {

platform::Ref<BoxedContentVars> BoxedContent::style_1_button() {
    auto s = StyleBase::create<BoxedContentVars>();
    s->font_size = 14;
    s->padding = 8;
    s->width = 0;
    s->height = 0;
    s->width_min = 0;
    s->height_min = 0;
    s->format = platform::make<platform::TextFormat>();
    auto container = StyleBase::create<ContainerStyleVars>();
    container->colour = 0xD6E8E8;
    container->corner_radius = 2;
    container->width_min = 266;
    container->height_min = 40;
    s->container_props_init = container->props();
    return s;
}

platform::Ref<BoxedContentVars> BoxedContent::style_1_label() {
    auto s = StyleBase::create<BoxedContentVars>();
    // Replaces the Containers::style_1() properties that the constructor put there.
    s->container_props_init = StyleBase::create<ContainerStyleVars>()->props();
    return s;
}

}  // namespace styles
