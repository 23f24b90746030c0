#pragma once
// The display tree: display objects, containers and clips with frames and
// named members. Drawing, geometry and pointer routing build on these classes.

#include "platform/core/ClassInfo.h"
#include "platform/core/Notifier.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DisplayContainer;
class Stage;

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

    double x() const { return x_; }
    void setX(double v) { x_ = v; }
    double y() const { return y_; }
    void setY(double v) { y_ = v; }
    double scaleX() const { return scaleX_; }
    void setScaleX(double v) { scaleX_ = v; }
    double scaleY() const { return scaleY_; }
    void setScaleY(double v) { scaleY_ = v; }
    // Degrees, clockwise on screen, kept in -180..180.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    double alpha() const { return alpha_; }
    void setAlpha(double v) { alpha_ = v; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // Pointer flags.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool doubleClickEnabled() const { return doubleClickEnabled_; }
    void setDoubleClickEnabled(bool v) { doubleClickEnabled_ = v; }

    // "enterFrame" listeners are found through this broadcast, so objects off
    // the tree hear the per-frame notice too.
    static void broadcastEnterFrame();

    std::string toText() const override;

protected:
    void listenersChanged(std::string_view type, bool hasAny) override;

private:
    friend class DisplayContainer;
    std::string name_;
    DisplayContainer* parent_ = nullptr;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool doubleClickEnabled_ = false;
};

class DisplayContainer : public DisplayObject {
    PLATFORM_CLASS(DisplayContainer, DisplayObject)
public:
    DisplayContainer() = default;
    ~DisplayContainer() override;

    int numChildren() const { return static_cast<int>(children_.size()); }
    // Adds on top; a child of another parent leaves it first.
    DisplayObject* addChild(const Ref<DisplayObject>& child);
    // A child of this same container is taken out first, and the index then
    // counts the list without it. Out-of-range indexes are refused (null).
    DisplayObject* addChildAt(const Ref<DisplayObject>& child, int index);
    // Null when the object is not a child.
    Ref<DisplayObject> removeChild(DisplayObject* child);
    Ref<DisplayObject> removeChildAt(int index);
    void removeChildren();
    DisplayObject* getChildAt(int index) const;
    // The first child of that name.
    DisplayObject* getChildByName(std::string_view name) const;
    int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
    // Moves a child to an index of the list (its length unchanged); false when refused.
    bool setChildIndex(DisplayObject* child, int index);
    bool contains(const DisplayObject* o) const;  // itself or a descendant
    const std::vector<Ref<DisplayObject>>& children() const { return children_; }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }

protected:
    // Tree changes, for stage notices and redraws.
    virtual void childAdded(DisplayObject*) {}
    virtual void childRemoved(DisplayObject*) {}

private:
    std::vector<Ref<DisplayObject>> children_;
    bool mouseChildren_ = true;
    bool buttonMode_ = false;
    bool useHandCursor_ = true;
};

// A container with numbered frames (from 1) and labels, and named member
// slots for children placed by instance name. Dynamic: any key can be set.
class Clip : public DisplayContainer {
    PLATFORM_CLASS(Clip, DisplayContainer)
public:
    Clip() = default;

    struct Label {
        std::string name;
        int frame;
    };

    int currentFrame() const { return current_; }
    int totalFrames() const { return total_; }
    void setTotalFrames(int n);
    const std::vector<Label>& labels() const { return labels_; }
    void addLabel(std::string name, int frame) { labels_.push_back({std::move(name), frame}); }
    // The label at or before the current frame ("" when none).
    std::string currentLabel() const;
    bool playing() const { return playing_; }

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    // A frame number or a label; unknown labels are ignored.
    void gotoAndStop(const Value& frame);
    void gotoAndPlay(const Value& frame);
    void nextFrame();
    void prevFrame();

    // Named members (instance names of children, and any other key).
    bool isDynamic() const override { return true; }
    bool hasDynamic(std::string_view key) const override;
    Value getDynamic(std::string_view key) const override;
    bool setDynamic(std::string_view key, const Value& v) override;

protected:
    // Frame content changes; subclasses that hold per-frame children rebuild here.
    virtual void frameChanged(int /*oldFrame*/) {}
    // Advances a playing clip; called once a frame for clips on the stage.
    void advancePlayhead();

private:
    int resolveFrame(const Value& frame) const;
    void moveTo(int frame);
    int current_ = 1;
    int total_ = 1;
    bool playing_ = false;
    std::vector<Label> labels_;
    std::vector<std::pair<std::string, Value>> members_;
};

}  // namespace platform
