/*
 * Turns a saved atlas file and its sheets back into atlas records and textures' pixels. The atlas
 * file is read and checked once, while the importer is being set up, and data_ stays null if it is
 * refused; the other steps take a null data_ as nothing to do. loadAtlases then starts one loader,
 * chosen by load_type, and events tell when sheets have arrived. After that next_spritesheet takes
 * the sheets out one at a time, with access_index_ pairing each raw sheet with its entry in
 * texture_sizes. The atlas records do not depend on the loaders and can be built as soon as the
 * file is read.
 */
#include "game/display/SpritesheetImporter.h"

#include "game/display/AnimationAtlas.h"
#include "game/display/AnimationCycle.h"
#include "game/display/AnimationFrame.h"
#include "helpers/Misc.h"
#include "helpers/Objects.h"
#include "helpers/air/FilesAirWrapper.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "tool/MultiByteLoader.h"
#include "tool/MultiImageLoader.h"
#include "tool/MultiLoader.h"

#include <algorithm>
#include <sstream>

namespace game::display {

using platform::Rectangle;
using platform::Ref;
using platform::Value;
using platform::XML;

PLATFORM_DEFINE_CLASS(SpritesheetImporter, "com.trevalon.game.display")

void SpritesheetImporter::bindMembers(platform::ClassBuilder<SpritesheetImporter>& b) {
    b.field<&SpritesheetImporter::load_type>("load_type");
    b.field<&SpritesheetImporter::auto_start>("auto_start");
    b.field<&SpritesheetImporter::override_manager_id>("override_manager_id");
    b.field<&SpritesheetImporter::loader_props>("loader_props");
    b.field<&SpritesheetImporter::use_binary>("use_binary");
    b.method<&SpritesheetImporter::loadAtlases>("loadAtlases");
    b.method<&SpritesheetImporter::destroy>("destroy");
}

namespace {

double now() { return platform::FrameLoop::instance().millisecondsSinceStart(); }

// A null element counts as 0, so callers can pass on a child that may be absent.
int integer(const XML* element, const char* attribute) {
    return element ? platform::toInt32(Value(element->attribute(attribute))) : 0;
}

// Never returns null: an absent element gives a 0 x 0 rectangle at the origin, so the records
// built from it hold a rectangle in any case.
platform::Ref<Rectangle> rectOf(const XML* element) {
    if (!element) return Rectangle::of(0, 0, 0, 0);
    auto number = [&](const char* a) { return platform::toNumber(Value(element->attribute(a))); };
    return Rectangle::of(number("x"), number("y"), number("width"), number("height"));
}

// Empty pieces between commas are kept, but a trailing comma adds none: "4,,5" gives three pieces,
// "4,5," gives two, and empty text gives none.
std::vector<std::string> pieces(const XML* element) {
    std::vector<std::string> out;
    if (!element) return out;
    std::stringstream text(element->toText());
    for (std::string piece; std::getline(text, piece, ',');) out.push_back(piece);
    return out;
}

}  // namespace

SpritesheetImporter::SpritesheetImporter(FileRef location, std::string name, Ref<platform::Bag> props,
                                         Ref<platform::Bag> loaderProps)
    : location_(std::move(location)), name_(std::move(name)), props_(std::move(props)) {
    // A bag passed in is shared, not copied, so what is set on it here shows to the caller as
    // well.
    loader_props = loaderProps ? loaderProps : platform::make<platform::Bag>();
    load_start_ = now();
}

// The order matters: the props go on first because they may set auto_start, load_type or
// loader_props, which are read further down, and the atlas file must be read before loadAtlases,
// which does nothing without data_.
void SpritesheetImporter::afterBase() {
    Super::afterBase();
    if (props_) helpers::Objects::addProps(this, props_.get());
    props_ = nullptr;
    loader_props->set("name", Value(name_));
    readAtlasFile();
    if (auto_start && data_) loadAtlases();
}

void SpritesheetImporter::readAtlasFile() {
    auto file = helpers::air::FilesAirWrapper::getFile("atlas_" + name_ + ".xml", location_);
    const std::string text = file ? helpers::air::FilesAirWrapper::openString(file) : "";
    // A missing file and an empty one both end as a null data_, the same state a refused file is
    // put in below.
    data_ = text.empty() ? nullptr : XML::parse(text);
    if (data_) {
        // data_ has to be set before this call: refusal takes the root as its argument, but gets
        // the sheet sizes from texture_sizes_from_data, which reads data_.
        const std::string why = refusal(*data_);
        if (!why.empty()) {
            platform::trace("SpritesheetImporter - refused atlas_" + name_ + ".xml: " + why);
            data_ = nullptr;
        }
    }
    // The failure also stays readable afterwards, as atlases_found() returning false.
    if (!data_) send(EVENT_FAIL);
}

std::string SpritesheetImporter::refusal(const XML& root) const {
    if (root.name() != "_atlases") return "the root is " + root.name();
    const std::string count = root.attribute("texture_count");
    const double declared = platform::toNumber(Value(count));
    Ref<XML> textures = root.child("textures");
    const size_t listed = textures ? textures->elements("texture").size() : 0;
    // An absent count is refused by itself, even when no sheet is listed. Otherwise the two must
    // be equal: "3" over two texture elements is refused, "0" over none passes. loadAtlases later
    // relies on this count for the number of sheets to load.
    if (count.empty() || declared != static_cast<double>(listed))
        return "texture_count " + count + " for " + std::to_string(listed) + " sheets";
    // The range test is written as a negated "inside", so a NaN side is refused too. It also comes
    // before the casts, which therefore only see values from 1 to 4096. A width of 512.5 passes
    // the range but differs from its cast, 512, and is refused.
    for (const auto& size : texture_sizes_from_data())
        if (!(size->width >= 1 && size->width <= MAX_SIDE && size->height >= 1 && size->height <= MAX_SIDE) ||
            size->width != static_cast<int>(size->width) || size->height != static_cast<int>(size->height))
            return "a sheet of " + platform::numberToText(size->width) + " x " + platform::numberToText(size->height);
    return "";
}

// The sizes keep the order of the texture elements, so entry 0 belongs to the sheet file numbered
// 1. Without an atlas file the list is empty.
std::vector<SpritesheetImporter::RectRef> SpritesheetImporter::texture_sizes_from_data() const {
    std::vector<RectRef> sizes;
    Ref<XML> textures = data_ ? data_->child("textures") : nullptr;
    if (textures)
        for (const auto& texture : textures->elements("texture")) sizes.push_back(rectOf(texture.get()));
    return sizes;
}

// File numbers start at 1: the name "hero" with a count of 2 gives "/texture_hero_1.tex" and
// "/texture_hero_2.tex". The leading slash joins each path to the folder prefix handed to the
// loader beside it.
Ref<platform::Array> SpritesheetImporter::sheetPaths(int count) const {
    auto paths = platform::make<platform::Array>();
    for (int i = 1; i <= count; ++i) paths->push(Value("/texture_" + name_ + "_" + std::to_string(i) + ".tex"));
    return paths;
}

void SpritesheetImporter::loadAtlases() {
    platform::trace("SPRITESHEER IMPOTER - INIT");
    if (!data_) return;
    // A repeated call starts over: the old loaders go, and the index returns to 0 together with a
    // fresh size list, so the first new sheet meets the first size again.
    destroyLoaders();
    access_index_ = 0;
    load_start_ = now();
    texture_sizes = texture_sizes_from_data();
    const int count = integer(data_.get(), "texture_count");
    // The callbacks hold a reference of their own, so the importer cannot go away under a load
    // that is still to report back.
    Ref<SpritesheetImporter> self(this);
    if (load_type == LOAD_TYPE_BINARY) {
        binary_loader_ = tool::MultiLoader::create(
            sheetPaths(count), platform::Function::of([self] {
                platform::trace("SPRITESHEET LOADER - load time=" + platform::numberToText(now() - self->load_start_));
                self->send(EVENT_COMPLETE);
            }),
            location_ ? location_->url() : "", loader_props, true);
    } else if (load_type == LOAD_TYPE_IMAGE) {
        const std::string prefix = location_ ? location_->resolvePath("texture_" + name_ + "_")->url() : "";
        image_loader_ = tool::MultiImageLoader::create(prefix, count, "png",
                                                       platform::Function::of([self] { self->send(EVENT_COMPLETE); }),
                                                       nullptr, true, loader_props);
    } else {
        // Only a class the program registered can answer to the name.
        Ref<platform::Object> made = platform::ClassRegistry::instance().create(BYTE_LOADER_CLASS);
        // This branch takes any load_type other than the binary and image ones. The cast yields
        // null both when nothing was made and when the object made is of another class.
        Ref<tool::MultiByteLoader> loader(dynamic_cast<tool::MultiByteLoader*>(made.get()));
        if (!loader) {
            platform::trace("SpritesheetImporter - no byte loader named " + std::string(BYTE_LOADER_CLASS));
            return;
        }
        // The loader is stored and its listener added before setUp, so an item that arrives during
        // setUp already finds both in place.
        byte_loader_ = loader;
        loader->listenFor(tool::MultiLoader::EVENT_ITEM_LOADED,
                          platform::Function::of([self] { self->send(EVENT_SPRITESHEET_LOADED); }));
        loader->setUp(sheetPaths(count), platform::Function::of([self] { self->send(EVENT_COMPLETE); }),
                      location_ ? location_->nativePath() : "", loader_props, true);
    }
    helpers::Misc::GC();
}

// Each call builds new records from the XML, so changing a returned atlas does not affect the next
// call. Without data_ the result is an empty list, not null.
Ref<tool::NamedArrayFast> SpritesheetImporter::atlases() const {
    auto out = tool::NamedArrayFast::create(&AnimationAtlas::staticClass());
    if (!data_) return out;
    for (const auto& atlas : data_->elements("AnimationAtlas")) {
        auto cycles = AnimationAtlas::makeCycles();
        if (Ref<XML> list = atlas->child("cycles"))
            for (const auto& cycle : list->elements("AnimationCycle")) {
                std::vector<int32_t> sequence;
                for (const auto& piece : pieces(cycle->child("sequence").get()))
                    sequence.push_back(platform::toInt32(Value(piece)));
                const std::string name = cycle->attribute("name");
                cycles->add(name, Value(platform::make<AnimationCycle>(name, std::move(sequence),
                                                                       integer(cycle.get(), "loop_index"),
                                                                       rectOf(cycle->child("hitter").get()))));
            }
        AnimationAtlas::Frames frames;
        if (Ref<XML> list = atlas->child("frames"))
            for (const auto& frame : list->elements("AnimationFrame")) {
                std::optional<AnimationFrame::RawVertex> vertex;
                const auto numbers = pieces(frame->child("_raw_vertex").get());
                // A frame written without pixels (or with a quad of the wrong size) gets no quad.
                if (numbers.size() == std::tuple_size_v<AnimationFrame::RawVertex>) {
                    // The vertex is filled whole or not at all: a list one number short leaves it
                    // empty instead of half set.
                    vertex.emplace();
                    for (size_t i = 0; i < numbers.size(); ++i) (*vertex)[i] = platform::toNumber(Value(numbers[i]));
                }
                // A frame without a quad is still added. The cycle sequences refer to frames by
                // number, so leaving one out would shift the frames after it.
                frames.push_back(platform::make<AnimationFrame>(
                    integer(frame.get(), "_texture_index"), rectOf(frame->child("_source_rect").get()),
                    rectOf(frame->child("_source_uv").get()), vertex, rectOf(frame->child("_frame_rect").get())));
            }
        // -1 stands for "no override", and the manager_id written in the file is then used.
        const int32_t managerId = override_manager_id != -1 ? override_manager_id : integer(atlas.get(), "manager_id");
        const std::string character = atlas->attribute("character");
        out->add(character, Value(platform::make<AnimationAtlas>(character, managerId, std::move(frames), cycles)));
    }
    return out;
}

// The image loader's array is passed on as it is, while raw sheets are gathered into a new array
// and stay in their loader. At most one loader is set, since loadAtlases drops the earlier ones
// first.
Ref<platform::Array> SpritesheetImporter::spritesheets() const {
    auto out = platform::make<platform::Array>();
    if (image_loader_ && image_loader_->images()) return image_loader_->images();
    const tool::MultiLoader* loader = binary_loader_ ? binary_loader_.get() : byte_loader_.get();
    if (loader && loader->items())
        for (int32_t i = 0; i < loader->items()->length(); ++i) out->push(loader->items()->getItemAt(i));
    return out;
}

// Images and binary items are taken from the front of their list, while the byte loader's items
// are looked up by path, so the order in which they arrived does not matter there.
Value SpritesheetImporter::next_spritesheet() {
    if (image_loader_) {
        auto images = image_loader_->images();
        if (!images || images->length() == 0) return Value();
        Value first = images->at(0);
        images->items.erase(images->items.begin());
        return first;
    }
    if (binary_loader_) {
        auto items = binary_loader_->items();
        if (!items || items->length() == 0) return Value();
        // The index moves on even if the sheet is then refused, so the next sheet is still
        // compared with its own size.
        const int32_t index = access_index_++;
        return sized(items->removeAt(0), index, "texture_" + name_ + "_" + std::to_string(index + 1) + ".tex");
    }
    if (!byte_loader_ || !byte_loader_->items() || !byte_loader_->item_paths()) return Value();
    const int32_t index = access_index_;
    const std::string path = platform::toText(byte_loader_->item_paths()->at(static_cast<size_t>(index)));
    // The items are keyed by the full path, prefix included, so the bare item path would not find
    // the sheet.
    Value sheet = byte_loader_->items()->remove(byte_loader_->prefix_path + path);
    ++access_index_;
    return sized(sheet, index, path);
}

Value SpritesheetImporter::sized(const Value& sheet, int32_t index, const std::string& path) const {
    // The bytes must be exactly the sheet the atlas file says, or the upload would read past them.
    auto bytes = sheet.ref<platform::ByteArray>();
    if (!bytes) return Value();
    // An index past the size list gives no size, and the sheet is refused below.
    const RectRef size = static_cast<size_t>(index) < texture_sizes.size() ? texture_sizes[index] : nullptr;
    // Four bytes a pixel: a 256 x 128 sheet needs 131072 bytes. The sides are widened to size_t
    // before they are multiplied.
    const size_t need = size ? static_cast<size_t>(size->width) * static_cast<size_t>(size->height) * 4 : 0;
    if (!size || bytes->length() != need) {
        platform::trace("SpritesheetImporter - refused " + path + ": " + std::to_string(bytes->length()) +
                        " bytes for " + std::to_string(need));
        return Value();
    }
    return sheet;
}

// A fraction from 0 to 1, known only for the byte loader; the other load types report 0. With a
// count of 4 and a load_index of 1 it is 0.5. The early return for a count of 0 avoids a division
// by zero.
double SpritesheetImporter::percent_loaded() const {
    if (!byte_loader_ || byte_loader_->count() == 0) return 0;
    return std::clamp((byte_loader_->load_index + 1.0) / byte_loader_->count(), 0.0, 1.0);
}

// Sheets not yet taken out can no longer be reached through the importer after this. The atlas
// data stays, so atlases() still works and loadAtlases can be called again.
void SpritesheetImporter::destroyLoaders() {
    if (image_loader_) image_loader_->destroy();
    if (binary_loader_) binary_loader_->destroy();
    if (byte_loader_) byte_loader_->destroy();
    image_loader_ = nullptr;
    binary_loader_ = nullptr;
    byte_loader_ = nullptr;
}

// With data_ gone, atlases() returns an empty list and loadAtlases returns without starting a
// loader.
void SpritesheetImporter::destroy() {
    destroyLoaders();
    location_ = nullptr;
    data_ = nullptr;
    Super::destroy();
}

}  // namespace game::display
