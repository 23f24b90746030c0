#pragma once
// Shows dialog boxes over the page and removes them again. Every reveal and
// removal is a list of steps on one step queue, with waits that the block's
// fades and the dialog's slides release. A new show or hide restarts the
// queue with its own list.

#include "application/DialogBase.h"
#include "application/DialogHandle.h"
#include "tool/CycleQueue.h"
#include "tool/MultiEvent.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"

#include <string>
#include <vector>

namespace application {

class Application;
class Chrome;

class DialogManager : public tool::MultiEvent {
    PLATFORM_CLASS(DialogManager, tool::MultiEvent)
public:
    static constexpr const char* DPI_STANDARD = "dpi_standard";
    static constexpr const char* DPI_HIGH = "dpi_high";
    static constexpr const char* REVEAL_COMPLETE = "reveal_complete";
    static constexpr const char* REMOVE_COMPLETE = "remove_complete";
    static constexpr double NaN = __builtin_nan("");

    using Fn = platform::Ref<platform::Function>;
    using BagRef = platform::Ref<platform::Bag>;
    using DialogRef = DialogHandle;

    double default_cover_speed = 0.15;
    double default_tranisition_speed = 0.5;
    std::string default_transition_in_ease = "easeOutBack";
    std::string default_transition_out_ease = "easeInBack";
    bool hide_page_on_dialog = false;
    bool auto_adjust_for_dpi = true;
    double dynamic_dpi_threshold = 150;
    std::string dpi = DPI_STANDARD;
    BagRef default_dialog_props = platform::make<platform::Bag>();
    // The class of the plain dialog, the manager's default. The dialogs stand
    // above the manager, so their package sets this at start-up; while it is
    // unset the manager makes dialogs of registered classes only, and a show
    // that names none shows nothing, with a log line.
    static const platform::ClassInfo* plain_dialog;
    // The registered name of the class of new dialogs, unless a dialog's bag
    // names one under "dialog_class".
    std::string dialog_class = plainDialogName();

    virtual DialogRef permission(const std::string& title, const std::string& message, const Fn& okFunction = nullptr,
                                 const Fn& cancelFunction = nullptr, const BagRef& bag = nullptr,
                                 double slideSpeed = NaN, const std::string& okText = "OK",
                                 const std::string& cancelText = "Cancel", bool mouseBlock = true);
    virtual DialogRef message(const std::string& title, const std::string& message = "", const std::string& okText = "",
                              const Fn& okFunction = nullptr, double slideSpeed = NaN, bool autoKill = true,
                              const BagRef& bag = nullptr, bool mouseBlock = true);
    virtual DialogRef selection(const std::vector<std::string>& options, const Fn& selectionFunction,
                                const std::string& title = "", const std::string& message = "",
                                const BagRef& bag = nullptr, double slideSpeed = NaN);
    virtual DialogRef show(const std::string& title, const std::string& message = "", const BagRef& bag = nullptr,
                           const Fn& okFunction = nullptr, bool mouseBlock = true, bool autoKill = false,
                           double slideSpeed = NaN, bool replaceCurrent = true);
    virtual void hide(const Fn& complete = nullptr);

    virtual DialogRef create(const BagRef& bag);
    virtual platform::Ref<platform::DisplayObject> createCover();
    virtual platform::Ref<platform::Point> getDialogAtDisplayPosition(DialogBase* dialog);
    virtual void setDialogAtDisplayPosition(DialogBase* dialog);
    virtual void placeDialogInReadyToRevealPosition(DialogBase* dialog);
    virtual Fn buildRemoveDialogSlide(const Fn& complete);
    virtual void revealDialog(DialogBase* dialog, double speed = NaN, const std::string& ease = "");
    virtual void removeDialog(DialogBase* dialog, double speed = NaN, const std::string& ease = "");

    virtual BagRef dialog_props();
    virtual BagRef dialog_props_standard();
    virtual BagRef dialog_props_high_dpi_additions();
    virtual BagRef dialog_props_high_dpi();

    Chrome* chrome() const;
    bool has_dialogs() const { return !dialog_list_.empty(); }
    DialogRef last() const { return dialog_list_.empty() ? nullptr : dialog_list_.back(); }
    bool remove_last() const;
    bool do_remove_last() const { return remove_last() && has_dialogs(); }
    bool last_has_cover() const { return has_dialogs() && last()->mouse_block; }
    bool new_has_cover() const { return new_dialog_ && new_dialog_->mouse_block; }
    std::string active_dpi() const { return auto_adjust_for_dpi ? dynamic_dpi() : dpi; }
    std::string dynamic_dpi() const;
    bool has_new_dialog() const { return bool(new_dialog_); }
    DialogRef new_dialog() const { return new_dialog_; }
    const std::vector<DialogRef>& dialog_list() const { return dialog_list_; }
    tool::CycleQueue* queue() const { return queue_.get(); }

    void destroy() override;

protected:
    DialogManager(Application* app, BagRef bag);

    void afterBase() override;
    virtual void initQueue();

    // The steps.
    virtual void prepareCover();
    virtual void showCover();
    virtual void attachNew();
    virtual void revealNew();
    virtual void enable();
    virtual void revealComplete();
    virtual void prepareRemoveLast();
    virtual void removeLast();
    virtual void removed();
    virtual void removeLastCover();
    virtual void destroyLast();
    virtual void doDestroyLast();
    virtual void removeComplete();

    platform::Weak<Application> app_;
    DialogRef new_dialog_;
    std::vector<DialogRef> dialog_list_;
    // Completions of removals not run yet; a later hide adds to them and
    // every one runs, so none is reported lost.
    std::vector<Fn> complete_functions_;
    platform::Ref<tool::CycleQueue> queue_;
    platform::Ref<platform::Array> reveal_queue_no_current_;
    platform::Ref<platform::Array> reveal_queue_;
    platform::Ref<platform::Array> remove_queue_;

private:
    void setPageVisible(bool visible);
    static std::string plainDialogName();
    DialogRef newDialog(const std::string& className) const;
    void forget(DialogBase* dialog);
    void runCompletions();
    BagRef pendingBag_;
    bool removing_ = false;
};

}  // namespace application
