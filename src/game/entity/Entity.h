#pragma once
// The scene object of the engine. An entity holds its identity (type,
// character, name, integer id from the process-wide counter), its
// visibility and life flags, and delegates to three components: a physics
// record whose four axes hold its position, depth, rotation and speeds; a
// display component (normally the textured display) that holds its scale,
// animation, mirror flag and hit rectangle; and an optional behaviour.
//
// Every bag applied to an entity sets only members whose current value is a
// number, a text or a Boolean, so components and bags inside a bag are never
// taken from it. Entities are pooled under CLASS_NAME; pool() tears the
// entity down, restores its defaults and files it, and take() hands it out
// again with a fresh id, ready for init.
//
// A coordinate or offset given as NaN means "not given".

#include "game/entity/components/DisplayTexture.h"
#include "game/entity/components/interfaces/IEntityDisplay.h"
#include "game/physics/PhysicsBase.h"
#include "tool/MultiEvent.h"
#include "tool/NamedArrayFast.h"

#include "platform/display/DisplayObject.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <functional>
#include <limits>
#include <string>

namespace game::entity {

class Entity : public tool::MultiEvent {
    PLATFORM_CLASS(Entity, tool::MultiEvent)
public:
    static constexpr const char* LOOP_COMPLETE = "loop_complete";
    static constexpr const char* NONE = "none";
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    static const std::string& CLASS_NAME();

    using Display = components::interfaces::IEntityDisplay;
    using BagRef = platform::Ref<platform::Bag>;

    // Makes the behaviour component of an entity from its bag; set by the
    // package that provides behaviours. Without it no behaviour is made.
    static std::function<platform::Ref<tool::MultiEvent>(Entity*, const BagRef&)> behaviour_maker;

    // A new entity: an id and a default name, no components; init follows.
    static platform::Ref<Entity> create();
    // An entity from the pool (with a fresh id and name) or a new one.
    static platform::Ref<Entity> take(const std::string& thisPoolName = "");

    std::string type = "untyped";
    std::string character;
    std::string cycle_after_loop = NONE;
    double alpha = 1;
    bool flip_x = true;
    bool fixed = false;
    bool use_physics = false;
    bool use_gravity = false;
    bool animating = true;
    bool alive = true;
    bool collide = true;
    bool show = true;
    bool mark_for_destroy = false;
    bool add_mouse_events = false;
    bool follow_group = true;
    bool force_position_update = false;
    bool destroy_on_loop = false;
    bool loop = true;
    bool create_behaviour = false;
    bool create_physics_events = false;
    bool monitor_proximity = false;
    BagRef physics_props;
    BagRef behaviour_props;
    platform::Ref<physics::PhysicsBase> physics;
    platform::Ref<tool::MultiEvent> behaviour;
    // The display component: a textured display or another implementation of IEntityDisplay.
    platform::Ref<platform::Notifier> display;
    platform::Ref<components::DisplayTexture> display_texture;
    platform::Ref<platform::Point> offset;
    platform::Ref<tool::NamedArrayFast> sub_entities;
    std::string id_string;
    int32_t id = 0;
    double creation = 0;

    virtual void init(const std::string& thisType = "untyped", const std::string& thisChar = "",
                      const platform::Ref<platform::Notifier>& thisDisplay = nullptr,
                      const BagRef& thisProps = nullptr);
    virtual void initPhysics();
    virtual void createBehaviour();
    virtual void resetPhysics(bool thisZeroRotation = true);
    virtual void addSubEntity(const platform::Ref<Entity>& thisChild, const std::string& thisName = "");
    virtual void removeSubEntity(const std::string& thisName);
    virtual void updateSubEntityPositions();
    virtual void cycle(double thisSeconds = 0, bool thisUpdatePosition = true, bool thisOffsetRotation = false,
                       bool thisAnimate = true);
    // The frame step the scene calls for every alive entity.
    void cycleInline(double thisSeconds, bool thisUpdatePosition, bool thisOffsetRotation, bool thisAnimate);
    void move(double thisX = NaN, double thisY = NaN, double thisZ = NaN, bool thisUpdateDisplay = true,
              bool thisOffsetRotation = false);
    void moveInline(double thisX, double thisY, double thisZ, bool thisUpdateDisplay, bool thisOffsetRotation);
    virtual void place(double thisX = NaN, double thisY = NaN, double thisZ = NaN, bool thisUpdateDisplay = true,
                       bool thisOffsetRotation = false);
    void updatePosition(double thisX = NaN, double thisY = NaN, double thisZ = NaN, bool thisOffsetRotation = false);
    void updatePositionInline(double thisX, double thisY, double thisZ, bool thisOffsetRotation);
    void animate(bool thisAnimate = true);
    void play(const std::string& thisName, bool thisAnimate = true);
    void playAfterLoop(const std::string& thisName, bool thisAnimate = true);
    virtual void playRandom(bool thisAnimate = true);
    virtual void updateLoopListen();
    virtual void updateMouseEvents();
    virtual void cycleAfterLoop(platform::Notice* thisNotice);
    void setDisplay(const platform::Ref<platform::Notifier>& thisDisplay);
    void scale(double thisScaleX, double thisScaleY);
    virtual void pool(const std::string& thisPoolName = "");
    void destroy() override;

    // The display component as its interface; null without one.
    Display* displayComponent() const;

    // Accessors.
    double x() const { return physics ? physics->x() : 0; }
    void setX(double v) {
        if (physics) physics->setX(v);
    }
    double y() const { return physics ? physics->y() : 0; }
    void setY(double v) {
        if (physics) physics->setY(v);
    }
    double z() const { return physics ? physics->z() : 0; }
    void setZ(double v) {
        if (physics) physics->setZ(v);
    }
    double r() const { return physics ? physics->rotation() : 0; }
    void setR(double v) {
        if (physics) physics->setRotation(v);
    }
    double rotation() const { return r(); }
    void setRotation(double v);
    double dx() const { return physics ? physics->dx() : 0; }
    void setDx(double v) {
        if (physics) physics->setDx(v);
    }
    double dy() const { return physics ? physics->dy() : 0; }
    void setDy(double v) {
        if (physics) physics->setDy(v);
    }
    double dz() const { return physics ? physics->dz() : 0; }
    void setDz(double v) {
        if (physics) physics->setDz(v);
    }
    double dr() const { return physics ? physics->dr() : 0; }
    void setDr(double v) {
        if (physics) physics->setDr(v);
    }
    double scaleX() const { return display_texture ? display_texture->scale_x : 1; }
    void setScaleX(double v);
    double scaleY() const { return display_texture ? display_texture->scale_y : 1; }
    void setScaleY(double v);
    double scale_x() const { return scaleX(); }
    void setScale_x(double v) {
        if (display_texture) display_texture->scale_x = v;
    }
    double scale_y() const { return scaleY(); }
    void setScale_y(double v) {
        if (display_texture) display_texture->scale_y = v;
    }
    double top() const;
    void setTop(double v);
    double bottom() const;
    void setBottom(double v);
    double left() const;
    void setLeft(double v);
    double right() const;
    void setRight(double v);
    double width() const;
    double height() const;
    platform::Ref<platform::Rectangle> hitter_rect() const;
    platform::Ref<platform::Point> hitter_centre() const;
    double hitter_top() const { return y() + offsetEdge(&platform::Rectangle::top); }
    double hitter_bottom() const { return y() + offsetEdge(&platform::Rectangle::bottom); }
    double hitter_left() const { return x() + offsetEdge(&platform::Rectangle::left); }
    double hitter_right() const { return x() + offsetEdge(&platform::Rectangle::right); }
    platform::Ref<platform::Rectangle> hitter_offset() const;
    double hitter_offset_top() const { return -offsetEdge(&platform::Rectangle::top); }
    double hitter_offset_bottom() const { return -offsetEdge(&platform::Rectangle::bottom); }
    double hitter_offset_left() const { return -offsetEdge(&platform::Rectangle::left); }
    double hitter_offset_right() const { return -offsetEdge(&platform::Rectangle::right); }
    bool tile() const { return display_texture && display_texture->tile; }
    void setTile(bool v) {
        if (display_texture) display_texture->tile = v;
    }
    std::string atlas_name() const;
    void setAtlasName(const std::string&) {}
    bool loop_listen() const { return loop_listen_; }
    void setLoopListen(bool v);
    platform::Ref<platform::DisplayObject> clip() const { return hitter(); }
    platform::Ref<platform::DisplayObject> graphic() const;
    platform::Ref<platform::DisplayObject> hitter() const;
    virtual std::string name() const { return id_string; }
    virtual void setName(const std::string& v) { id_string = v; }
    virtual std::string class_name() const { return "Entity"; }

protected:
    Entity();
    void beforeBase() override;
    void setVariables() override;
    virtual void initDisplay();
    virtual void dispatchLoop(platform::Notice* thisNotice);
    virtual void doDisplayEvent(platform::Notice* thisNotice);

private:
    friend class tool::MultiEvent;
    double offsetEdge(double (platform::Rectangle::*edge)() const) const;
    void restoreDefaults();
    void destroyOnLoop(platform::Notice* thisNotice);
    void behaviourEvent(platform::Notice* thisNotice);
    void placeSubEntity(Entity& child);

    bool loop_listen_ = false;
    platform::Ref<platform::Point> hitter_centre_;
};

}  // namespace game::entity
