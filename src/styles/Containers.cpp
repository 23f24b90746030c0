/*
 * Builds a default style on each call and overwrites four fields; its size stays 100 by 100.
 */
#include "styles/Containers.h"

namespace styles {

platform::Ref<ContainerStyleVars> Containers::style_1() {
    auto s = StyleBase::create<ContainerStyleVars>();
    s->corner_radius = 3;
    s->colour = 0x35817F;
    s->stroke_width = 0;
    s->stroke_colour = 0x4444EE;
    return s;
}

}  // namespace styles
