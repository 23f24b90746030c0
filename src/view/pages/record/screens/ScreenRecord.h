#pragma once
// The screen the record page reveals while a take is recorded. Half a second
// after each reveal it shows its stop button and tells the page to start
// capture ("event_ui_displayed"); the stop button tells the page to end the
// take ("event_stop_recording"). From each preparation until then the stop
// button is hidden and cannot be pressed.
//
// While capture runs, every frame feeds the page's microphone level into the
// level trace (levels above the middle line are negative: level x -300 x the
// dpi multiplier), and keeps the screen's scene centred on the design area.

#include "view/pages/record/screens/Visualiser.h"
#include "view/templates/screen/ScreenCustom.h"

namespace view::pages::record {
class PageRecord;
}

namespace view::pages::record::screens {

class ScreenRecord : public templates::screen::ScreenCustom {
    PLATFORM_CLASS(ScreenRecord, templates::screen::ScreenCustom)
public:
    static constexpr const char* EVENT_PLAY_AGAIN = "event_play_again";
    static constexpr const char* EVENT_STOP_RECORDING = "event_stop_recording";
    static constexpr const char* EVENT_UI_DISPLAYED = "event_ui_displayed";
    static constexpr double SHOW_DELAY = 0.5;
    static constexpr double TRACE_HEIGHT = -300;

    bool recording_started = false;

    // Builds the trace in the screen's scene (the page calls it once, after its intro).
    void initVisualiser();
    // Shows the stop button and starts the take.
    void showElements();
    void doStop(int32_t id);
    // Sends "event_play_again"; doEnter and doLeave dim and undim that button.
    // Nothing registers these three.
    void doPlayAgain(int32_t id);
    void doEnter(int32_t id);
    void doLeave(int32_t id);

    platform::Ref<platform::Bag> graphics_props() const override;
    void prepare() override;
    void revealed() override;
    void update(platform::Notice* thisEvent = nullptr) override;
    void destroy() override;

    game::entity::Entity* button_stop() const { return get("mc_button_stop"); }
    game::entity::Entity* button_play_again() const { return get("mc_button_play_again"); }
    game::entity::Entity* mc_title() const { return get("mc_title"); }
    game::entity::Entity* burst() const { return get("mc_burst"); }
    platform::DisplayObject* results_field() const;
    Visualiser* visualiser() const { return visualiser_.get(); }

protected:
    using ScreenCustom::ScreenCustom;

    void entitiesReady() override;

private:
    // The recording page's level of the latest block, NaN without one.
    double pageLevel() const;

    platform::Ref<Visualiser> visualiser_;
    platform::Ref<platform::Object> show_wait_;
};

}  // namespace view::pages::record::screens
