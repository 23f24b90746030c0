/*
 * Fills the one ClassRegistry with the C++ types listed here, one add call each, and then has
 * ClipLibrary register the clips of its default folder.
 */
#include "platform/runtime/PlatformClasses.h"

#include "platform/audio/EmbeddedSounds.h"
#include "platform/core/ClassInfo.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Font.h"
#include "platform/display/Sprite.h"
#include "platform/display/svg/ClipLibrary.h"
#include "platform/runtime/EmbeddedPictures.h"

namespace platform {

void registerClasses() {
    auto& r = ClassRegistry::instance();
    // Container kinds that copies of display objects are made of.
    r.add<Sprite>();
    r.add<Clip>();
    // A new embedded font, sound or picture class needs its own line here, since add takes one
    // type at a time.
    r.add<font_1>();
    r.add<font_2>();
    r.add<sounds::s_button_press_1>();
    r.add<sounds::s_tripple_up>();
    r.add<sounds::s_swirl>();
    r.add<sounds::s_bubble_low>();
    r.add<sounds::s_escape>();
    r.add<pictures::splash_default>();
    r.add<pictures::splash_default_portrait>();
    ClipLibrary::instance().registerAll(ClipLibrary::defaultDir());
}

}  // namespace platform
