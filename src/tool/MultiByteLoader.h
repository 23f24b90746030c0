#pragma once
// A sequential loader of local files: each item is the bytes of the file at
// prefix + path, a native path inside the app's data folder, read through the
// file facade's file-access class. It offers what MultiLoader offers (the
// same events, items keyed by prefix and path, the same waits); a path that
// is missing or lies outside the data folder is a failed item.
//
// It is creatable by name; a loader made that way takes MultiLoader's
// constructor arguments through setUp.

#include "tool/MultiLoader.h"

namespace tool {

class MultiByteLoader : public MultiLoader {
    PLATFORM_CLASS(MultiByteLoader, MultiLoader)
public:
    static platform::Ref<MultiByteLoader> create(const Paths& paths, const Fn& complete = nullptr,
                                                 const std::string& prefix = "",
                                                 const platform::Ref<platform::Bag>& props = nullptr,
                                                 bool autoLoad = false);
    using MultiLoader::setUp;

protected:
    MultiByteLoader() = default;
    MultiByteLoader(Paths paths, Fn complete, std::string prefix, platform::Ref<platform::Bag> props, bool autoLoad)
        : MultiLoader(std::move(paths), std::move(complete), std::move(prefix), std::move(props), autoLoad) {}
    void loadNextItem() override;
};

}  // namespace tool
