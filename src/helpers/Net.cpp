#include "helpers/Net.h"

#include "application/global/E.h"
#include "helpers/Listen.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/Links.h"
#include "platform/net/SoundDownload.h"

#include <algorithm>
#include <chrono>

namespace helpers {

using platform::Ref;
using platform::URLRequest;
using platform::URLVariables;
using platform::Value;

std::string Net::wickerlane_url = "https://www.wickerlane.example/";

namespace {

// The data a request sends: bags and lists with keys become form variables
// (each value percent-encoded when sent), anything else goes unchanged.
Value requestData(const Value& data) {
    if (data.isNullish()) return data;
    auto vars = platform::make<URLVariables>();
    if (auto* bag = data.asBag()) {
        for (auto& [k, v] : bag->entries) vars->setDynamic(k, v);
    } else if (auto* list = data.asList()) {
        for (size_t i = 0; i < list->size(); ++i) vars->setDynamic(std::to_string(i), list->at(i));
    } else if (auto* given = data.as<URLVariables>()) {
        vars->pairs = given->pairs;
    }
    return vars->pairs.empty() ? data : Value(vars);
}

void attach(platform::Notifier* target, const char* type, const Net::Fn& fn) {
    if (fn) Listen::listen(target, type, fn);
}

// The shared steps of post and postOld: `old` replaces the request's data
// even when it had some.
Net::Loader sendRequest(const std::string& path, const Value& data, const Net::Fn& success, const Net::Fn& error,
                        const Net::Fn& progress, const Net::Request& request, const Net::Loader& loader, bool old,
                        const std::function<void(URLRequest&)>& setHeaders) {
    Net::Loader l = loader ? loader : platform::make<platform::URLLoader>();
    Net::Request r = request;
    if (!r) {
        r = platform::make<URLRequest>(path);
        r->method = "POST";
    }
    setHeaders(*r);
    Value d = requestData(data);
    if (old || r->data.isNullish()) r->data = d;
    attach(l.get(), "ioError", error);
    attach(l.get(), "progress", progress);
    attach(l.get(), "complete", success);
    l->load(r);
    return l;
}

Net::Request withMethod(const std::string& path, const Net::Request& request, const char* method) {
    Net::Request r = request ? request : platform::make<URLRequest>(path);
    r->method = method;
    return r;
}

double epochMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

Net::Loader Net::post(const std::string& path, const Value& data, const Fn& success, const Fn& error,
                      const Fn& progress, const Ref<platform::Bag>& headers, const Request& request,
                      const Loader& loader) {
    return sendRequest(path, data, success, error, progress, request, loader, false, [&](URLRequest& r) {
        if (headers) r.requestHeaders = headersFromObject(headers.get());
    });
}

Net::Loader Net::postOld(const std::string& path, const Value& data, const Fn& success, const Fn& error,
                         const Fn& progress, const Headers& headers, const Request& request, const Loader& loader) {
    return sendRequest(path, data, success, error, progress, request, loader, true,
                       [&](URLRequest& r) { r.requestHeaders = headers; });
}

Net::Loader Net::get(const std::string& path, const Value& data, const Fn& success, const Fn& error, const Fn& progress,
                     const Ref<platform::Bag>& headers, const Request& request, const Loader& loader) {
    return post(path, data, success, error, progress, headers, withMethod(path, request, "GET"), loader);
}

Net::Loader Net::getOld(const std::string& path, const Value& data, const Fn& success, const Fn& error,
                        const Fn& progress, const Headers& headers, const Request& request, const Loader& loader) {
    return postOld(path, data, success, error, progress, headers, withMethod(path, request, "GET"), loader);
}

Net::Loader Net::options(const std::string& path, const Value& data, const Fn& success, const Fn& error,
                         const Fn& progress, const Ref<platform::Bag>& headers, const Request& request,
                         const Loader& loader) {
    return post(path, data, success, error, progress, headers, withMethod(path, request, "OPTIONS"), loader);
}

Net::Headers Net::headersFromObject(const platform::Bag* headers, bool sort) {
    Headers out;
    if (!headers) return out;
    std::vector<std::string> keys = headers->keys();
    if (sort) std::sort(keys.begin(), keys.end());
    for (auto& k : keys) out.push_back({k, platform::toText(headers->get(k))});
    return out;
}

Ref<platform::Loader> Net::loadFromURL(const std::string& path, const Fn& complete, const Fn& error, const Fn& progress,
                                       bool, double timeOut) {
    auto request = platform::make<URLRequest>(path);
    if (application::global::E::on_air()) request->idleTimeout = timeOut;
    auto loader = platform::make<platform::Loader>();
    platform::LoaderInfo* info = loader->contentLoaderInfo().get();
    attach(info, "ioError", error);
    attach(info, "progress", progress);
    attach(info, "complete", complete);
    // There is no cross-site policy to check here, so the context flag changes nothing.
    loader->load(request);
    return loader;
}

Ref<platform::Sound> Net::loadSound(const std::string& path, const Fn& complete, const Fn& error, const Fn& progress,
                                    bool createContext) {
    auto sound = platform::make<platform::Sound>();
    attach(sound.get(), "complete", complete);
    attach(sound.get(), "ioError", error);
    attach(sound.get(), "progress", progress);
    platform::downloadSound(*sound, platform::make<URLRequest>(path),
                            createContext ? platform::make<platform::SoundLoaderContext>(1000, false) : nullptr);
    return sound;
}

Net::Loader Net::loadXML(const std::string& path, const Fn& complete, const Fn& error, const Fn& progress) {
    auto loader = platform::make<platform::URLLoader>();
    attach(loader.get(), "ioError", error);
    attach(loader.get(), "progress", progress);
    attach(loader.get(), "complete", complete);
    loader->load(platform::make<URLRequest>(path));
    return loader;
}

Net::Loader Net::loadBinary(const std::string& path, const Fn& complete, const Fn& error, const Fn& progress,
                            const Fn& fail) {
    // Every load asks for an address of its own; two loads in one millisecond still differ.
    static double lastNoCache = 0;
    double now = std::max(epochMs(), lastNoCache + 1);
    lastNoCache = now;
    auto vars = platform::make<URLVariables>();
    vars->set("nocache", platform::numberToText(now));
    auto request = platform::make<URLRequest>(path);
    request->data = Value(vars);
    auto loader = platform::make<platform::URLLoader>();
    loader->dataFormat = "binary";
    if (complete) loader->addEventListener("complete", complete);
    if (error) loader->addEventListener("ioError", error);
    if (progress) loader->addEventListener("progress", progress);
    if (fail) loader->addEventListener("securityError", fail);
    // Nobody else holds this loader: a refused one is kept until its notice is out.
    if (!loader->load(request)) platform::FrameLoop::instance().post([loader] {});
    return loader;
}

std::function<void(const std::string&, const Net::Fn&, const Net::Fn&, const Net::Fn&)> Net::clip_loader;

void Net::loadSWF(const std::string& path, const Fn& complete, const Fn& error, const Fn& progress) {
    if (!clip_loader) {
        platform::logLine("Net - no clip loader for " + path);
        return;
    }
    clip_loader(path, complete, progress, error);
}

void Net::link(const std::string& path, const std::string& window) { platform::navigateToURL(path, window); }

void Net::send(const std::string& path) { platform::sendToURL(platform::make<URLRequest>(path)); }

bool Net::canLink() {
    if (platform::sendToURL(platform::make<URLRequest>(wickerlane_url))) return true;
    platform::trace("I was not allowed to access wickerlane");
    return false;
}

}  // namespace helpers
