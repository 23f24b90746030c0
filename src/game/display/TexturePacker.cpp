/*
 * Finds places for frames on a texture sheet by keeping a list of free rectangles inside a used
 * area that can grow. add snaps the frame and then tries its steps in a fixed order: a free node,
 * one doubling, replacing a lone first node, stretching an edge node, growing by the frame. Null
 * from one step hands the frame to the next. The steps share the free list and the used size, so
 * what one changes is what the next one sees. New free rectangles pass through mergeNewNodes,
 * which snaps them and joins them with older neighbours.
 */
#include "game/display/TexturePacker.h"

#include "helpers/Colours.h"
#include "helpers/Create.h"
#include "helpers/Geometry.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"
#include "platform/core/Convert.h"
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace game::display {

using platform::Rectangle;
using RectRef = TexturePacker::RectRef;
using Nodes = TexturePacker::Nodes;

// Shared by all packers, and it must not be 0: fmod by 0 gives NaN, which snapAddition would
// spread into positions and sizes.
int32_t TexturePacker::snap_to = 4;

PLATFORM_DEFINE_CLASS(TexturePacker, "com.trevalon.game.display")

void TexturePacker::bindMembers(platform::ClassBuilder<TexturePacker>& b) {
    // The strings are the names these members are bound under, so renaming a C++ member leaves its
    // bound name as it was. The free list is not among them.
    b.field<&TexturePacker::width>("width");
    b.field<&TexturePacker::height>("height");
    b.field<&TexturePacker::current_width>("current_width");
    b.field<&TexturePacker::current_height>("current_height");
    b.field<&TexturePacker::index>("index");
    b.field<&TexturePacker::power_of_two>("power_of_two");
    b.field<&TexturePacker::use_dynamic_texture_sizing>("use_dynamic_texture_sizing");
    b.field<&TexturePacker::do_debug>("do_debug");
    b.field<&TexturePacker::do_debug_squares>("do_debug_squares");
    b.field<&TexturePacker::debug>("debug");
    b.method<&TexturePacker::destroy>("destroy");
}

namespace {

double shortSide(const Rectangle& r) { return std::min(r.width, r.height); }
double area(const Rectangle& r) { return r.width * r.height; }
// 1 for a square, towards 0 as the rectangle gets longer.
double squareness(const Rectangle& r) { return shortSide(r) / std::max(r.width, r.height); }

// A join pays when the joined rectangle is both fatter and much squarer than
// either part, or simply larger than either.
bool shouldJoinNodes(const Rectangle& joined, const Rectangle& a, const Rectangle& b) {
    const double side = shortSide(joined);
    const double square = squareness(joined) / TexturePacker::JOIN_SQUARENESS_FACTOR;
    // Lets a join through even when it loses area. Two strips 10 wide and 100 tall that share 30
    // rows join to 20 by 30: the area falls from 1000 each to 600, but the short side doubles and
    // 0.67 / 2.2 = 0.30 beats 0.1.
    const bool squarer = side > shortSide(a) && side > shortSide(b) && square > squareness(a) && square > squareness(b);
    return squarer || (area(joined) > area(a) && area(joined) > area(b));
}

// Skips strips with no extent, which arise when a frame or a joined rectangle reaches exactly to a
// node's edge.
void addIfNotEmpty(Nodes& into, double x, double y, double w, double h) {
    if (w > 0 && h > 0) into.push_back(Rectangle::of(x, y, w, h));
}

}  // namespace

TexturePacker::TexturePacker(double thisWidth, double thisHeight, bool thisDebug,
                             const platform::Ref<platform::Bag>& thisProps)
    : width(thisWidth), height(thisHeight), do_debug(thisDebug) {
    // Props are applied after the arguments and before the sizes are read, so a width, height or
    // do_debug set there takes part in the lines below.
    if (thisProps) helpers::Objects::addProps(this, thisProps.get());
    // With fixed sizing the used area is the maximum from the start, which leaves the growth steps
    // no room for a frame of real size.
    if (!use_dynamic_texture_sizing) {
        current_width = width;
        current_height = height;
    }
    nodes.push_back(Rectangle::of(0, 0, current_width, current_height));
    if (do_debug) createDebug();
}

// Works on a clone because snapping writes into the rectangle. From here only the frame's size
// matters; its origin just decides how much snapping trims. After absoluteRectangle, a frame at x
// 3 that is 50 wide becomes 49 wide at x 4.
RectRef TexturePacker::add(const Rectangle& rect) {
    RectRef frame = helpers::Geometry::absoluteRectangle(rect.clone(), true, false);
    snapNodeOrigin(*frame);
    // An origin off the grid can shrink a frame below nothing, and a size may
    // be unknown (NaN): such a frame takes no room instead of corrupting the list.
    if (!(frame->width > 0)) frame->width = 0;
    if (!(frame->height > 0)) frame->height = 0;

    // The order matters: the later steps rely on no free node being large enough, and addToEdge
    // must come last because its failure sets the used size to the maximum.
    RectRef placement = addRect(*frame);
    if (!placement) placement = doubleAndPlace(*frame);
    if (!placement) placement = checkForFirstNodeExpand(*frame);
    if (!placement) placement = extendExistingEdgeNodes(*frame);
    if (!placement) placement = addToEdge(*frame);
    if (!placement) return nullptr;

    // Runs before index is raised, so the first square is labelled 0. A frame that finds no place
    // leaves index unchanged.
    if (do_debug) updateDebug(*placement);
    ++index;
    return placement;
}

void TexturePacker::destroy() {
    if (debug) helpers::Listen::destroy(platform::Value(debug));
    // With debug null, updateDebug returns early and the two layer getters return null.
    debug = nullptr;
    nodes.clear();
    helpers::Listen::killAllListeners(platform::Value(this));
}

// --- Snapping ---

double TexturePacker::snapAddition(double value) {
    // With a grid of 4, the value 30 has remainder 2 and needs 2 more, while 32 needs nothing.
    // fmod keeps the sign of its first argument, so -3 would yield 7 rather than 3; values must
    // not be negative.
    const double remainder = std::fmod(value, static_cast<double>(snap_to));
    return remainder == 0 ? 0 : snap_to - remainder;
}

bool TexturePacker::snapDimension(Rectangle& node, std::string_view axis, bool snapSize) {
    const bool onX = axis == "x";
    double& origin = onX ? node.x : node.y;
    double& size = onX ? node.width : node.height;
    // Raising the origin and cutting the size by the same lift keeps the far edge still: origin 30
    // with size 98 becomes 32 with size 96, both ending at 128. Origin 30 with size 2 ends up at
    // size 0 and returns false. The node is changed in either case.
    const double lift = snapAddition(origin);
    origin += lift;
    size -= lift;
    if (snapSize) size += snapAddition(size);
    return size > 0;
}

bool TexturePacker::snapNodeOrigin(Rectangle& node, bool snapSize) {
    // When x comes out empty, y is not snapped at all, so a node that returns false may be only
    // half adjusted and should be discarded or clamped.
    return snapDimension(node, "x", snapSize) && snapDimension(node, "y", snapSize);
}

void TexturePacker::snapNewNodes(Nodes& newNodes) {
    // Going backwards keeps the indexes still to be visited valid after an erase.
    for (size_t i = newNodes.size(); i-- > 0;)
        if (!snapNodeOrigin(*newNodes[i])) newNodes.erase(newNodes.begin() + static_cast<std::ptrdiff_t>(i));
}

void TexturePacker::snapCurrentSize() {
    current_width += snapAddition(current_width);
    current_height += snapAddition(current_height);
}

// --- Placement in a free node ---

int32_t TexturePacker::getClosestOppositeDimensionIndex(const Rectangle& frame) const {
    // A frame is measured along its longer side, a square one by its height.
    const bool wide = frame.width > frame.height;
    int32_t best = -1;
    double bestSide = 0;
    for (int32_t i = static_cast<int32_t>(nodes.size()) - 1; i >= 0; --i) {
        const Rectangle& node = *nodes[static_cast<size_t>(i)];
        // Both sides must fit; only then does the node's extent along the frame's longer side
        // decide. The scan runs from the end with a strict comparison, so of equal nodes the one
        // added last wins.
        if (node.width < frame.width || node.height < frame.height) continue;
        const double side = wide ? node.width : node.height;
        if (best < 0 || side < bestSide) {
            best = i;
            bestSide = side;
        }
    }
    return best;
}

RectRef TexturePacker::addRect(const Rectangle& frame) {
    const int32_t chosen = getClosestOppositeDimensionIndex(frame);
    if (chosen < 0) return nullptr;
    // Takes its own reference before the erase, since the node's position and size are still
    // needed for the cuts.
    const RectRef node = nodes[static_cast<size_t>(chosen)];
    nodes.erase(nodes.begin() + chosen);
    RectRef placement = Rectangle::of(node->x, node->y, frame.width, frame.height);

    // Cut so that the longer leftover strip spans the whole node.
    const double widthRatio = frame.width / node->width;
    const double heightRatio = frame.height / node->height;
    Nodes made;
    // A 50 by 30 frame in a 128 by 128 node at 0,0 has ratios 0.39 and 0.23, so the lower strip
    // takes the full width: 128 by 98 at 0,30, with 78 by 30 at 50,0 beside the frame. Snapping
    // turns them into 128 by 96 at 0,32 and 76 by 30 at 52,0.
    if (widthRatio > heightRatio) {
        addIfNotEmpty(made, node->x, node->y + frame.height, node->width, node->height - frame.height);
        // An exact fit in width leaves no strip here. A frame of zero height does push an empty
        // one, which snapNewNodes drops.
        if (widthRatio < 1)
            made.push_back(Rectangle::of(node->x + frame.width, node->y, node->width - frame.width, frame.height));
    } else {
        addIfNotEmpty(made, node->x + frame.width, node->y, node->width - frame.width, node->height);
        if (heightRatio < 1)
            made.push_back(Rectangle::of(node->x, node->y + frame.height, frame.width, node->height - frame.height));
    }
    mergeNewNodes(std::move(made));
    return placement;
}

RectRef TexturePacker::doubleAndPlace(const Rectangle& frame) {
    // Both sides must still be below their maximum, because doubling always applies to the two
    // together.
    if (!power_of_two || !(current_width < width && current_height < height)) return nullptr;
    // A maximum that is not the start size times a power of two is never passed.
    if (current_width * 2 > width || current_height * 2 > height) return nullptr;
    // Covers the added L shape with two nodes: from 128 by 128, a 128 by 128 node at 128,0 and a
    // 256 by 128 node at 0,128. They are built from the old size, so this has to precede the
    // doubling of the fields.
    Nodes made{Rectangle::of(current_width, 0, current_width, current_height),
               Rectangle::of(0, current_height, 2 * current_width, current_height)};
    current_width *= 2;
    current_height *= 2;
    mergeNewNodes(std::move(made));
    // Only one doubling is tried per frame. If the frame still does not fit, the larger used area
    // and its nodes stay, and the next steps in add start from them.
    return addRect(frame);
}

RectRef TexturePacker::checkForFirstNodeExpand(const Rectangle& frame) {
    // Applies only while the free list is a single node at the origin and the frame exceeds the
    // used area on both sides.
    if (nodes.size() != 1 || nodes[0]->x != 0 || nodes[0]->y != 0) return nullptr;
    if (!(frame.width > current_width && frame.height > current_height)) return nullptr;
    if (frame.width > width || frame.height > height) return nullptr;
    current_width = std::ceil(frame.width);
    current_height = std::ceil(frame.height);
    // The free node itself becomes the placement, so it must leave the list. Its size is rounded
    // up to whole pixels: a 130.5 by 140.2 frame returns 131 by 141 and the used area snaps to 132
    // by 144. The free list is then empty.
    RectRef placement = nodes[0];
    nodes.clear();
    placement->width = current_width;
    placement->height = current_height;
    snapCurrentSize();
    return placement;
}

// --- Stretching a node on the used area's edge ---

std::vector<int32_t> TexturePacker::edgeNodeIndexes(bool rightEdge) const {
    std::vector<int32_t> found;
    for (int32_t i = static_cast<int32_t>(nodes.size()) - 1; i >= 0; --i) {
        const Rectangle& node = *nodes[static_cast<size_t>(i)];
        // The comparison is exact: once snapping has moved the used width from 178 to 180, a node
        // ending at 178 no longer counts as touching the edge.
        if (rightEdge ? node.right() == current_width : node.bottom() == current_height) found.push_back(i);
    }
    return found;
}

std::vector<int32_t> TexturePacker::right_edge_node_indexes() const { return edgeNodeIndexes(true); }
std::vector<int32_t> TexturePacker::bottom_edge_node_indexes() const { return edgeNodeIndexes(false); }

int32_t TexturePacker::validExtensionIndex(const Rectangle& frame, bool alongWidth) const {
    const double used = alongWidth ? current_width : current_height;
    const double maximum = alongWidth ? width : height;
    const double frameAlong = alongWidth ? frame.width : frame.height;
    const double frameAcross = alongWidth ? frame.height : frame.width;
    int32_t best = -1;
    double bestNeed = 0;
    for (int32_t i : edgeNodeIndexes(alongWidth)) {
        const Rectangle& node = *nodes[static_cast<size_t>(i)];
        const double across = alongWidth ? node.height : node.width;
        // The used size that stretching this node would lead to. As the node ends at the edge, it
        // starts at used minus its own extent: used 256, a node 56 wide and a frame 100 wide need
        // 300.
        const double need = used - (alongWidth ? node.width : node.height) + frameAlong;
        if (across < frameAcross || need > maximum) continue;
        if (best < 0 || need < bestNeed) {
            best = i;
            bestNeed = need;
        }
    }
    return best;
}

int32_t TexturePacker::getValidNodeExtensionIndex(const Rectangle& frame, std::string_view dimension) const {
    return validExtensionIndex(frame, dimension == "width");
}

RectRef TexturePacker::extendExistingEdgeNodes(const Rectangle& frame) {
    if (nodes.empty()) return nullptr;
    constexpr double kNone = std::numeric_limits<double>::infinity();
    const int32_t right = validExtensionIndex(frame, true);
    const int32_t bottom = validExtensionIndex(frame, false);
    // Compares the whole used area after each stretch, before snapping. Infinity stands for no
    // candidate, so the other direction wins, and a tie goes to the right edge.
    const double rightArea =
        right < 0 ? kNone : current_height * (current_width + frame.width - nodes[static_cast<size_t>(right)]->width);
    const double bottomArea =
        bottom < 0 ? kNone
                   : current_width * (current_height + frame.height - nodes[static_cast<size_t>(bottom)]->height);

    Nodes made;
    RectRef placement;
    if (right >= 0 && rightArea <= bottomArea) {
        const RectRef node = nodes[static_cast<size_t>(right)];
        nodes.erase(nodes.begin() + right);
        // Positive when reached through add, because a node that already held the frame would have
        // been taken by addRect.
        const double extension = frame.width - node->width;
        // The used area grows by a full-height column, so the parts of it above and below the node
        // become free. With used 256 by 256, a 56 by 128 node at 200,64 and a 100 by 100 frame,
        // these are 44 by 64 at 256,0 and at 256,192; the node keeps 100 by 28 at 200,164.
        if (node->y > 0) made.push_back(Rectangle::of(current_width, 0, extension, node->y));
        if (node->bottom() < current_height)
            made.push_back(Rectangle::of(current_width, node->bottom(), extension, current_height - node->bottom()));
        const double widened = node->width + extension;
        if (node->height > frame.height)
            made.push_back(Rectangle::of(node->x, node->y + frame.height, widened, node->height - frame.height));
        placement = Rectangle::of(node->x, node->y, widened, std::min(node->height, frame.height));
        // Changed only after the strips are built, since they start at the old edge.
        current_width += extension;
    } else if (bottom >= 0) {
        const RectRef node = nodes[static_cast<size_t>(bottom)];
        nodes.erase(nodes.begin() + bottom);
        const double extension = frame.height - node->height;
        // Mirror of the right edge case: a full-width row is added, and its parts left and right
        // of the node become free.
        if (node->x > 0) made.push_back(Rectangle::of(0, current_height, node->x, extension));
        if (node->right() < current_width)
            made.push_back(Rectangle::of(node->right(), current_height, current_width - node->right(), extension));
        const double grown = node->height + extension;
        if (node->width > frame.width)
            made.push_back(Rectangle::of(node->x + frame.width, node->y, node->width - frame.width, grown));
        placement = Rectangle::of(node->x, node->y, std::min(node->width, frame.width), grown);
        current_height += extension;
    }
    // Without a candidate in either direction, made is empty and placement null, so merging leaves
    // the free list as it was and add moves on to addToEdge.
    snapCurrentSize();
    mergeNewNodes(std::move(made));
    return placement;
}

// --- Growing the used area by the frame ---

RectRef TexturePacker::addToEdge(const Rectangle& frame) {
    // Two candidate sizes: frame to the right of the used area, or below it. For used 256 by 128
    // and a 100 by 200 frame they are 356 by 200 = 71200 and 256 by 328 = 83968, so the width
    // grows. If the smaller one breaks a maximum, the other is still taken when it fits.
    const double wideW = current_width + frame.width, wideH = std::max(current_height, frame.height);
    const double tallW = std::max(current_width, frame.width), tallH = current_height + frame.height;
    const bool wideAllowed = wideW <= width && wideH <= height;
    const bool tallAllowed = tallW <= width && tallH <= height;
    // The smallest area wins; equal areas grow the height.
    const bool widePreferred = wideW * wideH < tallW * tallH;
    if (wideAllowed && (widePreferred || !tallAllowed)) return extendEdgeWithNewFrame(frame, "width");
    if (tallAllowed) return extendEdgeWithNewFrame(frame, "height");
    // Full: the sheet is handed on at its whole size.
    current_width = width;
    // No free node is made for the area this adds to the used size.
    current_height = height;
    return nullptr;
}

RectRef TexturePacker::extendEdgeWithNewFrame(const Rectangle& frame, std::string_view dimension) {
    // Placement and strips are laid out from the old size, while the fields change along the way.
    const double oldWidth = current_width, oldHeight = current_height;
    Nodes made;
    RectRef placement;
    if (dimension == "width") {
        placement = Rectangle::of(oldWidth, 0, frame.width, frame.height);
        current_width += frame.width;
        // The sign tells which side falls short. From 128 by 128, a 100 by 160 frame leaves 128 by
        // 32 free under the old area, and a 200 by 60 frame leaves 200 by 68 free under itself.
        // Equal heights leave nothing.
        const double d = frame.height - oldHeight;
        if (d > 0) {
            made.push_back(Rectangle::of(0, oldHeight, oldWidth, d));
            current_height += d;
        } else if (d < 0) {
            made.push_back(Rectangle::of(oldWidth, frame.height, frame.width, -d));
        }
    } else {
        placement = Rectangle::of(0, oldHeight, frame.width, frame.height);
        current_height += frame.height;
        const double d = frame.width - oldWidth;
        if (d > 0) {
            made.push_back(Rectangle::of(oldWidth, 0, d, oldHeight));
            current_width += d;
        } else if (d < 0) {
            made.push_back(Rectangle::of(frame.width, oldHeight, -d, frame.height));
        }
    }
    snapCurrentSize();
    mergeNewNodes(std::move(made));
    return placement;
}

// --- Joining new free nodes with their neighbours ---

void TexturePacker::mergeNewNodes(Nodes newNodes) {
    // Must come before the joining: it removes empty nodes, whose zero sides would upset the
    // squareness division, and settles the edges that are compared for equality.
    snapNewNodes(newNodes);
    collapseAdjacent(newNodes);
}

void TexturePacker::collapseAdjacent(const Nodes& newNodes) {
    // New nodes look only at the nodes the list held before them.
    Nodes earlier = std::move(nodes);
    Nodes added;
    // Each new node looks for a partner only to its left and above it. Nodes made in this pass,
    // including joined ones and their remainders, go to added and are not considered as partners
    // until a later call.
    for (const RectRef& node : newNodes) {
        int32_t left = -1, top = -1;
        double leftOverlap = 0, topOverlap = 0;
        for (size_t i = 0; i < earlier.size(); ++i) {
            const Rectangle& other = *earlier[i];
            if (other.right() == node->x) {
                const double overlap = std::min(other.bottom(), node->bottom()) - std::max(other.y, node->y);
                // Starting from 0 with a strict comparison rules out neighbours that touch only at
                // a corner; of equal overlaps the first in the list wins.
                if (overlap > leftOverlap) {
                    leftOverlap = overlap;
                    left = static_cast<int32_t>(i);
                }
            }
            if (other.bottom() == node->y) {
                const double overlap = std::min(other.right(), node->right()) - std::max(other.x, node->x);
                if (overlap > topOverlap) {
                    topOverlap = overlap;
                    top = static_cast<int32_t>(i);
                }
            }
        }
        const double leftSide = left < 0 ? 0 : earlier[static_cast<size_t>(left)]->height;
        const double topSide = top < 0 ? 0 : earlier[static_cast<size_t>(top)]->width;
        if (leftSide == 0 && topSide == 0) {
            added.push_back(node);
            continue;
        }
        // Judged by the neighbour's full side, not by the overlap, with a tie going to the top. If
        // the chosen one fails shouldJoinNodes, the other is not tried.
        const bool joinLeft = leftSide > topSide;
        const int32_t chosen = joinLeft ? left : top;
        // This reference keeps n usable after the neighbour is erased from earlier below.
        const RectRef neighbour = earlier[static_cast<size_t>(chosen)];
        const Rectangle& n = *neighbour;

        // The shared rows (left join) or columns (top join) of the two.
        const double sharedStart = joinLeft ? std::max(n.y, node->y) : std::max(n.x, node->x);
        const double sharedEnd = joinLeft ? std::min(n.bottom(), node->bottom()) : std::min(n.right(), node->right());
        // The joined rectangle spans both parts but only their shared rows or columns. A 100 by 64
        // node at 0,0 and a new 200 by 64 node at 100,16 share rows 16 to 64 and give 300 by 48 at
        // 0,16, whose area 14400 exceeds both 6400 and 12800.
        RectRef joined = joinLeft ? Rectangle::of(n.x, sharedStart, n.width + node->width, sharedEnd - sharedStart)
                                  : Rectangle::of(sharedStart, n.y, sharedEnd - sharedStart, n.height + node->height);
        if (!shouldJoinNodes(*joined, n, *node)) {
            added.push_back(node);
            continue;
        }
        earlier.erase(earlier.begin() + chosen);
        added.push_back(joined);
        // Returns what the joined rectangle does not cover, so no free area is lost. In the
        // example above that is 100 by 16 at 0,0 from the neighbour and 200 by 16 at 100,64 from
        // the new node.
        for (const Rectangle* part : {&n, static_cast<const Rectangle*>(node.get())}) {
            if (joinLeft) {
                addIfNotEmpty(added, part->x, part->y, part->width, sharedStart - part->y);
                addIfNotEmpty(added, part->x, sharedEnd, part->width, part->bottom() - sharedEnd);
            } else {
                addIfNotEmpty(added, part->x, part->y, sharedStart - part->x, part->height);
                addIfNotEmpty(added, sharedEnd, part->y, part->right() - sharedEnd, part->height);
            }
        }
    }
    // Older nodes keep their relative order and new ones follow, which the tie rules of the
    // searches depend on.
    nodes = std::move(earlier);
    nodes.insert(nodes.end(), added.begin(), added.end());
}

// --- Dimension names ---

std::string_view TexturePacker::dimensionEndEdge(std::string_view dimension) {
    // Here and in the helpers below, any string other than "width" is treated as the height.
    return dimension == "width" ? "right" : "bottom";
}

std::vector<int32_t> TexturePacker::dimensionEndEdgeNodes(std::string_view dimension) const {
    return edgeNodeIndexes(dimension == "width");
}

std::string_view TexturePacker::oppositeDimension(std::string_view dimension) {
    return dimension == "width" ? "height" : "width";
}

double TexturePacker::currentDimensionValue(std::string_view dimension) const {
    return dimension == "width" ? current_width : current_height;
}

double TexturePacker::currentOppDimensionValue(std::string_view dimension) const {
    return currentDimensionValue(oppositeDimension(dimension));
}

std::string_view TexturePacker::dimensionAxis(std::string_view dimension) { return dimension == "width" ? "x" : "y"; }

std::string_view TexturePacker::dimensionOppAxis(std::string_view dimension) {
    return dimensionAxis(oppositeDimension(dimension));
}

// --- Debug drawing ---

void TexturePacker::createDebug() {
    debug = platform::make<platform::Sprite>();
    debug->setName("mc_texture_packer_debug_holder");
    // debug_squares and debug_nodes find the layers by these exact names, so the strings must
    // match theirs.
    for (const char* name : {"squares", "nodes"}) {
        auto layer = platform::make<platform::Sprite>();
        layer->setName(name);
        debug->addChild(layer);
    }
}

platform::DisplayContainer* TexturePacker::debug_squares() const {
    return debug ? dynamic_cast<platform::DisplayContainer*>(debug->getChildByName("squares")) : nullptr;
}

platform::DisplayContainer* TexturePacker::debug_nodes() const {
    return debug ? dynamic_cast<platform::DisplayContainer*>(debug->getChildByName("nodes")) : nullptr;
}

void TexturePacker::updateDebug(const Rectangle& rect) {
    if (!debug) return;
    if (do_debug_squares) {
        // The second argument scales with the sheet's maximum width: 4096 gives 80.
        auto square = helpers::Create::button(platform::numberToText(index), width / 512 * 10, 0x000000, "Arial",
                                              helpers::Colours::randomHex(), false, helpers::Create::CONTAINER,
                                              rect.width, rect.height, 0);
        square->setX(rect.x);
        square->setY(rect.y);
        // The suffix is the number of free nodes after this placement, not the index shown on the
        // square.
        square->setName("texture_packer_node_" + std::to_string(nodes.size()));
        debug_squares()->addChild(square);
    }
    drawNodeOutlines();
}

void TexturePacker::drawNodeOutlines() {
    // A null layer stays null through the cast, so the check below also covers a packer without a
    // debug holder.
    auto* outlines = dynamic_cast<platform::Sprite*>(debug_nodes());
    if (!outlines) return;
    platform::Graphics* g = outlines->graphics();
    // One placement can remove, cut and join several nodes, so the outlines are redrawn from the
    // whole list each time.
    g->clear();
    g->lineStyle(1, 0xFF0000, 1);
    for (const RectRef& node : nodes) g->drawRect(node->x, node->y, node->width, node->height);
}

}  // namespace game::display
