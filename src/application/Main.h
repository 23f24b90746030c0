#pragma once
// The program's entry object, the root clip of the display tree. It records
// the environment in E, prepares the stage, shows the splash picture (and a
// preloader on a desktop), walks three load stages keeping one combined
// progress figure, then creates the application from the class registered
// under `_app_class_name` and forwards every stage resize to it and its
// chrome.
//
// Load stage 1 is the root's own content: it ends on the frame in which the
// root stands on its last frame. Stages 2 and 3 hand empty asset batches to
// the batch loader, which completes inside the call, so a root of one frame
// creates the application within its first frame.
//
// Construction is two-phase, as the hooks must reach the most derived class:
// the program creates the class by name (new, then initDefault), which runs
// setVariables and then init.

#include "application/Application.h"

#include "platform/core/Containers.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"

#include <string>

namespace application {

class Main : public platform::Clip {
    PLATFORM_CLASS(Main, platform::Clip)
public:
    Main();
    void initDefault() override;

    int32_t _load_point_0 = 0;
    int32_t _load_point_1 = 60;
    int32_t _load_point_2 = 70;
    int32_t _load_point_3 = 100;
    int32_t _loadstage = 1;
    double _progress = 0;
    std::string _app_class_name = "ApplicationCustom";
    std::string _app_name = "app-name";
    std::string _site_data_location = "data/app_data.xml";
    std::string _development_url = "https://dev.trevalon.example/clients/";
    int32_t _native_width = 1024;
    int32_t _native_height = 768;
    std::string _play_quality = "low";
    bool _create_stats = false;
    bool _create_clip = false;
    bool create_preloader = true;
    std::string _version = "0.0.1";
    std::string _start_page = "start";
    platform::Ref<platform::DisplayObject> _splash_image;
    platform::Ref<platform::Object> app_data_;
    platform::Ref<platform::Clip> _preloader;
    platform::Ref<platform::Clip> clip_;
    platform::Ref<Application> app_;
    platform::Ref<platform::DisplayObject> _stats;

    platform::Clip* clip() const { return clip_.get(); }
    void setClip(const platform::Ref<platform::Clip>& c) { clip_ = c; }
    platform::DisplayObject* stats() const { return _stats.get(); }
    platform::DisplayObject* splash_image() const { return _splash_image.get(); }
    void setSplashImage(const platform::Ref<platform::DisplayObject>& s) { _splash_image = s; }
    Application* app() const { return app_.get(); }

    virtual void setVariables() {}
    virtual void init();
    virtual void initEnvironment();
    virtual void initStage();
    virtual void initStats();
    virtual void initSplash();
    virtual void initDisplay();
    virtual void initPreloader();
    virtual void loadProgressSwf(platform::Notice* notice);
    virtual void checkFrame();
    virtual void loadProgress(double ratio);
    virtual void storeProgress(double ratio);
    virtual void displayProgress();
    virtual void loadStageComplete();
    virtual void loadingComplete();
    virtual void initApplication();
    virtual void doResize();

protected:
    static platform::Stage* stageNow();

private:
    void stopRootListeners();
    void dropPreloader();
    platform::Ref<platform::Function> checkFrameFn_;
    platform::Ref<platform::Function> progressFn_;
    platform::Ref<platform::Function> resizeFn_;
    platform::Ref<platform::Function> stageCompleteFn_;
    platform::Ref<platform::Function> batchProgressFn_;
};

}  // namespace application
