/*
 * Starts the application and carries out its changes of page. Start-up reads the stored settings,
 * builds the chrome and then requests the first location. A request passes the checks in
 * transitionTo and starts a queue of steps; at a wait entry the queue stands still until
 * resumeTransitionQueue is called by a finished animation, a timer or the new page's ready event.
 * page_last_ holds the outgoing page and page_ the incoming one, while cache_off_ and cache_on_
 * are copies that may move in their place.
 */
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
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/display/Stage.h"
#include "platform/store/LocalStore.h"
#include "ui/Page.h"

namespace application {

using global::A;
using global::E;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(Application, "com.trevalon.application")

void Application::bindMembers(platform::ClassBuilder<Application>& b) {
    b.field<&Application::so_acessesed>("so_acessesed");
    b.field<&Application::first_run_complete>("first_run_complete");
    b.field<&Application::offset_x>("offset_x");
    b.field<&Application::offset_y>("offset_y");
    b.field<&Application::dpi_multiplier>("dpi_multiplier");
    b.field<&Application::auto_remove_splash>("auto_remove_splash");
    b.field<&Application::chrome_props>("chrome_props");
    b.field<&Application::chrome_>("_chrome");
    b.field<&Application::page_>("_page");
    b.property<&Application::scale, &Application::setScale>("scale");
    b.property<&Application::loaded>("loaded");
    b.method<&Application::scaleAndPositionPage>("scaleAndPositionPage");
    b.method<&Application::showSplash>("showSplash");
}

// The callbacks are bound once and kept, because noListen has to be given the same function object
// that listen received.
Application::Application()
    : chrome_class(&Chrome::build<Chrome>),
      chromeEventFn_(Function::bind(this, &Application::doChromeEvent)),
      initialDoneFn_(Function::bind(this, &Application::doInitialTransitionComplete)),
      resumeFn_(Function::bind(this, &Application::resumeTransitionQueue)),
      pagePrepareFn_(Function::bind(this, &Application::doPagePrepareEvent)) {}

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

// The order matters: initSounds reads the store that initSharedObject has just tested, and the
// first transition needs both the chrome and the queue lists.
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
    // The start-up's writes wait for the disk once, not once a value.
    platform::LocalStore::Batch batch(E::so());
    // A fresh random number is written and read back, so a value left by an earlier run cannot
    // pass for a working store. If the test fails, the first-run and load-count steps are skipped.
    double r = platform::random01();
    setSO(SO_RANDOM_WRITE_TEST, Value(r));
    Value back = getSO(SO_RANDOM_WRITE_TEST);
    so_acessesed = back.isNumber() && back.asNumber() == r;
    if (!so_acessesed) return;
    // Read before the write below, so it is still false throughout this start-up on a first run,
    // although the store already says true for the next one.
    first_run_complete = helpers::Misc::isTrue(getSO(SO_FIRST_RUN_COMPLETE));
    if (!first_run_complete) {
        setSO(SO_FIRST_RUN_COMPLETE, Value(true));
        for (const std::string& name : so_counter_names) setSO(name, Value(0));
    }
    addCountSO(SO_LOADS);
}

void Application::setSO(const std::string& key, const Value& value) { E::setSO(key, value); }
Value Application::getSO(const std::string& key) { return E::getSO(key); }
int64_t Application::addCountSO(const std::string& key) { return E::addCountSO(key); }
int64_t Application::getCountSO(const std::string& key) { return E::getCountSO(key); }

void Application::initSounds() {
    bool sounds = helpers::Misc::isTrue(getSO(MUTE_SOUNDS));
    // With a single control the sound setting mutes everything and the music setting is not read.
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
    // A null chrome_class gives an application without chrome, which is why later uses test
    // chrome_ first.
    chrome_ = chrome_class ? chrome_class(this, chrome_props) : nullptr;
    if (!chrome_) return;
    chrome_->listen(chromeEventFn_);
    if (place_chrome_) showChrome();
}

void Application::showChrome() {
    if (!chrome_) return;
    platform::Clip* clip = chrome_->clip();
    platform::Stage* stage = E::stage.get();
    // A clip that already has a parent stays where it is, so a repeated call only scales and
    // positions the chrome again.
    if (clip && !clip->parent() && stage) stage->addChild(Ref<platform::DisplayObject>(clip));
    chrome_->scaleAndPosition(true);
}

void Application::doInitialTransitionComplete(platform::Notice*) { noListen(initialDoneFn_); }

namespace {
// Null for no page and also for an Async that is not a ui::Page; clipOf passes that null on, so
// callers need one test only.
ui::Page* asPage(const Ref<Async>& page) { return dynamic_cast<ui::Page*>(page.get()); }
platform::DisplayObject* clipOf(const Ref<Async>& page) {
    ui::Page* p = asPage(page);
    return p ? p->clip() : nullptr;
}
}  // namespace

// Builds the step lists once; trans_queue picks one for each transition. The serial list removes
// the old page before it creates the new one, so the two never overlap. The initial list is its
// second half, for when there is no page to move off. The parallel list has no attachPage or
// destroyLast entry: prepareTransOn or the ready event attaches the page, and concludeTrans
// destroys the old one.
void Application::initTransitionQueue() {
    auto step = [this](void (Application::*m)()) { return Function::bind(this, m); };
    const Ref<Function>& w = tool::CycleQueue::wait_here();
    serial_queue_ = platform::Array::of({step(&Application::prepareTransOff), w, step(&Application::transOff), w,
                                         step(&Application::destroyLast), step(&Application::allowNewPageCreation), w,
                                         step(&Application::prepareTransOn), w, step(&Application::attachPage),
                                         step(&Application::transOn), w, step(&Application::concludeTrans),
                                         step(&Application::notifyPageTransComplete)});
    serial_queue_initial_ = platform::Array::of({step(&Application::prepareTransOn), w, step(&Application::attachPage),
                                                 step(&Application::transOn), w, step(&Application::concludeTrans),
                                                 step(&Application::notifyPageTransComplete)});
    Ref<Function> idle = step(&Application::wait);
    parallel_queue_ = platform::Array::of(
        {step(&Application::prepareParallelTrans), idle, idle, step(&Application::parallelTransOn), w, idle, idle,
         step(&Application::concludeTrans), idle, idle, step(&Application::notifyPageTransComplete)});
    transition_queue_ = tool::CycleQueue::create(platform::Bag::of({{"auto_start", false}}), nullptr);
}

Ref<platform::Array> Application::trans_queue() const {
    if (transition_parallel()) return parallel_queue_;
    if (transition_serial()) return page_ ? serial_queue_ : serial_queue_initial_;
    return nullptr;
}

// A request made during a transition is dropped. Between concludeTrans and notifyPageTransComplete
// the first request is held and later ones are dropped. Neither kind is added to the navigation
// path at that point; a held one is recorded when it is finally run.
void Application::transitionTo(const platform::ClassInfo* location, bool recordPath, const std::string& query) {
    if (transition_) return;
    if (concluded_) {
        // The page just shown has not been told yet: the request waits for that.
        if (!held_) held_ = Request{location, recordPath, query};
        return;
    }
    platform::logLine("REQUEST PAGE: " + (location ? location->qualifiedName : std::string("null")));
    if (recordPath) navigation_path_.push_back(location);
    page_query = query;
    location_request_ = location;
    transition_ = true;
    startTransition();
}

// With a path of A, B, C this drops C and requests B. B is already the last entry, so it is not
// recorded again. The direction is set before the request because the slides read it, and a call
// during a transition is ignored, not held.
void Application::transitionBack() {
    if (transition_ || concluded_ || navigation_path_.size() < 2) return;
    transition_direction_ = TRANSITION_DIRECTION_BACKWARD;
    navigation_path_.pop_back();
    transitionTo(navigation_path_.back(), false);
}

void Application::startTransition() {
    if (chrome_) chrome_->fadeCover();
    transition_ = true;
    if (!transition_queue_) initTransitionQueue();
    transition_queue_->setQueue(trans_queue());
    transition_queue_->start();
}

void Application::resumeTransitionQueue() {
    if (transition_queue_) transition_queue_->resume();
}

// A null location, a class without a create function or a class that is no ui::Page gives null,
// and the transition then goes on without a page. start may leave the page ready at once, so
// prepareTransOn tests ready before it listens.
Ref<Async> Application::createRequestedPage() {
    const platform::ClassInfo* type = location_request_;
    Ref<platform::Object> made = type && type->create ? type->create() : nullptr;
    Ref<ui::Page> page = platform::cast<ui::Page>(made);
    if (!page) {
        platform::logLine("Application - no page can be made of " + (type ? type->qualifiedName : std::string("null")));
        return nullptr;
    }
    page->start(this);
    return page;
}

void Application::prepareTransOff() {
    // Kept here because prepareTransOn overwrites page_ while later steps still need the outgoing
    // page.
    page_last_ = page_;
    ui::Page* last = asPage(page_last_);
    if (last) last->transitionOff(transition_serial());
    if (kill_interaction_on_transition_)
        if (platform::DisplayObject* clip = clipOf(page_last_)) helpers::Clip::noMouse(clip);
}

void Application::pageTransitionOffComplete() {
    platform::DisplayObject* clip = clipOf(page_last_);
    if (cache_transitions_ && clip) {
        if (cache_type_ == CACHE_TYPE_AUTO) {
            clip->setCacheAsBitmap(true);
        } else if (cache_type_ == CACHE_TYPE_COPY) {
            cache_off_ = crop_transitions_ ? helpers::Clip::cachedCopy(clip, true, helpers::Clip::PLAIN_CONTAINER, 0,
                                                                       false, "", "", true, E::width(), E::height())
                                           : helpers::Clip::cachedCopy(clip, true);
        }
    }
    // The resume comes after 0.1 s whether or not there was a clip to cache.
    helpers::Animate::wait(resumeFn_, 0.1);
}

void Application::transOff() {
    platform::DisplayObject* moving = cache_off_ ? cache_off_.get() : clipOf(page_last_);
    bool serial = transition_serial();
    if (moving) {
        // Going forward the old page leaves to the left, going back to the right: with a width of
        // 1024, x ends at -1024 or 1024.
        double to = forward() ? -E::width() : E::width();
        // In a parallel transition transOn runs alongside and does the resuming; a second resume
        // from here would release a later wait too early.
        helpers::Animate::slide(moving, to, "x", serial ? resumeFn_ : nullptr, transition_off_speed, trans_off_ease());
    } else if (serial) {
        // With nothing to slide, the timer takes the animation's place, or the queue would stay at
        // its wait.
        helpers::Animate::wait(resumeFn_, 0.1);
    }
}

void Application::destroyLast() {
    // The local reference keeps the page alive until destroy returns, while page_last_ is already
    // clear for anything that runs meanwhile.
    if (Ref<Async> last = page_last_) {
        page_last_ = nullptr;
        if (platform::DisplayObject* clip = clipOf(last)) helpers::Clip::remove(clip, true);
        last->destroy();
    }
    destroyCacheOff();
    if (force_gc_on_page_destroy) helpers::Misc::GC();
    platform::logLine("wait");
}

void Application::destroyCacheOff() {
    if (cache_off_) helpers::Clip::remove(cache_off_.get(), true);
    cache_off_ = nullptr;
}

void Application::allowNewPageCreation() { resumeTransitionQueue(); }

// A page that is ready, or that could not be made, resumes the queue at once. Otherwise
// doPagePrepareEvent does so when the page reports in.
void Application::prepareTransOn() {
    platform::logLine("Application - prepareTransOn");
    page_ = createRequestedPage();
    if (!page_ || page_->ready) {
        if (page_ && transition_parallel()) attachPage();
        resumeTransitionQueue();
        return;
    }
    page_->listen(pagePrepareFn_);
}

void Application::doPagePrepareEvent(platform::Notice*) {
    if (!page_) return;
    const std::string& what = page_->event();
    if (what == "event_asynchronous_complete") {
        // The listener goes first, so a later event from this page cannot resume the queue a
        // second time.
        page_->noListen(pagePrepareFn_);
        resumeTransitionQueue();
    } else if (what == "event_element_captured") {
        elementCaptured();
    } else if (what == Async::EVENT_READY) {
        page_->noListen(pagePrepareFn_);
        if (transition_parallel()) attachPage();
        resumeTransitionQueue();
    }
}

void Application::attachPage() {
    ui::Page* page = asPage(page_);
    platform::logLine("APPLICATION - ATTACH PAGE " + (page_ ? page_->name : std::string()));
    platform::DisplayObject* clip = page ? page->clip() : nullptr;
    if (!clip) return;
    // Done before the copy is taken, so the copy shows the page at its final scale, and before the
    // start position is set, which replaces the x given here.
    scaleAndPositionPage(true);
    platform::DisplayObject* shown = clip;
    if (cache_transitions_ && cache_type_ == CACHE_TYPE_AUTO) {
        clip->setCacheAsBitmap(true);
    } else if (cache_transitions_ && cache_type_ == CACHE_TYPE_COPY) {
        cache_on_ = helpers::Clip::cachedCopy(clip, false);
        if (cache_on_) shown = cache_on_.get();
    }
    if (page->add_to_stage && chrome_) chrome_->addToStage(shown);
    // Later pages wait one stage width to the side, on the right when going forward. The first
    // page stays in place and starts transparent, since transOn fades it in.
    if (loaded_)
        shown->setX(forward() ? E::width() : -E::width());
    else
        shown->setAlpha(0);
}

platform::DisplayObject* Application::movingOn() const { return cache_on_ ? cache_on_.get() : clipOf(page_); }

void Application::transOn() {
    platform::logLine("application - transOn");
    platform::DisplayObject* moving = movingOn();
    if (moving && loaded_) {
        helpers::Animate::slide(moving, offset_x, "x", resumeFn_, transition_on_speed, trans_on_ease());
    } else if (moving) {
        // Layer blending composes the clip as a whole before alpha applies, so overlapping
        // children do not show through each other during the fade. concludeTrans puts the page
        // back to normal.
        moving->setBlendMode("layer");
        helpers::Animate::fade(moving, 1, resumeFn_, transition_on_speed, "linear");
    } else {
        helpers::Animate::wait(resumeFn_, 0.01);
    }
}

void Application::concludeTrans() {
    transition_ = false;
    concluded_ = true;
    platform::DisplayObject* clip = clipOf(page_);
    if (cache_transitions_ && clip) {
        if (cache_type_ == CACHE_TYPE_AUTO) {
            clip->setCacheAsBitmap(false);
        } else if (cache_type_ == CACHE_TYPE_COPY && cache_on_) {
            // The live clip takes over the copy's position, alpha and place in the child order.
            // This has to precede destroyCacheOn, which removes the copy.
            clip->setX(cache_on_->x());
            clip->setY(cache_on_->y());
            clip->setAlpha(cache_on_->alpha());
            if (platform::DisplayContainer* parent = cache_on_->parent())
                parent->addChildAt(Ref<platform::DisplayObject>(clip), parent->getChildIndex(cache_on_.get()));
        }
    }
    destroyCacheOn();
    if (transition_parallel()) destroyLast();
    // Backward holds for one transition only; transitionBack sets it anew each time.
    transition_direction_ = TRANSITION_DIRECTION_FORWARD;
    if (clip) clip->setBlendMode("normal");
    if (auto_remove_splash) showSplash(false);
}

void Application::destroyCacheOn() {
    if (cache_on_) helpers::Clip::remove(cache_on_.get(), true);
    cache_on_ = nullptr;
}

void Application::notifyPageTransComplete() {
    // From here a request restarts the queue at once; the rest of this step still runs.
    concluded_ = false;
    // Holds the page through its own callback, which may start another transition and so replace
    // page_.
    Ref<Async> keep = page_;
    if (ui::Page* page = asPage(keep)) page->transitionOnComplete();
    loaded_ = true;
    platform::logLine("Application - notify page trans complete");
    send(TRANSITION_COMPLETE);
    // The held request is cleared before it runs. If the page's callback or a listener has already
    // started a transition, transitionTo drops it.
    if (held_) {
        Request r = *held_;
        held_.reset();
        transitionTo(r.location, r.recordPath, r.query);
    }
}

void Application::prepareParallelTrans() {
    if (page_) prepareTransOff();
    prepareTransOn();
}

void Application::parallelTransOn() {
    if (page_last_) transOff();
    transOn();
}

const platform::ClassInfo* Application::prev_navigation_path_location() const {
    size_t n = navigation_path_.size();
    return n < 2 ? nullptr : navigation_path_[n - 2];
}

const platform::ClassInfo* Application::last_navigation_path_location() const {
    return navigation_path_.empty() ? nullptr : navigation_path_.back();
}

// For "a=1&b&c=x=y" the bag gets a as "1", b as an empty Value and c as "x", since text after a
// second equals sign is cut off. An empty query still yields one entry, with an empty key. Nothing
// is URL-decoded.
Ref<platform::Bag> Application::query_object() const {
    auto bag = platform::make<platform::Bag>();
    size_t at = 0;
    while (true) {
        size_t amp = page_query.find('&', at);
        std::string piece = page_query.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
        size_t eq = piece.find('=');
        if (eq == std::string::npos) {
            bag->set(piece, Value());
        } else {
            size_t next = piece.find('=', eq + 1);
            bag->set(piece.substr(0, eq),
                     Value(piece.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1)));
        }
        if (amp == std::string::npos) break;
        at = amp + 1;
    }
    return bag;
}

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
    // If no copy can be made, the display itself is shown.
    if (cache)
        if (Ref<platform::DisplayContainer> copy = helpers::Clip::cachedCopy(display.get(), true)) shown = copy;
    // Index 0 puts the splash behind everything else on the stage until showSplash brings it to
    // the front.
    if (platform::Stage* stage = E::stage.get()) stage->addChildAt(shown, 0);
    shown->setX(E::offset_x_scale_max());
    shown->setY(E::offset_y_scale_max());
    m->setSplashImage(shown);
}

// Without force, a page is left alone when rescale_ is off. The resize event goes out in any case,
// even when there is no page. The page is read by member name, so it need not be a ui::Page.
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
        // The offsets come after scaling and rounding, and a page can refuse either axis on its
        // own.
        if (flag("allow_offset_x")) clip->setX(offset_x);
        if (flag("allow_offset_y")) clip->setY(offset_y);
    }
    send(EVENT_RESIZE);
}

}  // namespace application
