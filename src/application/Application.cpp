#include "application/Application.h"

#include "application/Chrome.h"
#include "application/Main.h"
#include "application/global/A.h"
#include "application/global/E.h"
#include "helpers/Animate.h"
#include "helpers/Clip.h"
#include "helpers/Fonts.h"
#include "helpers/Misc.h"
#include "helpers/Numbers.h"
#include "helpers/S.h"
#include "platform/core/Random.h"
#include "platform/display/Stage.h"

namespace application {

using global::A;
using global::E;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(Application, "com.trevalon.application", b.field<&Application::so_acessesed>("so_acessesed");
                      b.field<&Application::first_run_complete>("first_run_complete");
                      b.field<&Application::offset_x>("offset_x"); b.field<&Application::offset_y>("offset_y");
                      b.field<&Application::dpi_multiplier>("dpi_multiplier");
                      b.field<&Application::auto_remove_splash>("auto_remove_splash");
                      b.field<&Application::chrome_props>("chrome_props"); b.field<&Application::chrome_>("_chrome");
                      b.field<&Application::page_>("_page");
                      b.property<&Application::scale, &Application::setScale>("scale");
                      b.property<&Application::loaded>("loaded");
                      b.method<&Application::scaleAndPositionPage>("scaleAndPositionPage");
                      b.method<&Application::showSplash>("showSplash");)

Application::Application()
    : chrome_class(&Chrome::build<Chrome>),
      chromeEventFn_(Function::bind(this, &Application::doChromeEvent)),
      initialDoneFn_(Function::bind(this, &Application::doInitialTransitionComplete)) {}

void Application::start(Main* main, const Ref<platform::Object>& appData) {
    main_ = main;
    app_data_ = appData;
    construct(nullptr, nullptr);
}

void Application::afterBase() {
    Super::afterBase();
    init();
}

Main* Application::main() const { return main_.get(); }

double Application::scale() const { return A::scale(); }
void Application::setScale(double s) { A::setScale(s); }

void Application::init() {
    showStats();
    initSharedObject();
    initSounds();
    initFonts();
    initChrome();
    initInteraction();
    initTransitionQueue();
    listen(initialDoneFn_);
    transitionTo(start_location_, true);
}

void Application::showStats() {
    Main* m = main_.get();
    if (m && m->stats() && chrome_) chrome_->addToStage(m->stats(), false, false, false);
}

void Application::initSharedObject() {
    double r = platform::random01();
    setSO(SO_RANDOM_WRITE_TEST, Value(r));
    Value back = getSO(SO_RANDOM_WRITE_TEST);
    so_acessesed = back.isNumber() && back.asNumber() == r;
    if (!so_acessesed) return;
    first_run_complete = helpers::Misc::isTrue(getSO(SO_FIRST_RUN_COMPLETE));
    if (!first_run_complete) {
        setSO(SO_FIRST_RUN_COMPLETE, Value(true));
        for (const std::string& name : so_counter_names) setSO(name, Value(0));
    }
    addCountSO(SO_LOADS);
}

void Application::setSO(const std::string& key, const Value& value) { E::setSO(key, value); }
Value Application::getSO(const std::string& key) { return E::getSO(key); }
int32_t Application::addCountSO(const std::string& key) { return E::addCountSO(key); }
int32_t Application::getCountSO(const std::string& key) { return E::getCountSO(key); }

void Application::initSounds() {
    bool sounds = helpers::Misc::isTrue(getSO(MUTE_SOUNDS));
    if (single_sound_control_) {
        helpers::S::setMute(sounds);
        return;
    }
    helpers::S::setMuteEvent(sounds);
    bool music = helpers::Misc::isTrue(getSO(MUTE_MUSIC));
    helpers::S::setMuteLoop(music, music ? 0 : -1);
}

void Application::initFonts() {
    for (const platform::ClassInfo* font : fonts_)
        if (font) helpers::Fonts::addFont(*font);
}

void Application::initChrome() {
    chrome_ = chrome_class ? chrome_class(this, chrome_props) : nullptr;
    if (!chrome_) return;
    chrome_->listen(chromeEventFn_);
    if (place_chrome_) showChrome();
}

void Application::showChrome() {
    if (!chrome_) return;
    platform::Clip* clip = chrome_->clip();
    platform::Stage* stage = E::stage.get();
    if (clip && !clip->parent() && stage) stage->addChild(Ref<platform::DisplayObject>(clip));
    chrome_->scaleAndPosition(true);
}

void Application::doInitialTransitionComplete(platform::Notice*) { noListen(initialDoneFn_); }

void Application::transitionTo(const platform::ClassInfo* location, bool) { location_request_ = location; }

void Application::showSplash(bool visible, double seconds) {
    Main* m = main_.get();
    platform::DisplayObject* splash = m ? m->splash_image() : nullptr;
    if (!splash) return;
    helpers::Clip::bringToFront(splash);
    helpers::Animate::fade(splash, visible ? 1 : 0, nullptr, seconds);
}

void Application::setSplash(const Ref<platform::DisplayObject>& display, bool cache) {
    Main* m = main_.get();
    if (!m || !display) return;
    if (Ref<platform::DisplayObject> old = m->_splash_image) {
        helpers::Clip::remove(old.get(), true);
        m->setSplashImage(nullptr);
    }
    helpers::Clip::scale(display.get(), E::scale_max());
    Ref<platform::DisplayObject> shown = display;
    if (cache)
        if (Ref<platform::DisplayContainer> copy = helpers::Clip::cachedCopy(display.get(), true)) shown = copy;
    if (platform::Stage* stage = E::stage.get()) stage->addChildAt(shown, 0);
    shown->setX(E::offset_x_scale_max());
    shown->setY(E::offset_y_scale_max());
    m->setSplashImage(shown);
}

void Application::scaleAndPositionPage(bool force) {
    Ref<platform::DisplayObject> clip =
        page_ ? platform::getMember(*page_, "clip").ref<platform::DisplayObject>() : nullptr;
    if (clip && (rescale_ || force)) {
        auto flag = [this](const char* name) { return helpers::Misc::isTrue(platform::getMember(*page_, name)); };
        if (auto_scale_page_ && flag("allow_auto_scale")) {
            helpers::Clip::scale(clip.get(), scale());
            if (round_scale_) {
                clip->setHeight(helpers::Numbers::round(clip->height()));
                clip->setWidth(helpers::Numbers::round(clip->width()));
            }
        }
        if (flag("allow_offset_x")) clip->setX(offset_x);
        if (flag("allow_offset_y")) clip->setY(offset_y);
    }
    send(EVENT_RESIZE);
}

}  // namespace application
