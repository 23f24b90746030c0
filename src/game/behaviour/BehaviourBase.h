/*
 * Declares the character's stance machine as text values, read-only accessors and a set of
 * requests and checks. A caller asks through requestBehaviour() and then runs cycle() regularly,
 * or sets cycle_control to have the checks run by a clip. Stance, state and cycle are stored here,
 * while speeds and acceleration are read from the entity's axes at each call, so the derived
 * conditions can change between two calls without any request.
 */
#pragma once
// The state machine of a platform-game character. It keeps the entity's
// stance (standing, crouching or in the air), the state within it and the
// animation cycle that belongs to them; turns requests (jump, crouch, none,
// each with a direction) and the motion read from the entity's physics axes
// into stance changes; and reports cycle changes ("cycle_change") so that
// the entity plays the matching cycle.

#include "game/entity/Entity.h"
#include "tool/MultiEvent.h"

#include "platform/display/Clip.h"

#include <string>

namespace game::behaviour {

class BehaviourBase : public tool::MultiEvent {
    PLATFORM_CLASS(BehaviourBase, tool::MultiEvent)
public:
    // The stance texts double as cycle names: an idle crouch plays "crouch" and a jump plays
    // "jump". Changing one changes the cycle that is asked for.
    static constexpr const char* STANCE_STAND = "stand";
    static constexpr const char* STANCE_CROUCH = "crouch";
    static constexpr const char* STANCE_JUMP = "jump";
    static constexpr const char* STATE_IDLE = "idle";
    static constexpr const char* STATE_MOVE = "move";
    static constexpr const char* STATE_ENTER = "enter";
    static constexpr const char* STATE_EXIT = "exit";
    static constexpr const char* STATE_LAND = "land";
    static constexpr const char* STATE_SLIDE = "slide";
    static constexpr const char* STATE_JUMPOUT = "jumpout";
    static constexpr const char* STATE_FALL = "fall";
    static constexpr const char* STATE_FALLOUT = "fallout";
    static constexpr const char* STATE_FIRE = "fire";
    static constexpr const char* STATE_IDLE_IN = "idleIn";
    static constexpr const char* STATE_IDLE_OUT = "idleOut";
    // An air jump whose request has been released.
    static constexpr const char* STATE_JUMP = "jump";
    static constexpr const char* CYCLE_WALK = "walk";
    static constexpr const char* CYCLE_SNEAK = "sneak";
    static constexpr const char* CYCLE_LAND = "land";
    static constexpr const char* CYCLE_DEFAULT = "default";
    // Event names live apart from states, though some share a text: "land" is a state, a cycle and
    // an event.
    static constexpr const char* EVENT_LAND = "land";
    static constexpr const char* EVENT_STATE_CHANGE = "state_change";
    static constexpr const char* EVENT_CYCLE_CHANGE = "cycle_change";
    static constexpr const char* EVENT_JUMP = "jump";
    static constexpr const char* EVENT_IDLE_OUT = "idleOut";
    static constexpr const char* EVENT_IDLE_IN = "idleIn";

    // The maker the entity uses for its behaviour component.
    static platform::Ref<tool::MultiEvent> make(entity::Entity* thisEntity,
                                                const platform::Ref<platform::Bag>& thisProps);

    std::string behaviour_request;
    // The last non-zero direction asked for, negative for left; a request with 0 leaves it as it
    // was.
    int32_t dir = 0;
    // How many jumps may be made before touching ground; 2 allows a second one in the air.
    int32_t jump_max = 1;
    // Suppresses the cycle_change flag and event altogether, even for a forced restart.
    bool single_cycle_character = false;
    // When false, a fall keeps the "jump" cycle.
    bool use_fall_anim = true;
    bool active = true;
    // Read once, in init(); setting it later starts or stops nothing.
    bool cycle_control = false;
    bool emit_land = false;
    bool emit_idle = false;
    bool emit_jump = true;
    bool emit_state_change = false;
    bool emit_cycle_change = true;
    // Raised by each stance request and not lowered by this class.
    bool state_change = false;
    // Lowered at the start of each defaultCycle() and each stance request, so it describes the
    // latest one.
    bool cycle_change = false;

    void doCycle(platform::Notice* thisNotice = nullptr);
    bool cycle(double thisSeconds = 0);
    void requestBehaviour(const std::string& thisBehaviour = "none", int32_t thisDirection = 0,
                          bool thisGroundCollision = false);
    // With thisStateChange false the jump is counted and gets its speed, but the stance stays as
    // it is.
    void requestJump(bool thisRelease = true, bool thisStateChange = true);
    void requestCrouch();
    void requestNone();
    bool defaultCycle(double thisSeconds = 1);
    void checkIdle();
    void checkLand();
    void doLand();
    void checkFall();
    void activateFall();
    void checkSlide();
    void releaseState(const std::string&) {}
    // thisRestartIfSame reports a cycle change even when the cycle is the one already running.
    void requestStanceState(const std::string& thisStance, const std::string& thisState, const std::string& thisCycle,
                            bool thisRestartIfSame = false);
    void destroy() override;

    // Read-only state.
    platform::Ref<entity::Entity> entity() const { return entity_.lock(); }
    const std::string& stance() const { return stance_; }
    const std::string& stance_state() const { return stance_state_; }
    const std::string& current_cycle() const { return current_cycle_; }
    int32_t jump_count() const { return jump_count_; }

    // Readings of the entity's physics axes.
    double dx() const;
    void setDx(double v);
    double dy() const;
    void setDy(double v);
    double max_dx() const;
    double max_dy() const;
    double min_dx() const { return 0.5; }
    double momentum_x() const;
    double momentum_y() const;
    double last_x() const;
    double last_y() const;
    bool accelerate_x() const;
    void setAccelerate_x(bool v);
    bool accelerate_y() const;
    void setAccelerate_y(bool v);

    // Derived conditions.
    bool in_air() const { return stance_ == STANCE_JUMP; }
    // Landing and sliding count as being on the ground, since they are states within a ground
    // stance.
    bool on_ground() const { return stance_ == STANCE_STAND || stance_ == STANCE_CROUCH; }
    bool falling() const { return stance_state_ == STATE_FALL || stance_state_ == STATE_FALLOUT; }
    bool landing() const { return on_ground() && stance_state_ == STATE_LAND; }
    // Downward is positive, and 0 counts as down, so a jump is over its peak as soon as it stops
    // rising.
    bool moving_down() const { return dy() >= 0; }
    bool jumps_left() const { return jump_count_ < jump_max; }
    bool is_x_moving() const;
    bool idle() const { return !accelerate_x() && !is_x_moving(); }
    // A character that stands still vertically has landed only if it was falling before.
    bool hit_land() const { return falling() && momentum_y() == 0; }

protected:
    BehaviourBase(platform::Ref<entity::Entity> thisEntity, platform::Ref<platform::Bag> thisProps);
    void afterBase() override;
    // An override runs after the bag's values are in place, and has to call this version to keep
    // the entity's flip_x off and the clip working.
    virtual void init();

private:
    // Lets the base's create() reach the protected constructor.
    friend class tool::MultiEvent;
    physics::MovementAxis* axis(bool thisX) const;

    // Weak, so the behaviour does not keep its entity alive; entity() gives null once it is gone.
    platform::Weak<entity::Entity> entity_;
    platform::Ref<platform::Bag> props_;
    // Null unless cycle_control was set when init() ran.
    platform::Ref<platform::Clip> cycle_clip_;
    std::string stance_ = STANCE_STAND;
    std::string stance_state_ = STATE_IDLE;
    // Empty until the first request, so the first named cycle counts as a change.
    std::string current_cycle_;
    // Goes up with each jump and back to 0 on landing or on a "none" request on the ground.
    int32_t jump_count_ = 0;
};

}  // namespace game::behaviour
