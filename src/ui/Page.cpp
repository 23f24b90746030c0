/*
 * Carries a page from start to teardown and reveals one screen at a time over it. A request parks
 * the screen in new_screen_ and restarts the queue; prepareScreen() moves it to screen_, which the
 * later steps work on. Where the queue waits, it goes on only through resumeScreenQueue(), called
 * directly by a step, by a finished fade or slide, or by the screen's ready notice. Taking a
 * screen off leaves it registered in screens_, so it can be requested again until it is dropped or
 * the page is destroyed.
 */
#include "ui/Page.h"

#include "application/Application.h"
#include "application/Chrome.h"
#include "application/DialogManager.h"
#include "application/global/E.h"
#include "helpers/Animate.h"
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Net.h"
#include "platform/core/Log.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cmath>

namespace ui {

using application::global::E;
using platform::Function;
using platform::Ref;

PLATFORM_DEFINE_CLASS(Page, "com.trevalon.ui")

void Page::bindMembers(platform::ClassBuilder<Page>& b) {
    b.field<&Page::page_name>("page_name");
    b.field<&Page::show_temp_title>("show_temp_title");
    b.field<&Page::allow_auto_scale>("allow_auto_scale");
    b.field<&Page::allow_offset_x>("allow_offset_x");
    b.field<&Page::allow_offset_y>("allow_offset_y");
    b.field<&Page::add_to_stage>("add_to_stage");
    b.field<&Page::hide_dialog_after_transition_on>("hide_dialog_after_transition_on");
    b.field<&Page::screen_scale>("screen_scale");
    b.field<&Page::screen_transition_on_speed>("screen_transition_on_speed");
    b.field<&Page::cover_transition_on_speed>("cover_transition_on_speed");
    // Bound through their getters alone; setClip() is not reachable by these names.
    b.property<&Page::clip>("clip");
    b.property<&Page::mc>("mc");
}

// A null class or bag keeps what a subclass preset. The application is stored before construct()
// runs, because setVariables() reads its scale.
void Page::start(application::Application* app, const platform::ClassInfo* clipClass, const Ref<platform::Bag>& bag) {
    application_ = app;
    if (clipClass) clip_class_ = clipClass;
    if (bag) _props = bag;
    // The late-ready name is the page name in force before the hook runs.
    name = page_name;
    construct(nullptr, _props);
}

void Page::setVariables() {
    Super::setVariables();
    // Follows the base's setVariables(), so the application's scale replaces a screen_scale set
    // before this point. Without an application the value stays.
    if (application_) screen_scale = application_->scale();
}

// The clip and the screen queue are in place before the base's own init runs. A subclass that does
// not call this one has to set up its screens itself.
void Page::init() {
    initDisplay();
    initScreens();
    Super::init();
}

// The clip comes first, because the temporary title is added to it.
void Page::initDisplay() {
    initClip();
    initTempTitle();
}

// Falls back to an empty sprite when there is no class, when the class has no factory, or when
// what it makes is not a container. After this call clip_ is set.
void Page::initClip() {
    Ref<platform::Object> made = clip_class_ && clip_class_->create ? clip_class_->create() : nullptr;
    clip_ = platform::cast<platform::DisplayContainer>(made);
    if (!clip_) clip_ = platform::make<platform::Sprite>();
    clip_->setName("page_clip_" + page_name);
}

// Only a page without artwork of its own gets the title: one with no clip class, or with the plain
// sprite class.
void Page::initTempTitle() {
    bool plain = !clip_class_ || clip_class_ == &platform::Sprite::staticClass();
    if (plain && show_temp_title) showTempTitle();
}

void Page::showTempTitle() {
    Ref<platform::Sprite> title = helpers::Create::button(page_name, 30);
    // temp_title() finds the title by this name, so the two strings must match.
    title->setName("mc_temp_title");
    clip_->addChild(title);
    // Centred on the native size, not the current stage size: a title 200 wide on a native width
    // of 1000 lands at x 400.
    title->setX((E::native_width - title->width()) / 2);
    title->setY((E::native_height - title->height()) / 2);
}

platform::DisplayContainer* Page::temp_title() const {
    return clip_ ? dynamic_cast<platform::DisplayContainer*>(clip_->getChildByName("mc_temp_title")) : nullptr;
}

void Page::updateTempTitle(const std::string& text) {
    platform::TextField* field = temp_title() ? helpers::Clip::field(temp_title(), "txt_title") : nullptr;
    if (!field) return;
    // Set before the text, so that the field grows to both sides of its centre when the new text
    // is longer.
    field->setAutoSize("center");
    field->setText(text);
}

// With false nothing is reported here, and telling the application is left to the code that passed
// it.
void Page::transitionOff(bool sendComplete) {
    if (sendComplete && application_) application_->pageTransitionOffComplete();
}

void Page::transitionOnComplete() {
    if (!hide_dialog_after_transition_on || !application_) return;
    if (application::Chrome* c = chrome())
        if (application::DialogManager* dialogs = c->dialogs()) dialogs->hide();
    // Made once and kept, because destroy() must hand the same function object back to remove the
    // listener.
    if (!resizeFn_) resizeFn_ = Function::bind(this, &Page::doResize);
    application_->addEventListener(application::Application::EVENT_RESIZE, resizeFn_);
}

void Page::doWickerlane(platform::Notice*) { helpers::Net::link(helpers::Net::wickerlane_url, "_blank"); }

application::Chrome* Page::chrome() const { return application_ ? application_->chrome() : nullptr; }

Ref<platform::Bag> Page::query() const { return application_ ? application_->query_object() : nullptr; }

// --- Screens ---

void Page::initScreens() {
    // These callbacks are kept as members so that each use passes the same object; noListen(), for
    // one, has to name the function that listen() was given.
    resumeFn_ = Function::bind(this, &Page::resumeScreenQueue);
    screenEventFn_ = Function::bind(this, &Page::doScreenEvent);
    coverClickFn_ = Function::bind(this, &Page::screenCoverClick);
    revealUpdateFn_ = Function::bind(this, &Page::doScreenRevealUpdate);
    // Binding a pointer to a virtual member still calls the override, so a subclass changes a step
    // by overriding it and need not rebuild the queue.
    auto step = [this](void (Page::*m)()) { return Function::bind(this, m); };
    const Ref<Function>& w = tool::CycleQueue::wait_here();
    // The first wait is for the cover's fade, the second for the slide, the third for the screen
    // to be ready. prepareScreen() has no wait after it, so the slide follows at once.
    standard_screen_queue =
        platform::Array::of({step(&Page::removeOldScreen), step(&Page::showCover), w, step(&Page::prepareScreen),
                             step(&Page::showScreen), w, step(&Page::enableScreen), w, step(&Page::screenRevealed)});
    // Not started here: the first run comes from the restart in requestScreen().
    screen_queue_ = tool::CycleQueue::create(platform::Bag::of({{"auto_start", false}}), standard_screen_queue);
}

void Page::resumeScreenQueue() {
    // The check covers a callback that arrives after destroyPrivateItem() has dropped the queue.
    if (screen_queue_) screen_queue_->resume();
}

// The restart begins with removeOldScreen(), so the current screen goes off first. A second
// request made before prepareScreen() has run replaces the first. A null screen takes the current
// one off and puts none in its place.
Screen* Page::requestScreen(Screen* s) {
    new_screen_ = Ref<Screen>(s);
    if (screen_queue_) screen_queue_->restart();
    return s;
}

Screen* Page::requestScreenByName(const std::string& n) {
    Screen* s = getScreen(n);
    if (!s) {
        platform::logLine("Page - no screen is registered as \"" + n + "\"");
        return nullptr;
    }
    return requestScreen(s);
}

// Finds only screens registered under their class's qualified name, which is what addScreenClass()
// uses when it is given no name.
Screen* Page::requestScreenClass(const platform::ClassInfo* type) {
    return type ? requestScreenByName(type->qualifiedName) : nullptr;
}

void Page::addScreen(const Ref<Screen>& s, const std::string& n) {
    if (!s) return;
    std::string key = n.empty() ? s->name : n;
    for (auto& entry : screens_)
        if (entry.first == key) {
            // A known key keeps its position in the registry and takes the new screen. The former
            // one is released, not destroyed, and if it is on show screen_ still holds it.
            entry.second = s;
            return;
        }
    screens_.emplace_back(key, s);
}

// The page keeps ownership; the pointer is for immediate use and should not be stored past a drop
// or replacement of that name. Null means the name is unknown.
Screen* Page::getScreen(const std::string& n) const {
    for (const auto& entry : screens_)
        if (entry.first == n) return entry.second.get();
    return nullptr;
}

Screen* Page::getScreenClass(const platform::ClassInfo* type) const {
    return type ? getScreen(type->qualifiedName) : nullptr;
}

// The index must be valid, as it is not checked here. A screen on show is taken off before it is
// destroyed, and one still waiting to be shown has its request cleared.
void Page::dropScreenAt(size_t index) {
    // Held locally because erasing the entry may release the last other reference, and the screen
    // is still needed for destroy().
    Ref<Screen> s = screens_[index].second;
    screens_.erase(screens_.begin() + static_cast<std::ptrdiff_t>(index));
    if (s == screen_) {
        deActivateScreen();
    }
    if (s == new_screen_) new_screen_ = nullptr;
    s->destroy();
}

void Page::destroyScreenName(const std::string& n) {
    // Returns right after the drop, since the erase shifts the entries under the loop. Keys are
    // unique through addScreen(), so one match is enough.
    for (size_t i = 0; i < screens_.size(); ++i)
        if (screens_[i].first == n) return dropScreenAt(i);
}

void Page::destroyScreenClass(const platform::ClassInfo* type) {
    if (type) destroyScreenName(type->qualifiedName);
}

void Page::removeOldScreen() {
    if (!screen_) return;
    if (platform::DisplayContainer* c = screen_->clip()) helpers::Clip::remove(c);
    // new_screen_ is still set at this step, which lets an override of deActivateScreen() tell a
    // swap from a plain close.
    deActivateScreen();
}

void Page::showCover() {
    application::Chrome* c = chrome();
    if (new_screen_ && new_screen_->show_cover && c) {
        // The cover receives resumeFn_, so the queue goes on from its callback; without a cover
        // the step resumes the queue itself below.
        c->activateCover(coverClickFn_, new_screen_->cover_alpha, resumeFn_, cover_transition_on_speed);
        return;
    }
    resumeScreenQueue();
}

// Takes over the requested screen and sets it below the stage, ready to slide. prepare() runs
// before the copy is made, so the copy shows the prepared content. With no request pending it does
// nothing.
void Page::prepareScreen() {
    if (!new_screen_) return;
    platform::logLine("prepare sceen : " + new_screen_->classInfo().qualifiedName);
    screen_ = new_screen_;
    new_screen_ = nullptr;
    platform::DisplayContainer* c = screen_->clip();
    // Scaled before it is placed, because centring depends on the clip's size.
    if (c) helpers::Clip::scale(c, screen_scale);
    screen_->prepare();
    if (!c) return;
    // A NaN position means "centre it"; any other x_pos, 0 included, is used as given.
    c->setX(std::isnan(screen_->x_pos) ? helpers::Clip::setMiddleX(c, E::width() / 2, false) : screen_->x_pos);
    // On a stage 800 high the top goes to 1200, which is 400 below the lower edge.
    helpers::Clip::setTop(c, E::height() * 1.5);
    // The copy slides in the clip's place, so the slide is seen.
    if (screen_->cache_transitions) {
        screen_cache_ = helpers::Clip::cachedCopy(c, false);
        if (screen_cache_) screen_cache_->setName("page_screen_cache");
        // Remembers how far the copy's y is from the clip's. A clip at 1200 whose copy stands at
        // 1190 gives -10, which showScreen() adds to the target and enableScreen() takes off
        // again.
        cacheOffsetY_ = screen_cache_ ? screen_cache_->y() - c->y() : 0;
    }
    platform::DisplayObject* shown = screen_cache_ ? static_cast<platform::DisplayObject*>(screen_cache_.get()) : c;
    if (application::Chrome* ch = chrome()) ch->addToStage(shown, true, true);
}

void Page::showScreen() {
    platform::DisplayContainer* c = screen_ ? screen_->clip() : nullptr;
    platform::DisplayObject* moving = screen_cache_ ? static_cast<platform::DisplayObject*>(screen_cache_.get()) : c;
    if (!moving) {
        resumeScreenQueue();
        return;
    }
    // The target is worked out for the clip, then shifted for a copy: a clip meant for y 100 with
    // an offset of -10 sends the copy to 90. Without this the content would jump when the clip
    // replaces it.
    double target = std::isnan(screen_->y_pos) ? helpers::Clip::setMiddleY(c, E::height() / 2, false) : screen_->y_pos;
    if (moving != c) target += cacheOffsetY_;
    helpers::Animate::slide(moving, target, "y", resumeFn_, screen_transition_on_speed, "easeInOutSine",
                            platform::Bag::of({{"onUpdate", platform::Value(revealUpdateFn_)}}));
}

// Swaps the copy for the real clip, starts listening and lets the queue go on if the screen is
// ready. If not, the queue stays at its last wait until doScreenEvent() gets the ready notice.
void Page::enableScreen() {
    if (!screen_) return;
    platform::DisplayContainer* c = screen_->clip();
    // The clip takes the place the copy slid to.
    if (screen_cache_ && c) c->setY(screen_cache_->y() - cacheOffsetY_);
    if (screen_->cache_transitions && screen_cache_ && c) {
        // The clip goes in directly above the copy before the copy is removed, so it takes over
        // the same depth and the screen is not missing in between.
        if (platform::DisplayContainer* parent = screen_cache_->parent())
            parent->addChildAt(Ref<platform::DisplayObject>(c), parent->getChildIndex(screen_cache_.get()) + 1);
    }
    if (screen_cache_) {
        helpers::Clip::remove(screen_cache_.get(), true);
        screen_cache_ = nullptr;
    }
    screen_->listen(screenEventFn_);
    if (screen_->ready) resumeScreenQueue();
}

void Page::screenRevealed() {
    // A close before the reveal ended leaves nothing to tell.
    if (screen_) screen_->revealed();
}

void Page::doScreenEvent(platform::Notice*) {
    if (!screen_) return;
    // The kind of event is read from the screen, not the notice. Kinds other than the two below
    // are ignored.
    const std::string& what = screen_->event();
    if (what == Screen::CLOSE) {
        deActivateScreen();
    } else if (what == application::Async::EVENT_READY) {
        platform::logLine("Page - screen ready - hould only get called with asynch loading (caching textures");
        resumeScreenQueue();
    }
}

void Page::screenCoverClick() {
    // Clicks count only once the queue is complete, so a click during the fade or slide cannot
    // close a half-shown screen.
    if (screen_queue_ && screen_queue_->state() == tool::CycleQueue::STATE_COMPLETE && screen_ &&
        screen_->cover_click_closes)
        deActivateScreen();
}

void Page::deActivateScreen() {
    if (!screen_) return;
    // Keeps the screen alive through the calls below even if the registry has already let go of
    // it, as happens from dropScreenAt().
    Ref<Screen> s = screen_;
    if (platform::DisplayContainer* c = s->clip()) helpers::Clip::remove(c);
    if (application::Chrome* ch = chrome()) ch->fadeCover();
    s->remove();
    s->noListen(screenEventFn_);
    screen_ = nullptr;
}

void Page::destroy() {
    // Has to come before application_ is cleared, as the listener is removed through it. From then
    // on chrome() gives null, so the teardown steps no longer reach the cover.
    if (application_ && resizeFn_) application_->removeEventListener(application::Application::EVENT_RESIZE, resizeFn_);
    application_ = nullptr;
    clip_class_ = nullptr;
    for (const char* member : {"_screen", "_new_screen", "_screen_cache", "_screens", "_clip", "_screen_queue"})
        destroyPrivateItem(member);
    Super::destroy();
}

// Takes member names as strings with a leading underscore, unlike the fields here; names it does
// not know go to the base. Screen members are cleared before their screen is destroyed, so code
// called from that destroy() no longer finds it through the page.
void Page::destroyPrivateItem(const std::string& member) {
    if (member == "_screen") {
        if (Ref<Screen> s = screen_) {
            screen_ = nullptr;
            s->noListen(screenEventFn_);
            s->destroy();
        }
    } else if (member == "_new_screen") {
        if (Ref<Screen> s = new_screen_) {
            new_screen_ = nullptr;
            s->destroy();
        }
    } else if (member == "_screen_cache") {
        if (screen_cache_) helpers::Clip::remove(screen_cache_.get(), true);
        screen_cache_ = nullptr;
    } else if (member == "_screens") {
        // Moved out first, so a screen that reaches back into the registry while being destroyed
        // cannot disturb the loop.
        auto all = std::move(screens_);
        screens_.clear();
        for (auto& entry : all) entry.second->destroy();
    } else if (member == "_clip") {
        if (clip_) helpers::Clip::remove(clip_.get(), true);
        clip_ = nullptr;
    } else if (member == "_screen_queue") {
        if (screen_queue_) screen_queue_->destroy();
        screen_queue_ = nullptr;
    } else {
        Super::destroyPrivateItem(member);
    }
}

}  // namespace ui
