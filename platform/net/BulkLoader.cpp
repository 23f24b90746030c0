/*
 * Loads named groups of URLs, one transfer for each item, and reports progress and completion for
 * the group. Items wait for start, or begin at once when added to a running loader. startItem ties
 * the transfer's notices to itemProgress and itemDone, and itemDone ends in checkComplete, which
 * sends "complete" once all items are done. The registry holds a strong reference to each loader
 * until remove takes it out, while the transfer's listeners hold only weak ones.
 */
#include "platform/net/BulkLoader.h"

#include "platform/net/ImageDecode.h"

#include "platform/core/ByteArray.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/NetNotices.h"
#include "platform/net/URLLoader.h"

#include <algorithm>
#include <cctype>

namespace platform {

PLATFORM_DEFINE_CLASS(BulkProgressNotice, "platform.events")

void BulkProgressNotice::bindMembers(ClassBuilder<BulkProgressNotice>& b) {
    b.field<&BulkProgressNotice::bytesFraction>("bytesFraction");
    b.field<&BulkProgressNotice::itemsFraction>("itemsFraction");
}

PLATFORM_DEFINE_CLASS(BulkItem, "platform.net")

void BulkItem::bindMembers(ClassBuilder<BulkItem>& b) {
    b.field<&BulkItem::content>("content");
    b.field<&BulkItem::bytesLoaded>("bytesLoaded");
    b.field<&BulkItem::bytesTotal>("bytesTotal");
}

PLATFORM_DEFINE_CLASS(BulkLoader, "platform.net")

void BulkLoader::bindMembers(ClassBuilder<BulkLoader>& b) {
    b.property<&BulkLoader::name>("name");
    b.method<&BulkLoader::start>("start");
    b.method<&BulkLoader::pause>("pause");
    b.method<&BulkLoader::remove>("remove");
}

namespace {

std::vector<Ref<BulkLoader>>& registry() {
    static std::vector<Ref<BulkLoader>> loaders;
    static bool hooked = false;
    // Reset hooks stay across resets, so the hook is added on first use only.
    if (!hooked) {
        hooked = true;
        // Tests start from an empty registry, as a new process would.
        FrameLoop::instance().addResetHook([] { BulkLoader::removeAll(); });
    }
    return loaders;
}

enum class ContentKind { Text, Binary, Image };

// A known "type" option wins; any other value falls through to the extension. "a/Pic.PNG?v=2.1"
// loses its query, its extension becomes "png", and it counts as an image.
ContentKind kindOf(const std::string& url, const Bag* options) {
    if (options) {
        std::string t = toText(options->get("type"));
        if (t == "text") return ContentKind::Text;
        if (t == "binary") return ContentKind::Binary;
        if (t == "image") return ContentKind::Image;
    }
    std::string path = url.substr(0, url.find_first_of("?#"));
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder or host, not to an extension: in
    // "v1.2/readme" the dot is at 2 and the slash at 4, so the kind is Binary.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ContentKind::Binary;
    std::string ext = path.substr(dot + 1);
    // Taken as unsigned char because tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* t : {"png", "jpg", "jpeg"})
        if (ext == t) return ContentKind::Image;
    for (const char* t : {"xml", "txt", "json", "csv", "html", "css"})
        if (ext == t) return ContentKind::Text;
    return ContentKind::Binary;
}

}  // namespace

BulkItem::~BulkItem() {
    if (transfer_) transfer_->close();
}

Ref<BulkLoader> BulkLoader::create(const std::string& name) {
    // Removing the old loader first keeps names unique in the registry; whoever still holds it has
    // a loader that start ignores.
    if (BulkLoader* old = getLoader(name)) old->remove();
    auto loader = make<BulkLoader>(name);
    registry().push_back(loader);
    return loader;
}

BulkLoader* BulkLoader::getLoader(const std::string& name) {
    for (auto& l : registry())
        if (l->name_ == name) return l.get();
    return nullptr;
}

void BulkLoader::pauseAll() {
    auto loaders = registry();
    for (auto& l : loaders) l->pause();
}

void BulkLoader::removeAll() {
    // remove erases from the registry, so the loop walks a copy, which also keeps each loader
    // alive meanwhile.
    auto loaders = registry();
    for (auto& l : loaders) l->remove();
}

size_t BulkLoader::loaderCount() { return registry().size(); }

BulkLoader::~BulkLoader() {
    // Items may outlive the loader through other references, so their transfers are closed here
    // rather than left to the items' destructors.
    for (auto& item : items_)
        if (item->transfer_) item->transfer_->close();
}

Ref<BulkItem> BulkLoader::add(const std::string& url, const Ref<Bag>& options) {
    // A URL is held once: adding it again returns the first item and ignores the new options.
    if (Ref<BulkItem> found = get(url)) return found;
    auto item = make<BulkItem>(url, options ? options : make<Bag>());
    items_.push_back(item);
    // Reopens a finished group, but finishing also cleared running_, so the new item waits for
    // another start.
    completed_ = false;
    if (running_ && !removed_) startItem(item);
    return item;
}

Ref<BulkItem> BulkLoader::get(const std::string& url) const {
    for (auto& item : items_)
        if (item->url == url) return item;
    return nullptr;
}

void BulkLoader::start() {
    if (removed_) return;
    running_ = true;
    auto items = items_;
    for (auto& item : items)
        if (item->state == BulkItem::State::Waiting) startItem(item);
    // With no items, or all of them done, no transfer will trigger the check, so it is posted. It
    // runs in a later frame, which leaves the caller time to add listeners, and the weak reference
    // covers a loader gone by then.
    if (std::all_of(items_.begin(), items_.end(), [](const Ref<BulkItem>& i) { return i->done(); })) {
        Weak<BulkLoader> weak(this);
        FrameLoop::instance().post([weak] {
            if (BulkLoader* l = weak.get()) l->checkComplete();
        });
    }
}

void BulkLoader::startItem(const Ref<BulkItem>& item) {
    ContentKind kind = kindOf(item->url, item->options.get());
    auto loader = make<URLLoader>();
    loader->dataFormat = kind == ContentKind::Text ? "text" : "binary";
    Weak<BulkLoader> self(this);
    Weak<BulkItem> weakItem(item.get());
    // The URLLoader holds its listeners, so a strong capture of it there would be a ring that
    // never frees.
    Weak<URLLoader> weakLoader(loader.get());
    loader->addEventListener("progress", Function::of([self, weakItem](Notice* n) {
                                 auto* p = dynamic_cast<ProgressNotice*>(n);
                                 BulkItem* i = weakItem.get();
                                 if (!p || !i) return;
                                 i->bytesLoaded = p->bytesLoaded;
                                 i->bytesTotal = p->bytesTotal;
                                 if (BulkLoader* l = self.get()) l->itemProgress();
                             }));
    auto fail = Function::of([self, weakItem](Notice* n) {
        auto* e = dynamic_cast<ErrorNotice*>(n);
        // Locked, not just read, so the item lives through itemDone and its listeners.
        Ref<BulkItem> i = weakItem.lock();
        if (BulkLoader* l = self.get(); l && i) l->itemDone(i, false, Value(), e ? e->text : "load failed");
    });
    loader->addEventListener("ioError", fail);
    loader->addEventListener("securityError", fail);
    loader->addEventListener("complete", Function::of([self, weakItem, weakLoader, kind] {
                                 Ref<BulkItem> i = weakItem.lock();
                                 URLLoader* u = weakLoader.get();
                                 BulkLoader* l = self.get();
                                 if (!l || !i || !u) return;
                                 Value content = u->data;
                                 // Images arrive as bytes and are decoded here, so a transfer that
                                 // succeeded can still end as a failed item.
                                 if (kind == ContentKind::Image) {
                                     auto* bytes = content.as<ByteArray>();
                                     Ref<PixelBuffer> pixels =
                                         bytes ? decodeImage(bytes->data(), bytes->length()) : nullptr;
                                     if (!pixels) {
                                         l->itemDone(i, false, Value(), "not an image: " + i->url);
                                         return;
                                     }
                                     content = Value(make<Bitmap>(pixels));
                                 }
                                 l->itemDone(i, true, content, "");
                             }));
    // Set before load, so a notice sent from inside that call finds the item Loading, and what
    // itemDone writes is not overwritten afterwards.
    item->transfer_ = loader;
    item->state = BulkItem::State::Loading;
    loader->load(make<URLRequest>(item->url));
}

void BulkLoader::itemProgress() {
    if (removed_) return;
    dispatchEvent(make<BulkProgressNotice>("progress", bytesFraction(), itemsFraction()));
}

void BulkLoader::itemDone(const Ref<BulkItem>& item, bool ok, const Value& data, const std::string& error) {
    // A listener may call remove and drop the last other reference, so the loader holds itself
    // until the end.
    Ref<BulkLoader> keep(this);
    item->transfer_ = nullptr;
    item->state = ok ? BulkItem::State::Loaded : BulkItem::State::Failed;
    item->content = ok ? data : Value();
    // Where the total was unknown or too low, the loaded count replaces it: 500 bytes loaded of 0
    // becomes 500 of 500.
    if (ok && item->bytesTotal < item->bytesLoaded) item->bytesTotal = item->bytesLoaded;
    if (!ok) item->dispatchEvent(make<ErrorNotice>("error", error, 0));
    // Checked after the item's error notice, whose listener may have removed the loader.
    if (removed_) return;
    itemProgress();
    checkComplete();
}

void BulkLoader::checkComplete() {
    if (removed_ || completed_ || !running_) return;
    for (auto& item : items_)
        if (!item->done()) return;
    // Both flags change before the notice goes out, so a listener that adds items and calls start
    // again does not have its start undone.
    completed_ = true;
    running_ = false;
    dispatchEvent(make<Notice>("complete"));
}

void BulkLoader::pause() {
    running_ = false;
    for (auto& item : items_) {
        if (item->state != BulkItem::State::Loading) continue;
        if (item->transfer_) item->transfer_->close();
        item->transfer_ = nullptr;
        // Back to Waiting with its count at zero, so the next start requests the item from the
        // beginning. Finished items keep their content.
        item->state = BulkItem::State::Waiting;
        item->bytesLoaded = 0;
    }
}

void BulkLoader::remove() {
    // The registry may hold the last reference, and erasing it below would destroy the loader in
    // mid-call.
    Ref<BulkLoader> keep(this);
    pause();
    removed_ = true;
    items_.clear();
    auto& loaders = registry();
    loaders.erase(
        std::remove_if(loaders.begin(), loaders.end(), [this](const Ref<BulkLoader>& l) { return l.get() == this; }),
        loaders.end());
}

Ref<Bag> BulkLoader::contents() const {
    auto bag = make<Bag>();
    for (auto& item : items_)
        if (item->state == BulkItem::State::Loaded) bag->set(item->url, item->content);
    return bag;
}

double BulkLoader::bytesFraction() const {
    double loaded = 0, total = 0;
    for (auto& item : items_) {
        // One unfinished item of unknown size makes the whole fraction 0, as the sum would
        // otherwise overstate progress. With sizes known, a done item of 300 and one at 100 of 700
        // give 400 / 1000 = 0.4.
        if (item->bytesTotal <= 0 && !item->done()) return 0;
        loaded += item->done() ? item->bytesTotal : item->bytesLoaded;
        total += item->bytesTotal;
    }
    return total > 0 ? loaded / total : 0;
}

double BulkLoader::itemsFraction() const {
    // An empty group gives 0 instead of dividing by zero; three done of four give 0.75.
    if (items_.empty()) return 0;
    size_t done = std::count_if(items_.begin(), items_.end(), [](const Ref<BulkItem>& i) { return i->done(); });
    return static_cast<double>(done) / static_cast<double>(items_.size());
}

}  // namespace platform
