#pragma once
// What the dialog manager knows of a dialog box. The manager builds a dialog
// from a title, a message and a bag, slides its clip in and out, hands its
// pointer block on to the dialog that replaces it, reads its bag back and
// destroys it. The dialogs themselves stand above the manager, with the
// pages (`ui::Dialog`), and derive from this.

#include "platform/core/Containers.h"
#include "platform/core/Function.h"
#include "platform/core/Notifier.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

#include <string>

namespace application {

class DialogBase : public platform::Notifier {
    PLATFORM_CLASS(DialogBase, platform::Notifier)
public:
    // Its own slide-in time; NaN leaves it to the manager.
    double slide_speed = __builtin_nan("");
    // The block over the page under the dialog, owned by the dialog.
    platform::Ref<platform::DisplayObject> mouse_block;

    // Keeps the texts and the bag, takes the bag's keys into the fields and
    // lays the dialog out; the manager makes a dialog by its class, with
    // nothing, and then calls this.
    virtual void construct(const std::string& title, const std::string& message,
                           const platform::Ref<platform::Bag>& bag) = 0;
    virtual platform::Clip* clip() const = 0;
    virtual platform::Sprite* holder() const = 0;
    // The whole bag the dialog was built from.
    virtual platform::Bag* props() const = 0;
    virtual void destroy() = 0;

    // Told once, when the dialog is destroyed (by itself or by its owner).
    void setDestroyedHandler(const platform::Ref<platform::Function>& fn) { destroyed_handler_ = fn; }

protected:
    DialogBase() = default;

    platform::Ref<platform::Function> destroyed_handler_;
};

}  // namespace application
