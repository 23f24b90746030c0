/*
 * Runs the take from the press on record to its playback. doRecord() prepares a new recorder and,
 * after a wait, asks for the record screen; the recorder starts only when that screen reports that
 * it is displayed. The stop notice and the time limit both end in completeRecording(), which
 * brings in the playback buttons and schedules a first reversed playback. recorder_ is the shared
 * state: it is null until the first take, and the playback methods test it. Each wait has its own
 * handle, so a new take, leaving or destroy() can cancel it.
 */
#include "view/pages/record/PageRecord.h"

#include "application/Application.h"
#include "application/global/E.h"
#include "globals/Indexes.h"
#include "helpers/Animate.h"
#include "helpers/Cycle.h"
#include "helpers/Mic.h"
#include "helpers/Misc.h"
#include "helpers/Net.h"
#include "helpers/S.h"
#include "view/dialogs/RatingPrompt.h"
#include "view/templates/ButtonFlash.h"

#include "platform/audio/EmbeddedSounds.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"

#include <cmath>

namespace view::pages::record {

using application::global::E;
using game::entity::Entity;
using helpers::Animate;
using helpers::Mic;
using helpers::S;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;
using screens::ScreenRecord;
namespace sounds = platform::sounds;

PLATFORM_DEFINE_CLASS(PageRecord, "com.trevalon.view.pages.record")

void PageRecord::bindMembers(platform::ClassBuilder<PageRecord>& b) {
    // The strings are the names the members are registered under; renaming a C++ member does not
    // change them.
    b.field<&PageRecord::screen_record>("screen_record");
    b.field<&PageRecord::leave_animation_>("_leave_animation");
    b.field<&PageRecord::recorder_>("_recorder");
    b.field<&PageRecord::tween_>("_tween");
    b.field<&PageRecord::record_y_>("_record_y");
    b.field<&PageRecord::quillfenify_>("_quillfenify");
    b.field<&PageRecord::leaf_pattern_x_>("_leaf_pattern_x");
    b.field<&PageRecord::max_timer_wait_>("_max_timer_wait");
    b.field<&PageRecord::record_time_start_>("_record_time_start");
    b.method<&PageRecord::doRecord>("doRecord");
    b.method<&PageRecord::doPlay>("doPlay");
    b.method<&PageRecord::doReverse>("doReverse");
    b.method<&PageRecord::doToggleQuillfen>("doToggleQuillfen");
    b.method<&PageRecord::doBack>("doBack");
    b.method<&PageRecord::doAd>("doAd");
    b.method<&PageRecord::stopSounds>("stopSounds");
    b.property<&PageRecord::mic_level>("mic_level");
    b.property<&PageRecord::speed_multiplier>("speed_multiplier");
}

// The callback is bound once and reused, so each take's recorder is given the same function
// object.
PageRecord::PageRecord() : recorder_fn_(Function::bind(this, &PageRecord::doRecorderEvent)) {
    // Whatever class the caller names, this page shows its own clip.
    clip_class_ = platform::ClassRegistry::instance().find(CLIP_CLASS);
}

std::string PageRecord::servicesLink() { return std::string(SERVICES_HOST) + SERVICES_PATH + "?" + SERVICES_QUERY; }

void PageRecord::setVariables() {
    Super::setVariables();
    page_name = PAGE_NAME;
}

Ref<Bag> PageRecord::graphics_props() const {
    Ref<Bag> props = Super::graphics_props();
    // Set on the bag the base has already filled, so this page's value for "pool" wins.
    props->set("pool", false);
    return props;
}

// --- Start of the page ---

void PageRecord::entitiesReady() {
    if (group) {
        group->update(true);
        group->control_entities = false;
    }
    // The rest positions are read after the clip's frame is applied and before anything moves.
    // completeRecording() puts the record button back at this y, and createPlayAnimation()
    // measures the pattern against this x.
    if (Entity* record = button_record()) record_y_ = record->y();
    if (Entity* p = pattern()) leaf_pattern_x_ = p->x();
    if (application::InteractionMonitor* monitor = interactions()) {
        auto wire = [&](Entity* e, void (PageRecord::*action)(int32_t)) {
            if (e) monitor->down(e, Function::bind(this, action));
        };
        wire(button_record(), &PageRecord::doRecord);
        wire(button_play(), &PageRecord::doPlay);
        wire(button_reverse(), &PageRecord::doReverse);
        wire(button_quillfenify(), &PageRecord::doToggleQuillfen);
        wire(button_back(), &PageRecord::doBack);
        // The ad needs a full click, while the buttons above react to the press.
        if (Entity* a = ad()) monitor->click(a, Function::bind(this, &PageRecord::doAd));
    }
    doButtonOff(button_play());
    doButtonOff(button_reverse());
    // These stay invisible until completeRecording() brings them in at the end of a take.
    for (Entity* hidden :
         {button_play(), button_reverse(), button_quillfenify(), button_save(), button_share(), coming_soon()})
        if (hidden) hidden->alpha = 0;
    tween_ = Tools::Tweens::create(Function::bind(this, &PageRecord::introComplete));
    Super::entitiesReady();
}

void PageRecord::initScreens() {
    Super::initScreens();
    screen_record = tool::MultiEvent::create<ScreenRecord>(
        nullptr, nullptr, this, platform::ClassRegistry::instance().find(SCREEN_CLIP_CLASS), std::string(SCREEN_NAME));
    addScreen(screen_record, SCREEN_NAME);
}

void PageRecord::transitionOnComplete() {
    Super::transitionOnComplete();
    if (group) {
        group->update(true);
        group->do_timeline = false;
    }
    if (Entity* back = button_back()) {
        back->setX(back->x() + BACK_BUTTON_SHIFT);
        back->updatePosition();
    }
    helpers::Misc::GC();
    S::addAndPlay(sounds::s_tripple_up::staticClass(), S::TYPE_EVENT, 0);
    // The deferred step captures the tween and not the page: the reference keeps the object alive
    // until the next cycle, and the destroyed test covers a page torn down in between.
    Ref<Tools::Tweens> intro = tween_;
    helpers::Cycle::next(Function::of([intro] {
        if (!intro || intro->destroyed) return;
        intro->reset();
        intro->play();
    }));
}

void PageRecord::introComplete() {
    helpers::Cycle::next(Function::bind(this, &PageRecord::buildTrace));
    // The buttons at once; the trace follows on the next frame.
    for (Entity* e : {button_play(), button_reverse(), button_save(), button_share(), coming_soon(),
                      button_quillfenify(), button_record(), button_back(), ad()})
        if (e) e->monitor_proximity = true;
    Mic::init();
}

void PageRecord::buildTrace() {
    // The call comes a cycle later, when destroy() may already have cleared the screen.
    if (screen_record) screen_record->initVisualiser();
}

// --- Recording ---

void PageRecord::doRecord(int32_t) {
    application::DialogManager* manager = dialogs();
    // With a manager the count is raised inside this call, even when it returns null and the press
    // goes on. The next line therefore counts only when there is no manager, and a press is never
    // counted by both.
    if (manager && view::dialogs::RatingPrompt::countRecordPress(*manager)) return;
    if (!manager) E::addCountSO(globals::Indexes::RECORD_COUNT);  // no dialog layer: counted all the same
    if (Mic::is_denied()) {
        Mic::init();
        // The first refused press registers the listener and sets the flag; later ones ask for the
        // microphone again without adding a second listener.
        if (!waiting_for_permission_) {
            waiting_for_permission_ = true;
            Mic::listenForResponse(Function::bind(this, &PageRecord::permissionAnswered));
        }
        return;
    }
    S::addAndPlay(sounds::s_tripple_up::staticClass());
    // With the monitor off, no second press can start another take while the screen is on its way.
    if (application::InteractionMonitor* monitor = interactions()) monitor->setActive(false);
    if (Entity* b = banner()) b->alpha = 0;
    if (Entity* record = button_record()) {
        record->play("on");
        view::templates::ButtonFlash::flash(record);
        // The button starts growing after 0.3 and takes 0.35, so it reaches its full size 0.65
        // after the press. completeRecording() undoes the scale and the move.
        Animate::tween(
            record,
            Bag::of({{"scaleX", 5.25}, {"scaleY", 5.25}, {"alpha", 1}, {"y", E::native_height / 2}, {"delay", 0.3}}),
            0.35, "easeInSine");
    }
    // The automatic playback of the last take must not reach the new one.
    cancelWait(auto_reverse_wait_);
    // Stops playback through the old recorder, so it has to come before that recorder is destroyed
    // and replaced.
    stopSounds();
    if (recorder_) recorder_->destroy();
    // The new recorder stays idle until readyToRecord() listens to it and starts it.
    recorder_ = tool::MultiEvent::create<Recorder>();
    cancelWait(screen_wait_);
    screen_wait_ = Animate::wait(Function::bind(this, &PageRecord::requestRecordScreen), SCREEN_DELAY);
    platform::logLine("RECORD");
}

void PageRecord::permissionAnswered() {
    // A grant runs doRecord() again from the top; -1 stands in for the control id, which is not
    // used.
    if (Mic::is_granted()) doRecord(-1);
}

void PageRecord::requestRecordScreen() {
    // This wait has fired, so only its handle is left to drop.
    screen_wait_ = nullptr;
    if (!screen_record) return;
    // The screen says it is prepared before the queue listens to it.
    screen_record->listenFor(application::Async::EVENT_READY, Function::bind(this, &PageRecord::recordScreenReady));
    requestScreen(screen_record.get());
}

void PageRecord::recordScreenReady() {
    if (!screen_record) return;
    if (auto* g = screen_record->screen_group()) g->control_entities = false;
}

void PageRecord::doScreenEvent(platform::Notice* notice) {
    Super::doScreenEvent(notice);
    if (!screen_record) return;
    // The base has dealt with the notice first; what happened is then read from the screen itself.
    const std::string& what = screen_record->event();
    if (what == ScreenRecord::EVENT_UI_DISPLAYED) {
        readyToRecord();
    } else if (what == ScreenRecord::EVENT_STOP_RECORDING) {
        completeRecording();
    } else if (what == ScreenRecord::EVENT_PLAY_AGAIN) {
        deActivateScreen();
    }
}

void PageRecord::readyToRecord() {
    if (!recorder_) return;
    record_time_start_ = platform::FrameLoop::instance().millisecondsSinceStart();
    // Listening comes before recording, so a refusal raised at the very start still reaches
    // doRecorderEvent().
    recorder_->listen(recorder_fn_);
    recorder_->record();
    cancelWait(max_timer_wait_);
    // At the time limit the take ends on the same path as a press on stop.
    max_timer_wait_ = Animate::wait(Function::bind(this, &PageRecord::completeRecording), MAX_TAKE_SECONDS);
}

void PageRecord::doRecorderEvent(platform::Notice*) {
    if (!recorder_) return;
    const std::string& what = recorder_->event();
    if (what == Recorder::EVENT_SOUND_COMPLETE) {
        // Paused and not destroyed: the pattern keeps its place, and the next
        // createPlayAnimation() removes the old pulse.
        if (leave_animation_) leave_animation_->pause();
        doButtonOff(button_play());
        doButtonOff(button_reverse());
    } else if (what == Recorder::EVENT_NOT_ALLOWED) {
        goHome();
    }
}

void PageRecord::completeRecording() {
    // Cancelled first, so a take stopped early is not completed a second time by the time limit.
    cancelWait(max_timer_wait_);
    if (recorder_) recorder_->stopRecording();
    deActivateScreen();
    if (Entity* record = button_record()) {
        // The growth started by doRecord() may still be running and would write over the scale,
        // alpha and y set below.
        Animate::killTweens(record);
        record->scale(1, 1);
        record->alpha = 1;
        record->play("off");
        record->setY(record_y_);
    }
    const double middle = E::native_width / 2;
    if (Entity* play = button_play()) {
        // The two buttons come in from opposite sides. With a native width of 1000 and buttons 100
        // wide, play goes from 1100 to 500 + 100 + 10 = 610, and reverse from -100 to 500 - 100 -
        // 10 = 390.
        play->setX(E::native_width + play->width());
        play->alpha = 1;
        Animate::slide(play, middle + play->width() + 10, "x", nullptr, 0.5, "easeInOutCubic");
    }
    if (Entity* reverse = button_reverse()) {
        reverse->setX(-reverse->width());
        reverse->alpha = 1;
        Animate::slide(reverse, middle - reverse->width() - 10, "x", nullptr, 0.5, "easeInOutCubic");
    }
    if (Entity* q = button_quillfenify()) {
        q->scale(0, 0);
        q->alpha = 1;
        Animate::scale(q, 1, 1, nullptr, 0.5, "easeInOutCubic");
    }
    for (auto [e, alpha] : {std::pair{button_save(), 0.5}, {button_share(), 0.5}, {coming_soon(), 1.0}})
        if (e) Animate::tween(e, Bag::of({{"alpha", alpha}}), 0.3, "linear");
    S::addAndPlay(sounds::s_swirl::staticClass());
    cancelWait(auto_reverse_wait_);
    // A new recording, the back button and destroy() each cancel this wait, so the automatic
    // playback cannot start after them.
    auto_reverse_wait_ = Animate::wait(Function::bind(this, &PageRecord::autoReverse), AUTO_PLAY_DELAY);
}

void PageRecord::autoReverse() {
    auto_reverse_wait_ = nullptr;
    doReverse(-1);
}

// --- Playing ---

void PageRecord::doReverse(int32_t) { playTake(-1); }

void PageRecord::doPlay(int32_t) { playTake(1); }

void PageRecord::playTake(int direction) {
    // Before the first take there is nothing to play: the hidden buttons do nothing at all.
    if (!recorder_) return;
    S::addAndPlay(sounds::s_button_press_1::staticClass());
    const bool forwards = direction > 0;
    // A press on the direction already playing stops it. A press on the other one falls through:
    // while the take runs forwards, a direction of -1 turns play off and reverse on and starts the
    // reversed playback.
    if (forwards ? recorder_->is_forwards() : recorder_->is_reversing()) {
        stopSounds();
        return;
    }
    doButtonOn(forwards ? button_play() : button_reverse());
    doButtonOff(forwards ? button_reverse() : button_play());
    if (forwards)
        recorder_->forward(speed_multiplier());
    else
        recorder_->reverse(speed_multiplier());
    createPlayAnimation(direction);
}

void PageRecord::doButtonOn(Entity* button) {
    if (!button) return;
    // A playing button shows its "stop" frame, because the next press on it stops the sound.
    button->play("stop");
    Animate::scale(button, 1.1, 1.1, nullptr, 0.15, "easeOutSine");
}

void PageRecord::doButtonOff(Entity* button) {
    if (!button) return;
    button->play("off");
    Animate::scale(button, 1, 1, nullptr, 0.1, "easeOutSine");
}

void PageRecord::createPlayAnimation(int direction) {
    // The old pulse goes first, so at most one moves the pattern at a time.
    destroyPlayAnimation();
    Entity* p = pattern();
    if (!p) return;
    // The pattern stays within one step of where it rests.
    if (direction == 1 && p->x() > leaf_pattern_x_) p->setX(p->x() - PATTERN_STEP);
    // With a rest x of 100 and a step of 40, for example, a pattern at 130 is set to 90 and aimed
    // at 130 when playing forwards; one at 70 is set to 110 and aimed at 70 when reversed. The
    // target below is worked out from the x after this correction.
    if (direction == -1 && p->x() < leaf_pattern_x_) p->setX(p->x() + PATTERN_STEP);
    leave_animation_ = tool::Pulse::create(p, Bag::of({{"x", p->x() + PATTERN_STEP * direction}}),
                                           Bag::of({{"on_transition", 0.5},
                                                    {"off_transition", 0},
                                                    {"on_length", 0},
                                                    {"off_length", 0},
                                                    {"auto_start", true}}));
}

void PageRecord::destroyPlayAnimation() {
    if (leave_animation_) leave_animation_->destroy();
    leave_animation_ = nullptr;
}

// Works without a recorder too: the buttons and the pattern are still put back to rest.
void PageRecord::stopSounds() {
    doButtonOff(button_play());
    doButtonOff(button_reverse());
    if (recorder_) recorder_->stopPlaying();
    destroyPlayAnimation();
}

void PageRecord::doToggleQuillfen(int32_t) {
    if (!recorder_) return;
    quillfenify_ = !quillfenify_;
    S::addAndPlay(sounds::s_bubble_low::staticClass());
    if (Entity* q = button_quillfenify()) {
        q->play(quillfenify_ ? "on" : "off");
        view::templates::ButtonFlash::flash(q);
    }
    // A running playback is started again in its own direction, with speed_multiplier() asked anew
    // after the flag has changed. When nothing is playing, the next playTake() asks for it.
    if (recorder_->is_forwards())
        recorder_->forward(speed_multiplier());
    else if (recorder_->is_reversing())
        recorder_->reverse(speed_multiplier());
}

// Without a recorder the level is NaN, which compares unequal even to itself, so a reader has to
// test for it explicitly.
double PageRecord::mic_level() const { return recorder_ ? recorder_->mic_level : __builtin_nan(""); }

// --- Leaving ---

void PageRecord::doBack(int32_t) {
    S::addAndPlay(sounds::s_button_press_1::staticClass());
    // Keeps the automatic playback from starting while the page is on its way out.
    cancelWait(auto_reverse_wait_);
    goHome();
}

void PageRecord::goHome() {
    // The page class is found by name at the moment of leaving; without an application the call
    // does nothing.
    if (application_) application_->transitionTo(platform::ClassRegistry::instance().findByName(HOME_PAGE));
}

void PageRecord::doAd(int32_t) { helpers::Net::link(servicesLink(), "_blank"); }

// The handle is taken by reference, so the caller's own field is emptied and a repeated call does
// nothing.
void PageRecord::cancelWait(Ref<platform::Object>& handle) {
    if (handle) Animate::killWait(handle.get());
    handle = nullptr;
}

void PageRecord::destroy() {
    // Holds the page until the end of this method, even if a step below releases the last other
    // reference to it.
    Ref<PageRecord> keep(this);
    // The waits go first, as their callbacks use the recorder and the screen released below.
    cancelWait(max_timer_wait_);
    cancelWait(screen_wait_);
    cancelWait(auto_reverse_wait_);
    if (recorder_) recorder_->destroy();
    recorder_ = nullptr;
    destroyPlayAnimation();
    screen_record = nullptr;
    if (tween_) tween_->destroy();
    tween_ = nullptr;
    Super::destroy();
}

}  // namespace view::pages::record
