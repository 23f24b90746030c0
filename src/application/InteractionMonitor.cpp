/*
 * Gathers stage notices into flags between frames and settles them once a frame against the
 * entities under the pointer. The stage handlers fill flags_ and the touch lists; onFrame then
 * runs update, which refreshes nearby_ and within_ if the point changed, fills registers_ with the
 * ids each event concerns, sends the monitor-wide events and last calls the functions in
 * callbacks_. Both arrays are indexed by Event, so a registration and a hit meet at the same index
 * and id. Since a callback may destroy the monitor, dispatch checks destroyed_ as it goes.
 */
#include "application/InteractionMonitor.h"

#include "application/global/E.h"
#include "game/entity/Entity.h"
#include "helpers/Listen.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace application {

using game::proximity::Proximity;
using global::E;
using helpers::Listen;
using platform::Function;
using platform::Ref;

PLATFORM_DEFINE_CLASS(InteractionMonitor, "com.trevalon.application")

void InteractionMonitor::bindMembers(platform::ClassBuilder<InteractionMonitor>& b) {
    // Bound through setActive rather than as a plain field, so that a change made by name also
    // forgets the press in hand.
    b.property<&InteractionMonitor::active, &InteractionMonitor::setActive>("active");
    b.field<&InteractionMonitor::scale>("scale");
    b.field<&InteractionMonitor::offset_x>("offset_x");
    b.field<&InteractionMonitor::offset_y>("offset_y");
    b.field<&InteractionMonitor::send_one_item_only>("send_one_item_only");
    b.field<&InteractionMonitor::touch_end_record>("touch_end_record");
    b.property<&InteractionMonitor::default_interaction_x>("default_interaction_x");
    b.property<&InteractionMonitor::default_interaction_y>("default_interaction_y");
    b.property<&InteractionMonitor::is_touching>("is_touching");
    b.property<&InteractionMonitor::name>("name");
    b.method<&InteractionMonitor::updateNearby>("updateNearby");
    b.method<&InteractionMonitor::updateEnter>("updateEnter");
    b.method<&InteractionMonitor::updateLeave>("updateLeave");
}

namespace {

bool holds(const InteractionMonitor::Ids& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The ids of `from` that are not in `other`, in order.
InteractionMonitor::Ids without(const InteractionMonitor::Ids& from, const InteractionMonitor::Ids& other) {
    InteractionMonitor::Ids out;
    for (int32_t id : from)
        if (!holds(other, id)) out.push_back(id);
    return out;
}

}  // namespace

Ref<InteractionMonitor> InteractionMonitor::create(platform::Stage* stage, Scene* scene,
                                                   const Ref<platform::Bag>& props) {
    return tool::MultiEvent::create<InteractionMonitor>(nullptr, props, stage, scene);
}

InteractionMonitor::InteractionMonitor(platform::Stage* stage, Scene* scene) : stage_(stage), scene_(scene) {}

void InteractionMonitor::afterBase() {
    Super::afterBase();
    platform::Stage* stage = stage_.get();
    // Without a stage nothing is attached, so no frame runs by itself and update works only when
    // called directly.
    if (!stage) return;
    // The positions matter: destroy removes the listeners by these same indices, so a new entry or
    // a changed order must be matched there and in the array's size.
    stageListeners_ = {
        Function::bind(this, &InteractionMonitor::onDown),     Function::bind(this, &InteractionMonitor::onUp),
        Function::bind(this, &InteractionMonitor::onFrame),    Function::bind(this, &InteractionMonitor::onTouchBegin),
        Function::bind(this, &InteractionMonitor::onTouchEnd), Function::bind(this, &InteractionMonitor::onTouchMove)};
    Listen::addDown(stage, stageListeners_[0]);
    Listen::addUp(stage, stageListeners_[1]);
    Listen::addCycle(stage, stageListeners_[2]);
    if (platform::Stage::supportsTouchEvents()) {
        Listen::addTouchBegin(stage, stageListeners_[3]);
        Listen::addTouchEnd(stage, stageListeners_[4]);
        Listen::addTouchMove(stage, stageListeners_[5]);
    }
    // The listener helpers make their target button-like; the display tree
    // above the GPU layer still takes its own pointer input.
    stage->setMouseChildren(true);
}

int InteractionMonitor::eventIndex(const std::string& name) {
    // The index found here is used as an Event, so EVENTS and the enum must keep the same order.
    // For example, "event_up" is at position 3, which is Up; moving one without the other would
    // file callbacks under the wrong event.
    for (size_t i = 0; i < EVENTS.size(); ++i)
        if (name == EVENTS[i]) return static_cast<int>(i);
    return -1;
}

// ---- stage input: flags only ----

bool InteractionMonitor::landedOnTree(const platform::Notice* notice) const {
    // A notice without a target counts as the stage's own input, so it is taken.
    platform::Notifier* target = notice ? notice->target() : nullptr;
    return target && target != stage_.get();
}

void InteractionMonitor::onDown(platform::PointerNotice* notice) {
    if (!active_ || landedOnTree(notice)) return;
    // A flag and not a counter: several presses between two updates are handled as one.
    flags_.press = true;
    pointerDown_ = true;
}

void InteractionMonitor::onUp(platform::PointerNotice* notice) {
    if (!active_) return;
    // Cleared before the tree test, so a release over a dialog still ends the held state that
    // isWithin reads.
    pointerDown_ = false;
    platform::logLine("INteractionMonitor - STAGE UP");
    // A release on the display tree ends the press without reaching the
    // entities under it.
    if (landedOnTree(notice)) {
        // The press may still be waiting for its update. If the flag stayed, that update would
        // send a down and remember the entities for a click after the pointer had already been let
        // go.
        flags_.press = false;
        initial_down_items.clear();
        return;
    }
    flags_.release = true;
}

void InteractionMonitor::onTouchBegin(platform::TouchNotice* notice) {
    if (!active_ || !notice || landedOnTree(notice)) return;
    flags_.touchBegin = true;
    touch_points.emplace_back(notice);
    touchDown_ = true;
}

// Ends are taken even while off, so no touch stays listed as down.
void InteractionMonitor::onTouchEnd(platform::TouchNotice* notice) {
    if (!notice) return;
    Touch removed;
    auto it = std::find_if(touch_points.begin(), touch_points.end(),
                           [&](const Touch& t) { return t && t->touchPointID == notice->touchPointID; });
    if (it != touch_points.end()) {
        // Keeps a reference before the erase. The record is thus the notice stored when the touch
        // began, not the one passed in here, and it is null when the id was not listed.
        removed = *it;
        touch_points.erase(it);
    }
    touchDown_ = !touch_points.empty();
    flags_.touchEnd = true;
    touch_end_record = removed;
}

// Only moves of touches this monitor took.
void InteractionMonitor::onTouchMove(platform::TouchNotice* notice) {
    if (!active_ || !notice) return;
    bool ours = std::any_of(touch_points.begin(), touch_points.end(),
                            [&](const Touch& t) { return t && t->touchPointID == notice->touchPointID; });
    if (!ours) return;
    flags_.touchMove = true;
    // Moves pile up until the end of the next update, so one touch can appear here several times
    // in a frame.
    touch_move_points.emplace_back(notice);
}

void InteractionMonitor::onFrame() {
    if (active_) update();
}

void InteractionMonitor::setActive(bool on) {
    // Setting the same value again leaves a press in progress alone. Listed touches are kept
    // across a change; only the pointer's press and release are dropped.
    if (on != active_) forgetPress();
    active_ = on;
}

void InteractionMonitor::forgetPress() {
    initial_down_items.clear();
    flags_.press = false;
    flags_.release = false;
    pointerDown_ = false;
}

// ---- registration ----

void InteractionMonitor::listenTo(game::entity::Entity* entity, const std::string& event, const Fn& fn,
                                  bool noRepeats) {
    if (entity) listenToId(entity->id, event, fn, noRepeats);
}

void InteractionMonitor::listenToId(int32_t id, const std::string& event, const Fn& fn, bool noRepeats) {
    int index = eventIndex(event);
    // Refusing null functions here is what lets callRegistered call each entry without a test.
    if (index < 0 || !fn || destroyed_) return;
    auto& list = callbacks_[static_cast<size_t>(index)][id];
    if (noRepeats &&
        std::any_of(list.begin(), list.end(), [&](const Fn& f) { return Function::same(f.get(), fn.get()); }))
        return;
    list.push_back(fn);
}

void InteractionMonitor::removeAll(game::entity::Entity* entity) {
    if (!entity) return;
    // Erases by the entity's current id, so call this while it still has the id it was registered
    // under. An id left in a register then finds no functions and is skipped.
    for (auto& map : callbacks_) map.erase(entity->id);
}

// ---- the frame ----

const InteractionMonitor::Ids& InteractionMonitor::update(double x, double y) {
    // Each coordinate falls back on its own. A point given by the caller is used as it is, while
    // the default has the offset and scale already applied, so callers must pass scaled
    // coordinates.
    double px = std::isnan(x) ? default_interaction_x() : x;
    double py = std::isnan(y) ? default_interaction_y() : y;
    bool moved = false;
    // An entity that slides under a resting pointer changes nothing here: within_ stays as it was
    // at the last move, and presses and releases go by that list.
    if ((px != lastX_ || py != lastY_) && scene_) {
        moved = true;
        // Stored before updateNearby, which reads the point from these two fields.
        lastX_ = px;
        lastY_ = py;
        updateNearby();
        previousWithin_ = std::move(within_);
        within_ = getItemsWithinFromNear(nearby_, px, py);
        if (!within_.empty()) {
            std::string line = "InteractionMonitor - WITHIN: ";
            for (size_t i = 0; i < within_.size(); ++i) line += (i ? "," : "") + std::to_string(within_[i]);
            for (size_t i = 0; i < within_.size(); ++i) platform::logLine(line);
        }
    }

    // Taken before anything is dispatched, so no input goes out twice, also
    // when a callback fails.
    Flags taken = flags_;
    flags_ = Flags{};

    if (active_) {
        if (taken.press) {
            // Press is handled before release so that both arriving in one frame still make a
            // click: the press fills initial_down_items and the release below compares against it.
            setRegister(Down, within_);
            initial_down_items = within_;
        } else {
            clearRegister(Down);
        }
        if (taken.release) {
            setRegister(Up, within_);
            // A click goes to the ids under both press and release. With a press over 7 and 9 and
            // a release over 4 and 7, up goes to 4 and 7 but click only to 7.
            Ids clicks;
            for (int32_t id : within_)
                for (int32_t pressed : initial_down_items)
                    if (pressed == id) clicks.push_back(id);
            setRegister(Click, clicks);
            // A release uses up the press it answers.
            initial_down_items.clear();
        } else {
            clearRegister(Up);
            clearRegister(Click);
        }
    }

    // Enter and leave only in the update where the pointer moved.
    if (E::is_pc() && moved) {
        updateEnter();
        updateLeave();
    } else {
        // previousWithin_ is not refreshed in a frame without movement, and a filled register is
        // dispatched again in every update. Without this clearing, a single enter would repeat for
        // as long as the pointer rests.
        clearRegister(Enter);
        clearRegister(Leave);
    }

    // Clears the frame's touch data in a destructor, so listeners can read it during dispatch and
    // it is still dropped when one of them throws.
    struct EndOfFrame {
        InteractionMonitor* m;
        ~EndOfFrame() {
            m->touch_move_points.clear();
            m->touch_end_record = nullptr;
        }
    } endOfFrame{this};

    if (active_) {
        // The monitor-wide events go out before the per-entity calls, with the registers already
        // filled, so a listener can ask triggered which ids are concerned.
        if (taken.press) send(EVENT_DOWN);
        if (taken.release && !destroyed_) send(EVENT_UP);
        if (taken.release && !destroyed_) send(EVENT_CLICK);
        if (taken.touchBegin && !destroyed_) send(EVENT_TOUCH_DOWN);
        if (taken.touchMove && !destroyed_) send(EVENT_TOUCH_MOVE);
        if (taken.touchEnd && !destroyed_) send(EVENT_TOUCH_UP);
        for (size_t e = 0; e < Count; ++e) callRegistered(static_cast<Event>(e));
    }
    return within_;
}

void InteractionMonitor::setRegister(Event event, const Ids& ids) { registers_[event] = ids; }

void InteractionMonitor::clearRegister(Event event) {
    if (!registers_[event].empty()) registers_[event] = Ids();
}

void InteractionMonitor::callRegistered(Event event) {
    if (registers_[event].empty()) return;
    // Callbacks may register, remove, switch the monitor off or destroy it.
    const Ids ids = registers_[event];
    // The list is not empty at this point, so taking one item is valid. It is the first in the
    // order the grid returned.
    size_t n = send_one_item_only ? 1 : ids.size();
    for (size_t i = 0; i < n; ++i) {
        auto found = callbacks_[event].find(ids[i]);
        if (found == callbacks_[event].end()) continue;
        // Copied because a callback may add to or erase this very list. A function removed during
        // the loop still runs this round for the current id, while later ids are looked up afresh
        // and see the change.
        const std::vector<Fn> fns = found->second;
        for (const Fn& fn : fns) {
            // Tested before each function, so once a callback switches the monitor off or destroys
            // it, the remaining ones are not called.
            if (destroyed_ || !active_) return;
            fn->call({platform::Value(ids[i])});
        }
    }
}

const InteractionMonitor::Ids* InteractionMonitor::triggered(const std::string& event) const {
    int index = eventIndex(event);
    // Points into the live registers, whose contents change with the next update; copy the ids to
    // keep them. An empty list means a known event that concerns no entity.
    return index < 0 ? nullptr : &registers_[static_cast<size_t>(index)];
}

void InteractionMonitor::updateNearby() {
    previousNearby_ = std::move(nearby_);
    Proximity* grid = proximity();
    nearby_ = grid ? grid->getEntitiesNearPosition(lastX_, lastY_) : Ids();
}

void InteractionMonitor::updateEnter() { setRegister(Enter, enter_dynamic()); }
void InteractionMonitor::updateLeave() { setRegister(Leave, leave_dynamic()); }
// With 2 and 5 under the pointer before the move and 5 and 8 after it, enter gives 8, leave gives
// 2, and 5 is in neither.
InteractionMonitor::Ids InteractionMonitor::enter_dynamic() const { return without(within_, previousWithin_); }
InteractionMonitor::Ids InteractionMonitor::leave_dynamic() const { return without(previousWithin_, within_); }

// ---- lookups ----

InteractionMonitor::Ids InteractionMonitor::getItemsNearStagePoint(double x, double y) const {
    Proximity* grid = proximity();
    if (!grid) return {};
    return grid->getEntitiesNearPosition(std::isnan(x) ? lastX_ : x, std::isnan(y) ? lastY_ : y);
}

InteractionMonitor::Ids InteractionMonitor::getItemsWithinFromNear(const Ids& ids, double x, double y) const {
    Proximity* grid = proximity();
    if (!grid) return {};
    double px = std::isnan(x) ? lastX_ : x, py = std::isnan(y) ? lastY_ : y;
    Ids out;
    for (int32_t id : ids) {
        // The grid only narrows the candidates; the rectangle decides. Ids without a rectangle are
        // left out, and the order of the input is kept.
        auto it = grid->rects.find(id);
        if (it != grid->rects.end() && it->second && it->second->contains(px, py)) out.push_back(id);
    }
    return out;
}

InteractionMonitor::Ids InteractionMonitor::items_near_mouse_dynamic() const {
    platform::Stage* stage = stage_.get();
    return stage ? getItemsNearStagePoint(stage->pointerX(), stage->pointerY()) : Ids();
}

InteractionMonitor::Ids InteractionMonitor::items_at_mouse_dynamic() const {
    platform::Stage* stage = stage_.get();
    if (!stage) return {};
    return getItemsWithinFromNear(items_near_mouse_dynamic(), stage->pointerX(), stage->pointerY());
}

double InteractionMonitor::default_interaction_x() const {
    platform::Stage* stage = stage_.get();
    // The offset is taken off before scaling: a pointer at 300 with offset 100 and scale 2 gives
    // 400.
    return ((stage ? stage->pointerX() : 0) - offset_x) * scale;
}

double InteractionMonitor::default_interaction_y() const {
    platform::Stage* stage = stage_.get();
    return ((stage ? stage->pointerY() : 0) - offset_y) * scale;
}

bool InteractionMonitor::isWithin(const platform::Rectangle& rect) const {
    platform::Stage* stage = stage_.get();
    // Compares raw stage coordinates, without offset or scale. pointerDown_ follows the notices
    // directly, so the answer can change between two updates.
    if (pointerDown_ && stage && rect.contains(stage->pointerX(), stage->pointerY())) return true;
    if (!touchDown_) return false;
    return std::any_of(touch_points.begin(), touch_points.end(),
                       [&](const Touch& t) { return t && rect.contains(t->stageX, t->stageY); });
}

Proximity* InteractionMonitor::proximity() const { return scene_ ? scene_->proximity.get() : nullptr; }

std::string InteractionMonitor::name() const {
    // A scene that is not a platform object, or no scene at all, gives an empty name.
    auto* object = dynamic_cast<const platform::Object*>(scene_);
    return object ? platform::toText(platform::getMember(*object, "name")) : std::string();
}

// ---- teardown ----

void InteractionMonitor::destroy() {
    if (destroyed_) return;
    // Set before anything is released, so a dispatch in progress stops at its next check and a
    // repeated call returns at once.
    destroyed_ = true;
    if (platform::Stage* stage = stage_.get()) {
        Listen::removeListener(stage, "mouseDown", stageListeners_[0]);
        Listen::removeListener(stage, "mouseUp", stageListeners_[1]);
        Listen::killCycle(stage, stageListeners_[2]);
        Listen::removeListener(stage, "touchBegin", stageListeners_[3]);
        Listen::removeListener(stage, "touchEnd", stageListeners_[4]);
        Listen::removeListener(stage, "touchMove", stageListeners_[5]);
    }
    stageListeners_ = {};
    stage_ = platform::Weak<platform::Stage>();
    scene_ = nullptr;
    // Swapping with a temporary also gives the storage back, which clear need not do. A running
    // callRegistered is not disturbed, as it works on its own copies.
    for (auto& r : registers_) Ids().swap(r);
    for (auto& m : callbacks_) m.clear();
    Ids().swap(nearby_);
    Ids().swap(previousNearby_);
    Ids().swap(within_);
    Ids().swap(previousWithin_);
    touch_points.clear();
    touch_move_points.clear();
    initial_down_items.clear();
    Super::destroy();
}

}  // namespace application
