#pragma once
// Reads a saved capture back: the atlas file "atlas_<name>.xml" of a folder
// (rebuilt into fresh atlas records at every read of `atlases`) and the sheet
// files "texture_<name>_<n>" beside it, through one of three loaders.
//
// The files are outside input. An atlas file is taken only when it parses,
// its texture_count agrees with its texture elements and every sheet is
// 1..4096 pixels a side; otherwise it counts as not found. A raw sheet is
// handed out only when it holds exactly width x height x 4 bytes of its size.
// The byte loader is made from the class registry, so only a class the
// program registered can be chosen.

#include "platform/core/ByteArray.h"
#include "platform/core/Containers.h"
#include "platform/files/Files.h"
#include "platform/geom/Rectangle.h"
#include "platform/xml/XML.h"
#include "tool/MultiEvent.h"
#include "tool/MultiImageLoader.h"
#include "tool/MultiLoader.h"
#include "tool/NamedArrayFast.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game::display {

class SpritesheetImporter : public tool::MultiEvent {
    PLATFORM_CLASS(SpritesheetImporter, tool::MultiEvent)
public:
    static constexpr const char* EVENT_COMPLETE = "event_complete";
    static constexpr const char* EVENT_SPRITESHEET_LOADED = "event_spritesheet_loaded";
    static constexpr const char* EVENT_FAIL = "event_fail";
    static constexpr const char* LOAD_TYPE_IMAGE = "load_type_image";
    static constexpr const char* LOAD_TYPE_BINARY = "load_type_binary";
    static constexpr const char* LOAD_TYPE_BYTES = "load_type_bytes";
    // The registered class the bytes load type makes its loader from.
    static constexpr const char* BYTE_LOADER_CLASS = "com.trevalon.tool.MultiByteLoader";
    static constexpr int MAX_SIDE = 4096;

    using FileRef = platform::Ref<platform::File>;
    using RectRef = platform::Ref<platform::Rectangle>;

    // Made with MultiEvent::create<SpritesheetImporter>(nullptr, nullptr,
    // location, name, props, loaderProps).
    std::string load_type = LOAD_TYPE_BYTES;
    bool auto_start = false;
    int32_t override_manager_id = -1;
    std::vector<RectRef> texture_sizes;
    platform::Ref<platform::Bag> loader_props;
    bool use_binary = false;

    void loadAtlases();
    platform::Ref<tool::NamedArrayFast> atlases() const;
    std::vector<RectRef> texture_sizes_from_data() const;
    bool atlases_found() const { return static_cast<bool>(data_); }
    platform::Ref<platform::Array> spritesheets() const;
    // The next sheet, taken out of its loader; null when none is left or a
    // raw sheet does not hold the bytes of its size.
    platform::Value next_spritesheet();
    double percent_loaded() const;
    void destroyLoaders();
    void destroy() override;

protected:
    SpritesheetImporter(FileRef location, std::string name, platform::Ref<platform::Bag> props,
                        platform::Ref<platform::Bag> loaderProps);
    void afterBase() override;

private:
    void readAtlasFile();
    // Why the parsed file cannot be trusted, or "" when it can.
    std::string refusal(const platform::XML& root) const;
    platform::Ref<platform::Array> sheetPaths(int count) const;
    // The raw sheet when it holds the bytes of the index-th size, else undefined.
    platform::Value sized(const platform::Value& sheet, int32_t index, const std::string& path) const;

    FileRef location_;
    std::string name_;
    platform::Ref<platform::Bag> props_;
    platform::Ref<platform::XML> data_;
    platform::Ref<tool::MultiImageLoader> image_loader_;
    platform::Ref<tool::MultiLoader> binary_loader_;
    platform::Ref<tool::MultiLoader> byte_loader_;
    int32_t access_index_ = 0;
    double load_start_ = 0;
};

}  // namespace game::display
