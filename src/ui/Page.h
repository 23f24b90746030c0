#pragma once
// The shell's unit of navigation: the application shows one page at a time
// and replaces it through its transition queue. A page owns its clip; it is
// made by class with nothing and started by the application with itself.
//
// Construction: the registry makes the page with nothing, a subclass's
// member initialisers and constructor are its presets (`page_name`,
// `clip_class_`, `props_`); start() takes the application and runs the
// late-ready construction with `page_name` as the name.

#include "application/Async.h"

#include "platform/display/DisplayContainer.h"

#include <string>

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

    // Called by the application's transition queue: with `sendComplete` the
    // page tells the application at once that it may leave.
    virtual void transitionOff(bool sendComplete = true);
    virtual void transitionOnComplete();

    platform::DisplayContainer* clip() const { return clip_.get(); }
    void setClip(const platform::Ref<platform::DisplayContainer>& c) { clip_ = c; }
    application::Application* application() const { return application_; }
    application::Chrome* chrome() const;
    platform::Ref<platform::Bag> query() const;
    void destroy() override;

protected:
    Page() = default;
    template <class T, class... A>
    friend platform::Ref<T> platform::make(A&&... args);

    void setVariables() override;
    void init() override;
    virtual void doResize(platform::Notice*) {}
    virtual void cycle() {}
    virtual void initDisplay();
    virtual void initClip();

    application::Application* application_ = nullptr;
    const platform::ClassInfo* clip_class_ = nullptr;
    platform::Ref<platform::DisplayContainer> clip_;

private:
    platform::Ref<platform::Function> resizeFn_;
};

}  // namespace ui
