/*
 * Keeps the table of packages and runs it. Called without an argument, registerAllClasses takes
 * the table from packages() and calls its function pointers from the first row to the last, so the
 * order of the rows is the registration order. Including a package's header does not register it;
 * it needs a row too.
 */
#include "app/Packages.h"

#include "RegisterAppClasses.h"
#include "Tools/RegisterClasses.h"
#include "application/RegisterClasses.h"
#include "base/RegisterClasses.h"
#include "draw/RegisterClasses.h"
#include "game/RegisterClasses.h"
#include "globals/RegisterClasses.h"
#include "helpers/RegisterClasses.h"
#include "integrations/RegisterClasses.h"
#include "mp3/RegisterClasses.h"
#include "platform/runtime/PlatformClasses.h"
#include "styles/RegisterClasses.h"
#include "tool/RegisterClasses.h"
#include "ui/RegisterClasses.h"
#include "units/RegisterClasses.h"
#include "view/RegisterClasses.h"

namespace app {

const std::vector<Package>& packages() {
    // Built on the first call and then shared, so the returned reference stays valid between
    // calls.
    static const std::vector<Package> list = {
        {"platform", &platform::registerClasses},
        {"tool", &tool::registerClasses},
        {"helpers", &helpers::registerClasses},
        {"Tools", &Tools::registerClasses},
        {"draw", &draw::registerClasses},
        {"mp3", &mp3::registerClasses},
        {"game", &game::registerClasses},
        {"application", &application::registerClasses},
        {"view", &view::registerClasses},
        {"app", &registerAppClasses},
        {"ui", &ui::registerClasses},
        {"base", &base::registerClasses},
        {"globals", &globals::registerClasses},
        {"integrations", &integrations::registerClasses},
        {"styles", &styles::registerClasses},
        {"units", &units::registerClasses},
    };
    return list;
}

void registerAllClasses(const std::vector<Package>& list) {
    // Nothing records that a function has run, so a second call runs them again.
    for (const Package& p : list) p.registerClasses();
}

}  // namespace app
