#pragma once
// One captured frame of an atlas: which sheet of its texture manager holds
// the pixels, where they lie there, and the quad that shows them. A frame
// captured without pixels has no source rectangles and no quad; the renderer
// skips it.
//
// The raw vertex is four corners of x, y, u, v: bottom-left, top-left,
// top-right, bottom-right. x and y are clip units for an entity standing at
// the back buffer's top-left pixel; u and v are texture fractions, v growing
// downwards. The sheet upload rescales the u values (indexes 2, 6, 10, 14)
// and v values (3, 7, 11, 15) once when it crops the sheet; nothing else
// changes a frame after capture.

#include "platform/core/ClassInfo.h"
#include "platform/geom/Rectangle.h"
#include "platform/xml/XML.h"

#include <array>
#include <cstdint>
#include <optional>

namespace game::display {

class AnimationFrame : public platform::Object {
    PLATFORM_CLASS(AnimationFrame, platform::Object)
public:
    using RawVertex = std::array<double, 16>;

    AnimationFrame() = default;
    // The rectangles are taken as given, not copied.
    AnimationFrame(int32_t textureIndex, platform::Ref<platform::Rectangle> sourceRect,
                   platform::Ref<platform::Rectangle> sourceUv, std::optional<RawVertex> rawVertex,
                   platform::Ref<platform::Rectangle> frameRect)
        : _texture_index(textureIndex),
          _source_rect(std::move(sourceRect)),
          _source_uv(std::move(sourceUv)),
          _raw_vertex(rawVertex),
          _frame_rect(std::move(frameRect)) {}

    // The index the open sheet gets when it is uploaded.
    int32_t _texture_index = 0;
    // Pixels in the sheet.
    platform::Ref<platform::Rectangle> _source_rect;
    // The source rectangle over the uncropped sheet's size.
    platform::Ref<platform::Rectangle> _source_uv;
    std::optional<RawVertex> _raw_vertex;
    // The clip area the pixels cover, about its registration point, margin included.
    platform::Ref<platform::Rectangle> _frame_rect;

    bool hasPixels() const { return _raw_vertex.has_value(); }

    // <AnimationFrame _texture_index><_source_rect/><_source_uv/><_frame_rect/><_raw_vertex>16 numbers</_raw_vertex>
    platform::Ref<platform::XML> xml() const;
    // Safe to call again: the texture manager destroys its open sheet's
    // frames and then every atlas, which reaches the same frames.
    void destroy();
};

}  // namespace game::display
