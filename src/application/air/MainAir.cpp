/*
 * Adds the device side to the start-up sequence by overriding two of its steps. setVariables picks
 * the splash before init shows it, and initApplication makes the run settings and listeners before
 * the base creates the application. The handlers then respond to the runtime's notices.
 */
#include "application/air/MainAir.h"

#include "application/global/E.h"
#include "helpers/Bitmaps.h"
#include "platform/core/Log.h"
#include "platform/display/KeyNotice.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"

namespace application::air {

using global::E;
using platform::Function;
using platform::Runtime;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(MainAir, "com.trevalon.application.air")

MainAir::MainAir()
    : activateFn_(Function::bind(this, &MainAir::handleActivate)),
      deactivateFn_(Function::bind(this, &MainAir::handleDeactivate)),
      keysFn_(Function::bind(this, &MainAir::handleKeys)) {}

void MainAir::setVariables() {
    Main::setVariables();
    platform::Stage* s = stageNow();
    // A square stage, or none at all, counts as landscape.
    bool portrait = s && s->stageHeight() > s->stageWidth();
    const platform::ClassInfo* picture = portrait ? _splash_default_portrait : _splash_default;
    // A splash already chosen, for instance by a subclass before it calls this method, is kept.
    if (_splash_image) return;
    if (picture)
        _splash_image = helpers::Bitmaps::toSprite(*picture, true);
    else
        _splash_image = helpers::Bitmaps::dummy(E::width(), E::height());
}

void MainAir::initApplication() {
    Runtime& rt = Runtime::instance();
    if (E::is_device()) {
        rt.addEventListener("activate", activateFn_);
        rt.addEventListener("deactivate", deactivateFn_);
        rt.addEventListener("keyDown", keysFn_);
    }
    rt.setExecuteInBackground(true);
    rt.setAutoExit(false);
    rt.setIdleMode("keepAwake");
    // Comes last, so the application starts with the run settings already made.
    Main::initApplication();
}

void MainAir::handleActivate() {
    platform::logLine("ACTIVATE");
    // Asks for the keep-awake mode again each time the app becomes active.
    Runtime::instance().setIdleMode("keepAwake");
}

void MainAir::handleDeactivate() { platform::logLine("DEACTIVATE"); }

void MainAir::handleKeys(platform::Notice* notice) {
    auto* key = dynamic_cast<platform::KeyNotice*>(notice);
    if (key && key->keyCode == Runtime::kBackKeyCode) Runtime::instance().exit(0);
}

}  // namespace application::air
