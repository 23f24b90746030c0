/*
 * Gives the dialogs their look and a click sound. ChromeCustom hands build to the base chrome as
 * the factory, so the application's dialogs come from this class. The look is a bag of settings
 * computed from the current scale and stage width, and show hooks the sound onto each dialog it
 * opens.
 */
#include "view/dialogs/DialogManagerCustom.h"

#include "application/global/A.h"
#include "application/global/E.h"
#include "helpers/Fonts.h"
#include "helpers/S.h"
#include "platform/audio/EmbeddedSounds.h"
#include "platform/display/Font.h"
#include "ui/Dialog.h"

#include <algorithm>

namespace view::dialogs {

using application::global::A;
using application::global::E;
using platform::Bag;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(DialogManagerCustom, "com.trevalon.view.dialogs")

DialogManagerCustom::DialogManagerCustom(application::Application* app, BagRef bag)
    : DialogManager(app, std::move(bag)) {}

// The signature must fit dialog_manager_class, which ChromeCustom points at this function. No bag
// is passed on.
platform::Ref<application::DialogManager> DialogManagerCustom::build(application::Application* app) {
    return tool::MultiEvent::create<DialogManagerCustom>(nullptr, nullptr, app, nullptr);
}

DialogManagerCustom::DialogRef DialogManagerCustom::show(const std::string& title, const std::string& message,
                                                         const BagRef& bag, const Fn& okFunction, bool mouseBlock,
                                                         bool autoKill, double slideSpeed, bool replaceCurrent) {
    // The base makes the dialog, so the listener can be added only afterwards; each call adds it
    // to the dialog just returned.
    DialogRef d = Super::show(title, message, bag, okFunction, mouseBlock, autoKill, slideSpeed, replaceCurrent);
    // Sent after "ok" or "cancel" and before the button's own function runs.
    d->addEventListener(ui::Dialog::EVENT_SELECTION, platform::Function::bind(this, &DialogManagerCustom::playClick));
    return d;
}

void DialogManagerCustom::playClick() { helpers::S::addAndPlay(platform::sounds::s_button_press_1::staticClass()); }

// Builds a new bag on each call, so a change of scale or stage size shows in the next one. Sizes
// in design units are multiplied by s: with s at 1.5 the title font is 60 and the message font 36.
// The maximum width keeps 50 of the stage free: with a SIZE_MULTIPLIER of 1, a stage 500 wide
// gives 450 and one 1000 wide gives 600.
DialogManagerCustom::BagRef DialogManagerCustom::dialog_props_standard() {
    const double s = SIZE_MULTIPLIER * A::scale();
    // The names come from the embedded font classes, because font_embed below is on and the text
    // is then drawn with embedded fonts.
    const std::string font1 = helpers::Fonts::fontName(platform::font_1::staticClass());
    const std::string font2 = helpers::Fonts::fontName(platform::font_2::staticClass());
    return Bag::of({{"message_colour", TEXT_COLOUR},
                    {"title_colour", TEXT_COLOUR},
                    {"message_font", font2},
                    {"message_font_size", 24 * s},
                    {"match_font_sizes", false},
                    {"margin_horz", 30 * s},
                    {"margin_vert", 30 * s},
                    // The widths are of the stage, not of the design: they are not scaled.
                    {"max_width", std::min(600.0 * SIZE_MULTIPLIER, E::width() - 50)},
                    {"min_width", 200},
                    {"bg_colour", BG_COLOUR},
                    {"title_font", font1},
                    {"title_font_size", 40 * s},
                    {"font_embed", true},
                    {"button_font_size", 24 * s},
                    {"button_font_colour", BUTTON_TEXT_COLOUR},
                    {"button_font", font1},
                    {"button_bg_colour", BUTTON_COLOUR},
                    {"message_bold", true},
                    {"close_cross_bg_colour", 0xC7B3D5},
                    {"close_cross_colour", 0x846BA3},
                    {"close_cross_bg_size", 60 * s},
                    {"close_cross_size", 20 * s},
                    {"close_cross_bg_stroke_colour", 0xC7B3D5},
                    {"close_cross_stroke_width", 6 * s},
                    {"min_button_width", 160 * s},
                    {"min_button_height", 65 * s},
                    {"corner_radius", 6 * s},
                    {"close_button", false},
                    {"message_space_below", 20 * s},
                    {"title_space_below", 20 * s}});
}

// The standard sizes already contain the scale, so the same full set is built again here; a
// changed standard value changes both.
DialogManagerCustom::BagRef DialogManagerCustom::dialog_props_high_dpi_additions() { return dialog_props_standard(); }

}  // namespace view::dialogs
