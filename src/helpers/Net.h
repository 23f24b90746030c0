#pragma once
// The one door to the network: form-encoded requests, loaders for images,
// sounds, text and bytes, fire-and-forget requests, and links opened outside
// the app.
//
// Callbacks receive the platform's notice and are attached only when given,
// through the listener registry (so removing every listener of the notifying
// object removes them), except in loadBinary, which attaches them directly.
// Values of a data bag are sent percent-encoded, whatever they hold.

#include "platform/audio/Sound.h"
#include "platform/core/Containers.h"
#include "platform/net/Loader.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"

#include <functional>
#include <string>
#include <vector>

namespace helpers {

class Net {
public:
    using Fn = platform::Ref<platform::Function>;
    using Headers = std::vector<platform::URLRequestHeader>;
    using Request = platform::Ref<platform::URLRequest>;
    using Loader = platform::Ref<platform::URLLoader>;

    // The root of the earlier brand's site, which canLink asks for.
    static std::string wickerlane_url;

    static Loader post(const std::string& path, const platform::Value& data = platform::Value::null(),
                       const Fn& success = nullptr, const Fn& error = nullptr, const Fn& progress = nullptr,
                       const platform::Ref<platform::Bag>& headers = nullptr, const Request& request = nullptr,
                       const Loader& loader = nullptr);
    static Loader postOld(const std::string& path, const platform::Value& data = platform::Value::null(),
                          const Fn& success = nullptr, const Fn& error = nullptr, const Fn& progress = nullptr,
                          const Headers& headers = {}, const Request& request = nullptr,
                          const Loader& loader = nullptr);
    static Loader get(const std::string& path, const platform::Value& data = platform::Value::null(),
                      const Fn& success = nullptr, const Fn& error = nullptr, const Fn& progress = nullptr,
                      const platform::Ref<platform::Bag>& headers = nullptr, const Request& request = nullptr,
                      const Loader& loader = nullptr);
    static Loader getOld(const std::string& path, const platform::Value& data = platform::Value::null(),
                         const Fn& success = nullptr, const Fn& error = nullptr, const Fn& progress = nullptr,
                         const Headers& headers = {}, const Request& request = nullptr, const Loader& loader = nullptr);
    static Loader options(const std::string& path, const platform::Value& data = platform::Value::null(),
                          const Fn& success = nullptr, const Fn& error = nullptr, const Fn& progress = nullptr,
                          const platform::Ref<platform::Bag>& headers = nullptr, const Request& request = nullptr,
                          const Loader& loader = nullptr);
    static Headers headersFromObject(const platform::Bag* headers, bool sort = true);

    static platform::Ref<platform::Loader> loadFromURL(const std::string& path, const Fn& complete = nullptr,
                                                       const Fn& error = nullptr, const Fn& progress = nullptr,
                                                       bool createContext = true, double timeOut = 0);
    static platform::Ref<platform::Sound> loadSound(const std::string& path, const Fn& complete = nullptr,
                                                    const Fn& error = nullptr, const Fn& progress = nullptr,
                                                    bool createContext = true);
    static Loader loadXML(const std::string& path, const Fn& complete, const Fn& error = nullptr,
                          const Fn& progress = nullptr);
    // The request is returned so that its owner can close it.
    static Loader loadBinary(const std::string& path, const Fn& complete, const Fn& error = nullptr,
                             const Fn& progress = nullptr, const Fn& fail = nullptr);
    static void loadZip(const std::string& path, const Fn& complete, const Fn& error = nullptr,
                        const Fn& progress = nullptr, const Fn& fail = nullptr) {
        loadBinary(path, complete, error, progress, fail);
    }
    // Clips are never loaded from outside the app (see SWFLoader).
    static void loadSWF(const std::string& path, const Fn& complete, const Fn& error = nullptr,
                        const Fn& progress = nullptr);
    // The clip loader stands above the helpers, so its package sets how a
    // clip load starts (path, complete, progress, error); while it is unset a
    // load is only reported.
    static std::function<void(const std::string&, const Fn&, const Fn&, const Fn&)> clip_loader;

    // Opens the address outside the app; waits for nothing.
    static void link(const std::string& path, const std::string& window = "_blank");
    static void send(const std::string& path);
    static bool canLink();
};

}  // namespace helpers
