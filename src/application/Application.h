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
#include "tool/CycleQueue.h"
#include "tool/MultiEvent.h"

#include "platform/core/Containers.h"
#include "platform/display/DisplayObject.h"

#include <optional>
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

    // Page transitions. A request made while a transition runs is dropped;
    // one made in the frame between the end of a transition and its notice
    // is held until that notice has gone, so the page just shown is told it
    // is in.
    std::string page_query;
    double transition_on_speed = 0.5;
    double transition_off_speed = 0.5;
    bool force_gc_on_page_destroy = true;

    virtual void transitionTo(const platform::ClassInfo* location, bool recordPath = true,
                              const std::string& query = "");
    virtual void transitionBack();
    // The outgoing page says it may leave.
    virtual void pageTransitionOffComplete();

    bool transition() const { return transition_; }
    bool transition_serial() const { return transition_type_ == TRANSITION_TYPE_SERIAL; }
    bool transition_parallel() const { return transition_type_ == TRANSITION_TYPE_PARALLEL; }
    bool forward() const { return transition_direction_ == TRANSITION_DIRECTION_FORWARD; }
    bool backward() const { return transition_direction_ == TRANSITION_DIRECTION_BACKWARD; }
    const platform::ClassInfo* location_request() const { return location_request_; }
    const platform::ClassInfo* prev_navigation_path_location() const;
    const platform::ClassInfo* last_navigation_path_location() const;
    const std::vector<const platform::ClassInfo*>& navigation_path() const { return navigation_path_; }
    // `page_query` split at "&" and "=": key to value, a key without "="
    // having no value (undefined).
    platform::Ref<platform::Bag> query_object() const;
    platform::Ref<platform::Array> trans_queue() const;
    std::string trans_off_ease() const { return transition_serial() ? "easeInBack" : "easeInOutBack"; }
    std::string trans_on_ease() const { return transition_serial() ? "easeOutBack" : "easeInOutBack"; }
    tool::CycleQueue* transition_queue() const { return transition_queue_.get(); }

protected:
    void afterBase() override;
    virtual void init();
    virtual void initSharedObject();
    virtual void setSO(const std::string& key, const platform::Value& value);
    virtual platform::Value getSO(const std::string& key);
    virtual int64_t addCountSO(const std::string& key);
    virtual int64_t getCountSO(const std::string& key);
    virtual void initInteraction() {}
    virtual void initSounds();
    virtual void initFonts();
    virtual void initChrome();
    virtual void doChromeEvent(platform::Notice*) {}
    virtual void initTransitionQueue();
    virtual void doInitialTransitionComplete(platform::Notice* notice);
    // A new page of the requested class, started with this application;
    // null (with a log line) when the class makes no page.
    virtual platform::Ref<Async> createRequestedPage();
    virtual void resumeTransitionQueue();
    virtual void startTransition();
    virtual void prepareTransOff();
    virtual void transOff();
    virtual void destroyLast();
    virtual void destroyCacheOff();
    virtual void allowNewPageCreation();
    virtual void prepareTransOn();
    virtual void doPagePrepareEvent(platform::Notice* notice);
    virtual void elementCaptured() {}
    virtual void attachPage();
    virtual void transOn();
    virtual void concludeTrans();
    virtual void destroyCacheOn();
    virtual void notifyPageTransComplete();
    virtual void prepareParallelTrans();
    virtual void parallelTransOn();
    // The idle step: spends a frame.
    virtual void wait() {}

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

    platform::Ref<tool::CycleQueue> transition_queue_;
    bool transition_ = false;
    std::string transition_type_ = TRANSITION_TYPE_SERIAL;
    std::string transition_direction_ = TRANSITION_DIRECTION_FORWARD;
    platform::Ref<platform::Array> serial_queue_;
    platform::Ref<platform::Array> serial_queue_initial_;
    platform::Ref<platform::Array> parallel_queue_;
    platform::Ref<Async> page_last_;
    std::vector<const platform::ClassInfo*> navigation_path_;
    bool kill_interaction_on_transition_ = true;
    bool cache_transitions_ = false;
    std::string cache_type_ = CACHE_TYPE_AUTO;
    bool crop_transitions_ = true;
    platform::Ref<platform::DisplayContainer> cache_off_;
    platform::Ref<platform::DisplayContainer> cache_on_;

private:
    platform::Ref<platform::Function> chromeEventFn_;
    platform::Ref<platform::Function> initialDoneFn_;
    platform::Ref<platform::Function> resumeFn_;
    platform::Ref<platform::Function> pagePrepareFn_;
    // Between concludeTrans and the notice: a request waits for the notice.
    bool concluded_ = false;
    struct Request {
        const platform::ClassInfo* location = nullptr;
        bool recordPath = true;
        std::string query;
    };
    std::optional<Request> held_;
    platform::DisplayObject* movingOn() const;
};

}  // namespace application
