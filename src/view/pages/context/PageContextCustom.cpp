/*
 * Lets the base handle the received context first, then sets the adjusted GPU zoom, at each call
 * of the handler.
 */
#include "view/pages/context/PageContextCustom.h"

#include "game/display/GPU.h"

namespace view::pages::context {

PLATFORM_DEFINE_CLASS_NO_MEMBERS(PageContextCustom, "com.trevalon.view.pages.context")

void PageContextCustom::contextRecieved(platform::Notice* event) {
    Super::contextRecieved(event);
    game::display::GPU::setGPUZoom(game::display::GPU::GPU_ZOOM_ADJUST);
}

}  // namespace view::pages::context
