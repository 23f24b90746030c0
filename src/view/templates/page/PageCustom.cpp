/*
 * Fits the page template into the app: it reaches the dialog manager and the application through
 * the page's own links, sets the transition values after the base has set its own, and centres a
 * screen before revealing it.
 */
#include "view/templates/page/PageCustom.h"

#include "application/Chrome.h"
#include "application/global/E.h"
#include "helpers/S.h"

#include "platform/audio/EmbeddedSounds.h"

namespace view::templates::page {

using application::global::E;

PLATFORM_DEFINE_CLASS(PageCustom, "com.trevalon.view.templates.page", )

application::DialogManager* PageCustom::dialogs() const {
    application::Chrome* c = chrome();
    return c ? c->dialogs() : nullptr;
}

std::function<ApplicationCustom*(application::Application*)> PageCustom::app_finder;

// Both the finder and the page's application must be set; calling an empty std::function would
// throw.
ApplicationCustom* PageCustom::app() const { return app_finder && application() ? app_finder(application()) : nullptr; }

void PageCustom::setVariables() {
    Super::setVariables();
    screen_transition_on_speed = SCREEN_SPEED;
    cover_transition_on_speed = COVER_SPEED;
    pre_scale = false;
}

void PageCustom::entitiesReady() {
    if (application::Chrome* c = chrome()) c->hideLoader();
    Super::entitiesReady();
}

void PageCustom::playRevealSound() { helpers::S::addAndPlay(platform::sounds::s_escape::staticClass()); }

// A cached picture, when there is one, is moved instead of the screen's clip; with neither, the
// reveal and the queue still go on.
void PageCustom::showScreen() {
    platform::DisplayObject* shown = screen_cache_ ? static_cast<platform::DisplayObject*>(screen_cache_.get())
                                                   : (screen_ ? screen_->clip() : nullptr);
    if (shown) {
        shown->setX(E::width() / 2);
        shown->setY(E::height() / 2);
    }
    doScreenRevealUpdate();
    resumeScreenQueue();
}

}  // namespace view::templates::page
