#pragma once
// The shell's unit of navigation: the application shows one page at a time
// and replaces it through its transition queue. A page owns its clip; it is
// made by class with nothing and started by the application with itself.
//
// Construction: the registry makes the page with nothing, a subclass's
// member initialisers and constructor are its presets (`page_name`,
// `clip_class_`, `props_`); start() takes the application and runs the
// late-ready construction with `page_name` as the name.
//
// Screens: a registry of named screens and a reveal queue that shows one at
// a time: the chrome's cover fades in, the screen (or its cached copy, in
// its place) slides up from below the stage, and once the screen is ready it
// is told it is revealed. "close" or a cover click after the reveal takes it
// off again; it stays registered.

#include "application/Async.h"
#include "tool/CycleQueue.h"
#include "tool/MultiEvent.h"
#include "ui/Screen.h"

#include "platform/display/Clip.h"
#include "platform/display/DisplayContainer.h"

#include <string>
#include <utility>
#include <vector>

namespace application {
class Application;
class Chrome;
}  // namespace application

namespace ui {

class Page : public application::Async {
    PLATFORM_CLASS(Page, application::Async)
public:
    void initDefault() override {}
    void start(application::Application* app, const platform::ClassInfo* clipClass = nullptr,
               const platform::Ref<platform::Bag>& bag = nullptr);

    platform::Ref<platform::Bag> _props;
    std::string page_name = "BLANK PAGE";
    bool show_temp_title = true;
    bool allow_auto_scale = true;
    bool allow_offset_x = true;
    bool allow_offset_y = true;
    bool add_to_stage = true;
    bool hide_dialog_after_transition_on = true;
    double screen_scale = 1;
    double screen_transition_on_speed = 0.35;
    double cover_transition_on_speed = 0.175;
    platform::Ref<platform::Array> standard_screen_queue;

    // The screen queue restarts with this screen; returns it.
    virtual Screen* requestScreen(Screen* screen);
    // An unknown name or class requests nothing (a log line).
    virtual Screen* requestScreenByName(const std::string& name);
    virtual Screen* requestScreenClass(const platform::ClassInfo* type);
    // Under the name, or the screen's late-ready name when it is empty.
    virtual void addScreen(const platform::Ref<Screen>& screen, const std::string& name = "");
    virtual void destroyScreenClass(const platform::ClassInfo* type);
    virtual void destroyScreenName(const std::string& name);
    virtual Screen* getScreen(const std::string& name) const;
    virtual void updateTempTitle(const std::string& text);

    // Called by the application's transition queue: with `sendComplete` the
    // page tells the application at once that it may leave.
    virtual void transitionOff(bool sendComplete = true);
    virtual void transitionOnComplete();
    // A click handler that opens the earlier brand's site outside the app;
    // a page attaches it to a clip of its own if it shows that link.
    virtual void doWickerlane(platform::Notice* click = nullptr);

    platform::DisplayContainer* clip() const { return clip_.get(); }
    void setClip(const platform::Ref<platform::DisplayContainer>& c) { clip_ = c; }
    // The clip when it is a timeline clip, else none.
    platform::Clip* mc() const { return dynamic_cast<platform::Clip*>(clip_.get()); }
    application::Application* application() const { return application_; }
    application::Chrome* chrome() const;
    platform::Ref<platform::Bag> query() const;
    Screen* screen() const { return screen_.get(); }
    tool::CycleQueue* screen_queue() const { return screen_queue_.get(); }
    platform::DisplayContainer* temp_title() const;
    platform::DisplayObject* screen_cache() const { return screen_cache_.get(); }
    void destroy() override;
    void destroyPrivateItem(const std::string& memberName) override;

protected:
    Page() = default;

    void setVariables() override;
    void init() override;
    virtual void doResize(platform::Notice*) {}
    virtual void cycle() {}
    virtual void initDisplay();
    virtual void initClip();
    virtual void initTempTitle();
    virtual void showTempTitle();
    virtual void initScreens();
    virtual void removeOldScreen();
    virtual void showCover();
    virtual void prepareScreen();
    virtual void showScreen();
    virtual void doScreenRevealUpdate() {}
    virtual void enableScreen();
    virtual void screenRevealed();
    // Makes a screen of the class with this page and registers it under the
    // name, or the class's qualified name when it is empty.
    template <class T>
    T* addScreenClass(const std::string& name = "") {
        platform::Ref<T> s = tool::MultiEvent::create<T>(nullptr, nullptr, this);
        addScreen(s, name.empty() ? T::staticQualifiedName() : name);
        return s.get();
    }
    virtual Screen* getScreenClass(const platform::ClassInfo* type) const;
    virtual void doScreenEvent(platform::Notice* notice);
    virtual void screenCoverClick();
    virtual void deActivateScreen();
    void resumeScreenQueue();

    application::Application* application_ = nullptr;
    const platform::ClassInfo* clip_class_ = nullptr;
    platform::Ref<platform::DisplayContainer> clip_;
    std::vector<std::pair<std::string, platform::Ref<Screen>>> screens_;
    platform::Ref<Screen> screen_;
    platform::Ref<Screen> new_screen_;
    platform::Ref<platform::DisplayContainer> screen_cache_;
    platform::Ref<tool::CycleQueue> screen_queue_;

private:
    void dropScreenAt(size_t index);

    // Where the copy stands from the clip it copies.
    double cacheOffsetY_ = 0;
    platform::Ref<platform::Function> resizeFn_;
    platform::Ref<platform::Function> resumeFn_;
    platform::Ref<platform::Function> screenEventFn_;
    platform::Ref<platform::Function> coverClickFn_;
    platform::Ref<platform::Function> revealUpdateFn_;
};

}  // namespace ui
