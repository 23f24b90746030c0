/*
 * Shows the info screen and turns its controls into actions. The base class drives it: the
 * variables are set first, the version is written when the graphics layer reports its clip
 * instance, and the controls are wired when the entities are ready. After that the pointer monitor
 * calls the handlers, of which only the close handler ends the screen.
 */
#include "view/pages/home/screens/ScreenInfo.h"

#include "application/global/E.h"
#include "globals/Indexes.h"
#include "helpers/Net.h"
#include "helpers/S.h"
#include "integrations/analytics/Analytics.h"
#include "view/dialogs/RatingPrompt.h"
#include "view/pages/home/screens/ScreenControls.h"
#include "view/templates/ButtonFlash.h"

#include "platform/audio/EmbeddedSounds.h"
#include "platform/core/ClassInfo.h"

namespace view::pages::home::screens {

using application::InteractionMonitor;
using application::global::E;
using platform::Function;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(ScreenInfo, "com.trevalon.view.pages.home.screens")

namespace {
// Controls that would dim while the pointer is over them; none in this app.
const std::vector<std::string>& hoverList() {
    // The list is static, so the reference handed out stays valid after the call.
    static const std::vector<std::string> none;
    return none;
}
}  // namespace

// The question mark is added here, so neither the site nor the query constant may bring its own.
std::string ScreenInfo::visitLink() { return std::string(PUBLISHER_SITE) + "?" + VISIT_QUERY; }

ScreenInfo::ScreenInfo(ui::Page* thisPage)
    : ScreenCustom(thisPage, platform::ClassRegistry::instance().find(CLIP), NAME) {}

void ScreenInfo::setVariables() {
    Super::setVariables();
    // Set after the base call, so nothing the base assigns to these flags can overwrite them.
    create_cover = true;
    show_cover = true;
}

void ScreenInfo::doGraphicsEvent(platform::Notice* thisEvent) {
    Super::doGraphicsEvent(thisEvent);
    // The stage is read from the graphics layer and not from the notice, and the layer may be
    // null.
    if (graphics && graphics->event() == game::scene::GraphicsLayer::EVENT_CAPTURE_INSTANCE_CREATED)
        ScreenControls::writeVersion(*this);
}

void ScreenInfo::entitiesReady() {
    Super::entitiesReady();
    ScreenControls::takeOverGroup(*this);
    // Close reacts as soon as the pointer goes down; the two links need a full click.
    ScreenControls::wire(*this, BUTTON_CLOSE, InteractionMonitor::EVENT_DOWN,
                         Function::bind(this, &ScreenInfo::doClose));
    ScreenControls::wire(*this, BUTTON_RATE, InteractionMonitor::EVENT_CLICK,
                         Function::bind(this, &ScreenInfo::doRate));
    ScreenControls::wire(*this, BUTTON_VISIT, InteractionMonitor::EVENT_CLICK,
                         Function::bind(this, &ScreenInfo::doVisit));
    for (const std::string& name : hoverList()) {
        ScreenControls::wire(*this, name, InteractionMonitor::EVENT_ENTER, Function::bind(this, &ScreenInfo::doEnter));
        ScreenControls::wire(*this, name, InteractionMonitor::EVENT_LEAVE, Function::bind(this, &ScreenInfo::doLeave));
    }
}

// The base's update is not called; placing the scene is all that happens here.
void ScreenInfo::update(platform::Notice*) { placeScene(); }

void ScreenInfo::doClose(int32_t) {
    helpers::S::addAndPlay(platform::sounds::s_button_press_1::staticClass());
    close();
}

void ScreenInfo::doRate(int32_t) {
    E::setSO(globals::Indexes::RATE_BUTTON_PRESSED, true);
    integrations::analytics::Analytics::button("Info", "rate");
    view::templates::ButtonFlash::flash(button_rate(), false);
    // This address has "air." before the id, unlike the one the dialog's button opens.
    helpers::Net::link(view::dialogs::RatingPrompt::screenStoreLink(), "_blank");
}

void ScreenInfo::doVisit(int32_t) {
    integrations::analytics::Analytics::button("Info", "visit");
    helpers::Net::link(visitLink(), "_blank");
}

void ScreenInfo::doEnter(int32_t thisId) {
    // The handler receives only an id, so it looks the entity up again and does nothing when the
    // scene or the entity is absent.
    if (game::scene::EntityManager* scene = entities())
        if (game::entity::Entity* e = scene->get(thisId).get()) e->alpha = HOVER_ALPHA;
}

void ScreenInfo::doLeave(int32_t thisId) {
    // Alpha goes back to 1 whatever it was before, which suits only controls that rest fully
    // opaque.
    if (game::scene::EntityManager* scene = entities())
        if (game::entity::Entity* e = scene->get(thisId).get()) e->alpha = 1;
}

}  // namespace view::pages::home::screens
