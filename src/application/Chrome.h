#pragma once
// The application's layer over its pages. It decides where everything that
// enters the display tree above the pages goes (addToStage), owns the
// full-stage cover that dims a page behind a screen, and carries a top bar,
// a debug feedback field, a freeze-frame image and the loading bar.

#include "Tools/PowerBar.h"
#include "application/DialogManager.h"
#include "tool/MultiEvent.h"

#include "platform/core/Containers.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"

#include <optional>

namespace application {

class Application;
class DialogManager;

class Chrome : public tool::MultiEvent {
    PLATFORM_CLASS(Chrome, tool::MultiEvent)
public:
    static constexpr const char* COVER_REMOVED = "cover_removed";
    static constexpr const char* EVENT_INFO = "overlay_event_info";
    static constexpr const char* EVENT_ACCOUNT = "overlay_event_account";
    static constexpr const char* EVENT_BACK = "overlay_event_back";
    static constexpr const char* EVENT_NEXT = "overlay_event_next";
    static constexpr const char* EVENT_EXIT = "overlay_event_exit";

    using Fn = platform::Ref<platform::Function>;
    using DisplayRef = platform::Ref<platform::DisplayObject>;

    // The chrome of class T for the application, with its bag (plain rule).
    template <class T>
    static platform::Ref<Chrome> build(Application* app, const platform::Ref<platform::Bag>& bag) {
        return tool::MultiEvent::create<T>(nullptr, nullptr, app, bag);
    }

    double cover_colour = 0x222222;
    double cover_alpha = 0.8;
    bool rescale = true;
    bool show_feedback = false;
    bool trace_feedback = false;
    platform::Ref<Tools::PowerBar> load_bar;
    // The class of the one dialog manager; a subclass may preset its own.
    using DialogManagerMaker = platform::Ref<DialogManager> (*)(Application* app);
    DialogManagerMaker dialog_manager_class = &defaultDialogManager;
    static platform::Ref<DialogManager> defaultDialogManager(Application* app);

    virtual void addToStage(platform::DisplayObject* object, bool overrideOverlay = false, bool overrideChrome = false,
                            bool overrideFeedback = false);
    virtual platform::DisplayContainer* activateCover(const Fn& click = nullptr, double alpha = -1,
                                                      const Fn& shown = nullptr, double speed = 0.175);
    virtual void activateMouseBlockCover(double alpha = -1, const Fn& shown = nullptr, double speed = 0.175);
    virtual platform::DisplayContainer* mouseCover(bool block = false, bool overrideOverlay = false, double alpha = 0,
                                                   double speed = 0);
    virtual bool fadeCover(double speed = 0.175);
    virtual void fadeCoverComplete();
    platform::DisplayContainer* cover();
    // Replaces the cover; the one replaced leaves the tree.
    void setCover(const platform::Ref<platform::DisplayContainer>& c);
    platform::DisplayContainer* overlay() const { return overlay_.get(); }
    void setOverlay(const platform::Ref<platform::DisplayContainer>& o);
    virtual void scaleAndPosition(bool force = false);

    platform::TextField* feedback();
    virtual void addFeedback(const platform::Value& value);
    virtual void setFeedback(const platform::Value& value, bool html = false);

    void setFreezeFrameData(const platform::Ref<platform::PixelBuffer>& data);
    platform::PixelBuffer* freeze_frame_data() const;
    platform::Bitmap* freeze_frame() const { return freeze_frame_.get(); }
    virtual void destroy_freeze_frame(double time = 0);
    virtual void killFreeze();

    platform::DisplayObject* top() const;
    platform::DisplayObject* top_bg() const;
    platform::TextField* title_field() const;
    platform::DisplayObject* button_exit() const;
    void setTitle(const std::string& text);
    bool show_exit() const;
    void setShowExit(bool show);
    virtual void showTop(bool show = true, double speed = 0.4);
    virtual void showSplash(bool visible = true, double speed = 0);

    virtual void showLoader();
    virtual void updateLoadPercent(double fraction);
    virtual void hideLoader();

    platform::Stage* stage() const;
    platform::Clip* clip() const { return clip_.get(); }
    DialogManager* dialogs() const { return dialog_manager_.get(); }
    Application* app() const;

protected:
    Chrome(Application* app, platform::Ref<platform::Bag> bag);

    void afterBase() override;
    virtual void init();
    virtual void initClip();
    virtual platform::Ref<platform::Clip> createDefaultClip();
    virtual void initButtons() {}
    virtual void initDialogManager();
    virtual void initLoadBar();

    platform::Weak<Application> app_;
    // A subclass may preset its clip; else the default top bar is made.
    platform::Ref<platform::Clip> clip_;
    platform::Ref<platform::TextField> feedback_;
    platform::Ref<platform::DisplayContainer> overlay_;
    platform::Ref<platform::DisplayContainer> cover_;
    platform::Ref<platform::Bitmap> freeze_frame_;
    platform::Ref<DialogManager> dialog_manager_;

private:
    void showFeedbackField();
    platform::Weak<Application> pendingApp_;
    platform::Ref<platform::Bag> pendingBag_;
    // The cover colour when the chrome was first placed: the cover, made later, keeps it.
    std::optional<double> placed_cover_colour_;
    Fn coverClick_;
    Fn coverDoneFn_;
    Fn killFreezeFn_;
};

}  // namespace application
