#pragma once
// Where each captured frame image goes on one texture sheet. The packer
// holds no pixels, only rectangles: a free list inside a used area that
// starts at 128 by 128 and grows only as far as the frames need, never past
// the sheet's maximum. A frame goes into the free node smallest along the
// frame's longer side; failing that, a node on the right or bottom edge of
// the used area is stretched, or the used area grows by the frame itself,
// whichever gives the smaller area. New free nodes are joined with a
// neighbour when that gives a larger or a much squarer rectangle.
//
// Nodes made by cuts and growth start on a grid of snap_to pixels and the
// used size after a growth is a multiple of it; joined nodes keep the edges
// of the two nodes they came from. The order of the free list decides ties:
// an operation removes what it consumes, keeps the rest in order and appends
// what it makes.

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace game::display {

class TexturePacker : public platform::Object {
    PLATFORM_CLASS(TexturePacker, platform::Object)
public:
    using RectRef = platform::Ref<platform::Rectangle>;
    using Nodes = std::vector<RectRef>;

    // The grid every cut, growth and sheet crop snaps to.
    static int32_t snap_to;
    // Names of growth strategies; edge growth always uses the first.
    static constexpr std::string_view EXTEND_SMALLEST_AREA = "extendSmallestArea";
    static constexpr std::string_view EXTEND_MOST_SQUARE = "extendMostSquare";
    static constexpr std::string_view EXTEND_EXISITING_ON_EDGE = "extendExisitingOnEdge";
    // Squareness a join must beat, as a multiple of each part's, when it does not grow the area.
    static constexpr double JOIN_SQUARENESS_FACTOR = 2.2;
    static constexpr double START_SIZE = 128;

    // props: members set by name before the free list is made (power_of_two,
    // use_dynamic_texture_sizing, do_debug_squares...).
    explicit TexturePacker(double width = 4096, double height = 4096, bool debug = false,
                           const platform::Ref<platform::Bag>& props = nullptr);

    // The maximum size of the sheet.
    double width = 4096;
    double height = 4096;
    // The used size: every free node and placement lies inside it.
    double current_width = START_SIZE;
    double current_height = START_SIZE;
    Nodes nodes;
    // Placements made so far.
    int32_t index = 0;
    bool power_of_two = false;
    bool use_dynamic_texture_sizing = true;
    bool do_debug = false;
    bool do_debug_squares = true;
    // Holder of the debug drawing, made only when do_debug.
    platform::Ref<platform::Sprite> debug;

    // Where the frame's top-left pixel goes, with the frame's size; null when
    // the frame does not fit on this sheet (the used size is then the maximum).
    RectRef add(const platform::Rectangle& rect);
    void destroy();

    // What lifts a non-negative value to the next multiple of snap_to.
    static double snapAddition(double value);
    // axis "x" or "y": moves that edge up to the grid keeping the far edge,
    // optionally rounds the size up too; whether the size is still positive.
    static bool snapDimension(platform::Rectangle& node, std::string_view axis, bool snapSize = false);
    static bool snapNodeOrigin(platform::Rectangle& node, bool snapSize = false);
    // Snaps each node, last first, dropping those that come out empty.
    static void snapNewNodes(Nodes& newNodes);
    void snapCurrentSize();

    RectRef checkForFirstNodeExpand(const platform::Rectangle& frame);
    RectRef extendExistingEdgeNodes(const platform::Rectangle& frame);
    RectRef extendEdgeWithNewFrame(const platform::Rectangle& frame, std::string_view dimension);
    // The edge node to stretch along that dimension for the frame, or -1.
    int32_t getValidNodeExtensionIndex(const platform::Rectangle& frame, std::string_view dimension) const;

    // Free nodes touching the used area's right (bottom) edge, last node first.
    std::vector<int32_t> right_edge_node_indexes() const;
    std::vector<int32_t> bottom_edge_node_indexes() const;
    static std::string_view dimensionEndEdge(std::string_view dimension);
    std::vector<int32_t> dimensionEndEdgeNodes(std::string_view dimension) const;
    static std::string_view oppositeDimension(std::string_view dimension);
    double currentDimensionValue(std::string_view dimension) const;
    double currentOppDimensionValue(std::string_view dimension) const;
    static std::string_view dimensionAxis(std::string_view dimension);
    static std::string_view dimensionOppAxis(std::string_view dimension);

    platform::DisplayContainer* debug_squares() const;
    platform::DisplayContainer* debug_nodes() const;

protected:
    // Draws one placement into the debug holder.
    virtual void updateDebug(const platform::Rectangle& rect);

private:
    RectRef addRect(const platform::Rectangle& frame);
    RectRef doubleAndPlace(const platform::Rectangle& frame);
    RectRef addToEdge(const platform::Rectangle& frame);
    int32_t getClosestOppositeDimensionIndex(const platform::Rectangle& frame) const;
    std::vector<int32_t> edgeNodeIndexes(bool rightEdge) const;
    int32_t validExtensionIndex(const platform::Rectangle& frame, bool alongWidth) const;
    RectRef extendAlong(const platform::Rectangle& frame, bool alongWidth);
    // Snaps the new nodes and joins them into the free list.
    void mergeNewNodes(Nodes newNodes);
    void collapseAdjacent(const Nodes& newNodes);
    void createDebug();
    void drawNodeOutlines();
};

}  // namespace game::display
