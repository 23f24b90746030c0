/*
 * Replaces the request step of MultiLoader with a file read that finishes within the call. The
 * bytes therefore go straight to addItem, and itemLoaded plays no part; both outcomes carry on the
 * series through next().
 */
#include "tool/MultiByteLoader.h"

#include "helpers/air/FilesAirWrapper.h"
#include "platform/core/Log.h"

namespace tool {

PLATFORM_DEFINE_CLASS_NO_MEMBERS(MultiByteLoader, "com.trevalon.tool")

platform::Ref<MultiByteLoader> MultiByteLoader::create(const Paths& paths, const Fn& complete,
                                                       const std::string& prefix,
                                                       const platform::Ref<platform::Bag>& props, bool autoLoad) {
    return MultiEvent::create<MultiByteLoader>(nullptr, nullptr, paths, complete, prefix, props, autoLoad);
}

void MultiByteLoader::loadNextItem() {
    ++load_index;
    if (load_index >= count()) {
        allItemsLoaded();
        return;
    }
    platform::Files& files = helpers::air::FilesAirWrapper::files_air();
    platform::Ref<platform::ByteArray> bytes = files.openBytes(files.fileAtNativePath(load_item_path()));
    if (!bytes) {
        // There is no request behind this failure, hence the null notice; loadError tests for it.
        loadError(nullptr);
        return;
    }
    platform::trace("MULTILOADER - item loaded: " + load_item_path());
    addItem(platform::Value(bytes));
}

}  // namespace tool
