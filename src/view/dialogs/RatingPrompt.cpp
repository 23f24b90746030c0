/*
 * Turns two stored counters into one shared dialog. Both counting methods end in show() and hand
 * back its dialog, or null, so a caller can tell whether the prompt took over the event.
 */
#include "view/dialogs/RatingPrompt.h"

#include "application/global/E.h"
#include "globals/C.h"
#include "globals/Indexes.h"
#include "globals/Q.h"
#include "helpers/Net.h"

namespace view::dialogs {

using application::global::E;
using globals::Indexes;
using platform::Function;
using platform::Ref;

std::string RatingPrompt::storeLink() { return STORE_LINK + globals::C::APP_ID(); }

// The first operand is made a std::string because two plain character strings cannot be joined
// with +.
std::string RatingPrompt::screenStoreLink() { return std::string(STORE_LINK) + "air." + globals::C::APP_ID(); }

Ref<ui::Dialog> RatingPrompt::countRecordPress(application::DialogManager& dialogs) {
    E::addCountSO(Indexes::RECORD_COUNT);
    return globals::Q::should_pester() ? show(dialogs, RECORD_MESSAGE) : nullptr;
}

Ref<ui::Dialog> RatingPrompt::countHomeArrival(application::DialogManager& dialogs) {
    E::addCountSO(Indexes::HOME_COUNT);
    return globals::Q::should_pester_home() ? show(dialogs, HOME_MESSAGE) : nullptr;
}

Ref<ui::Dialog> RatingPrompt::show(application::DialogManager& dialogs, const std::string& message) {
    // Bound, so a press after the manager has gone hides nothing.
    Ref<Function> hide = Function::bind(&dialogs, &application::DialogManager::hide);
    // The lambda holds its own reference to hide, since it runs after show() has returned and its
    // locals are gone.
    Ref<Function> rate = Function::of([hide] {
        hide->call();
        E::setSO(Indexes::RATE_BUTTON_PRESSED, true);
        helpers::Net::link(storeLink(), "_blank");
    });
    return dialogs.permission(TITLE, message, rate, hide, nullptr, application::DialogManager::NaN, OK_TEXT,
                              CANCEL_TEXT);
}

}  // namespace view::dialogs
