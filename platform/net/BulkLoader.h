#pragma once
// Named batch loaders: addresses are added with a bag of options, the loader
// is started as a whole and tells of its progress (fractions of bytes and of
// items loaded) and of its completion once every item is done, loaded or
// failed. Loaded contents are kept by address. Loaders are found by name
// process-wide, and can all be paused or removed at once.
//
// Contents by kind: option `type` "text", "binary" or "image", else from the
// address's extension: .png .jpg .jpeg an image (a Bitmap), .xml .txt .json .csv .html
// .css text, anything else the bytes (a ByteArray).
//
// Notices, all on the main thread and never inside a call: the loader sends
// "progress" (BulkProgressNotice) and "complete"; an item sends "error"
// (ErrorNotice) when it fails.

#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/net/URLLoader.h"

#include <string>
#include <vector>

namespace platform {

class BulkProgressNotice : public Notice {
    PLATFORM_CLASS(BulkProgressNotice, Notice)
public:
    explicit BulkProgressNotice(std::string type = "progress", double bytesFraction = 0, double itemsFraction = 0)
        : Notice(std::move(type)), bytesFraction(bytesFraction), itemsFraction(itemsFraction) {}
    // Bytes received over bytes expected (0 while a size is unknown), 0 to 1.
    double bytesFraction;
    // Items done over items added, 0 to 1.
    double itemsFraction;
};

class BulkItem : public Notifier {
    PLATFORM_CLASS(BulkItem, Notifier)
public:
    enum class State : uint8_t { Waiting, Loading, Loaded, Failed };

    BulkItem(std::string url, Ref<Bag> options) : url(std::move(url)), options(std::move(options)) {}
    ~BulkItem() override;

    const std::string url;
    const Ref<Bag> options;
    Value content;
    State state = State::Waiting;
    double bytesLoaded = 0;
    double bytesTotal = 0;
    bool done() const { return state == State::Loaded || state == State::Failed; }

private:
    friend class BulkLoader;
    Ref<URLLoader> transfer_;
};

class BulkLoader : public Notifier {
    PLATFORM_CLASS(BulkLoader, Notifier)
public:
    // Makes a loader and registers it under the name; a loader already
    // registered under that name is removed first.
    static Ref<BulkLoader> create(const std::string& name);
    static BulkLoader* getLoader(const std::string& name);
    static void pauseAll();
    static void removeAll();
    static size_t loaderCount();

    explicit BulkLoader(std::string name) : name_(std::move(name)) {}
    ~BulkLoader() override;

    const std::string& name() const { return name_; }
    // Adds an address (an address already added gives its item back).
    Ref<BulkItem> add(const std::string& url, const Ref<Bag>& options = nullptr);
    // The item of an address, or null.
    Ref<BulkItem> get(const std::string& url) const;
    const std::vector<Ref<BulkItem>>& items() const { return items_; }
    // Loads every waiting item; a loader with nothing left to load completes
    // in the next frame.
    void start();
    // Stops the running transfers; their items wait for the next start.
    void pause();
    // Pauses, drops the items and leaves the registry; it never completes.
    void remove();
    bool removed() const { return removed_; }
    // Loaded contents by address, in the order the items were added.
    Ref<Bag> contents() const;
    double bytesFraction() const;
    double itemsFraction() const;

private:
    void startItem(const Ref<BulkItem>& item);
    void itemProgress();
    void itemDone(const Ref<BulkItem>& item, bool ok, const Value& data, const std::string& error);
    void checkComplete();

    std::string name_;
    std::vector<Ref<BulkItem>> items_;
    bool running_ = false;
    bool completed_ = false;
    bool removed_ = false;
};

}  // namespace platform
