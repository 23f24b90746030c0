#pragma once
// Static operations over the display tree: finding children and frames,
// stacking objects over or under others, removal, pointer switches, moving
// objects between parents, measuring bounds in a chosen space, reading and
// setting edges and centres, scaling and sizing, grid layout and the convex
// outline of an object's drawn pixels.
//
// Inserting an object at an index takes it out of its current parent first;
// within the same container the index then counts the list without it, and
// the stacking arithmetic here rests on that. Optional objects are null and
// optional numbers NaN. Points and lists said to be pooled come from Pool.

#include "platform/core/Containers.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "tool/NamedArrayFast.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class DisplayContainer;
class Clip;
class Stage;
class TextField;
class Bitmap;
class Function;
struct ClassInfo;
}  // namespace platform

namespace helpers {

class Clip {
public:
    using DisplayObject = platform::DisplayObject;
    using DisplayContainer = platform::DisplayContainer;
    using PointRef = platform::Ref<platform::Point>;
    using RectRef = platform::Ref<platform::Rectangle>;
    using ListRef = platform::Ref<platform::Array>;
    using ClassList = std::vector<const platform::ClassInfo*>;
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // --- Children and names ---

    // The children that pass the filters, bottom first (pooled list): a child
    // passes a type filter when it is an instance of one of its classes (an
    // empty filter passes none), and a name part when its name contains it.
    static ListRef getChildren(const DisplayContainer* container, const ClassList* types = nullptr,
                               const std::string& namePart = "", bool namesOnly = false, bool trace = false,
                               bool traceDetails = false);
    static ListRef getChildren(const DisplayContainer* container, const platform::ClassInfo& type,
                               const std::string& namePart = "", bool namesOnly = false, bool trace = false,
                               bool traceDetails = false);
    // Always names; its own names-only argument is not read.
    static ListRef getChildNames(const DisplayContainer* container, const ClassList* types = nullptr,
                                 const std::string& namePart = "", bool namesOnly = false, bool trace = false,
                                 bool traceDetails = false);
    // Works on a list taken first, so every child goes.
    static void removeChildren(DisplayContainer* container, bool destroy = true);
    // One entry per name, bottom first; a repeated name keeps its first place
    // and holds the last child of that name.
    static platform::Ref<tool::NamedArrayFast> buildChildrenReference(const DisplayContainer* container);
    static DisplayObject* child(const DisplayContainer* container, const std::string& name);
    // The child of that name when it is a text field.
    static platform::TextField* field(const DisplayContainer* container, const std::string& name);
    // The first name of the list that names a child.
    static DisplayObject* getChildIfExists(const DisplayContainer* container, const std::vector<std::string>& names);
    static void setChildVisibility(const DisplayContainer* container, const std::string& name, bool visible = true);
    // Whether the container is an ancestor below the stage (the stage never matches).
    static bool isChild(const DisplayObject* object, const DisplayContainer* container);
    // The frame of the first label of that name: 0 or -1 when there is none.
    static int32_t getFrameByLabel(const platform::Clip* clip, const std::string& label);
    static int32_t getLabelFrame(const platform::Clip* clip, const std::string& label);
    // Stops the clip on its last frame and returns that frame.
    static int32_t end(platform::Clip* clip);

    // --- Stacking, removal, pointer input and parents ---

    // The index in the parent; -1 without one.
    static int32_t depth(const DisplayObject* object);
    static void setDepth(DisplayObject* object, int32_t index);
    // Directly above or below the existing object, in its parent; nothing
    // happens when it has none.
    static void addOver(DisplayObject* addition, DisplayObject* existing);
    static void addUnder(DisplayObject* addition, DisplayObject* existing);
    static void matchPosition(DisplayObject* addition, const DisplayObject* existing);
    static void addOverMatch(DisplayObject* addition, DisplayObject* existing);
    static void addUnderMatch(DisplayObject* addition, DisplayObject* existing);
    static void replace(DisplayObject* addition, DisplayObject* existing, bool copyPlacement = true,
                        bool destroyExisting = false, bool copyScale = true, bool keepExisting = false);
    // The new index, or -1 without a parent.
    static int32_t bringToFront(DisplayObject* object);
    static int32_t sendToBottom(DisplayObject* object);
    // Takes the object out of its parent (torn down with destroy) and returns
    // it (held, since its parent may have been its last owner); an object
    // without parent is left alone. Failures are logged.
    static platform::Ref<DisplayObject> remove(DisplayObject* object, bool destroy = false);
    // Pointer input off (or on) for the object and a container's children;
    // the stage's own flag is left alone.
    static void noMouse(DisplayObject* object);
    static void yesMouse(DisplayObject* object);
    // Keep the object's place on screen (position only, not scale or rotation).
    static void moveToParent(DisplayObject* object, DisplayContainer* parent);
    static void moveToStage(DisplayObject* object, platform::Stage* stage = nullptr);
    static void moveChildrenToStage(DisplayContainer* container, platform::Stage* stage);

    // --- Bounds and positions ---

    // In the parent's space (own space without a parent).
    static RectRef bounds(const DisplayObject* object, bool trace = false);
    // In the space of the given stage, else of the object's stage.
    static RectRef boundsStage(const DisplayObject* object, platform::Stage* stage = nullptr, bool trace = false);
    // With pixels: the box of the visible pixels (getLocalVisibleBounds).
    static RectRef boundsSelf(const DisplayObject* object, bool trace = false, bool pixels = false);
    // Each child's bounds, bottom first (pooled list).
    static ListRef getChildBounds(const DisplayContainer* container, bool trace = true);
    // Each child's stroke-free rectangle in the container's space (new list).
    static ListRef childRects(const DisplayContainer* container, bool trace = false);
    static RectRef stageRect(const DisplayObject* object, bool allowForScale = false);
    static PointRef getRelativePosition(const DisplayObject* target, const DisplayObject* container,
                                        const platform::Point* point = nullptr);
    static double relativeStageScale(const DisplayObject* object, platform::Stage* stage = nullptr,
                                     const std::string& axis = "x");
    // The pointer strictly inside the bounds, both measured in the space
    // (the object's own by default).
    static bool withinBounds(const DisplayObject* object, DisplayObject* space = nullptr);

    // --- Edges: measured in the scope, else the parent, else the object ---

    static double top(const DisplayObject* object, DisplayObject* scope = nullptr);
    static double left(const DisplayObject* object, DisplayObject* scope = nullptr);
    static double right(const DisplayObject* object, DisplayObject* scope = nullptr);
    // An object of displayed height 0 gives its y.
    static double bottom(const DisplayObject* object, DisplayObject* scope = nullptr);
    static double setTop(DisplayObject* object, double value, bool set = true, bool pixels = false);
    static double setBottom(DisplayObject* object, double value, bool set = true);
    static double setLeft(DisplayObject* object, double value, bool set = true);
    static double setRight(DisplayObject* object, double value, bool set = true);
    static double setLeftOld(DisplayObject* object, double value, bool set = true);
    static double setRightOld(DisplayObject* object, double value, bool set = true);

    // --- Centres; axis "x", "y" or "" (both), anything else neither ---

    static PointRef middle(const DisplayObject* object, bool own = false);
    static double setMiddleX(DisplayObject* object, double value, bool set = true, bool own = true);
    static double setMiddleY(DisplayObject* object, double value, bool set = true, bool own = true);
    static void setMiddle(DisplayObject* object, const platform::Point& point, bool set = true, bool own = true);
    static void centreAroundPoint(DisplayObject* object, double x, double y);
    static void centreAroundClip(DisplayObject* object, const DisplayObject* reference);
    static void centreAroundPointOld(DisplayObject* object, double x, double y, bool own = false);
    static PointRef centre(DisplayObject* object, DisplayObject* reference = nullptr, const std::string& axis = "",
                           bool rectangles = false, bool global = false);
    static PointRef centreRect(DisplayObject* object, DisplayObject* reference = nullptr, const std::string& axis = "",
                               bool global = false);
    // Null, with a log line, when there is no stage.
    static PointRef centreStage(DisplayObject* object, bool rectangle = false, const std::string& axis = "",
                                platform::Stage* stage = nullptr, DisplayObject* parent = nullptr, bool place = true);
    static PointRef centreOnStageInParent(DisplayObject* object, DisplayObject* parent = nullptr,
                                          platform::Stage* stage = nullptr, const std::string& axis = "",
                                          bool rectangles = false);

    // --- Scaling, sizing, layout and outline ---

    static void scale(DisplayObject* object, double horizontal = 1, double vertical = NaN);
    static void scaleAgain(DisplayObject* object, double x = 1, double y = NaN);
    // The child's earlier scales as a new point, or null without such a child.
    static PointRef scaleChild(const DisplayContainer* container, const std::string& name,
                               const platform::Point* scale = nullptr);
    static void width(DisplayObject* object, double width);
    static void height(DisplayObject* object, double height);
    // "absolute", "scale_min", "scale_max", "sizing_width", "sizing_height", "natural".
    static void size(DisplayObject* object, const std::string& sizing = "scale_min", double width = 0,
                     double height = 0);
    static void arrangeSquare(const platform::Array& items, const platform::Point* centre = nullptr, double gap = 5,
                              const std::string& orientation = "horizontal",
                              const platform::Array* lineCounts = nullptr);
    // As arrangeSquare, each later line shifted to centre under the one before.
    static void arrangeSquareCentred(const platform::Array& items, const platform::Point* centre = nullptr,
                                     double gap = 5, const std::string& orientation = "horizontal",
                                     const platform::Array* lineCounts = nullptr);
    static void zeroRegistration(DisplayContainer* container);
    // The convex hull of the object's drawn pixels in its own space, or null
    // for fewer than 3 pixels.
    static ListRef getCorners(DisplayObject* object);

    // --- Cached copies and rasterising ---
    //
    // A copy is a container of a kind (a class name the class lookup knows)
    // holding one bitmap of the source's picture at the source's scale, with
    // a transparent margin of half the border on every side, placed so that
    // the picture stands where the source's content stood. With replace the
    // copy takes the source's place (index, name, x, y, rotation, alpha).
    // Buffers beyond the pixel buffer's size limits are clamped, with a log line.

    // The plain container and the editor clip, as the class lookup names them.
    static constexpr const char* PLAIN_CONTAINER = "platform.display::Sprite";
    static constexpr const char* EDITOR_CLIP = "platform.display::Clip";
    using ContainerRef = platform::Ref<DisplayContainer>;
    using BitmapRef = platform::Ref<platform::Bitmap>;

    // Null (with a log line) when the kind is not a container class.
    static ContainerRef cachedCopy(DisplayObject* source, bool replace = true,
                                   const std::string& kind = PLAIN_CONTAINER, double border = 20,
                                   bool smoothing = false, const std::string& snapping = "",
                                   const std::string& adjust = "", bool preScale = true, double width = NaN,
                                   double height = NaN, const ListRef& filters = nullptr);
    // Smoothing on and snapping "never".
    static ContainerRef cachedCopyHQ(DisplayObject* source, bool replace = true,
                                     const std::string& kind = PLAIN_CONTAINER, double border = 20,
                                     const std::string& adjust = "", bool preScale = true, double width = NaN,
                                     double height = NaN, const ListRef& filters = nullptr);
    // The copy's bitmap, left in its container; a container not placed in a
    // parent goes when the call returns, so its bitmap comes back free.
    static BitmapRef cachedCopyBitmap(DisplayObject* source, bool replace = true,
                                      const std::string& kind = PLAIN_CONTAINER, double border = 20,
                                      bool smoothing = false, const std::string& snapping = "",
                                      const std::string& adjust = "", bool preScale = true, double width = NaN,
                                      double height = NaN, const ListRef& filters = nullptr);
    // The older copy: an editor clip whose bitmap is named "bitmap"; drawn
    // through the matrix's a and d as they stand (rotation included).
    static platform::Ref<platform::Clip> cacheCopy(DisplayObject* source, bool replace = true, double border = 20,
                                                   bool smoothing = false, const std::string& snapping = "",
                                                   const std::string& adjust = "", bool preApplyAlpha = false);
    static platform::Ref<platform::Clip> cacheCopyAlpha(DisplayObject* source, bool replace = true, double border = 20,
                                                        bool smoothing = false, const std::string& snapping = "",
                                                        const std::string& adjust = "");
    // The bitmap alone, measured by the capture rectangle when given.
    static BitmapRef cacheToBitmap(DisplayObject* source, bool replace = true, double border = 20,
                                   bool smoothing = false, const std::string& snapping = "",
                                   const std::string& adjust = "", const platform::Rectangle* capture = nullptr);
    // The own bounds moved by the visible pixels' offset, with their size (new rectangle).
    static RectRef getLocalVisibleBounds(DisplayObject* object);
    // A new plain container of copies of the source's children (levels deep;
    // text fields become bitmap texts), named and placed as the source, not added anywhere.
    // The text handler is called with (key, field) and returns a bitmap text.
    static ContainerRef rasterizeClipAndContent(DisplayObject* source, int levels = 1, bool replace = true,
                                                const platform::Ref<platform::Function>& textHandler = nullptr,
                                                bool preScale = true, double factor = 1);
    // The bitmap text of a field that rasterizeClipAndContent shows without a
    // text handler. The bitmap text stands above the helpers and its package
    // sets this at start-up; while it is unset, the field is copied as a plain
    // bitmap.
    static std::function<platform::Ref<DisplayObject>(platform::TextField*)> text_replacer;
    // Replaces the leaves of the tree by copies on top of the stage, at their stage positions.
    static void cacheToStage(DisplayObject* object, DisplayContainer* stage, int levels = -1);
    static void cache3d(DisplayObject* object);
    // A new instance of the source's class with its transform, filters,
    // caching flag and opaque background; null when the class cannot be made.
    static platform::Ref<DisplayObject> duplicateDisplayObject(DisplayObject* source, bool add = false);
    // Null, with a log line, for a name the class lookup does not know.
    static const platform::ClassInfo* getClass(const std::string& name);
    static platform::Ref<platform::Object> makeInstance(const std::string& name);

    Clip() = delete;
};

}  // namespace helpers
