/*
 * Loads batches of files under numeric ids and keeps what they bring in one process-wide store
 * keyed by path. loadBatch gives the batches helpers the shared listeners and the loader table;
 * the completion notice comes back to batchComplete, which fills the store and then calls the
 * caller's end function. Readers go through getAsset, and getData adds the current snapping and
 * smoothing settings.
 */
#include "Tools/AssetsStatic.h"

#include "Tools/AssetBatches.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <cmath>

namespace Tools {

using platform::Ref;
using platform::Value;

int32_t AssetsStatic::pDynamicId = 0;
bool AssetsStatic::pSmoothing = true;
std::string AssetsStatic::pSnapping = "auto";
bool AssetsStatic::pAutoKill = false;
Ref<platform::Bag> AssetsStatic::pStore = platform::make<platform::Bag>();
Ref<platform::Bag> AssetsStatic::pLoaders = platform::make<platform::Bag>();

namespace {
// Built once on first use, so start and finish are handed the very same two function objects
// instead of new wrappers at each call.
const batches::Listeners& listeners() {
    static const batches::Listeners l{
        platform::Function::of([](platform::Notice* n) { AssetsStatic::batchComplete(n); }),
        platform::Function::of([](platform::Notice* n) { AssetsStatic::batchProgress(n); })};
    return l;
}
}  // namespace

int32_t AssetsStatic::loadBatch(const Ref<platform::Array>& entries, const Fn& end, const Fn& progress, const Fn& error,
                                bool kill) {
    // Both flags must be set, and pAutoKill starts false here. Killing comes before the start so
    // that the new batch is not stopped with the old ones.
    if (pAutoKill && kill) killLoaders();
    // An id is drawn even for a batch that turns out empty, so the count moves on there too.
    int32_t id = getId();
    if (batches::start(entries.get(), id, end, progress, error, *pLoaders, listeners())) return id;
    if (end) end->call();
    return -1;
}

void AssetsStatic::batchComplete(platform::Notice* notice) {
    batches::Finished f = batches::finish(notice, *pLoaders, listeners());
    if (!f.contents) return;
    // Storing comes first so that the end function can already read the batch with getAsset.
    for (auto& [path, asset] : f.contents->entries) storeAsset(path, asset);
    if (f.end) f.end->call();
}

void AssetsStatic::batchProgress(platform::Notice* notice) { batches::progress(notice, *pLoaders); }

void AssetsStatic::onError(platform::Notice* notice) { batches::traceError(notice); }

void AssetsStatic::loadImage(const std::string&) {}

void AssetsStatic::killLoaders() { batches::killAll(); }

platform::BulkLoader* AssetsStatic::getLoader(int32_t id) {
    return platform::BulkLoader::getLoader(platform::numberToText(id));
}

Ref<platform::PixelBuffer> AssetsStatic::getData(const std::string& path) {
    return batches::data(getAsset(path), pSnapping, pSmoothing);
}

Value AssetsStatic::getAsset(const std::string& path) {
    Value v = pStore->get(path);
    // A path that was never stored reads as null, the same as one stored with null.
    return v.isUndefined() ? Value::null() : v;
}

void AssetsStatic::storeAsset(const std::string& path, const Value& asset) { pStore->set(path, asset); }

Ref<platform::Array> AssetsStatic::getUnstored(const platform::Array* paths) {
    return batches::unstored(*pStore, paths);
}

int32_t AssetsStatic::getId() {
    platform::trace("ASSETS GET ID");
    // Each count has its own block of 10000 ids, given a draw below 1: count 3 with a draw of 0.25
    // gives 32500, and the next id is 40000 or more.
    auto id = static_cast<int32_t>(std::floor((platform::random01() + pDynamicId) * 10000));
    platform::trace("MY ID  = " + platform::numberToText(id));
    ++pDynamicId;
    return id;
}

void AssetsStatic::reset() {
    pDynamicId = 0;
    pSmoothing = true;
    pSnapping = "auto";
    pAutoKill = false;
    // New bags replace the old ones, so a reference taken earlier still sees the old entries.
    pStore = platform::make<platform::Bag>();
    pLoaders = platform::make<platform::Bag>();
}

}  // namespace Tools
