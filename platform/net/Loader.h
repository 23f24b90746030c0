#pragma once
// The display loader: loads a PNG or JPEG image from an address or from bytes
// and shows it as a Bitmap, its one child and its content. Nothing runnable is
// ever loaded: any other kind of file is refused with a log line and an
// "ioError".
//
// Its LoaderInfo sends the notices, on the main thread and never inside
// load(): "progress", then "complete" (content ready) or "ioError"; an address
// other than http or https gives "securityError".

#include "platform/core/ByteArray.h"
#include "platform/display/DisplayContainer.h"
#include "platform/net/URLRequest.h"

namespace platform {

class Loader;

class LoaderInfo : public Notifier {
    PLATFORM_CLASS(LoaderInfo, Notifier)
public:
    LoaderInfo() = default;

    // The loaded picture; null until "complete".
    Ref<DisplayObject> content() const { return content_; }
    std::string url;
    // "image/png" or "image/jpeg" once loaded.
    std::string contentType;
    double bytesLoaded = 0;
    double bytesTotal = 0;
    int width = 0;
    int height = 0;

private:
    friend class Loader;
    Ref<DisplayObject> content_;
};

class Loader : public DisplayContainer {
    PLATFORM_CLASS(Loader, DisplayContainer)
public:
    Loader();
    ~Loader() override;

    const Ref<LoaderInfo>& contentLoaderInfo() const { return info_; }
    DisplayObject* content() const { return info_->content().get(); }

    // False when the address was refused (a "securityError" follows).
    bool load(const Ref<URLRequest>& request);
    // Decodes on the next frame.
    void loadBytes(const Ref<ByteArray>& bytes);
    // Stops a running load; no notice follows.
    void close();
    // Closes and takes the content away.
    void unload();

private:
    void decoded(const std::vector<uint8_t>& bytes, const std::string& source);
    Ref<LoaderInfo> info_;
    uint64_t transfer_ = 0;
    uint64_t run_ = 0;
    Ref<Loader> self_;  // held while loading
};

}  // namespace platform
