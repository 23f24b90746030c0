/*
 * Flashes one display object by passing control back and forth between step, which starts a fade,
 * and fadeDone, which runs at its end and sets the hold that leads to the next step. The state
 * text decides both the direction of the next fade and which hold follows. destroy breaks this
 * loop and may be called at any point in it, also more than once.
 */
#include "Tools/Strobe.h"

#include "helpers/Animate.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"
#include "platform/display/Clip.h"

namespace Tools {

using helpers::Animate;
using platform::Function;

PLATFORM_DEFINE_CLASS(Strobe, "com.trevalon.Tools")

void Strobe::bindMembers(platform::ClassBuilder<Strobe>& b) {
    b.field<&Strobe::clip>("clip");
    b.field<&Strobe::props>("props");
    b.field<&Strobe::length_on>("length_on");
    b.field<&Strobe::length_off>("length_off");
    b.field<&Strobe::fade_off>("fade_off");
    b.field<&Strobe::fade_on>("fade_on");
    b.field<&Strobe::strobe_quota>("strobe_quota");
    b.field<&Strobe::auto_destroy>("auto_destroy");
    b.field<&Strobe::return_alpha>("return_alpha");
    b.field<&Strobe::state>("state");
    b.field<&Strobe::wait>("wait");
    b.property<&Strobe::on>("on");
    b.property<&Strobe::strobeCount>("_strobe_count");
    b.property<&Strobe::storedAlpha>("_stored_alpha");
    b.method<&Strobe::destroy>("destroy");
}

Strobe::Strobe(platform::DisplayObject* target, const platform::Ref<platform::Bag>& bag)
    : clip(target), props(bag), wait(platform::make<platform::Clip>()) {
    // Comes before the first step, so that durations given as props already apply to the first
    // fade in.
    if (props) helpers::Objects::addProps(this, props.get());
    if (clip) {
        stored_alpha_ = clip->alpha();
        clip->setAlpha(0);
    }
    step();
}

void Strobe::step() {
    if (destroyed_) return;
    auto done = Function::bind(this, &Strobe::fadeDone);
    if (state != "on") {
        ++strobe_count_;
        state = "on";
        Animate::fade(clip.get(), 1, done, fade_on);
    } else {
        state = "off";
        Animate::fade(clip.get(), 0, done, fade_off);
    }
}

void Strobe::fadeDone() {
    // Gone after destroy, so a fade that still reports its end starts no new hold.
    if (!wait) return;
    // Checked after a fade out only, so the last flash ends dark.
    if (state == "off" && strobe_quota > 0 && strobe_count_ >= strobe_quota) {
        dispatch(COMPLETE);
        if (auto_destroy) destroy();
        return;
    }
    Animate::wait(Function::bind(this, &Strobe::step), state == "on" ? length_on : length_off, wait);
}

void Strobe::destroy() {
    if (destroyed_) return;
    platform::Ref<Strobe> keep(this);
    destroyed_ = true;
    if (wait) {
        Animate::killWait(wait.get());
        helpers::Listen::destroy(platform::Value(wait));
        wait = nullptr;
    }
    if (clip) {
        // A running fade would otherwise overwrite the alpha given back below.
        Animate::killTweens(clip.get());
        if (return_alpha) clip->setAlpha(stored_alpha_);
    }
    clip = nullptr;
    props = nullptr;
    helpers::Listen::destroy(platform::Value(this));
}

}  // namespace Tools
