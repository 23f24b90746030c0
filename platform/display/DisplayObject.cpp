#include "platform/display/DisplayObject.h"

#include "platform/core/Convert.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
std::vector<Weak<DisplayObject>>& frameListeners() {
    static std::vector<Weak<DisplayObject>> list;
    return list;
}
}  // namespace

PLATFORM_DEFINE_CLASS_NAMED(DisplayObject, "platform.display", "DisplayObject",
    b.property<&DisplayObject::name, &DisplayObject::setName>("name");
    b.property<&DisplayObject::parent>("parent");
    b.property<&DisplayObject::x, &DisplayObject::setX>("x");
    b.property<&DisplayObject::y, &DisplayObject::setY>("y");
    b.property<&DisplayObject::scaleX, &DisplayObject::setScaleX>("scaleX");
    b.property<&DisplayObject::scaleY, &DisplayObject::setScaleY>("scaleY");
    b.property<&DisplayObject::rotation, &DisplayObject::setRotation>("rotation");
    b.property<&DisplayObject::alpha, &DisplayObject::setAlpha>("alpha");
    b.property<&DisplayObject::visible, &DisplayObject::setVisible>("visible");
    b.property<&DisplayObject::mouseEnabled, &DisplayObject::setMouseEnabled>("mouseEnabled");
    b.property<&DisplayObject::doubleClickEnabled, &DisplayObject::setDoubleClickEnabled>("doubleClickEnabled");
)

namespace {
int instanceCounter = 1;
}

DisplayObject::DisplayObject() : name_("instance" + std::to_string(instanceCounter++)) {}

DisplayObject::~DisplayObject() = default;

Stage* DisplayObject::stage() const {
    Stage* s = Stage::current();
    return s && root() == s ? s : nullptr;
}

DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

void DisplayObject::setRotation(double degrees) {
    if (!std::isfinite(degrees)) {
        rotation_ = degrees;
        return;
    }
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    else if (r < -180) r += 360;
    rotation_ = r;
}

void DisplayObject::listenersChanged(std::string_view type, bool hasAny) {
    if (type != "enterFrame") return;
    auto& list = frameListeners();
    if (hasAny) {
        list.push_back(Weak<DisplayObject>(this));
    } else {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const Weak<DisplayObject>& w) { return w.get() == this || w.expired(); }),
                   list.end());
    }
}

void DisplayObject::broadcastEnterFrame() {
    auto snapshot = frameListeners();
    for (auto& w : snapshot) {
        if (Ref<DisplayObject> o = w.lock()) {
            auto n = make<Notice>("enterFrame");
            n->beginDelivery(o.get());
            o->deliverHere(*n, false);
        }
    }
    auto& list = frameListeners();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Weak<DisplayObject>& w) { return w.expired(); }),
               list.end());
}

std::string DisplayObject::toText() const { return "[object " + classInfo().name + "]"; }

// ---------------------------------------------------------------------------

PLATFORM_DEFINE_CLASS_NAMED(DisplayContainer, "platform.display", "DisplayContainer",
    b.property<&DisplayContainer::numChildren>("numChildren");
    b.property<&DisplayContainer::mouseChildren, &DisplayContainer::setMouseChildren>("mouseChildren");
    b.property<&DisplayContainer::buttonMode, &DisplayContainer::setButtonMode>("buttonMode");
    b.property<&DisplayContainer::useHandCursor, &DisplayContainer::setUseHandCursor>("useHandCursor");
)

DisplayContainer::~DisplayContainer() {
    for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObject* DisplayContainer::addChild(const Ref<DisplayObject>& child) {
    if (!child || child.get() == this) return nullptr;
    if (child->parent_ == this) return addChildAt(child, numChildren() - 1);
    return addChildAt(child, numChildren());
}

DisplayObject* DisplayContainer::addChildAt(const Ref<DisplayObject>& child, int index) {
    if (!child || child.get() == this) return nullptr;
    // A container cannot hold one of its own ancestors.
    if (auto* asContainer = dynamic_cast<DisplayContainer*>(child.get()); asContainer && asContainer->contains(this))
        return nullptr;
    Ref<DisplayObject> keep = child;
    if (child->parent_ == this) {
        int from = getChildIndex(child.get());
        if (index < 0 || index > numChildren() - 1) return nullptr;
        children_.erase(children_.begin() + from);
        children_.insert(children_.begin() + index, keep);
        return child.get();
    }
    if (index < 0 || index > numChildren()) return nullptr;
    if (child->parent_) child->parent_->removeChild(child.get());
    children_.insert(children_.begin() + index, keep);
    child->parent_ = this;
    childAdded(child.get());
    return child.get();
}

Ref<DisplayObject> DisplayContainer::removeChild(DisplayObject* child) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i);
}

Ref<DisplayObject> DisplayContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    Ref<DisplayObject> c = children_[static_cast<size_t>(index)];
    children_.erase(children_.begin() + index);
    c->parent_ = nullptr;
    childRemoved(c.get());
    return c;
}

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
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, keep);
    return true;
}

bool DisplayContainer::contains(const DisplayObject* o) const {
    for (const DisplayObject* p = o; p; p = p->parent()) {
        if (p == this) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------

PLATFORM_DEFINE_CLASS_NAMED(Clip, "platform.display", "Clip",
    b.property<&Clip::currentFrame>("currentFrame");
    b.property<&Clip::totalFrames>("totalFrames");
    b.property<&Clip::currentLabel>("currentLabel");
    b.method<&Clip::play>("play");
    b.method<&Clip::stop>("stop");
    b.method<&Clip::gotoAndStop>("gotoAndStop");
    b.method<&Clip::gotoAndPlay>("gotoAndPlay");
)

void Clip::setTotalFrames(int n) {
    total_ = std::max(1, n);
    if (current_ > total_) moveTo(total_);
}

std::string Clip::currentLabel() const {
    std::string best;
    int bestFrame = 0;
    for (auto& l : labels_)
        if (l.frame <= current_ && l.frame >= bestFrame) {
            best = l.name;
            bestFrame = l.frame;
        }
    return best;
}

int Clip::resolveFrame(const Value& frame) const {
    if (frame.isString()) {
        for (auto& l : labels_)
            if (l.name == frame.asString()) return l.frame;
        double n = textToNumber(frame.asString());
        if (std::isnan(n)) return 0;
        return std::clamp(toInt32(n), 1, total_);
    }
    return std::clamp(toInt32(frame), 1, total_);
}

void Clip::moveTo(int frame) {
    if (frame == current_) return;
    int old = current_;
    current_ = frame;
    frameChanged(old);
}

void Clip::gotoAndStop(const Value& frame) {
    int f = resolveFrame(frame);
    playing_ = false;
    if (f > 0) moveTo(f);
}

void Clip::gotoAndPlay(const Value& frame) {
    int f = resolveFrame(frame);
    playing_ = true;
    if (f > 0) moveTo(f);
}

void Clip::nextFrame() {
    playing_ = false;
    if (current_ < total_) moveTo(current_ + 1);
}

void Clip::prevFrame() {
    playing_ = false;
    if (current_ > 1) moveTo(current_ - 1);
}

void Clip::advancePlayhead() {
    if (!playing_ || total_ <= 1) return;
    moveTo(current_ < total_ ? current_ + 1 : 1);
}

bool Clip::hasDynamic(std::string_view key) const {
    for (auto& m : members_)
        if (m.first == key) return true;
    return false;
}

Value Clip::getDynamic(std::string_view key) const {
    for (auto& m : members_)
        if (m.first == key) return m.second;
    return Value();
}

bool Clip::setDynamic(std::string_view key, const Value& v) {
    for (auto& m : members_)
        if (m.first == key) {
            m.second = v;
            return true;
        }
    members_.emplace_back(std::string(key), v);
    return true;
}

}  // namespace platform
