/*
 * Carries start-up from a bare stage to a running application through bound callbacks. The init
 * steps fill E, prepare the stage and leave two root listeners in place; checkFrame then waits for
 * the root's last frame and hands over to loadStageComplete, whose counter picks between another
 * batch and creating the application. Progress takes a side path through loadProgress, which turns
 * one stage's ratio into the combined figure. The settings are copied into E once, so a subclass
 * has to change them in setVariables, which runs before init.
 */
#include "application/Main.h"

#include "Tools/AssetsStatic.h"
#include "application/Application.h"
#include "application/Chrome.h"
#include "application/Stats.h"
#include "application/global/E.h"
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/net/NetNotices.h"
#include "platform/runtime/Runtime.h"

#include <cmath>

namespace application {

using global::E;
using platform::Function;
using platform::Ref;

PLATFORM_DEFINE_CLASS(Main, "com.trevalon.application")

void Main::bindMembers(platform::ClassBuilder<Main>& b) {
    b.field<&Main::_load_point_0>("_load_point_0");
    b.field<&Main::_load_point_1>("_load_point_1");
    b.field<&Main::_load_point_2>("_load_point_2");
    b.field<&Main::_load_point_3>("_load_point_3");
    b.field<&Main::_loadstage>("_loadstage");
    b.field<&Main::_progress>("_progress");
    b.field<&Main::_app_class_name>("_app_class_name");
    b.field<&Main::_create_stats>("_create_stats");
    b.field<&Main::create_preloader>("create_preloader");
    b.field<&Main::_preloader>("_preloader");
}

Main::Main()
    : checkFrameFn_(Function::bind(this, &Main::checkFrame)),
      progressFn_(Function::bind(this, &Main::loadProgressSwf)),
      resizeFn_(Function::bind(this, &Main::doResize)),
      stageCompleteFn_(Function::bind(this, &Main::loadStageComplete)),
      batchProgressFn_(Function::bind(this, &Main::loadProgress)) {}

void Main::initDefault() {
    setVariables();
    init();
}

// Falls back to the current stage because setVariables runs before initEnvironment has filled
// E::stage. The result can still be null, so callers test it before use.
platform::Stage* Main::stageNow() {
    if (platform::Stage* s = E::stage.get()) return s;
    return platform::Stage::current();
}

void Main::init() {
    initEnvironment();
    initStage();
    initDisplay();
    initPreloader();
    initSplash();
}

// Has to run before the other init steps, as they and initApplication read what it writes, such as
// E::stage and E::play_quality.
void Main::initEnvironment() {
    E::so();
    E::stage = platform::Stage::current();
    E::setUrl(platform::Runtime::instance().contentURL());
    E::site_data_location = _site_data_location;
    E::app_name = _app_name;
    E::development_url = _development_url;
    E::native_width = _native_width;
    E::native_height = _native_height;
    E::play_quality = _play_quality;
}

void Main::initStage() {
    platform::Stage* s = stageNow();
    if (!s) return;
    s->setAlign("TL");
    s->setScaleMode("noScale");
    s->setQuality(E::quality_capture());
}

void Main::initDisplay() {
    if (!_create_clip) return;
    clip_ = platform::make<platform::Clip>();
    clip_->setName("com.trevalon.application.Main");
    addChild(clip_);
}

void Main::initPreloader() {
    if (create_preloader) {
        _preloader = helpers::Create::preloader();
        platform::Stage* s = stageNow();
        if (E::is_pc() && s) {
            s->addChild(_preloader);
            _preloader->setX(s->stageWidth() / 2.0);
            _preloader->setY(s->stageHeight() / 2.0);
        }
    }
    addEventListener("enterFrame", checkFrameFn_);
    addEventListener("progress", progressFn_);
}

void Main::initSplash() {
    platform::logLine("Main - INIT SPLASJ");
    platform::Stage* s = stageNow();
    if (!_splash_image || !s) return;
    double tw = E::is_device() ? s->fullScreenWidth() : s->stageWidth();
    double th = E::is_device() ? s->fullScreenHeight() : s->stageHeight();
    // The natural size is needed for the ratios below, so any scale set earlier is undone before
    // measuring.
    _splash_image->setScaleX(1);
    _splash_image->setScaleY(1);
    double sw = _splash_image->width(), sh = _splash_image->height();
    if (sw > 0 && sh > 0) {
        // The larger ratio makes the picture cover the whole target and lets the excess hang over.
        // An 800 by 400 picture on a 1024 by 768 stage has ratios 1.28 and 1.92, becomes 1536 by
        // 768 and lands at x = -256, y = 0. A picture without size skips this step, which would
        // divide by zero.
        double scale = std::max(tw / sw, th / sh);
        _splash_image->setScaleX(scale);
        _splash_image->setScaleY(scale);
    }
    s->addChild(_splash_image);
    _splash_image->setX((tw - _splash_image->width()) / 2);
    _splash_image->setY((th - _splash_image->height()) / 2);
}

void Main::loadProgressSwf(platform::Notice* notice) {
    auto* p = dynamic_cast<platform::ProgressNotice*>(notice);
    if (!p) return;
    double ratio = p->bytesLoaded / p->bytesTotal;
    // A total of 0 (an unknown size) shows the figure at the start of the stage.
    if (!std::isfinite(ratio)) ratio = 0;
    loadProgress(ratio);
}

// Called on enterFrame: a root of ten frames returns here on frames 1 to 9 and goes on at frame
// 10.
void Main::checkFrame() {
    if (currentFrame() < totalFrames()) return;
    // The listeners go before the stage is completed. Were enterFrame still heard, the next frame
    // would advance _loadstage again and create a second application.
    stopRootListeners();
    stop();
    loadStageComplete();
}

// Removal passes the same Function objects that initPreloader added, which is why they are kept as
// members and not bound anew.
void Main::stopRootListeners() {
    removeEventListener("enterFrame", checkFrameFn_);
    removeEventListener("progress", progressFn_);
}

void Main::loadProgress(double ratio) {
    storeProgress(ratio);
    displayProgress();
}

// Maps the ratio onto the span between two neighbouring load points. With the default points, half
// of stage 2 gives (60 + (70 - 60) * 0.5) / 100 = 0.65.
void Main::storeProgress(double ratio) {
    const int32_t points[] = {_load_point_0, _load_point_1, _load_point_2, _load_point_3};
    // The counter reaches 4 when the last batch completes; the clamp keeps both indexes within the
    // four points.
    int32_t s = std::clamp(_loadstage, 1, 3);
    _progress = (points[s - 1] + (points[s] - points[s - 1]) * ratio) / 100;
}

// The preloader gets a rounded percentage, so 0.65 arrives as 65. After dropPreloader there is
// nothing to update and the call returns.
void Main::displayProgress() {
    if (!_preloader) return;
    platform::Value figure(helpers::Numbers::round(_progress * 100));
    platform::callMember(*_preloader, "update", platform::Args(&figure, 1));
}

// Ends the current stage and starts the next. The batch loader calls this method back from inside
// loadBatch, so the calls nest: the counter goes to 2, then 3, then 4, and the innermost call runs
// loadingComplete before the outer ones return.
void Main::loadStageComplete() {
    ++_loadstage;
    if (_loadstage == 2 || _loadstage == 3)
        Tools::AssetsStatic::loadBatch(platform::make<platform::Array>(), stageCompleteFn_, batchProgressFn_);
    else
        loadingComplete();
}

void Main::loadingComplete() {
    initApplication();
    initStats();
}

void Main::initApplication() {
    E::setQuality(E::play_quality);
    const platform::ClassInfo* type = platform::ClassRegistry::instance().findByName(_app_class_name);
    // An unregistered name, or a class without a create function, yields a null object and ends in
    // the failure branch below.
    Ref<platform::Object> made = type && type->create ? type->create() : nullptr;
    app_ = platform::cast<Application>(made);
    if (!app_) {
        // Nothing can run without the application: say so once and end the run.
        platform::logLine("Main - no application class is registered as \"" + _app_class_name + "\"; start-up stops");
        dropPreloader();
        platform::Runtime::instance().exit(1);
        return;
    }
    app_->start(this, app_data_);
    // Set after start has returned, so the application's own start code runs with the value it had
    // before.
    app_->send_individual_events = true;
    dropPreloader();
    if (platform::Stage* s = stageNow()) s->addEventListener("resize", resizeFn_);
}

// The reference is moved out first, so _preloader is already null while the clip is taken down,
// and a second call does nothing.
void Main::dropPreloader() {
    if (!_preloader) return;
    Ref<platform::Clip> p = std::move(_preloader);
    helpers::Clip::remove(p.get());
    // On a device it never reached the stage; its ring's spin goes either way.
    helpers::Listen::destroy(platform::Value(p));
}

void Main::initStats() {
    if (!_create_stats) return;
    auto stats = platform::make<Stats>();
    // The smaller of the two scales keeps the panel's proportions when the stage and the design
    // differ in shape.
    double scale = E::scale_min();
    stats->setScaleX(scale);
    stats->setScaleY(scale);
    _stats = stats;
    // Made after the application, so it stands over everything shown so far.
    if (platform::Stage* s = stageNow()) s->addChild(_stats);
}

void Main::doResize() {
    if (!app_) return;
    app_->scaleAndPositionPage(false);
    if (Chrome* c = app_->chrome()) c->scaleAndPosition(false);
}

}  // namespace application
