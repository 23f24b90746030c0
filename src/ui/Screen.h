#pragma once
// A panel that a page reveals over itself. It carries its clip (made without
// a parent), the options the page's reveal queue reads and the hooks the
// page calls as the screen is prepared, revealed and removed; it asks to be
// closed by sending "close". Made with MultiEvent::create<T>(handler, bag,
// page, clip class, name).

#include "application/Async.h"

#include "platform/display/Clip.h"
#include "platform/display/DisplayContainer.h"

#include <string>

namespace ui {

class Page;

class Screen : public application::Async {
    PLATFORM_CLASS(Screen, application::Async)
public:
    static constexpr const char* TYPE_DISPLAY_LIST = "type_display_list";
    static constexpr const char* TYPE_GPU = "type_gpu";
    static constexpr const char* SCREEN_EVENT = "screen_event";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* EVENT_CLOSE = "event_close";

    // -1: the chrome's own cover alpha.
    double cover_alpha = -1;
    bool show_cover = true;
    bool cover_click_closes = true;
    bool cache_transitions = true;
    bool is_revealed = false;
    std::string display_type = TYPE_DISPLAY_LIST;
    // Where the page puts the clip's registration point; NaN centres the
    // clip's visual middle instead.
    double x_pos;
    double y_pos;

    // Centre of the stage, not revealed; a subclass sets another place after.
    virtual void prepare();
    virtual void remove() {}
    virtual void transitionOn() {}
    virtual void transitionOff() {}
    virtual void revealed();
    virtual void close();
    virtual void update(platform::Notice*) {}

    virtual std::string class_name() const { return "Screen"; }
    platform::DisplayContainer* clip() const { return clip_.get(); }
    // The clip when it is a timeline clip, else none.
    platform::Clip* mc() const { return dynamic_cast<platform::Clip*>(clip_.get()); }
    Page* page() const { return page_; }
    void destroy() override;

protected:
    explicit Screen(Page* page, const platform::ClassInfo* clipClass = nullptr, std::string name = "BLANK SCREEN");

    void init() override;
    virtual void initDisplay();

    Page* page_;
    const platform::ClassInfo* clip_class_;
    platform::Ref<platform::DisplayContainer> clip_;
};

}  // namespace ui
