#include "platform/net/URLLoader.h"

#include "platform/core/ByteArray.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/NetNotices.h"
#include "platform/net/Transfers.h"

namespace platform {

PLATFORM_DEFINE_CLASS(ProgressNotice, "platform.events")

void ProgressNotice::bindMembers(ClassBuilder<ProgressNotice>& b) {
    b.field<&ProgressNotice::bytesLoaded>("bytesLoaded");
    b.field<&ProgressNotice::bytesTotal>("bytesTotal");
}

PLATFORM_DEFINE_CLASS(ErrorNotice, "platform.events")

void ErrorNotice::bindMembers(ClassBuilder<ErrorNotice>& b) {
    b.field<&ErrorNotice::text>("text");
    b.field<&ErrorNotice::errorID>("errorID");
}

PLATFORM_DEFINE_CLASS(HTTPStatusNotice, "platform.events")

void HTTPStatusNotice::bindMembers(ClassBuilder<HTTPStatusNotice>& b) { b.field<&HTTPStatusNotice::status>("status"); }

PLATFORM_DEFINE_CLASS(URLLoader, "platform.net")

void URLLoader::bindMembers(ClassBuilder<URLLoader>& b) {
    b.field<&URLLoader::dataFormat>("dataFormat");
    b.field<&URLLoader::data>("data");
    b.field<&URLLoader::bytesLoaded>("bytesLoaded");
    b.field<&URLLoader::bytesTotal>("bytesTotal");
    b.method<&URLLoader::load>("load");
    b.method<&URLLoader::close>("close");
}

URLLoader::URLLoader(const Ref<URLRequest>& request) {
    // No temporary reference to this here: a new object has none of its own
    // yet, and dropping one would free it.
    if (request) load(request);
}

URLLoader::~URLLoader() { close(); }

bool URLLoader::load(const Ref<URLRequest>& request) {
    close();
    data = Value();
    bytesLoaded = bytesTotal = 0;
    if (!request) return false;
    net::TransferEvents events;
    Weak<URLLoader> weak(this);
    // Events of a transfer closed meanwhile (even from one of its own events) are dropped.
    uint64_t run = ++run_;
    events.progress = [weak, run](double loaded, double total) {
        if (URLLoader* l = weak.get(); l && l->run_ == run) {
            l->bytesLoaded = loaded;
            l->bytesTotal = total;
            l->dispatchEvent(make<ProgressNotice>("progress", loaded, total));
        }
    };
    std::string url = request->url;
    events.done = [weak, url, run](net::Outcome& out) {
        Ref<URLLoader> l = weak.lock();
        if (!l || l->run_ != run) return;
        l->transfer_ = 0;
        Ref<URLLoader> held = std::move(l->self_);
        l->bytesLoaded = static_cast<double>(out.body.size());
        if (l->bytesTotal < l->bytesLoaded) l->bytesTotal = l->bytesLoaded;
        if (out.status > 0) l->dispatchEvent(make<HTTPStatusNotice>("httpStatus", out.status));
        if (!out.ok) {
            l->dispatchEvent(make<ErrorNotice>("ioError", out.error + ": " + url, out.status >= 400 ? out.status : 0));
            return;
        }
        std::string text(out.body.begin(), out.body.end());
        if (l->dataFormat == "binary") {
            auto bytes = make<ByteArray>();
            bytes->writeRaw(out.body.data(), out.body.size());
            bytes->setPosition(0);
            l->data = Value(bytes);
        } else if (l->dataFormat == "variables") {
            l->data = Value(make<URLVariables>(text));
        } else {
            l->data = Value(text);
        }
        l->dispatchEvent(make<Notice>("complete"));
    };
    std::string refusal;
    transfer_ = net::startTransfer(*request, std::move(events), refusal);
    if (!transfer_) {
        // Refused at once; the notice still comes later, as every other does.
        FrameLoop::instance().post([weak, refusal, run] {
            if (URLLoader* l = weak.get(); l && l->run_ == run)
                l->dispatchEvent(make<ErrorNotice>("securityError", refusal, 0));
        });
        return false;
    }
    self_ = Ref<URLLoader>(this);
    return true;
}

void URLLoader::close() {
    ++run_;
    if (transfer_) net::cancelTransfer(transfer_);
    transfer_ = 0;
    // Dropped last: it may be the only reference left.
    Ref<URLLoader> held = std::move(self_);
}

bool sendToURL(const Ref<URLRequest>& request) {
    if (!request) return false;
    std::string refusal;
    return net::startTransfer(*request, {}, refusal) != 0;
}

}  // namespace platform
