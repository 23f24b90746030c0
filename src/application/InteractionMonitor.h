#pragma once
// Turns the stage's pointer and touch input into calls of functions
// registered per entity id. Scene entities are drawn through the GPU and are
// not display objects, so they cannot take pointer notices themselves: once a
// frame the monitor takes the pointer position, finds the entities under it
// through the scene's proximity grid as the latest render left it, and calls
// what was registered for a press (down), a release (up), a click and, on a
// desktop, the pointer coming onto or leaving an entity (enter, leave).
//
// The stage's notices only set flags; all hit tests and calls happen in
// update, once a frame, and the hit lists are worked out again only when the
// pointer has moved. Callbacks run in a fixed order: enter, leave, down, up,
// click.
//
// What this monitor takes:
// - input that lands on an object of the display tree (a dialog, the block
//   under a dialog, any widget drawn over the GPU layer) is not for the
//   entities under it, so a press or a touch there is not taken;
// - a click needs a press and a release both taken by this monitor: the
//   remembered press is forgotten at every release and whenever `active`
//   changes, so a release after a screen closed on its press clicks nothing;
// - enter and leave go out once, in the update where the pointer moved onto
//   or off an entity.

#include "game/display/ITexturedLayout.h"
#include "tool/MultiEvent.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchNotice.h"
#include "platform/geom/Rectangle.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace game::entity {
class Entity;
}

namespace application {

class InteractionMonitor : public tool::MultiEvent {
    PLATFORM_CLASS(InteractionMonitor, tool::MultiEvent)
public:
    static constexpr const char* EVENT_ENTER = "event_enter";
    static constexpr const char* EVENT_LEAVE = "event_leave";
    static constexpr const char* EVENT_DOWN = "event_down";
    static constexpr const char* EVENT_UP = "event_up";
    static constexpr const char* EVENT_CLICK = "event_click";
    static constexpr const char* EVENT_TOUCH_DOWN = "event_touch_down";
    static constexpr const char* EVENT_TOUCH_UP = "event_touch_up";
    static constexpr const char* EVENT_TOUCH_MOVE = "event_touch_move";
    // Every event, in the order callbacks are dispatched.
    static constexpr std::array<const char*, 8> EVENTS = {EVENT_ENTER,    EVENT_LEAVE,     EVENT_DOWN,
                                                          EVENT_UP,       EVENT_CLICK,     EVENT_TOUCH_DOWN,
                                                          EVENT_TOUCH_UP, EVENT_TOUCH_MOVE};

    using Fn = platform::Ref<platform::Function>;
    using Ids = std::vector<int32_t>;
    using Touch = platform::Ref<platform::TouchNotice>;
    using Scene = game::display::ITexturedLayout;
    static constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

    // The scene owns the monitor and outlives it; the bag sets public fields.
    static platform::Ref<InteractionMonitor> create(platform::Stage* stage, Scene* scene,
                                                    const platform::Ref<platform::Bag>& props = nullptr);
    // The monitor a scene holds (the scene keeps it as a plain object, being
    // below this layer); null without a scene or a monitor.
    static InteractionMonitor* of(const Scene* scene) {
        return scene ? dynamic_cast<InteractionMonitor*>(scene->interaction.get()) : nullptr;
    }

    double scale = 1;
    double offset_x = 0;
    double offset_y = 0;
    bool send_one_item_only = false;
    std::vector<Touch> touch_points;
    std::vector<Touch> touch_move_points;
    Touch touch_end_record;
    Ids initial_down_items;

    // While off, input is not taken, the frame does nothing and nothing is
    // dispatched. Any change forgets the press in hand.
    bool active() const { return active_; }
    void setActive(bool on);

    // Each function once per entity and event.
    void enter(game::entity::Entity* entity, const Fn& fn) { listenTo(entity, EVENT_ENTER, fn); }
    void down(game::entity::Entity* entity, const Fn& fn) { listenTo(entity, EVENT_DOWN, fn); }
    void up(game::entity::Entity* entity, const Fn& fn) { listenTo(entity, EVENT_UP, fn); }
    void click(game::entity::Entity* entity, const Fn& fn) { listenTo(entity, EVENT_CLICK, fn); }
    void leave(game::entity::Entity* entity, const Fn& fn) { listenTo(entity, EVENT_LEAVE, fn); }
    // With noRepeats false the same function may be added again; an unknown
    // event name is ignored.
    void listenTo(game::entity::Entity* entity, const std::string& event, const Fn& fn, bool noRepeats = true);
    void listenToId(int32_t id, const std::string& event, const Fn& fn, bool noRepeats = true);
    void removeAll(game::entity::Entity* entity);

    // One frame's work at the point (the stage pointer where NaN); returns
    // the within list.
    const Ids& update(double x = NONE, double y = NONE);
    // The ids an event goes to in the current update; null for an unknown name.
    const Ids* triggered(const std::string& event) const;
    // The pointer (while down) or a current touch lies in the stage rectangle.
    bool isWithin(const platform::Rectangle& rect) const;

    void updateNearby();
    void updateEnter();
    void updateLeave();
    Ids enter_dynamic() const;
    Ids leave_dynamic() const;

    Ids getItemsNearStagePoint(double x = NONE, double y = NONE) const;
    Ids getItemsWithinFromNear(const Ids& ids, double x = NONE, double y = NONE) const;
    Ids items_near_interaction_dynamic() const { return getItemsNearStagePoint(); }
    Ids items_at_interaction_dynamic() const { return getItemsWithinFromNear(getItemsNearStagePoint()); }
    Ids items_near_mouse_dynamic() const;
    Ids items_at_mouse_dynamic() const;
    double default_interaction_x() const;
    double default_interaction_y() const;
    bool is_touching() const { return !touch_points.empty(); }
    platform::TouchNotice* last_touch() const { return touch_points.empty() ? nullptr : touch_points.back().get(); }
    game::proximity::Proximity* proximity() const;
    std::string name() const;

    void destroy() override;

protected:
    InteractionMonitor(platform::Stage* stage, Scene* scene);
    void afterBase() override;

private:
    enum Event : size_t { Enter, Leave, Down, Up, Click, TouchDown, TouchUp, TouchMove, Count };
    static int eventIndex(const std::string& name);

    void onDown(platform::PointerNotice* notice);
    void onUp(platform::PointerNotice* notice);
    void onTouchBegin(platform::TouchNotice* notice);
    void onTouchEnd(platform::TouchNotice* notice);
    void onTouchMove(platform::TouchNotice* notice);
    void onFrame();
    // Input that reached an object of the display tree went to that object.
    bool landedOnTree(const platform::Notice* notice) const;
    void forgetPress();
    void setRegister(Event event, const Ids& ids);
    void clearRegister(Event event);
    // The callbacks of the ids the event registered.
    void callRegistered(Event event);

    platform::Weak<platform::Stage> stage_;
    Scene* scene_ = nullptr;
    bool active_ = true;
    bool destroyed_ = false;
    double lastX_ = 0, lastY_ = 0;
    bool pointerDown_ = false;
    bool touchDown_ = false;
    struct Flags {
        bool press = false, release = false, touchBegin = false, touchEnd = false, touchMove = false;
    } flags_;
    Ids nearby_, previousNearby_;
    Ids within_, previousWithin_;
    std::array<Ids, Count> registers_;
    std::array<std::unordered_map<int32_t, std::vector<Fn>>, Count> callbacks_;
    std::array<Fn, 6> stageListeners_;
};

}  // namespace application
