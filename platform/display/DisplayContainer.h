#pragma once
// A display object with children, drawn bottom first, and the tree changes
// with their "added" and "removed" notices.

#include "platform/display/DisplayObject.h"

#include <string_view>
#include <vector>

namespace platform {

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
    // False takes the children out of the keyboard focus order.
    bool tabChildren() const { return tabChildren_; }
    void setTabChildren(bool v) { tabChildren_ = v; }
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }

    int drawnChildCount() const override { return numChildren(); }
    DisplayObject* drawnChild(int i) const override { return children_[static_cast<size_t>(i)].get(); }

protected:
    // Tree changes: childAdded after the "added" notices; childRemoved after
    // the "removed" notices, while the child is still in the list.
    virtual void childAdded(DisplayObject*) {}
    virtual void childRemoved(DisplayObject*) {}

private:
    static void sendToSubtree(DisplayObject* top, const char* type);
    std::vector<Ref<DisplayObject>> children_;
    bool mouseChildren_ = true;
    bool tabChildren_ = true;
    bool buttonMode_ = false;
    bool useHandCursor_ = true;
};

}  // namespace platform
