#pragma once
// Loads a list of paths one after the other, choosing the kind of request by
// the text after each path's last ".", and keeps what arrived in a named
// collection keyed by the full path (prefix and path). Its owner hears
// "event_item_loaded", "event_progress", "error" (the series goes on) and
// "complete" through the generic channel.
//
// With frame_between_load, each request, and the end, comes 0.1 seconds
// after the previous step. Destroying the loader cancels the pending wait and
// closes the request under way, so nothing arrives afterwards.

#include "tool/MultiEvent.h"
#include "tool/NamedArrayFast.h"

#include "platform/audio/Sound.h"
#include "platform/net/Loader.h"
#include "platform/net/URLLoader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

class MultiLoader : public MultiEvent {
    PLATFORM_CLASS(MultiLoader, MultiEvent)
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* ERROR = "error";
    static constexpr const char* EVENT_ITEM_LOADED = "event_item_loaded";
    static constexpr const char* EVENT_PROGRESS = "event_progress";

    using Extensions = std::vector<std::string>;
    // Replaceable for the whole process; a kind is its list.
    static Extensions IMAGE_EXTENSIONS;
    static Extensions MOVIECLIP_EXTENSIONS;
    static Extensions TEXT_EXTENSIONS;
    static Extensions VIDEO_EXTENSIONS;
    static Extensions SOUND_EXTENSIONS;
    static Extensions XML_EXTENSIONS;

    using Fn = platform::Ref<platform::Function>;
    using Paths = platform::Ref<platform::Array>;

    // The paths list is the caller's own (destroy empties it). The bag may
    // set any public member, auto_load included.
    static platform::Ref<MultiLoader> create(const Paths& paths, const Fn& complete = nullptr,
                                             const std::string& prefix = "",
                                             const platform::Ref<platform::Bag>& props = nullptr,
                                             bool autoLoad = false);

protected:
    MultiLoader(Paths paths, Fn complete, std::string prefix, platform::Ref<platform::Bag> props, bool autoLoad);
    // For a subclass made by name, which takes its arguments in setUp.
    MultiLoader();
    void afterBase() override;
    // The constructor's arguments for a loader made by name, applied as the
    // constructor applies them (auto-load included).
    void setUp(const Paths& paths, const Fn& complete, const std::string& prefix,
               const platform::Ref<platform::Bag>& props, bool autoLoad);

public:
    std::string prefix_path;
    bool auto_load = false;
    int32_t load_index = -1;
    bool frame_between_load = true;
    double current_item_progress_ratio = 0;
    std::vector<int32_t> error_indexes;

    void load();
    platform::Value get(const std::string& fullPath) const;
    platform::Value getAt(int32_t index) const;
    static std::string getExtension(const std::string& path);
    static const Extensions* getType(const std::string& path);
    static bool isValidType(const std::string& path) { return getType(path) != nullptr; }
    std::string load_item_path() const { return prefix_path + item_path(); }
    const Extensions* load_item_type() const { return getType(item_path()); }
    std::string item_path() const;
    bool has_more_items_to_load() const { return load_index < count(); }
    bool last_request_made() const { return load_index >= count() - 1; }
    const platform::Ref<NamedArrayFast>& items() const { return items_; }
    int32_t length() const { return items_ ? items_->length() : 0; }
    int32_t count() const { return item_paths_ ? item_paths_->length() : 0; }
    static Extensions valid_extensions();
    const Paths& item_paths() const { return item_paths_; }
    void destroy() override;

protected:
    // The steps of the series, for subclasses.
    virtual void init();
    virtual void next();
    virtual void loadNextItem();
    virtual void loadProgress(platform::Notice* notice);
    virtual void loadError(platform::Notice* notice);
    virtual void itemLoaded(platform::Notice* notice);
    virtual void addItem(const platform::Value& item, const std::string& key = "", bool goOn = true);
    virtual void allItemsLoaded();

private:
    void applyArguments();
    void cancelRequest();

    Paths item_paths_;
    platform::Ref<NamedArrayFast> items_;
    Fn complete_;
    platform::Ref<platform::Bag> props_;
    platform::Ref<platform::Object> wait_;
    platform::Ref<platform::Loader> loader_;
    platform::Ref<platform::Sound> sound_;
    platform::Ref<platform::URLLoader> request_;
};

}  // namespace tool
