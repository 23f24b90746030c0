#pragma once
// The display object: the base of every node of the display tree (containers,
// sprites, clips, shapes, bitmaps and text fields each have a file of their
// own), with its transform, visibility, notices and change counters. Drawing,
// geometry and pointer routing build on it.
//
// Transform: each object keeps its 2-D matrix and, beside it, the scale and
// rotation it was given, so that negative scales and rotations read back as
// set. Writing x, y, scaleX, scaleY or rotation rebuilds the matrix (any skew
// of a matrix set earlier is dropped); writing the matrix sets x and y to its
// translation and scale and rotation to its decomposition.
//
// Notices: dispatchEvent on a display object runs the capture phase (root to
// parent), the target, and when the notice bubbles the bubbling phase (parent
// to root), over the path as it stood when delivery began.
//
// Redraws: every change that can alter a picture (members, drawing surfaces,
// tree, pixel buffers) advances one change counter, which the stage compares
// to decide whether a frame needs drawing again. Each object also keeps when
// its own placement and when its subtree's content last changed, so that the
// stage's layers are drawn again only where their pixels changed.

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/display/Affine.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DisplayContainer;
class Stage;
class Graphics;
class BitmapFilter;
class Transform;
struct RenderContext;

class DisplayObject : public Notifier {
    PLATFORM_CLASS(DisplayObject, Notifier)
public:
    DisplayObject();
    ~DisplayObject() override;

    const std::string& name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    DisplayContainer* parent() const { return parent_; }
    // The stage when this object is on the display tree, else null.
    Stage* stage() const;
    // The top of this object's tree (itself when it has no parent).
    DisplayObject* root() const;

    double x() const { return m_.tx; }
    void setX(double v);
    double y() const { return m_.ty; }
    void setY(double v);
    double scaleX() const { return scaleX_; }
    void setScaleX(double v);
    double scaleY() const { return scaleY_; }
    void setScaleY(double v);
    // Degrees, clockwise on screen, kept in -180..180.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    // The colour transform's alpha multiplier.
    double alpha() const { return colour_->alphaMultiplier; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v);

    // Width and height in the parent's space, strokes included. Writing one
    // changes the scale along the object's own axis so that the own bounds
    // box, rotated, has that size (what it reads back as for one shape); an
    // object with no content, or rotated a quarter turn, ignores the write.
    double width() const;
    void setWidth(double w);
    double height() const;
    void setHeight(double h);

    // The 2-D matrix, own space to parent space.
    Ref<Matrix> matrix() const;
    void setMatrix(const Ref<Matrix>& m);
    const Affine& localAffine() const { return m_; }
    void setLocalAffine(const Affine& m);
    Ref<Transform> transform() const;
    // Own space to the space of the tree's root (the stage when on it).
    Affine concatenatedAffine() const;

    // A copy; setting replaces the whole transform (alpha multiplier included),
    // null resets it.
    Ref<ColorTransform> colorTransform() const;
    void setColorTransform(const Ref<ColorTransform>& ct);
    const ColorTransform& colorTransformRef() const { return *colour_; }

    // The filter list. Reads give a new list of copies, writes copy the
    // filters in: changing a filter read out changes nothing until written back.
    Ref<Array> filters() const;
    void setFilters(const Ref<Array>& list);
    const std::vector<Ref<BitmapFilter>>& filterList() const { return filters_; }
    void setFilterList(std::vector<Ref<BitmapFilter>> list);

    // "normal", "layer", "add", "multiply", "screen", "lighten", "darken",
    // "difference", "overlay", "hardlight", "erase", "alpha"; unknown names read "normal".
    const std::string& blendMode() const { return blendMode_; }
    void setBlendMode(const std::string& mode);

    // A mask object: only its drawn pixels show this object; the mask itself
    // is not drawn on its own. Null removes it.
    DisplayObject* mask() const { return mask_.get(); }
    void setMask(const Ref<DisplayObject>& m);
    bool isMask() const { return maskedBy_ > 0; }

    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    // A cached object on the stage is drawn in a layer of its own where it can be.
    void setCacheAsBitmap(bool v);
    // Null or an RGB colour drawn behind the object's bounds.
    Value opaqueBackground() const;
    void setOpaqueBackground(const Value& v);
    const std::optional<uint32_t>& opaqueBackgroundColour() const { return opaqueBackground_; }

    // Nine-slice grid in own coordinates for the object's own drawing surface.
    // Refused (false, the grid unchanged) unless finite with width and height
    // above 0; null clears it.
    Ref<Rectangle> scale9Grid() const;
    bool setScale9Grid(const Ref<Rectangle>& grid);
    const std::optional<Box>& scale9Box() const { return scale9_; }

    // A window onto the object: only the rectangle (in own coordinates) shows,
    // with its top-left corner at the object's origin. Null removes it.
    Ref<Rectangle> scrollRect() const;
    void setScrollRect(const Ref<Rectangle>& r);
    const std::optional<Box>& scrollBox() const { return scroll_; }
    bool insideScroll(double localX, double localY) const;
    // Own space to the parent's: the scroll window's shift, then the matrix.
    Affine toParent() const;

    // Pointer flags.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool doubleClickEnabled() const { return doubleClickEnabled_; }
    void setDoubleClickEnabled(bool v) { doubleClickEnabled_ = v; }
    // The keyboard focus order (Stage::moveFocus). tabEnabled is the kind's
    // default (input text fields and buttons take part) until set; tabIndex
    // -1 leaves the position to the tree order.
    bool tabEnabled() const { return tabEnabled_.value_or(tabEnabledByDefault()); }
    void setTabEnabled(bool v) { tabEnabled_ = v; }
    int tabIndex() const { return tabIndex_; }
    void setTabIndex(int v) { tabIndex_ = v < -1 ? -1 : v; }
    // The pointer's position in this object's own space (0, 0 off the stage).
    double mouseX() const;
    double mouseY() const;

    // Geometry. Null target space: the object's own space.
    Ref<Rectangle> getBounds(DisplayObject* targetSpace) const;
    Ref<Rectangle> getRect(DisplayObject* targetSpace) const;
    Box boundsIn(const Affine& toTarget, bool withStrokes) const;
    // Own space to that object's space (either may be in another tree:
    // both go through their roots' spaces).
    Affine affineTo(const DisplayObject* targetSpace) const;
    Ref<Point> localToGlobal(const Ref<Point>& p) const;
    Ref<Point> globalToLocal(const Ref<Point>& p) const;
    // Stage coordinates. Without shapeFlag: inside the bounds on the stage;
    // with it: on a drawn fill, stroke or pixel of this object or a descendant.
    bool hitTestPoint(double x, double y, bool shapeFlag = false) const;
    bool hitTestObject(DisplayObject* other) const;
    // Whether a point in own space is on drawn content of this object or a descendant.
    bool hitTestLocal(double localX, double localY) const;

    // Own content (not children): extents in own space, and drawing. Drawn
    // kinds override both; text fields do so from outside this folder.
    virtual Box contentBounds(bool withStrokes) const;
    virtual void renderSelf(RenderContext&) {}
    // Whether a point in own space lies on drawn content (shapeFlag) or within
    // the content bounds; children are not asked here.
    virtual bool hitSelf(double localX, double localY, bool shapeFlag) const;

    // Whether the object can be the target of pointer notices itself (shapes
    // and bitmaps pass theirs to their container).
    virtual bool interactive() const { return true; }
    virtual bool tabEnabledByDefault() const { return false; }

    // The objects drawn, measured and hit tested as this object's children,
    // bottom first (a container's children; a button's current state).
    virtual int drawnChildCount() const { return 0; }
    virtual DisplayObject* drawnChild(int) const { return nullptr; }

    bool dispatchEvent(const Ref<Notice>& notice) override;
    bool willTrigger(std::string_view type) const override;

    // "enterFrame" listeners are found through this broadcast, so objects off
    // the tree hear the per-frame notice too.
    static void broadcastEnterFrame();

    // Marks the picture as changed where no object can say what changed (the
    // stage redraws every layer); classes drawn from outside call it when
    // their content changes and they know no object.
    static void invalidate();
    static uint64_t changeCount();
    // The change count at the last untracked change (invalidate).
    static uint64_t untrackedChange();

    // Change state, as change counts: the last change of this object's own
    // placement (matrix, alpha, colour transform, visibility), and the last
    // change of the picture of its subtree apart from its own placement
    // (content, effects, children and their placements).
    uint64_t placementSerial() const { return placementSerial_; }
    uint64_t contentSerial() const { return contentSerial_; }
    // The last change of or below a cached object below (cacheAsBitmap),
    // which does not count as a content change here.
    uint64_t apartSerial() const { return apartSerial_; }
    // The object's own content changed: its subtree's picture, and so each
    // ancestor's, is to be drawn again.
    void contentChanged();
    // Only its placement changed: it may be moved on the GPU, while its
    // ancestors' pictures change.
    void placementChanged();

    std::string toText() const override;

protected:
    void listenersChanged(std::string_view type, bool hasAny) override;

private:
    friend class DisplayContainer;
    void rebuildMatrix();
    std::string name_;
    DisplayContainer* parent_ = nullptr;
    Affine m_;
    double scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool doubleClickEnabled_ = false;
    std::optional<bool> tabEnabled_;
    int tabIndex_ = -1;
    bool cacheAsBitmap_ = false;
    bool leaving_ = false;
    int maskedBy_ = 0;
    uint64_t placementSerial_ = 0;
    uint64_t contentSerial_ = 0;
    uint64_t apartSerial_ = 0;
    Ref<ColorTransform> colour_;
    std::vector<Ref<BitmapFilter>> filters_;
    std::string blendMode_ = "normal";
    Ref<DisplayObject> mask_;
    std::optional<uint32_t> opaqueBackground_;
    std::optional<Box> scale9_;
    std::optional<Box> scroll_;
};

}  // namespace platform
