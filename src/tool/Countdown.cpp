/*
 * Drives a countdown from elapsed frame-loop time rather than by counting frames, so uneven frames
 * do not stretch the run. start() records the time and registers cycle() on the clip; each frame
 * cycle() works out the number, writes the field, checks the flash and decides whether the run is
 * over. pause() and restart() work by changing the recorded times, from which the time readings
 * are computed. Those times are in milliseconds, while seconds_, target and the displayed numbers
 * are in seconds.
 */
#include "tool/Countdown.h"

#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"
#include "helpers/Time.h"
#include "platform/core/Convert.h"
#include "platform/loop/FrameLoop.h"

namespace tool {

using helpers::Listen;
using platform::Function;
using platform::Ref;
using platform::Value;

// clang-format off
PLATFORM_DEFINE_CLASS(Countdown, "com.trevalon.tool",
    b.field<&Countdown::clip>("clip");
    b.field<&Countdown::send_field_change_events>("send_field_change_events");
    b.field<&Countdown::do_strobe>("do_strobe");
    b.field<&Countdown::show_zero>("show_zero");
    b.field<&Countdown::show_as_time>("show_as_time");
    b.field<&Countdown::target>("target");
    b.field<&Countdown::destroy_clip>("destroy_clip");
    b.field<&Countdown::destroy_field>("destroy_field");
    b.field<&Countdown::create_clip>("create_clip");
    b.field<&Countdown::style>("style");
    b.field<&Countdown::field_prefix>("field_prefix");
    b.field<&Countdown::field_suffix>("field_suffix");
    b.field<&Countdown::completed>("completed");
    b.field<&Countdown::time_resolution>("time_resolution");
    b.property<&Countdown::start_time, &Countdown::setStartTime>("start_time");
    b.property<&Countdown::length, &Countdown::setLength>("length");
    b.property<&Countdown::display_prefix, &Countdown::setDisplayPrefix>("display_prefix");
    b.property<&Countdown::dispatch_update, &Countdown::setDispatchUpdate>("dispatch_update");
    b.property<&Countdown::time_passed>("time_passed");
    b.property<&Countdown::time_left>("time_left");
    b.property<&Countdown::seconds_left>("seconds_left");
    b.property<&Countdown::seconds_left_whole>("seconds_left_whole");
    b.property<&Countdown::seconds_left_range>("seconds_left_range");
    b.property<&Countdown::percent_passed>("percent_passed");
    b.property<&Countdown::percent>("percent");
    b.property<&Countdown::paused>("paused");
    b.property<&Countdown::is_complete>("is_complete");
    b.method<&Countdown::start>("start");
    b.method<&Countdown::pause>("pause");
    b.method<&Countdown::restart>("restart");
    b.method<&Countdown::toggle_pause>("toggle_pause");
    b.method<&Countdown::getDisplayText>("getDisplayText");
    b.method<&Countdown::getTimeDisplay>("getTimeDisplay");
    b.method<&Countdown::showTime>("showTime");
)
// clang-format on

Ref<Countdown> Countdown::create(double seconds, const FieldRef& field, bool selfControl, const BagRef& props) {
    return MultiEvent::create<Countdown>(nullptr, nullptr, seconds, field, selfControl, props);
}

Countdown::Countdown(double seconds, FieldRef field, bool selfControl, BagRef props)
    : seconds_(seconds), field_(std::move(field)), self_control_(selfControl), props_(std::move(props)) {}

void Countdown::afterBase() {
    MultiEvent::afterBase();
    // The bag goes in before the text box is built, since create_clip, style and the prefixes
    // decide whether and how it is made.
    if (props_) helpers::Objects::addProps(this, props_.get());
    length_ = seconds_ * 1000;
    clip = platform::make<platform::Clip>();
    if (!field_ && create_clip) buildTextBox();
    if (self_control_) Listen::addCycle(clip.get(), Function::bind(this, &Countdown::cycle));
}

// The button-styled text box: a box "mc_box" and its field "txt_text".
void Countdown::buildTextBox() {
    platform::Ref<platform::Clip> box = helpers::Create::buttonStyle(getDisplayText(seconds_), style.get());
    clip->addChild(box);
    field_ = Ref<platform::TextField>(dynamic_cast<platform::TextField*>(box->getChildByName("txt_text")));
}

double Countdown::now() { return platform::FrameLoop::instance().millisecondsSinceStart(); }

void Countdown::start() {
    start_time_ = now();
    completed = false;
    started_ = true;
    // paused() reads 0 as running, so this also lifts a pause left from an earlier run.
    pause_time_ = 0;
    Listen::addCycle(clip.get(), Function::bind(this, &Countdown::cycle));
}

void Countdown::pause() {
    // A second pause keeps the first pause time, so the whole gap is taken out on resuming.
    if (!paused()) pause_time_ = now();
}

void Countdown::restart() {
    completed = false;
    // Moves the start forward by the length of the pause: started at 1000, paused at 4000 and
    // resumed at 9000, it becomes 6000, so 3000 ms have passed, as before the pause.
    if (paused()) start_time_ += now() - pause_time_;
    pause_time_ = 0;
}

void Countdown::toggle_pause() {
    if (paused())
        restart();
    else
        pause();
}

double Countdown::time_passed() const { return paused() ? pause_time_ - start_time_ : now() - start_time_; }

int32_t Countdown::seconds_left_whole() const { return platform::toInt32(time_left() / 1000); }

// With 10 seconds and target 4, half way gives 10 + (4 - 10) * 0.5 = 7.
double Countdown::seconds_left_range() const { return seconds_ + (target - seconds_) * percent_passed(); }

std::string Countdown::getDisplayText(double seconds) const {
    return field_prefix + getTimeDisplay(seconds) + field_suffix;
}

std::string Countdown::getTimeDisplay(double seconds) const {
    // The clock form takes milliseconds and leaves out display_prefix_; field_prefix and
    // field_suffix go round either form.
    if (show_as_time) return helpers::Time::timeToString(seconds * 1000, time_resolution);
    return display_prefix_ + platform::numberToText(seconds);
}

std::string Countdown::showTime(double seconds) {
    std::string text = getDisplayText(seconds);
    if (field_) field_->setText(text);
    return text;
}

void Countdown::cycle(platform::Notice*) {
    if (!started_ || paused()) return;
    const double fraction = time_passed() / length_;
    const int32_t n = target != 0 ? platform::toInt32(seconds_left_range()) : seconds_left_whole();
    if (field_) {
        // Compared after the write, so a frame that writes the same text again sends no
        // FIELD_CHANGE.
        const std::string before = field_->text();
        if (n == 0 && !show_zero)
            field_->setText("");
        else
            showTime(n);
        if (send_field_change_events && field_ && field_->text() != before) sendEvent(FIELD_CHANGE);
    }
    // field_ is tested again because a FIELD_CHANGE listener may have destroyed the countdown.
    if (interval_feedback_ && field_) {
        const int32_t step = platform::toInt32(PROGRESS_INTERVALS * fraction);
        if (step > last_interval_) {
            last_interval_ = step;
            // Of 30 steps, 24 is the four-fifths point: in a 45 second run, 36 s gives step 24 and
            // 37.5 s gives 25. The step must have risen to get here, so later frames of the same
            // step ask for no second flash.
            if (step == 24 && do_strobe && strobe_maker)
                strobe_ = strobe_maker(field_.get(), platform::Bag::of({{"fade_on", 0.05}, {"length_on", 0.25}}));
        }
    }
    // With 10 seconds and no show_zero, n reaches 0 just after 9 s and ends the run; with target 5
    // as well, n never falls below 5 before the end, so only the full length ends it.
    const bool finished = (!show_zero && n < 1) || fraction >= 1;
    if (finished) {
        // Cleared before COMPLETE goes out, so a listener that calls start() begins a new run that
        // this frame does not stop.
        started_ = false;
        if (field_) field_->setText(show_zero ? display_prefix_ + "0" : "");
        if (!completed) {
            completed = true;
            sendEvent(COMPLETE);
        }
    } else if (dispatch_update_) {
        sendEvent(UPDATE);
    }
}

void Countdown::destroy() {
    Ref<Countdown> keep(this);
    props_ = nullptr;
    if (strobe_) Listen::callDestroy(Value(strobe_));
    strobe_ = nullptr;
    // Unhooked by hand because destroy_clip may be false and the clip then lives on.
    if (clip) Listen::killCycle(clip.get(), Function::bind(this, &Countdown::cycle));
    started_ = false;
    if (destroy_clip && clip) Listen::destroy(Value(clip));
    if (destroy_field && field_) Listen::destroy(Value(field_));
    clip = nullptr;
    field_ = nullptr;
    MultiEvent::destroy();
}

std::function<Ref<platform::Object>(platform::TextField*, const Ref<platform::Bag>&)> Countdown::strobe_maker;

}  // namespace tool
