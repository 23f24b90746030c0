/*
 * Shows the rate screen and carries out its two choices. The graphics event writes the version
 * while the clip is being prepared, and entitiesReady() then takes over the group and wires the
 * controls. Both handlers end by closing the screen.
 */
#include "view/pages/home/screens/ScreenRate.h"

#include "application/global/E.h"
#include "globals/Indexes.h"
#include "helpers/Net.h"
#include "helpers/S.h"
#include "view/dialogs/RatingPrompt.h"
#include "view/pages/home/screens/ScreenControls.h"
#include "view/templates/ButtonFlash.h"

#include "platform/audio/EmbeddedSounds.h"
#include "platform/core/ClassInfo.h"

namespace view::pages::home::screens {

using application::InteractionMonitor;
using application::global::E;
using platform::Function;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(ScreenRate, "com.trevalon.view.pages.home.screens")

ScreenRate::ScreenRate(ui::Page* thisPage)
    : ScreenCustom(thisPage, platform::ClassRegistry::instance().find(CLIP), NAME) {}

void ScreenRate::doGraphicsEvent(platform::Notice* thisEvent) {
    Super::doGraphicsEvent(thisEvent);
    // The layer reports several stages through the same call; only the one where the clip instance
    // has just been made is of use, since the text field can be reached then.
    if (graphics && graphics->event() == game::scene::GraphicsLayer::EVENT_CAPTURE_INSTANCE_CREATED)
        ScreenControls::writeVersion(*this);
}

void ScreenRate::entitiesReady() {
    Super::entitiesReady();
    ScreenControls::takeOverGroup(*this);
    // Close reacts to the press itself, rate to a full click.
    ScreenControls::wire(*this, BUTTON_CLOSE, InteractionMonitor::EVENT_DOWN,
                         Function::bind(this, &ScreenRate::doClose));
    ScreenControls::wire(*this, BUTTON_RATE, InteractionMonitor::EVENT_CLICK,
                         Function::bind(this, &ScreenRate::doRate));
}

void ScreenRate::update(platform::Notice*) { placeScene(); }

void ScreenRate::doClose(int32_t) {
    helpers::S::addAndPlay(platform::sounds::s_button_press_1::staticClass());
    close();
}

void ScreenRate::doRate(int32_t) {
    E::setSO(globals::Indexes::RATE_BUTTON_PRESSED, true);
    helpers::S::addAndPlay(platform::sounds::s_button_press_1::staticClass());
    view::templates::ButtonFlash::flash(button_rate());
    helpers::Net::link(view::dialogs::RatingPrompt::screenStoreLink(), "_blank");
    // Closing comes last because button_rate() is looked up in this screen for the flash.
    close();
}

}  // namespace view::pages::home::screens
