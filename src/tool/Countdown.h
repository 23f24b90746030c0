#pragma once
// Counts a number of seconds down, looked at once a frame on its own clip,
// and shows what is left in a text field: a number with prefixes and a
// suffix, or a clock text. It can pause and resume, sends "complete" once a
// run, "update" every frame and "field_Change" when the shown text changes
// (when asked), and can make its field flash at four fifths of its time.
//
// Without show_zero it ends, blank, as soon as less than one whole second is
// left; with it, it shows 0 in the last second and ends at the full length.
// The flash mark is kept across runs, so once a run has flashed no later run
// of the same countdown flashes.

#include "tool/MultiEvent.h"

#include "platform/display/Clip.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tool {

class Countdown : public MultiEvent {
    PLATFORM_CLASS(Countdown, MultiEvent)
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* UPDATE = "update";
    static constexpr const char* FIELD_CHANGE = "field_Change";
    static constexpr int32_t PROGRESS_INTERVALS = 30;
    static constexpr uint32_t COLOUR_TIME_OUT = 0xFF0000;

    using FieldRef = platform::Ref<platform::TextField>;
    using BagRef = platform::Ref<platform::Bag>;

    // Without a field (and with create_clip) a text box showing the starting
    // seconds is built in `clip`; self control registers the per-frame check
    // at once, though it waits for start.
    static platform::Ref<Countdown> create(double seconds, const FieldRef& field = nullptr, bool selfControl = false,
                                           const BagRef& props = nullptr);

protected:
    Countdown(double seconds, FieldRef field, bool selfControl, BagRef props);
    void afterBase() override;

public:
    platform::Ref<platform::Clip> clip;
    bool send_field_change_events = false;
    bool do_strobe = false;
    bool show_zero = false;
    bool show_as_time = false;
    // When not 0, the shown number travels from the starting seconds towards it.
    double target = 0;
    bool destroy_clip = true;
    bool destroy_field = true;
    bool create_clip = true;
    BagRef style;
    std::string field_prefix;
    std::string field_suffix;
    bool completed = false;
    std::string time_resolution = "resolution_hours";

    void start();
    void pause();
    void restart();
    void toggle_pause();
    void cycle(platform::Notice* notice = nullptr);
    std::string getDisplayText(double seconds) const;
    std::string getTimeDisplay(double seconds) const;
    std::string showTime(double seconds);

    double start_time() const { return start_time_; }
    void setStartTime(double ms) { start_time_ = ms; }
    double length() const { return length_; }
    void setLength(double ms) { length_ = ms; }
    const std::string& display_prefix() const { return display_prefix_; }
    void setDisplayPrefix(const std::string& p) { display_prefix_ = p; }
    bool dispatch_update() const { return dispatch_update_; }
    void setDispatchUpdate(bool v) { dispatch_update_ = v; }
    double time_passed() const;
    double time_left() const { return length_ - time_passed(); }
    double seconds_left() const { return time_left() / 1000; }
    int32_t seconds_left_whole() const;
    // Linear from the starting seconds at the start to `target` at the end.
    double seconds_left_range() const;
    double percent_passed() const { return time_passed() / length_; }
    double percent() const { return 1 - percent_passed(); }
    bool paused() const { return pause_time_ != 0; }
    bool is_complete() const { return time_left() <= 0; }
    bool running() const { return started_; }
    platform::TextField* field() const { return field_.get(); }
    // The flash of the field, once it has started.
    platform::Object* strobe() const { return strobe_.get(); }
    // The strobe stands above the event base, so its package sets how the
    // field's flash is made (the field, the strobe's settings); while it is
    // unset the countdown runs without a flash.
    static std::function<platform::Ref<platform::Object>(platform::TextField*, const platform::Ref<platform::Bag>&)>
        strobe_maker;

    void destroy() override;

private:
    static double now();
    void buildTextBox();

    double start_time_ = 0;
    double pause_time_ = 0;
    double length_ = 45000;
    int32_t last_interval_ = 0;
    bool started_ = false;
    bool interval_feedback_ = true;
    platform::Ref<platform::Object> strobe_;
    double seconds_;
    FieldRef field_;
    bool self_control_;
    std::string display_prefix_;
    bool dispatch_update_ = false;
    BagRef props_;
};

}  // namespace tool
