/*
 * Adjusts the base chrome by setting values and hooks the base or the helpers read later: the
 * dialog manager's factory, the cover's alpha and the default button handlers. Each override runs
 * the base version first and then puts its own settings on top.
 */
#include "view/chrome/ChromeCustom.h"

#include "helpers/Colours.h"
#include "helpers/Listen.h"
#include "view/dialogs/DialogManagerCustom.h"

#include "platform/core/Log.h"

namespace view::chrome {

using platform::Function;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(ChromeCustom, "com.trevalon.view.chrome")

ChromeCustom::ChromeCustom(application::Application* app, platform::Ref<platform::Bag> bag)
    : Chrome(app, std::move(bag)) {
    // Set before the base makes the dialog manager, so the app's dialogs have its look.
    dialog_manager_class = &view::dialogs::DialogManagerCustom::build;
}

void ChromeCustom::setVariables() {
    Super::setVariables();
    // Set after the base has assigned its variables, or the base could overwrite it.
    cover_alpha = COVER_ALPHA;
}

void ChromeCustom::afterBase() {
    Super::afterBase();
    if (clip_)
        helpers::Listen::listen(clip_.get(), "removedFromStage", Function::bind(this, &ChromeCustom::chromeDusted));
}

void ChromeCustom::initButtons() {
    Super::initButtons();
    // These two hooks are static members of Listen, not of this chrome, so they are shared by the
    // whole program and the latest assignment holds.
    helpers::Listen::default_button_over = Function::bind(this, &ChromeCustom::defaultButtonOver);
    helpers::Listen::default_button_out = Function::bind(this, &ChromeCustom::defaultButtonOut);
}

void ChromeCustom::defaultButtonOver(platform::Notice* notice) {
    if (auto* target = notice ? dynamic_cast<platform::DisplayObject*>(notice->currentTarget()) : nullptr)
        helpers::Colours::tintClip(target, 0xFFFFFF, HOVER_TINT);
}

void ChromeCustom::defaultButtonOut(platform::Notice* notice) {
    // Called without a colour and amount, which takes the hover tint off again.
    if (auto* target = notice ? dynamic_cast<platform::DisplayObject*>(notice->currentTarget()) : nullptr)
        helpers::Colours::tintClip(target);
}

void ChromeCustom::chromeDusted(platform::Notice*) { platform::logLine("chrome dusted"); }

}  // namespace view::chrome
