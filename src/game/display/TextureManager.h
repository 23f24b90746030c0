#pragma once
// Capture of display objects into texture atlases, and the upload of the
// filled sheets as GPU textures.
//
// Each frame of a clip (the four states of a simple button, the characters
// of a font clip) is given its place on the sheet being filled (4096 x 4096
// by default), drawn straight into that place as into a buffer of its own,
// and described by an AnimationFrame;
// the frames and the cycles read from the frame labels make one
// AnimationAtlas, kept under its name. A sheet that has no room left is
// uploaded as a texture and a new one is started with a new packer.
//
// Upload crops the sheet to the area its frames use, rescales their texture
// coordinates, turns the pixels into straight-alpha BGRA bytes and makes a
// square power-of-two or a rectangle texture. The pixels of every texture
// are kept (the sheet itself when nobody else looks at it, else its bytes),
// so that when the GPU context is lost and made again every sheet is
// uploaded again and the manager's texture indexes stay valid. They are
// kept packed: packing runs beside the main thread, and once it is done
// the sheet or bytes are let go.
//
// A frame that would not fit a 4096 sheet is drawn scaled down to fit (with
// a log line); its frame rectangle and its quad keep the captured size, so
// it shows at its size with fewer texels.

#include "game/display/AnimationAtlas.h"
#include "game/display/AnimationCycle.h"
#include "game/display/AnimationFrame.h"
#include "game/display/TexturePacker.h"
#include "platform/core/ByteArray.h"
#include "platform/core/Containers.h"
#include "platform/core/PackedBytes.h"
#include "platform/display/Bitmap.h"
#include "platform/display/PixelBuffer.h"
#include "platform/geom/Rectangle.h"
#include "tool/MultiEvent.h"
#include "tool/NamedArrayFast.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Clip;
class DisplayContainer;
class DisplayObject;
class GpuContext;
class GpuTexture;
class Notice;
class TextField;
}  // namespace platform

namespace game::display {

class TextureManager : public tool::MultiEvent {
    PLATFORM_CLASS(TextureManager, tool::MultiEvent)
public:
    static constexpr const char* EVENT_EXPORT_READY_BITMAPDATA = "event_export_ready_bitmapdata";
    static constexpr const char* EVENT_EXPORT_READY_BYTES = "event_export_ready_bytes";
    // Declared for listeners; never sent.
    static constexpr const char* EVENT_EXPORT_READY_TEXTURE = "event_export_ready_texture";
    // The side of a sheet and the largest texture the GPU is asked for.
    static constexpr int MAX_TEXTURE_SIZE = 4096;
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    using BufferRef = platform::Ref<platform::PixelBuffer>;
    using RectRef = platform::Ref<platform::Rectangle>;
    using RawVertex = AnimationFrame::RawVertex;

    // --- Public state ---

    std::string name;
    int32_t id = 0;
    // Transparent margin on each side of a frame, replaced by edge_buffer_rect
    // when that is set (left x, top y, right width, bottom height).
    double edge_buffer = 2;
    RectRef edge_buffer_rect;
    // Margins for frames without a frame child (those with one always get them).
    bool add_buffer_to_frame = true;
    // Distance of the three faint halo draws under each frame.
    double edge_grow = 1;
    std::string export_directory = "atlases";
    bool export_own_spritesheets = false;
    bool convert_buffer_to_bytes = true;
    // The sheet being uploaded, for listeners of the two upload notices.
    BufferRef export_source_bitmap;
    platform::Ref<platform::ByteArray> export_source_bytes;
    std::string favour_node_collapse_dimension = "none";
    double favour_node_square_difference_threshold = 0.5;
    platform::Ref<tool::NamedArrayFast> _atlases;
    std::vector<platform::Ref<TexturePacker>> packers;
    // An on-screen sheet preview that nothing switches on.
    platform::Ref<platform::Bitmap> debug_bitmap;
    platform::Ref<platform::Array> debug_bitmaps;
    double debug_scale = 0.125;
    bool debug_show_colours = false;

    // --- Capture ---

    // Captures every frame of the object and keeps the atlas under its name
    // (in place of an atlas of the same name). newSheet, sheetWidth and
    // sheetHeight are accepted and not read. Bag keys: tiled, font,
    // round_dimensions, edge_buffer_rect.
    platform::Ref<AnimationAtlas> buildAtlas(platform::DisplayObject* object, const std::string& atlasName = "",
                                             const platform::Ref<platform::Bag>& loopPoints = nullptr,
                                             bool preScale = true, bool newSheet = false, double sheetWidth = 0,
                                             double sheetHeight = 0, bool transparent = true, bool preRotate = false,
                                             bool buildTextures = true,
                                             const platform::Ref<platform::Bag>& props = nullptr);
    // Frame rectangles and cycles only: no pixels, no sheet space.
    platform::Ref<AnimationAtlas> addVirtualClip(platform::DisplayObject* object, const std::string& atlasName = "",
                                                 const platform::Ref<platform::Bag>& loopPoints = nullptr,
                                                 bool preScale = true, bool newSheet = false, double sheetWidth = 0,
                                                 double sheetHeight = 0, bool transparent = true,
                                                 bool preRotate = false);
    // A capture whose quad samples the inside of the margins, with edge
    // pixels continued one pixel into them.
    platform::Ref<AnimationAtlas> addTile(platform::DisplayObject* object, const std::string& atlasName,
                                          const platform::Ref<platform::Bag>& props = nullptr);
    // A glyph atlas of the field's look (named by font, size and colour, and
    // the field's filters): one frame and one one-frame cycle per character
    // (the default list when none are given). An atlas of that name is
    // returned as it is. The field is left as it was found, with automatic
    // sizing off.
    platform::Ref<AnimationAtlas> addField(platform::TextField* field, const std::string& characters = "",
                                           bool preScale = true, bool newSheet = false, double sheetWidth = 0,
                                           double sheetHeight = 0, bool transparent = true);
    // The cycles of a captured clip from its labels (a button's four states,
    // a font's characters), with their hit rectangles.
    platform::Ref<tool::NamedArrayFast> buildAnims(platform::Clip* clip,
                                                   const platform::Ref<platform::Bag>& loopPoints = nullptr,
                                                   bool preScale = true, bool preRotate = false, bool isButton = false,
                                                   bool isFont = false);
    // Places the pixels on the open sheet (opening one, or uploading a full
    // one and opening the next) and returns where they went.
    RectRef addFrame(const platform::PixelBuffer* bitmap);
    // The first of myFrame, mc_frame, myPerimeter, mc_perimeter, or null.
    static platform::DisplayObject* getFrame(const platform::DisplayContainer* clip);
    // The given rectangle, else edge_buffer_rect, else all four margins equal
    // to the edge buffer (NaN: edge_buffer).
    RectRef getFinalBufferRect(double edgeBuffer = NaN, const RectRef& bufferRect = nullptr);

    platform::Ref<AnimationAtlas> get(const std::string& atlasName) const;
    void addAtlases(const platform::Ref<tool::NamedArrayFast>& atlases);
    // Writes "atlas_<save name>.xml" into export_directory through the file
    // facade: every atlas under its key, texture_count (sheets started) and
    // the size of every sheet uploaded from the open sheet. The save name is
    // the argument, else the manager's name, else its id.
    void exportAtlases(const std::string& fileName = "") const;

    // --- Textures ---

    platform::Ref<platform::GpuTexture> getTexture(int32_t index, bool remove = false);
    // A texture made elsewhere (its pixels are not kept: it is not uploaded
    // again after a context loss).
    void addTexture(const platform::Ref<platform::GpuTexture>& texture, int32_t index = -1);
    // The pixels texture `index` was filled from: width * height BGRA bytes
    // of its size, rows top first, unpacked if need be; empty for a texture
    // added from outside.
    std::vector<uint8_t> textureBytes(int32_t index) const;
    int32_t length() const { return static_cast<int32_t>(sheets_.size()); }
    platform::PixelBuffer* current_bitmap_data() const { return sheet_.get(); }
    int32_t current_texture_index() const { return length(); }
    TexturePacker* packer() const { return packers.empty() ? nullptr : packers.back().get(); }
    // The rectangle (0, 0, w, h) of every texture uploaded from the open sheet.
    const std::vector<RectRef>& textureSizes() const { return textureSizes_; }
    // The frames placed on the open sheet, in placement order.
    const std::vector<platform::Ref<AnimationFrame>>& sheetFrames() const { return sheetFrames_; }

    // Uploads the open sheet, cropped; null with a trace when none is open.
    RectRef uploadCurrentBufferToTexture(bool crop = true);
    // Crop, rescale, notices, bytes, texture; null for missing or empty pixels.
    RectRef uploadTexture(const BufferRef& pixels, bool crop = true, bool dispose = true);
    // Pixels: uploaded whole with the notices. Bytes: uploaded as they are
    // (width * height * 4 of them, else refused with a log line).
    void uploadSpritesheet(const platform::Value& sheet, double width = NaN, double height = NaN);
    void uploadBytesToTexture(const platform::ByteArray& bytes, int width, int height);
    void uploadBitmapDataToTexture(const platform::PixelBuffer& pixels);
    static bool isSquarePowerOfTwo(double width, double height);
    void createBlankData(double width = 0, double height = 0);
    void createBlankDataForBitmap(const platform::PixelBuffer& pixels);

    // Makes every texture whose context is gone again from its kept bytes,
    // on the current context; runs on each context-created notice.
    void restoreTextures();
    // Lets go of the sheets and bytes whose packed copy is done (waiting for
    // the packing first with `wait`). Runs by itself as textures are asked
    // for and sheets are opened.
    void settleKeptPixels(bool wait = false);
    // What the kept pixels take: unpacked (sheets' used areas and bytes) and packed.
    size_t unpackedKeptBytes() const;
    size_t packedKeptBytes() const;

    // --- Teardown ---

    // Disposes every texture and forgets the atlases without destroying them.
    void clear();
    void destroyFrames();
    void destroyPackers();
    void destroyTextures(bool makeNew = false);
    void destroy() override;

    // --- The arithmetic of capture and upload, reachable on its own ---

    // The size a sheet is cut to at upload: its used right and bottom edges
    // snapped up to 4, then both to powers of two when either is above 1024.
    // `cropped` is false when both snapped edges reach 90 % of the width.
    struct CropSize {
        int width, height;
        bool cropped;
    };
    static CropSize cropSize(int sheetWidth, int sheetHeight, int right, int bottom, bool crop = true);
    // Multiplies the u values by the old over the new width and the v values
    // by the old over the new height.
    static void rescaleUv(RawVertex& vertex, double oldWidth, double oldHeight, double newWidth, double newHeight);
    // The quad of a frame rectangle: w by h pixels about its centre, in clip
    // units of a screenWidth x screenHeight back buffer whose top-left corner
    // is the registration point; corners bottom-left, top-left, top-right,
    // bottom-right.
    static RawVertex rawVertex(const platform::Rectangle& frameRect, double w, double h, const platform::Rectangle& uv,
                               double screenWidth, double screenHeight);
    // The straight-alpha B, G, R, A bytes of the pixels, rows top first.
    static std::vector<uint8_t> bgraBytes(const platform::PixelBuffer& pixels);
    // The same of the top-left width x height area (beyond the pixels: 0).
    static std::vector<uint8_t> bgraBytes(const platform::PixelBuffer& pixels, int width, int height);

    // A stretch of frames named by a label (frames 1-based, inclusive).
    struct CycleSpan {
        std::string name;
        int first, last, loopFrame;
    };
    // The cycles of a label list over frameCount frames: "loop" (in any
    // case) marks the loop frame of the stretch it falls in; without labels
    // one "default" stretch over every frame.
    static std::vector<CycleSpan> cycleSpans(const std::vector<std::pair<std::string, int>>& labels, int frameCount);

protected:
    // Made with MultiEvent::create<TextureManager>(nullptr, nullptr, name).
    explicit TextureManager(std::string managerName = "");
    void afterBase() override;

private:
    struct Sheet {
        platform::Ref<platform::GpuTexture> texture;
        // What the texture is filled from: the top-left width x height area
        // of the kept sheet, else the bytes; neither for a texture added from outside.
        BufferRef pixels;
        std::vector<uint8_t> bgra;
        int width = 0, height = 0;
        // The kept sheet's used area, cleared when it goes back as the spare.
        int right = 0, bottom = 0;
        // Nothing but its frames was written on it.
        bool clean = false;
        // The top-left area of the kept sheet that holds the texture's
        // pixels: a clean sheet is clear outside its used area.
        bool usedAreaOnly() const { return clean && right > 0 && bottom > 0; }
        int keptWidth() const { return usedAreaOnly() ? std::min(right, width) : width; }
        int keptHeight() const { return usedAreaOnly() ? std::min(bottom, height) : height; }
        // The texture's pixels packed: at first being packed from the
        // sheet or the bytes, which go once it is done. Last, so that it
        // is gone (its packing waited for) before what it reads.
        std::unique_ptr<platform::PackedBytes> packed;
    };

    // The pixels of a frame's picture and the scale it is drawn at.
    struct FrameSize {
        int width, height;
        double scale;
    };
    RectRef frameRect(platform::Clip* clip, platform::DisplayContainer* holder, const platform::Rectangle& margins);
    // The record of the clip's present frame; with buildTextures the frame
    // is drawn on the sheet and the record has its place and quad.
    platform::Ref<AnimationFrame> captureAtlasFrame(platform::Clip* clip, platform::DisplayContainer* holder,
                                                    const RectRef& bagMargins, bool transparent, bool tiled,
                                                    bool buildTextures);
    static FrameSize frameSize(const platform::Rectangle& frame);
    // Places the frame and draws it there; returns the place (null: none).
    RectRef captureFrame(platform::Clip* clip, platform::DisplayContainer* holder, const platform::Rectangle& frame,
                         const platform::Rectangle& margins, bool transparent, bool tiled, double& drawScale);
    // Draws the frame into `area` of target, as into a buffer of the area's
    // size (opaque or transparent) of its own.
    void drawFrame(platform::Clip* clip, platform::DisplayContainer* holder, const platform::Rectangle& frame,
                   const platform::Rectangle& margins, bool tiled, double drawScale, platform::PixelBuffer& target,
                   const platform::PixelRect& area, bool opaque);
    // A width x height place on the open sheet (opening one, or uploading a
    // full one and opening the next), counted in the used area; null when none.
    RectRef place(int width, int height);
    // Merges the pixels onto the open sheet at the place.
    void copyFrame(const platform::PixelBuffer& bitmap, const platform::Rectangle& placed);
    RectRef hitRect(platform::Clip* clip, bool preScale, bool isButton);
    void makeTexture(Sheet& sheet);
    // Starts packing what the sheet's texture is filled from.
    void packKeptPixels(Sheet& sheet);
    // The texture's bytes unpacked, rows of the texture's width.
    static std::vector<uint8_t> unpackedBytes(const Sheet& sheet);
    void exportPicture(const platform::PixelBuffer& pixels) const;
    static BufferRef pixelsOf(const std::vector<uint8_t>& bgra, int width, int height);
    void uploadBytes(std::vector<uint8_t> bgra, int width, int height);
    // The open sheet becomes the pixels of its texture, and is closed.
    void keepSheet(int width, int height);
    // shownWhole: the sheet itself went out to listeners, so it is not reused.
    void closeSheet(bool shownWhole);
    // A clean sheet nobody else holds becomes the spare, cleared where frames
    // were written (right x bottom); any other is disposed.
    void spareOrDispose(BufferRef sheet, int right, int bottom, bool clean) const;
    // Nothing but its frames was written on the open sheet since it was
    // clear: it is clear wherever the packer places the next one.
    bool sheetClean() const { return sheet_ && sheet_->version() == cleanVersion_; }
    void releaseSheet(Sheet& sheet) const;
    void onContextCreated(platform::Notice* notice);
    void stopListening();

    BufferRef sheet_;
    int right_ = 0, bottom_ = 0;
    // The open sheet's version after the last of its own writes.
    uint64_t cleanVersion_ = 0;
    int defaultWidth_ = MAX_TEXTURE_SIZE, defaultHeight_ = MAX_TEXTURE_SIZE;
    std::vector<Sheet> sheets_;
    std::vector<platform::Ref<AnimationFrame>> sheetFrames_;
    std::vector<RectRef> textureSizes_;
    RectRef defaultBuffer_ = platform::Rectangle::of(0, 0, 0, 0);
    bool listening_ = false;
    bool destroyed_ = false;
};

}  // namespace game::display
