#pragma once
// The clip loader. Clip files can carry code, so a clip is never loaded from
// outside the app: the loader refuses with a log line and, when an error
// callback is given, reports an "ioError" to it in the next frame. Nothing
// is fetched and complete is never called.

#include "platform/core/Notifier.h"
#include "platform/net/Loader.h"

#include <string>

namespace Tools {

class SWFLoader : public platform::Notifier {
    PLATFORM_CLASS(SWFLoader, platform::Notifier)
public:
    using Fn = platform::Ref<platform::Function>;

    SWFLoader(const std::string& path, const Fn& complete, const Fn& progress = nullptr, const Fn& error = nullptr);

    Fn _complete;
    platform::Ref<platform::Loader> _loader;
};

}  // namespace Tools
