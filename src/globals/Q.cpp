/*
 * Answers prompt questions from stored counters and builds paths and a screen rectangle, holding
 * no state of its own.
 */
#include "globals/Q.h"

#include "application/global/E.h"
#include "globals/D.h"
#include "globals/Indexes.h"
#include "helpers/Misc.h"
#include "platform/runtime/Runtime.h"

namespace globals {

using application::global::E;

// The rated flag wins over the count. A count of 0 would also be due, since 0 % 10 is 0.
bool Q::due(const char* counterKey) {
    if (helpers::Misc::isTrue(E::getSO(Indexes::RATE_BUTTON_PRESSED))) return false;
    return E::getCountSO(counterKey) % D::PESTER_FREQUENCY == 0;
}

bool Q::should_pester() { return due(Indexes::RECORD_COUNT); }
bool Q::should_pester_home() { return due(Indexes::HOME_COUNT); }

std::string Q::SAVE_LOCATION() { return platform::desktopDirectory() + "/stonerill"; }
std::string Q::CONTENT_LOCATION() { return platform::applicationDirectory() + "/content"; }

platform::Ref<platform::Rectangle> Q::webview_rect() {
    // At a vertical scale of 2 the inset is 180, and a 1000-wide screen leaves 640.
    double inset = 90 * E::scale_y();
    return platform::Rectangle::of(inset, inset, E::width() - 2 * inset, E::height() - 2 * inset);
}

}  // namespace globals
