/*
 * Sets the entry object's design size and quality, and puts a loading ring on the stage before the
 * base application starts.
 */
#include "application/ApplicationCustom.h"

#include "application/global/E.h"
#include "helpers/Create.h"
#include "platform/display/Stage.h"

namespace application {

using global::E;

// Outside any package, so that start-up finds them by their bare names.
PLATFORM_DEFINE_CLASS(MainCustom, "", )
PLATFORM_DEFINE_CLASS(ApplicationCustom, "", b.field<&ApplicationCustom::loader_>("_loader");)

void MainCustom::setVariables() {
    MainAir::setVariables();
    _native_width = 1080;
    _native_height = 1920;
    _play_quality = "high";
}

void ApplicationCustom::init() {
    loader_ = helpers::Create::preloader(false);
    // With no stage the ring is made but not shown; a 1080 by 1920 stage puts it at 540, 960.
    if (platform::Stage* s = E::stage.get()) {
        s->addChild(loader_);
        loader_->setX(s->stageWidth() / 2.0);
        loader_->setY(s->stageHeight() / 2.0);
    }
    Application::init();
}

}  // namespace application
