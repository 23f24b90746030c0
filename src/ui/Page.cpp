#include "ui/Page.h"

#include "application/Application.h"
#include "application/Chrome.h"
#include "helpers/Clip.h"
#include "platform/display/Sprite.h"

namespace ui {

using platform::Function;
using platform::Ref;

PLATFORM_DEFINE_CLASS(Page, "com.trevalon.ui", b.field<&Page::page_name>("page_name");
                      b.field<&Page::show_temp_title>("show_temp_title");
                      b.field<&Page::allow_auto_scale>("allow_auto_scale");
                      b.field<&Page::allow_offset_x>("allow_offset_x");
                      b.field<&Page::allow_offset_y>("allow_offset_y");
                      b.field<&Page::add_to_stage>("add_to_stage");
                      b.field<&Page::hide_dialog_after_transition_on>("hide_dialog_after_transition_on");
                      b.field<&Page::screen_scale>("screen_scale");
                      b.property<&Page::clip>("clip");)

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
    if (application_) screen_scale = application_->scale();
}

void Page::init() {
    initDisplay();
    Super::init();
}

void Page::initDisplay() { initClip(); }

void Page::initClip() {
    Ref<platform::Object> made = clip_class_ && clip_class_->create ? clip_class_->create() : nullptr;
    clip_ = platform::cast<platform::DisplayContainer>(made);
    if (!clip_) clip_ = platform::make<platform::Sprite>();
    clip_->setName("page_clip_" + page_name);
}

void Page::transitionOff(bool sendComplete) {
    if (sendComplete && application_) application_->pageTransitionOffComplete();
}

void Page::transitionOnComplete() {
    if (!hide_dialog_after_transition_on || !application_) return;
    if (!resizeFn_) resizeFn_ = Function::bind(this, &Page::doResize);
    application_->addEventListener(application::Application::EVENT_RESIZE, resizeFn_);
}

application::Chrome* Page::chrome() const { return application_ ? application_->chrome() : nullptr; }

Ref<platform::Bag> Page::query() const { return application_ ? application_->query_object() : nullptr; }

void Page::destroy() {
    if (application_ && resizeFn_) application_->removeEventListener(application::Application::EVENT_RESIZE, resizeFn_);
    application_ = nullptr;
    clip_class_ = nullptr;
    if (clip_) {
        helpers::Clip::remove(clip_.get(), true);
        clip_ = nullptr;
    }
    Super::destroy();
}

}  // namespace ui
