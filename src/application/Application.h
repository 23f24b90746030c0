#pragma once
// The single application object. The entry object creates it by its
// registered name and starts it with itself and the application data. While
// it starts it tests the local store and counts the app's loads, restores
// the sound mute flags, registers its fonts, creates the chrome from
// `chrome_class` and requests its start page. It holds the application-wide
// scale and the offsets where pages and the chrome are placed, re-places the
// current page on request ("event_resize" after), and shows and hides the
// splash that the entry object holds.
//
// Construction: the registry makes the object with nothing (initDefault
// does no work), so a subclass's member initialisers and constructor are its
// presets (`chrome_class`, `chrome_props`, `fonts_`, `start_location_`);
// start() then runs the event base's construction (setVariables) and init.

#include "application/Async.h"
#include "application/Chrome.h"
#include "tool/MultiEvent.h"

#include "platform/core/Containers.h"
#include "platform/display/DisplayObject.h"

#include <string>
#include <vector>

namespace application {

class Main;

class Application : public tool::MultiEvent {
    PLATFORM_CLASS(Application, tool::MultiEvent)
public:
    static constexpr const char* TRANSITION_TYPE_SERIAL = "transition_type_serial";
    static constexpr const char* TRANSITION_TYPE_PARALLEL = "transition_type_parallel";
    static constexpr const char* TRANSITION_DIRECTION_FORWARD = "transition_direction_forward";
    static constexpr const char* TRANSITION_DIRECTION_BACKWARD = "transition_direction_backward";
    static constexpr const char* CACHE_TYPE_AUTO = "cache_type_auto";
    static constexpr const char* CACHE_TYPE_COPY = "cache_type_copy";
    static constexpr const char* MUTE_MUSIC = "mute_music";
    static constexpr const char* MUTE_SOUNDS = "mute_sounds";
    static constexpr const char* EVENT_RESIZE = "event_resize";
    static constexpr const char* SO_LOADS = "loads";
    static constexpr const char* SO_FIRST_PLAY_COMPLETE = "first_play_complete";
    static constexpr const char* SO_NO_VALUE = "so_no_value";
    static constexpr const char* SO_RANDOM_WRITE_TEST = "random_write_test";
    static constexpr const char* SO_FIRST_RUN_COMPLETE = "first_run_complete";
    static constexpr const char* TRANSITION_COMPLETE = "transition_complete";

    // Makes the chrome with the application and the chrome's bag.
    using ChromeFactory = platform::Ref<Chrome> (*)(Application*, const platform::Ref<platform::Bag>&);

    // Public: the entry object makes the application by its registered name.
    Application();
    void initDefault() override {}
    // The constructor's work: keeps the entry object and the data, then
    // builds the event base (setVariables) and runs init.
    void start(Main* main, const platform::Ref<platform::Object>& appData);

    bool so_acessesed = false;
    bool first_run_complete = false;
    double offset_x = 0;
    double offset_y = 0;
    double dpi_multiplier = __builtin_nan("");
    bool auto_remove_splash = true;
    ChromeFactory chrome_class;
    platform::Ref<platform::Bag> chrome_props;

    double scale() const;
    void setScale(double s);
    Async* page() const { return page_.get(); }
    Chrome* chrome() const { return chrome_.get(); }
    Main* main() const;
    platform::Object* app_data() const { return app_data_.get(); }
    bool loaded() const { return loaded_; }

    virtual void showSplash(bool visible = true, double seconds = 0);
    virtual void setSplash(const platform::Ref<platform::DisplayObject>& display, bool cache = true);
    virtual void showChrome();
    virtual void showStats();
    virtual void scaleAndPositionPage(bool force = false);

protected:
    void afterBase() override;
    virtual void init();
    virtual void initSharedObject();
    virtual void setSO(const std::string& key, const platform::Value& value);
    virtual platform::Value getSO(const std::string& key);
    virtual int32_t addCountSO(const std::string& key);
    virtual int32_t getCountSO(const std::string& key);
    virtual void initInteraction() {}
    virtual void initSounds();
    virtual void initFonts();
    virtual void initChrome();
    virtual void doChromeEvent(platform::Notice*) {}
    virtual void initTransitionQueue() {}
    virtual void doInitialTransitionComplete(platform::Notice* notice);
    // The first page request. The transition queue that serves it is built
    // with the pages; until then the request is only recorded.
    virtual void transitionTo(const platform::ClassInfo* location, bool initial = false);

    platform::Weak<Main> main_;
    platform::Ref<platform::Object> app_data_;
    platform::Ref<Chrome> chrome_;
    // The current page: a late-ready object with the members `clip`,
    // `allow_auto_scale`, `allow_offset_x` and `allow_offset_y`.
    platform::Ref<Async> page_;
    bool loaded_ = false;
    bool auto_scale_page_ = true;
    bool rescale_ = true;
    bool round_scale_ = false;
    bool place_chrome_ = false;
    bool single_sound_control_ = false;
    std::vector<std::string> so_counter_names{SO_LOADS};
    std::vector<const platform::ClassInfo*> fonts_;
    const platform::ClassInfo* start_location_ = nullptr;
    const platform::ClassInfo* location_request_ = nullptr;

private:
    platform::Ref<platform::Function> chromeEventFn_;
    platform::Ref<platform::Function> initialDoneFn_;
};

}  // namespace application
