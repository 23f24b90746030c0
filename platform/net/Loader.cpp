/*
 * Turns an address or a byte array into a Bitmap child, with the results told through the info
 * object. Both ways in unload first and then take a new run number, which their callbacks carry; a
 * callback whose number is no longer current does nothing. While work is pending the loader holds
 * a reference to itself, released when the work ends or is closed.
 */
#include "platform/net/Loader.h"

#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/ImageDecode.h"
#include "platform/net/NetNotices.h"
#include "platform/net/Transfers.h"

namespace platform {

PLATFORM_DEFINE_CLASS(LoaderInfo, "platform.display")

void LoaderInfo::bindMembers(ClassBuilder<LoaderInfo>& b) {
    b.property<&LoaderInfo::content>("content");
    b.field<&LoaderInfo::url>("url");
    b.field<&LoaderInfo::contentType>("contentType");
    b.field<&LoaderInfo::bytesLoaded>("bytesLoaded");
    b.field<&LoaderInfo::bytesTotal>("bytesTotal");
    b.field<&LoaderInfo::width>("width");
    b.field<&LoaderInfo::height>("height");
}

PLATFORM_DEFINE_CLASS(Loader, "platform.display")

void Loader::bindMembers(ClassBuilder<Loader>& b) {
    b.property<&Loader::contentLoaderInfo>("contentLoaderInfo");
    b.property<&Loader::content>("content");
    b.method<&Loader::load>("load");
    b.method<&Loader::loadBytes>("loadBytes");
    b.method<&Loader::close>("close");
    b.method<&Loader::unload>("unload");
}

Loader::Loader() : info_(make<LoaderInfo>()) {}

Loader::~Loader() {
    ++run_;
    if (transfer_) net::cancelTransfer(transfer_);
}

bool Loader::load(const Ref<URLRequest>& request) {
    // Runs before the null check, so a null request still takes the old picture away.
    unload();
    if (!request) return false;
    uint64_t run = ++run_;
    info_->url = request->url;
    Weak<Loader> weak(this);
    net::TransferEvents events;
    events.progress = [weak, run](double loaded, double total) {
        if (Loader* l = weak.get(); l && l->run_ == run) {
            l->info_->bytesLoaded = loaded;
            l->info_->bytesTotal = total;
            l->info_->dispatchEvent(make<ProgressNotice>("progress", loaded, total));
        }
    };
    events.done = [weak, run](net::Outcome& out) {
        Ref<Loader> l = weak.lock();
        if (!l || l->run_ != run) return;
        // Cleared before any notice, so a handler that calls load or close does not cancel a
        // transfer that has already ended.
        l->transfer_ = 0;
        // Moved to a local, the reference keeps the loader alive through its own notices, and a
        // load started by a handler can set the member anew.
        Ref<Loader> held = std::move(l->self_);
        if (!out.ok) {
            l->info_->dispatchEvent(
                make<ErrorNotice>("ioError", out.error + ": " + l->info_->url, out.status >= 400 ? out.status : 0));
            return;
        }
        l->decoded(out.body, l->info_->url);
    };
    std::string refusal;
    transfer_ = net::startTransfer(*request, std::move(events), refusal);
    if (!transfer_) {
        // Posted, so the caller hears of it only after load has returned. A later load or close
        // changes the run number and silences it.
        FrameLoop::instance().post([weak, run, refusal] {
            if (Loader* l = weak.get(); l && l->run_ == run)
                l->info_->dispatchEvent(make<ErrorNotice>("securityError", refusal, 0));
        });
        return false;
    }
    // Set only once a transfer runs: after a refusal nothing would come to release it.
    self_ = Ref<Loader>(this);
    return true;
}

void Loader::loadBytes(const Ref<ByteArray>& bytes) {
    unload();
    uint64_t run = ++run_;
    info_->url = "";
    std::vector<uint8_t> copy;
    // Copied at once, so what the caller does to the array before the next frame does not matter.
    // A null array gives no bytes and ends in "ioError".
    if (bytes) copy.assign(bytes->data(), bytes->data() + bytes->length());
    Weak<Loader> weak(this);
    self_ = Ref<Loader>(this);
    FrameLoop::instance().post([weak, run, copy = std::move(copy)] {
        Ref<Loader> l = weak.lock();
        if (!l || l->run_ != run) return;
        Ref<Loader> held = std::move(l->self_);
        l->decoded(copy, "bytes");
    });
}

void Loader::decoded(const std::vector<uint8_t>& bytes, const std::string& source) {
    info_->bytesLoaded = info_->bytesTotal = static_cast<double>(bytes.size());
    Ref<PixelBuffer> pixels = decodeImage(bytes.data(), bytes.size());
    if (!pixels) {
        logLine("Loader - refused content that is not a PNG or JPEG image: " + source);
        info_->dispatchEvent(make<ErrorNotice>("ioError", "not a PNG or JPEG image: " + source, 0));
        return;
    }
    // Only two kinds get this far, and their first bytes differ: 0x89 for PNG, 0xFF for JPEG.
    bool png = bytes.size() > 0 && bytes[0] == 0x89;
    info_->contentType = png ? "image/png" : "image/jpeg";
    info_->width = pixels->width();
    info_->height = pixels->height();
    auto bitmap = make<Bitmap>(pixels);
    info_->content_ = bitmap;
    addChild(bitmap);
    info_->dispatchEvent(make<Notice>("complete"));
}

void Loader::close() {
    // A posted call cannot be cancelled like a transfer, so the new number is what stops it.
    ++run_;
    if (transfer_) net::cancelTransfer(transfer_);
    transfer_ = 0;
    Ref<Loader> held = std::move(self_);
}

void Loader::unload() {
    // Closing may drop the last reference (the one held while loading).
    Ref<Loader> keep(this);
    close();
    if (info_->content_) removeChild(info_->content_.get());
    info_->content_ = nullptr;
    info_->bytesLoaded = info_->bytesTotal = 0;
    info_->width = info_->height = 0;
    info_->contentType.clear();
}

}  // namespace platform
