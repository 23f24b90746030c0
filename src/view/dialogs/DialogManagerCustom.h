#pragma once
// The app's dialog manager: one look for every dialog, with sizes that grow
// with the application scale and are the same at every screen density, and a
// click whenever a dialog's OK or cancel button is pressed.
//
// The look is built anew at every read, so a dialog follows the scale and
// the stage width of the moment it is shown.

#include "application/DialogManager.h"

namespace view::dialogs {

class DialogManagerCustom : public application::DialogManager {
    PLATFORM_CLASS(DialogManagerCustom, application::DialogManager)
public:
    // Sizes of the look are its base values times this and the application scale.
    static constexpr int SIZE_MULTIPLIER = 2;
    static constexpr double TEXT_COLOUR = 0x019ACD;
    static constexpr double BG_COLOUR = 0xE2EEF8;
    static constexpr double BUTTON_COLOUR = 0xFE7583;
    static constexpr double BUTTON_TEXT_COLOUR = 0xFFFFFF;

    // What a chrome names as its dialog manager class.
    static platform::Ref<application::DialogManager> build(application::Application* app);

    DialogRef show(const std::string& title, const std::string& message = "", const BagRef& bag = nullptr,
                   const Fn& okFunction = nullptr, bool mouseBlock = true, bool autoKill = false,
                   double slideSpeed = NaN, bool replaceCurrent = true) override;
    BagRef dialog_props_standard() override;
    // Dense screens get the standard look unchanged.
    BagRef dialog_props_high_dpi_additions() override;

protected:
    DialogManagerCustom(application::Application* app, BagRef bag);

private:
    void playClick();
};

}  // namespace view::dialogs
