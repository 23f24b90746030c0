#include "Tools/Assets.h"

#include "Tools/AssetBatches.h"

namespace Tools {

using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(Assets, "com.trevalon.Tools")

void Assets::bindMembers(platform::ClassBuilder<Assets>& b) {
    b.field<&Assets::pDynamicId>("pDynamicId");
    b.field<&Assets::pSmoothing>("pSmoothing");
    b.field<&Assets::pSnapping>("pSnapping");
    b.field<&Assets::pAutoKill>("pAutoKill");
    b.field<&Assets::pStore>("pStore");
    b.field<&Assets::pLoaders>("pLoaders");
}

Assets::Assets(const std::string& snapping, bool smoothing) : pSmoothing(smoothing), pSnapping(snapping) { init(); }

void Assets::init() {
    pStore = platform::make<platform::Bag>();
    pLoaders = platform::make<platform::Bag>();
}

namespace {
batches::Listeners listenersOf(Assets* a) {
    return {platform::Function::bind(a, &Assets::batchComplete), platform::Function::bind(a, &Assets::batchProgress)};
}
}  // namespace

int32_t Assets::loadBatch(const Ref<platform::Array>& entries, const Fn& end, const Fn& progress, const Fn& error,
                          bool kill) {
    if (pAutoKill && kill) killLoaders();
    int32_t id = getId();
    return batches::start(entries.get(), id, end, progress, error, *pLoaders, listenersOf(this)) ? id : -1;
}

void Assets::batchComplete(platform::Notice* notice) {
    batches::Finished f = batches::finish(notice, *pLoaders, listenersOf(this));
    if (!f.contents) return;
    for (auto& [path, asset] : f.contents->entries) storeAsset(path, asset);
    if (f.end) f.end->call();
}

void Assets::batchProgress(platform::Notice* notice) { batches::progress(notice, *pLoaders); }

void Assets::onError(platform::Notice* notice) { batches::traceError(notice); }

void Assets::loadImage(const std::string&) {}

void Assets::killLoaders() { batches::killAll(); }

platform::BulkLoader* Assets::getLoader(int32_t id) const {
    return platform::BulkLoader::getLoader(platform::numberToText(id));
}

Ref<platform::PixelBuffer> Assets::getData(const std::string& path) const {
    return batches::data(getAsset(path), pSnapping, pSmoothing);
}

Value Assets::getAsset(const std::string& path) const {
    Value v = pStore->get(path);
    return v.isUndefined() ? Value::null() : v;
}

void Assets::storeAsset(const std::string& path, const Value& asset) { pStore->set(path, asset); }

Ref<platform::Array> Assets::getUnstored(const platform::Array* paths) const {
    return batches::unstored(*pStore, paths);
}

int32_t Assets::getId() { return pDynamicId++; }

}  // namespace Tools
