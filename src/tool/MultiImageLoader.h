#pragma once
// Loads a numbered series of images (prefix, number, "." and extension) one
// after the other into a list. A failed image becomes a placeholder of the
// default size, or, without continue_on_error, ends the run with "fail" and
// no "complete". Destroying the loader closes the request under way.

#include "tool/MultiEvent.h"

#include "platform/net/Loader.h"

#include <cstdint>
#include <string>

namespace tool {

class MultiImageLoader : public MultiEvent {
    PLATFORM_CLASS(MultiImageLoader, MultiEvent)
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* FAIL = "fail";

    using Fn = platform::Ref<platform::Function>;

    // A fail callback turns continue_on_error off (a bag may turn it back on).
    static platform::Ref<MultiImageLoader> create(const std::string& prefix, double count,
                                                  const std::string& extension = "png", const Fn& complete = nullptr,
                                                  const Fn& fail = nullptr, bool autoLoad = false,
                                                  const platform::Ref<platform::Bag>& props = nullptr);

protected:
    MultiImageLoader(std::string prefix, double count, std::string extension, Fn complete, Fn fail, bool autoLoad,
                     platform::Ref<platform::Bag> props);
    void afterBase() override;

public:
    bool auto_load = false;
    double default_width = 300;
    double default_height = 400;
    bool zero_based = false;
    bool append_index = true;
    bool store_bitmapdata = false;
    bool continue_on_error = true;
    Fn fail_listener;
    // Idle time-out in milliseconds handed to each request.
    double timeout_length = 0;

    // Requests the next image at once.
    void load();
    std::string load_image_path() const;
    int32_t load_index() const { return images_ ? images_->length() : 0; }
    int32_t item_number() const { return zero_based ? load_index() : load_index() + 1; }
    bool has_more_items_to_load() const { return load_index() < count_; }
    const platform::Ref<platform::Array>& images() const { return images_; }
    int32_t length() const { return load_index(); }
    void destroy() override;

protected:
    virtual void loadNextItem();

private:
    void loaded(platform::Notice* notice);
    void failed(platform::Notice* notice);
    void closeLoader();
    void store(const platform::Value& image);

    std::string prefix_;
    double count_;
    std::string extension_;
    Fn complete_;
    platform::Ref<platform::Bag> props_;
    platform::Ref<platform::Array> images_;
    platform::Ref<platform::Loader> loader_;
};

}  // namespace tool
