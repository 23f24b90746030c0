#pragma once
// Process-wide asset batches: lists of files loaded through the batch loader,
// with progress and completion callbacks, every loaded asset kept by path.
//
// An empty batch (no entry with a path) completes inside loadBatch: start-up
// relies on that to move through its load stages within one call.

#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/display/PixelBuffer.h"
#include "platform/net/BulkLoader.h"

#include <string>

namespace Tools {

class AssetsStatic {
public:
    using Fn = platform::Ref<platform::Function>;

    static int32_t pDynamicId;
    static bool pSmoothing;
    static std::string pSnapping;
    static bool pAutoKill;
    // Path to loaded asset.
    static platform::Ref<platform::Bag> pStore;
    // Batch id (as text) to batch record {id, loader, endfunc, progressfunc}.
    static platform::Ref<platform::Bag> pLoaders;

    // The batch id, or -1 when no entry has a path (end is then called at once).
    static int32_t loadBatch(const platform::Ref<platform::Array>& entries, const Fn& end, const Fn& progress = nullptr,
                             const Fn& error = nullptr, bool kill = true);
    static void batchComplete(platform::Notice* notice);
    static void batchProgress(platform::Notice* notice);
    static void onError(platform::Notice* notice);
    static void loadImage(const std::string& path);
    static void killLoaders();
    static platform::BulkLoader* getLoader(int32_t id);
    static platform::Ref<platform::PixelBuffer> getData(const std::string& path);
    static platform::Value getAsset(const std::string& path);
    static void storeAsset(const std::string& path, const platform::Value& asset);
    static platform::Ref<platform::Array> getUnstored(const platform::Array* paths);
    static int32_t getId();

    // Back to the start-of-process state (tests).
    static void reset();
};

}  // namespace Tools
