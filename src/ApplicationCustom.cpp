#include "ApplicationCustom.h"

#include "V.h"
#include "application/global/E.h"
#include "helpers/Animate.h"
#include "helpers/Create.h"
#include "view/chrome/ChromeCustom.h"
#include "view/pages/context/PageContextCustom.h"

#include "platform/display/Stage.h"

using application::global::E;
using globals::V;

// Start-up finds it by its bare name (view::registerClasses adds it).
PLATFORM_DEFINE_CLASS(ApplicationCustom, "com.trevalon.app")

void ApplicationCustom::bindMembers(platform::ClassBuilder<ApplicationCustom>& b) {
    b.field<&ApplicationCustom::loader_>("_loader");
}

ApplicationCustom::ApplicationCustom() {
    V::app = this;
    chrome_class = &application::Chrome::build<view::chrome::ChromeCustom>;
}

void ApplicationCustom::setVariables() {
    Super::setVariables();
    transition_on_speed = TRANSITION_SPEED;
    transition_off_speed = TRANSITION_SPEED;
    start_location_ = &view::pages::context::PageContextCustom::staticClass();
    page_after_gpu = "PageHome";
    E::use_device_resolution_for_measurements = false;
    setScale(E::scale_y());
    offset_x = (E::width() - E::native_width * scale()) / 2;
    offset_y = 0;
    dpi_multiplier = E::dpi_scale() == 1 ? 1 : E::dpi_scale() / 1.8;
}

void ApplicationCustom::init() {
    loader_ = helpers::Create::preloader(false, true, RING_RADIUS, 0, RING_THICKNESS, RING_COLOUR, RING_SPIN, "");
    loader_->setScaleX(V::scale());
    loader_->setScaleY(V::scale());
    // The ring stands radius + margin above the loader's origin, so its
    // centre falls on the middle of the screen.
    loader_->setX(E::width() / 2);
    loader_->setY(E::height() / 2 + RING_RADIUS * V::scale());
    Super::init();
}

void ApplicationCustom::transitionTo(const platform::ClassInfo* location, bool recordPath, const std::string& query) {
    if (platform::Stage* s = E::stage.get()) s->addChild(loader_);
    Super::transitionTo(location, recordPath, query);
}

void ApplicationCustom::transOn() {
    if (loader_ && loader_->parent()) loader_->parent()->removeChild(loader_.get());
    ui::Page* page = dynamic_cast<ui::Page*>(page_.get());
    platform::DisplayObject* shown = cache_transitions_ && cache_type_ == CACHE_TYPE_COPY && cache_on_
                                         ? static_cast<platform::DisplayObject*>(cache_on_.get())
                                         : (page ? page->clip() : nullptr);
    if (loaded_ && shown) {
        shown->setY(offset_y);
        helpers::Animate::slide(shown, offset_x, "x",
                                platform::Function::bind(this, &ApplicationCustom::resumeTransitionQueue), SLIDE_ON,
                                trans_on_ease());
        return;
    }
    // The first page is not faded in.
    resumeTransitionQueue();
}
