#pragma once
// An entity that holds named child entities and a recorded timeline: one
// TimelineFrame per frame of the clip it was captured from, each holding a
// record per child present on that frame. Applying a frame hides every
// child, then places the recorded ones relative to the group (or to the
// group's parent child): position times the parent's scale, mirrored with
// the group's display, turned about the parent, alpha times the parent's.
//
// While control_entities is set the group's update places its children;
// a page or screen clears it to take its children over. Frame 0 is the
// offsets frame: a plain group applies it while it is animating or when
// forced. The XML form lists every public member and is the structure a
// group is built again from.

#include "game/entity/Entity.h"
#include "game/entity/ISceneGroup.h"
#include "game/entity/TimelineFrame.h"
#include "game/entity/TimelineRecord.h"

#include "platform/xml/XML.h"

#include <string>
#include <vector>

namespace game::entity {

class EntityGroup : public Entity, public ISceneGroup {
    PLATFORM_CLASS(EntityGroup, Entity)
public:
    using Timeline = std::vector<platform::Ref<TimelineFrame>>;
    static const std::string& CLASS_NAME();

    static platform::Ref<EntityGroup> create();
    // A group from the pool (with a fresh id) or a new one; init follows.
    static platform::Ref<EntityGroup> take();

    std::string parent_name;
    bool follow_parent = true;
    bool control_entities = true;
    bool reorder_depths = false;
    platform::Ref<tool::NamedArrayFast> entities;
    Timeline timeline;
    platform::Ref<tool::NamedArrayFast> entity_offsets;

    // The bag's "entities_list" (a list of entities) is added, recorded.
    void init(const std::string& thisName = "", const std::string& thisChar = "",
              const platform::Ref<platform::Notifier>& thisDisplay = nullptr,
              const BagRef& thisProps = nullptr) override;
    void addParent(const platform::Ref<Entity>& thisChild, const platform::Ref<TimelineRecord>& thisRecord = nullptr);
    // Adds the child under its name; with thisRecordTimeline, frame 0 gets
    // the given record or one of where the child stands now.
    virtual void addEntity(const platform::Ref<Entity>& thisChild,
                           const platform::Ref<TimelineRecord>& thisRecord = nullptr, bool thisAsParent = false,
                           bool thisRecordTimeline = true);
    void translateOffsets(double thisDx, double thisDy = 0);
    virtual void update(bool thisForce);
    // The scene's per-frame update: never forced.
    void update() override { update(false); }

    // What the scene reads of a group.
    std::string group_name() const override { return name_; }
    std::vector<platform::Ref<Entity>> group_members() const override;
    void clearGroupMembers() override;
    bool reorders_depths() const override { return reorder_depths; }
    std::vector<std::string> currentRecordIds() const override;
    // The frame update applies: frame 0 for a plain group.
    virtual TimelineFrame* applied_frame() const { return offsets(); }

    Entity* parent() const;
    TimelineFrame* offsets() const { return timeline.empty() ? nullptr : timeline.front().get(); }
    TimelineRecord* getEntityOffset(const std::string& thisName) const;
    // Pooled rectangle owned by the caller; the name must have a frame-0 record.
    platform::Ref<platform::Rectangle> getFinalRect(const std::string& thisName, bool thisRelative = true) const;
    Entity* get(const std::string& thisName) const;
    void place(double thisX = NaN, double thisY = NaN, double thisZ = NaN, bool thisUpdateDisplay = true,
               bool thisOffsetRotation = false) override;
    std::string name() const override { return name_; }
    void setName(const std::string& v) override { name_ = v; }
    std::string class_name() const override { return "EntityGroup"; }
    platform::Ref<platform::XML> xml() const;
    void pool(const std::string& thisPoolName = "") override;
    void destroy() override;
    void destroyTimeline();

    // Places the children from one frame, relative to the parent (the group when none).
    virtual void applyRecord(const TimelineFrame* thisFrame, Entity* thisParent = nullptr, bool thisPrescale = false);

protected:
    EntityGroup();
    void translateEntities(TimelineFrame& thisFrame, double thisDx, double thisDy = 0);
    void makeCollections();

private:
    friend class tool::MultiEvent;
    // The child a record of an applied frame names (children have unique
    // names: adding one of a name already there replaces it in place).
    Entity* childForRecord(size_t thisRecord, const std::string& thisId);

    std::string name_;
    std::vector<Entity*> dead_;
    // For each record position, where its child stood in `entities` when last
    // found: consecutive frames list their records alike, so the hint is
    // checked by name first and the search by name runs only when it misses.
    std::vector<int32_t> child_hints_;
};

}  // namespace game::entity
