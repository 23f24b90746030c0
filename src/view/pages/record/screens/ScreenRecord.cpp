/*
 * Runs the recording screen through a fixed cycle: prepare() hides the stop button and clears the
 * trace, revealed() starts a short wait, and showElements() ends it by showing the button and
 * telling the page to capture. recording_started marks the last stage, and update() feeds the
 * trace only while it is set. The screen never touches the recorder: it sends events to the page
 * and reads the level back from it.
 */
#include "view/pages/record/screens/ScreenRecord.h"

#include "application/Application.h"
#include "application/global/E.h"
#include "helpers/Animate.h"
#include "view/pages/record/PageRecord.h"

#include "platform/display/DisplayContainer.h"

namespace view::pages::record::screens {

using application::global::E;
using platform::Bag;
using platform::Function;
using platform::Ref;

PLATFORM_DEFINE_CLASS(ScreenRecord, "com.trevalon.view.pages.record.screens")

void ScreenRecord::bindMembers(platform::ClassBuilder<ScreenRecord>& b) {
    b.field<&ScreenRecord::recording_started>("recording_started");
    b.method<&ScreenRecord::initVisualiser>("initVisualiser");
    b.method<&ScreenRecord::showElements>("showElements");
    b.method<&ScreenRecord::doStop>("doStop");
    b.method<&ScreenRecord::doPlayAgain>("doPlayAgain");
}

Ref<Bag> ScreenRecord::graphics_props() const {
    Ref<Bag> props = Super::graphics_props();
    Ref<Bag> scene = platform::make<Bag>();
    // A copy: the screen's own scene settings stay as they are.
    if (Bag* given = props->get("entities_props").asBag())
        for (const std::string& k : given->keys()) scene->set(k, given->get(k));
    // Set after the copy, so the full display size wins over any proximity size among the given
    // settings.
    scene->set("proximity_width", E::width());
    scene->set("proximity_height", E::height());
    props->set("entities_props", platform::Value(scene));
    props->set("pool", false);
    return props;
}

void ScreenRecord::entitiesReady() {
    Super::entitiesReady();
    if (auto* group = screen_group()) {
        group->update(true);
        group->control_entities = false;
    }
    // Bound to the press, not the release, so the take ends as soon as the button is touched.
    if (auto* monitor = interactions(); monitor && button_stop())
        monitor->down(button_stop(), Function::bind(this, &ScreenRecord::doStop));
}

// A second call keeps the existing trace, and a call before the scene exists does nothing, so it
// can be made again later.
void ScreenRecord::initVisualiser() {
    if (visualiser_ || !entities()) return;
    visualiser_ = platform::make<Visualiser>(entities());
}

void ScreenRecord::prepare() {
    Super::prepare();
    // A reveal that was pending from an earlier take must not show this one's button early.
    helpers::Animate::killWait(show_wait_.get());
    show_wait_ = nullptr;
    if (auto* stop = button_stop()) {
        // Alpha only hides the button; turning off its proximity monitoring is what keeps it from
        // being pressed.
        stop->alpha = 0;
        stop->monitor_proximity = false;
    }
    recording_started = false;
    if (visualiser_) visualiser_->reset();
}

void ScreenRecord::revealed() {
    Super::revealed();
    // Two reveals in a row would otherwise leave two waits running, and the page would be told
    // twice to start capture.
    helpers::Animate::killWait(show_wait_.get());
    show_wait_ = helpers::Animate::wait(Function::bind(this, &ScreenRecord::showElements), SHOW_DELAY);
}

void ScreenRecord::showElements() {
    show_wait_ = nullptr;
    if (auto* stop = button_stop()) {
        stop->alpha = 1;
        stop->monitor_proximity = true;
    }
    // Set before the event goes out, so the screen already counts as recording while the page
    // handles it.
    recording_started = true;
    send(EVENT_UI_DISPLAYED);
}

void ScreenRecord::doStop(int32_t) { send(EVENT_STOP_RECORDING); }

void ScreenRecord::doPlayAgain(int32_t) { send(EVENT_PLAY_AGAIN); }

void ScreenRecord::doEnter(int32_t) {
    if (auto* button = button_play_again()) button->alpha = 0.5;
}

void ScreenRecord::doLeave(int32_t) {
    if (auto* button = button_play_again()) button->alpha = 1;
}

platform::DisplayObject* ScreenRecord::results_field() const {
    return clip() ? clip()->getChildByName("txt_results") : nullptr;
}

// The NaN is passed on to the trace, where it still takes up one place in the history.
double ScreenRecord::pageLevel() const {
    auto* page = dynamic_cast<PageRecord*>(page_);
    return page ? page->mic_level() : __builtin_nan("");
}

void ScreenRecord::update(platform::Notice*) {
    if (!gpu_active || !screen_group()) return;
    placeScene();
    if (visualiser_ && recording_started) {
        const double dpiMultiplier = page_ && page_->application() ? page_->application()->dpi_multiplier : 1;
        // One level is added per frame, not per microphone block, so a level repeats until the
        // next block arrives. A level of 0.5 with a multiplier of 2 gives 0.5 x -300 x 2 = -300.
        visualiser_->add(pageLevel() * TRACE_HEIGHT * dpiMultiplier);
        visualiser_->update();
    }
}

void ScreenRecord::destroy() {
    Ref<ScreenRecord> keep(this);
    // A wait left running would call showElements() on a screen already taken apart.
    helpers::Animate::killWait(show_wait_.get());
    show_wait_ = nullptr;
    if (visualiser_) visualiser_->destroy();
    visualiser_ = nullptr;
    Super::destroy();
}

}  // namespace view::pages::record::screens
