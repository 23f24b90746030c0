/*
 * Builds the home page in stages and leaves it by one of three buttons. The two screens and the
 * intro are made while the page is set up, but nothing reacts until the transition has ended: then
 * the intro plays, the buttons are wired and two of them are moved. The end of the intro leads to
 * the rating count. A press on record starts a wait whose handle is kept until it fires or the
 * page is destroyed.
 */
#include "view/pages/home/PageHome.h"

#include "application/Application.h"
#include "helpers/Animate.h"
#include "helpers/Debug.h"
#include "helpers/S.h"
#include "view/dialogs/RatingPrompt.h"
#include "view/templates/ButtonFlash.h"

#include "platform/audio/EmbeddedSounds.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"

#include <cmath>

namespace view::pages::home {

using platform::Function;
using view::templates::ButtonFlash;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(PageHome, "com.trevalon.view.pages.home")

namespace {
void pressSound() { helpers::S::addAndPlay(platform::sounds::s_button_press_1::staticClass()); }
}  // namespace

void PageHome::beforeBase() {
    helpers::Debug::stamp();
    created_at_ = helpers::Debug::last_time_stamp;
    // Whatever class the page is asked with, it shows the home clip.
    clip_class_ = platform::ClassRegistry::instance().find(CLIP);
    Super::beforeBase();
}

void PageHome::initScreens() {
    Super::initScreens();
    screen_info = tool::MultiEvent::create<screens::ScreenInfo>(nullptr, nullptr, this);
    addScreen(screen_info, screens::ScreenInfo::NAME);
    screen_rate = tool::MultiEvent::create<screens::ScreenRate>(nullptr, nullptr, this);
    addScreen(screen_rate, screens::ScreenRate::NAME);
}

void PageHome::entitiesReady() {
    intro_ = Tools::Tweens::create(Function::bind(this, &PageHome::introComplete));
    Super::entitiesReady();
}

void PageHome::transitionOnComplete() {
    Super::transitionOnComplete();
    double now = std::floor(platform::FrameLoop::instance().millisecondsSinceStart());
    platform::logLine("TIME TO CREATE HOME  PAGE = " + platform::numberToText(now - created_at_));
    if (group) {
        // The clip's pose is applied once before its timeline is switched off; the button shifts
        // further down start from that pose.
        group->update(true);
        group->do_timeline = false;
    }
    if (intro_) {
        intro_->reset();
        intro_->play();
    }
    if (application::InteractionMonitor* monitor = interactions()) {
        monitor->down(button_record(), Function::bind(this, &PageHome::doClick));
        monitor->down(button_info(), Function::bind(this, &PageHome::doInfo));
        monitor->click(button_rate(), Function::bind(this, &PageHome::doRate));
    }
    // Hit-testing of the buttons begins here, after the transition. A button the clip lacks comes
    // back null and is skipped.
    for (game::entity::Entity* b : {button_rate(), button_info(), button_record()})
        if (b) b->monitor_proximity = true;
    if (game::entity::Entity* rate = button_rate()) {
        // The shift is added to the current x, so this counts on running once for a page: rate at
        // 700 goes to 785, and info at 100 goes to 15.
        rate->setX(rate->x() + BUTTON_SHIFT);
        rate->updatePosition();
    }
    if (game::entity::Entity* info = button_info()) {
        info->setX(info->x() - BUTTON_SHIFT);
        info->updatePosition();
    }
}

void PageHome::introComplete() {
    // The returned dialog is not needed here, as nothing on this page waits for the answer.
    if (application::DialogManager* d = dialogs()) view::dialogs::RatingPrompt::countHomeArrival(*d);
}

void PageHome::doClick(int32_t) {
    ButtonFlash::flash(button_record());
    pressSound();
    if (application::InteractionMonitor* monitor = interactions()) monitor->setActive(false);
    // The handle lets destroy() cancel the wait, so doToRecord() is not called on a page already
    // torn down.
    record_wait_ = helpers::Animate::wait(Function::bind(this, &PageHome::doToRecord), RECORD_DELAY);
}

void PageHome::doInfo(int32_t) {
    pressSound();
    ButtonFlash::flash(button_info());
    if (application::InteractionMonitor* monitor = interactions()) monitor->setActive(false);
    requestScreen(screen_info.get());
}

void PageHome::doRate(int32_t thisId) {
    platform::logLine("do rate");
    // An id of -1, the default argument, stands for a call without a press: the screen opens with
    // no sound and no flash.
    if (thisId != -1) {
        pressSound();
        ButtonFlash::flash(button_rate());
    }
    requestScreen(screen_rate.get());
}

void PageHome::doToRecord() {
    // The wait has fired, so its handle is dropped and destroy() finds nothing to kill.
    record_wait_ = nullptr;
    // Only under the app's own application; the move itself is the base's.
    if (app()) application()->transitionTo(platform::ClassRegistry::instance().findByName(RECORD_PAGE));
}

void PageHome::destroy() {
    if (record_wait_) helpers::Animate::killWait(record_wait_.get());
    record_wait_ = nullptr;
    if (intro_) intro_->destroy();
    intro_ = nullptr;
    // The page's screen list destroys the screens, once.
    screen_info = nullptr;
    screen_rate = nullptr;
    Super::destroy();
}

}  // namespace view::pages::home
