/*
 * Turns a clip load down at once: it logs the path and, if an error callback was given, posts an
 * ioError notice through the frame loop, so the callback runs after the constructor has returned.
 */
#include "Tools/SWFLoader.h"

#include "helpers/Listen.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/NetNotices.h"

namespace Tools {

PLATFORM_DEFINE_CLASS(SWFLoader, "com.trevalon.Tools")

void SWFLoader::bindMembers(platform::ClassBuilder<SWFLoader>& b) {
    b.field<&SWFLoader::_complete>("_complete");
    b.field<&SWFLoader::_loader>("_loader");
}

SWFLoader::SWFLoader(const std::string& path, const Fn&, const Fn&, const Fn& error) {
    std::string why = "SWFLoader - refused: clips are not loaded from outside the app: " + path;
    platform::logLine(why);
    if (!error) return;
    helpers::Listen::listen(this, "ioError", error);
    // Held until the notice is out, as a running load would be.
    platform::Ref<SWFLoader> held(this);
    // Captures the text by value, since the constructor's locals are gone when this runs.
    platform::FrameLoop::instance().post(
        [held, why] { held->dispatchEvent(platform::make<platform::ErrorNotice>("ioError", why, 0)); });
}

}  // namespace Tools
