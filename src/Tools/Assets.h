#pragma once
// A store of assets of its own, loaded in batches like AssetsStatic's. Its
// batch ids count from 0 in each store; an empty batch only returns -1.
// Every batch with kill set first stops every batch loader of the process.

#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/display/PixelBuffer.h"
#include "platform/net/BulkLoader.h"

#include <string>

namespace Tools {

class Assets : public platform::Object {
    PLATFORM_CLASS(Assets, platform::Object)
public:
    using Fn = platform::Ref<platform::Function>;

    explicit Assets(const std::string& snapping = "auto", bool smoothing = true);

    int32_t pDynamicId = 0;
    bool pSmoothing = true;
    std::string pSnapping = "auto";
    bool pAutoKill = true;
    platform::Ref<platform::Bag> pStore;
    platform::Ref<platform::Bag> pLoaders;

    void init();
    int32_t loadBatch(const platform::Ref<platform::Array>& entries, const Fn& end, const Fn& progress = nullptr,
                      const Fn& error = nullptr, bool kill = true);
    void batchComplete(platform::Notice* notice);
    void batchProgress(platform::Notice* notice);
    void onError(platform::Notice* notice);
    void loadImage(const std::string& path);
    void killLoaders();
    platform::BulkLoader* getLoader(int32_t id) const;
    platform::Ref<platform::PixelBuffer> getData(const std::string& path) const;
    platform::Value getAsset(const std::string& path) const;
    void storeAsset(const std::string& path, const platform::Value& asset);
    platform::Ref<platform::Array> getUnstored(const platform::Array* paths) const;
    int32_t getId();
};

}  // namespace Tools
