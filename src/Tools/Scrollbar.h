#pragma once
// Drives a scrollbar clip of four parts (a track "myTrack", an up arrow
// "myArrowUp", a down arrow "myArrowDown" and a drag bar "myDragBar") as a
// position ratio from 0 to 1 along the clip's own vertical axis; a horizontal
// bar is the same clip turned by its owner.
//
// It lays the parts out along a length, sizes the drag bar by the visible
// fraction of the content, and turns drags of the bar, presses of the arrows
// (one step at the press, another 500 ms later, then one every 100 ms) and
// turns of the mouse wheel into ratios it reports to its callback. Its one
// notice, "drag_complete", goes on the plain dispatcher under its own name.
//
// The clip is owned: destroy tears it down. Destroying the driver while a
// part is held ends that press, so a later release reaches nothing.

#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Stage.h"
#include "platform/loop/Timer.h"

namespace Tools {

class Scrollbar : public platform::Notifier {
    PLATFORM_CLASS(Scrollbar, platform::Notifier)
public:
    using Fn = platform::Ref<platform::Function>;
    using ObjectRef = platform::Ref<platform::DisplayObject>;

    static constexpr const char* DRAG_COMPLETE = "drag_complete";
    static constexpr double RATIO_STEP = 0.1;
    static constexpr double STEP_DELAY = 500;
    static constexpr double STEP_INTERVAL = 100;

    // The callback gets the new ratio. The clip must carry the four parts;
    // its current height is the bar's length.
    Scrollbar(const ObjectRef& clip, Fn callback, platform::DisplayObject* wheelTarget = nullptr, bool active = true,
              bool hide = true);

    // A new bar clip of a class named by settings or data: only a registered
    // class that makes display objects counts; null (with a log line) otherwise.
    static ObjectRef clipOfClass(const std::string& className);

    void init(const ObjectRef& clip = nullptr, bool active = true);
    void initClip(const ObjectRef& clip);
    void initClipHeight(double length);
    void setScrollRatio(double ratio, bool move = true, bool send = true);
    // A fraction of -1 keeps the current one.
    void setDisplayRange(double fraction, bool relayout = true);
    void scroll(double amount);
    void setActive(bool active);
    // -1 keeps the current ratio or fraction.
    void setHeight(double length, double ratio = -1, double fraction = -1);
    void initWheelTarget(platform::DisplayObject* target);
    void destroy();

    platform::DisplayObject* clip() const { return clip_.get(); }
    platform::DisplayObject* track() const { return track_.get(); }
    platform::DisplayObject* arrowUp() const { return arrow_up_.get(); }
    platform::DisplayObject* arrowDown() const { return arrow_down_.get(); }
    platform::DisplayObject* dragBar() const { return drag_bar_.get(); }
    double currentRatio() const { return current_ratio_; }
    double length() const { return height_; }
    double rangeTotal() const { return range_total_; }
    double rangeStart() const { return range_start_; }
    double range() const { return range_; }
    double rangeDisplay() const { return range_display_; }
    bool active() const { return active_; }
    bool hide() const { return hide_; }
    // Whether the arrow auto-repeat runs (an arrow is held).
    bool stepping() const { return step_timer_ != nullptr; }
    bool dragging() const { return press_ == Press::Drag; }
    const Fn& callback() const { return function_; }
    void setCallback(Fn f) { function_ = std::move(f); }

private:
    enum class Press { None, Drag, Arrow };
    void scrollUp();
    void scrollDown();
    void doDragDown();
    void doArrowUp();
    void doArrowDown();
    void doArrow(int direction);
    void stopArrow(platform::Notice* notice);
    void monitorDrag();
    void stopDragging(platform::Notice* notice);
    void doWheelOver(platform::Notice* notice);
    void doWheelOut(platform::Notice* notice);
    void doWheel(platform::Notice* notice);
    void killStepTimer();
    // Takes the press's stage listeners off and gives the stage's children
    // their pointer setting back.
    void endPress();
    void placeDragBar();

    Fn function_;
    platform::Weak<platform::DisplayObject> wheel_target_;
    bool hide_ = true;
    ObjectRef clip_;
    ObjectRef track_, arrow_up_, arrow_down_, drag_bar_;
    platform::Ref<platform::Timer> step_timer_;
    int step_direction_ = 0;
    double height_ = 0;
    double range_total_ = 0;
    double range_start_ = 0;
    double range_ = 0;
    double range_display_ = 0.3;
    bool stage_children_ = false;
    double current_ratio_ = 0;
    bool active_ = true;
    Press press_ = Press::None;
    platform::Weak<platform::Stage> press_stage_;
};

}  // namespace Tools
