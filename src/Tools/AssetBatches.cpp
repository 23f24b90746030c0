#include "Tools/AssetBatches.h"

#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/net/BulkLoader.h"

namespace Tools::batches {

using platform::Bag;
using platform::BulkLoader;
using platform::Ref;
using platform::Value;

bool start(const platform::Array* entries, int32_t id, const Fn& end, const Fn& progress, const Fn& error, Bag& records,
           const Listeners& listeners) {
    std::string name = platform::numberToText(id);
    Ref<BulkLoader> loader = BulkLoader::create(name);
    int added = 0;
    if (entries) {
        for (const Value& entry : entries->items) {
            Bag* bag = entry.asBag();
            if (!bag) continue;
            Value path = bag->get("path");
            if (path.isNullish()) continue;
            std::string text = platform::toText(path);
            if (text.empty()) continue;
            Ref<platform::BulkItem> item = loader->add(text, Ref<Bag>(bag));
            if (error) item->addEventListener("error", error);
            ++added;
        }
    }
    if (added == 0) return false;
    loader->addEventListener("complete", listeners.complete);
    loader->addEventListener("progress", listeners.progress);
    records.set(name, Value(Bag::of({{"id", id},
                                     {"loader", Value(loader)},
                                     {"endfunc", Value(end)},
                                     {"progressfunc", progress ? Value(progress) : Value::null()}})));
    loader->start();
    return true;
}

namespace {
BulkLoader* sender(platform::Notice* notice) { return notice ? dynamic_cast<BulkLoader*>(notice->target()) : nullptr; }
}  // namespace

Finished finish(platform::Notice* notice, Bag& records, const Listeners& listeners) {
    BulkLoader* loader = sender(notice);
    if (!loader) return {};
    Bag* record = records.get(loader->name()).asBag();
    if (!record) return {};
    Finished out{loader->contents(), record->get("endfunc").ref<platform::Function>()};
    loader->removeEventListener("complete", listeners.complete);
    loader->removeEventListener("progress", listeners.progress);
    records.remove(loader->name());
    return out;
}

void progress(platform::Notice* notice, const Bag& records) {
    BulkLoader* loader = sender(notice);
    auto* p = dynamic_cast<platform::BulkProgressNotice*>(notice);
    if (!loader || !p) return;
    Bag* record = records.get(loader->name()).asBag();
    if (!record) return;
    auto* fn = record->get("progressfunc").asFunction();
    if (!fn) return;
    fn->call({p->bytesFraction == 0 ? p->itemsFraction : p->bytesFraction});
}

Ref<platform::PixelBuffer> data(const Value& asset, const std::string& snapping, bool smoothing) {
    auto* bitmap = asset.as<platform::Bitmap>();
    if (!bitmap) return nullptr;
    bitmap->setPixelSnapping(snapping);
    bitmap->setSmoothing(smoothing);
    return Ref<platform::PixelBuffer>(bitmap->bitmapData());
}

Ref<platform::Array> unstored(const Bag& store, const platform::Array* paths) {
    auto out = platform::make<platform::Array>();
    if (!paths) return out;
    for (const Value& p : paths->items)
        if (!store.has(platform::toText(p)) || store.get(platform::toText(p)).isNullish()) out->push(p);
    return out;
}

void killAll() {
    BulkLoader::pauseAll();
    BulkLoader::removeAll();
}

void traceError(platform::Notice* notice) { platform::logLine(notice ? notice->toText() : "null"); }

}  // namespace Tools::batches
