/*
 * Keeps the ordered child list and each child's parent pointer in step, and sends notices as the
 * tree changes. Additions go through addChildAt and removals through removeChildAt; moves within
 * the same list send no notices. Listeners run in the middle of these calls and may change the
 * tree, so the code holds references, walks copies and looks positions up again after each
 * dispatch.
 */
#include "platform/display/DisplayContainer.h"

#include "platform/display/Stage.h"

#include <algorithm>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(DisplayContainer, "platform.display", "DisplayContainer")

void DisplayContainer::bindMembers(ClassBuilder<DisplayContainer>& b) {
    b.property<&DisplayContainer::numChildren>("numChildren");
    b.property<&DisplayContainer::mouseChildren, &DisplayContainer::setMouseChildren>("mouseChildren");
    b.property<&DisplayContainer::tabChildren, &DisplayContainer::setTabChildren>("tabChildren");
    b.property<&DisplayContainer::buttonMode, &DisplayContainer::setButtonMode>("buttonMode");
    b.property<&DisplayContainer::useHandCursor, &DisplayContainer::setUseHandCursor>("useHandCursor");
    b.method<&DisplayContainer::addChild>("addChild");
    b.method<&DisplayContainer::addChildAt>("addChildAt");
    b.method<&DisplayContainer::removeChild>("removeChild");
    b.method<&DisplayContainer::removeChildAt>("removeChildAt");
    b.method<&DisplayContainer::removeChildren>("removeChildren");
    b.method<&DisplayContainer::getChildAt>("getChildAt");
    b.method<&DisplayContainer::getChildIndex>("getChildIndex");
    b.method<&DisplayContainer::setChildIndex>("setChildIndex");
    b.method<&DisplayContainer::contains>("contains");
}

DisplayContainer::~DisplayContainer() {
    // Children may outlive the container through other references, so their raw parent pointers
    // are cleared. No notices are sent here.
    for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObject* DisplayContainer::addChild(const Ref<DisplayObject>& child) {
    if (!child || child.get() == this) return nullptr;
    // An existing child moves to the top; the length stays the same, so the last valid index is
    // one less than for a new child.
    if (child->parent_ == this) return addChildAt(child, numChildren() - 1);
    return addChildAt(child, numChildren());
}

DisplayObject* DisplayContainer::addChildAt(const Ref<DisplayObject>& child, int index) {
    if (!child || child.get() == this) return nullptr;
    // A container cannot hold one of its own ancestors.
    if (auto* asContainer = dynamic_cast<DisplayContainer*>(child.get()); asContainer && asContainer->contains(this))
        return nullptr;
    // Keeps the child alive while it is in no list, between leaving its old place and being
    // inserted.
    Ref<DisplayObject> keep = child;
    if (child->parent_ == this) {
        int from = getChildIndex(child.get());
        if (index < 0 || index > numChildren() - 1) return nullptr;
        children_.erase(children_.begin() + from);
        // With A, B, C, moving A to index 2 leaves B, C and then gives B, C, A.
        children_.insert(children_.begin() + index, keep);
        contentChanged();
        return child.get();
    }
    // Checked before the child leaves its old parent, so a refused call changes nothing.
    if (index < 0 || index > numChildren()) return nullptr;
    if (child->parent_) child->parent_->removeChild(child.get());
    // A listener of the removal may have changed this list.
    if (index > numChildren()) index = numChildren();
    children_.insert(children_.begin() + index, keep);
    // List and parent are both set before "added" goes out, so listeners see the finished tree.
    child->parent_ = this;
    contentChanged();
    child->dispatchEvent(make<Notice>("added", true));
    // A listener of "added" may have taken the child out again, in which case the stage notice is
    // skipped.
    if (stage() && child->parent_ == this) sendToSubtree(child.get(), "addedToStage");
    childAdded(child.get());
    return child.get();
}

void DisplayContainer::sendToSubtree(DisplayObject* top, const char* type) {
    Ref<DisplayObject> keep(top);
    top->dispatchEvent(make<Notice>(type));
    if (auto* c = dynamic_cast<DisplayContainer*>(top)) {
        // A copy, since listeners may add or remove children during the walk. The parent hears the
        // notice before its descendants.
        auto list = c->children_;
        for (auto& k : list) sendToSubtree(k.get(), type);
    }
}

Ref<DisplayObject> DisplayContainer::removeChild(DisplayObject* child) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i);
}

Ref<DisplayObject> DisplayContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This reference outlives the erase below and is handed to the caller, so a removed child is
    // not destroyed here.
    Ref<DisplayObject> c = children_[static_cast<size_t>(index)];
    // The notices go out while the child is still in place; a listener that
    // removes the same child again takes it out without notices.
    if (!c->leaving_) {
        c->leaving_ = true;
        c->dispatchEvent(make<Notice>("removed", true));
        if (stage()) sendToSubtree(c.get(), "removedFromStage");
        c->leaving_ = false;
        childRemoved(c.get());
    }
    // Listeners may have shifted the list, so the index passed in can be stale. If the child is
    // gone, the nested removal has already cleared its parent.
    int now = getChildIndex(c.get());
    if (now < 0) return c;
    children_.erase(children_.begin() + now);
    c->parent_ = nullptr;
    contentChanged();
    return c;
}

// Takes the top child each time and reads the count afresh, because listeners may remove others
// meanwhile.
void DisplayContainer::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

DisplayObject* DisplayContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

DisplayObject* DisplayContainer::getChildByName(std::string_view name) const {
    for (auto& c : children_)
        if (c->name() == name) return c.get();
    return nullptr;
}

int DisplayContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

bool DisplayContainer::setChildIndex(DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0 || index < 0 || index >= numChildren()) return false;
    Ref<DisplayObject> keep(child);
    // The index counts the list after this erase: with A, B, C, moving C to 0 gives C, A, B.
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, keep);
    contentChanged();
    return true;
}

// Climbs from the object to the root, so the cost is its depth, not the size of this subtree. Null
// gives false.
bool DisplayContainer::contains(const DisplayObject* o) const {
    for (const DisplayObject* p = o; p; p = p->parent()) {
        if (p == this) return true;
    }
    return false;
}

}  // namespace platform
