#pragma once
// The scene's work on groups that needs no clip once it is done: recording a
// clip's timeline frame by frame, keeping group structures (the XML form of
// a captured group, and the same turned into nested objects), and reading a
// timeline and a member list back out of either form.
//
// A structure records values as text; the readers turn them into the
// records' numbers. Member names of a rebuilt group are the group's name,
// "_" and the captured child's name, which is how pages find their buttons.

#include "game/entity/EntityGroup.h"
#include "game/entity/TimelineFrame.h"
#include "tool/NamedArrayFast.h"

#include "platform/core/Containers.h"
#include "platform/display/Clip.h"
#include "platform/xml/XML.h"

#include <functional>
#include <string>
#include <vector>

namespace game::scene {

class EntityManager;

class GroupBuilder {
public:
    using EntityRef = platform::Ref<entity::Entity>;
    using BagRef = platform::Ref<platform::Bag>;
    using GroupRef = platform::Ref<entity::EntityGroup>;
    using Timeline = entity::EntityGroup::Timeline;
    // The record id of a clip child; by default its instance name.
    using Namer = std::function<std::string(platform::DisplayObject&)>;

    struct Member {
        std::string name;   // the member's key in the rebuilt group
        std::string atlas;  // the atlas it is rebuilt from
    };

    // Captures and builds into the scene given; the store works without one.
    explicit GroupBuilder(EntityManager* thisScene = nullptr);

    // --- Capture of a clip into a group ---
    // Every distinct child becomes an entity of the scene and a member; the
    // group replays the recorded timeline and its structure is stored under
    // its atlas name. The clip is left emptied of its captured children.
    // Baking the background also captures the clip's own drawing (its
    // captured children hidden) as the member "<atlas name>_back_layer".
    EntityRef initAnimatedGroupFromInstance(platform::Clip* thisClip, const std::string& thisName = "",
                                            const BagRef& thisProps = nullptr, const std::string& thisInstanceName = "",
                                            const BagRef& thisChildProps = nullptr, bool thisAnimated = true,
                                            const std::vector<std::string>& thisExclusions = {},
                                            const std::vector<std::string>& thisInclusions = {},
                                            bool thisBakeBackground = false);
    EntityRef initGroupFromInstance(platform::Clip* thisClip, const std::string& thisName = "",
                                    const BagRef& thisProps = nullptr, const std::string& thisInstanceName = "",
                                    const BagRef& thisChildProps = nullptr, bool thisAnimated = false,
                                    const std::vector<std::string>& thisExclusions = {},
                                    const std::vector<std::string>& thisInclusions = {},
                                    bool thisBakeBackground = false);
    // Captures a fresh instance of a registered class and destroys it afterwards.
    EntityRef initAnimatedGroupFromClass(const std::string& thisClassName, const std::string& thisName = "",
                                         const BagRef& thisProps = nullptr, const std::string& thisInstanceName = "",
                                         const BagRef& thisChildProps = nullptr, bool thisAnimated = true,
                                         const std::vector<std::string>& thisExclusions = {},
                                         const std::vector<std::string>& thisInclusions = {},
                                         bool thisBakeBackground = false);

    // --- Building groups from structures ---
    // The XML form always gives an AnimatedGroup; the object form gives one
    // only when the structure says it was animated.
    GroupRef createGroupByStructureFromClass(const std::string& thisClassName, const std::string& thisName = "",
                                             double thisScaleMultiplier = 1, const BagRef& thisProps = nullptr);
    GroupRef createGroupByStructureObjectFromClass(const std::string& thisClassName, const std::string& thisName = "",
                                                   double thisScaleMultiplier = 1, const BagRef& thisProps = nullptr);
    GroupRef createGroupByStructureObjectFromAtlas(const std::string& thisAtlasName, const std::string& thisName = "",
                                                   double thisScaleMultiplier = 1, const BagRef& thisProps = nullptr);
    GroupRef createGroupFromXML(const platform::XML& thisStructure, const std::string& thisName = "",
                                double thisScaleMultiplier = 1, const BagRef& thisProps = nullptr);
    GroupRef createGroupFromObject(platform::Bag& thisStructure, const std::string& thisName = "",
                                   double thisScaleMultiplier = 1, const BagRef& thisProps = nullptr);
    // A group over an atlas, a timeline and members that already exist in the scene.
    GroupRef assembleGroupFromComponents(const std::string& thisName, const std::string& thisAtlasName,
                                         Timeline thisTimeline, const std::vector<std::string>& thisMemberNames,
                                         bool thisAnimated, const BagRef& thisProps);

    // --- The structure store (adding under a name replaces) ---
    void addGroupStructure(const std::string& thisName, const platform::Ref<platform::XML>& thisStructure);
    // A group file read back: each "EntityGroup" element under its name.
    void addGroupStructures(const platform::XML& thisGroupFile);
    void addGroupStructureAsObject(const std::string& thisName, const platform::Ref<platform::XML>& thisStructure);
    platform::Ref<platform::XML> getGroupStructureFromAtlas(const std::string& thisName) const;
    platform::Ref<platform::Bag> getGroupStructureObjectFromAtlas(const std::string& thisName) const;
    const platform::Ref<tool::NamedArrayFast>& structures() const { return structures_; }
    const platform::Ref<tool::NamedArrayFast>& structure_objects() const { return structure_objects_; }
    void clear();

    // One frame per clip frame, one record per child by depth index. Props
    // read: scale_positions, pre_scale_children, reorder_depths. The clip is
    // left stopped on its last frame.
    static Timeline recordTimelineAll(platform::Clip& thisClip, const platform::Bag* thisProps = nullptr,
                                      double thisSceneScaleX = 1, double thisSceneScaleY = 1,
                                      const Namer& thisNamer = nullptr);

    // --- Reading structures back ---
    // The text of "name_i" keys: "TimelineFrame", "TimelineFrame_1", ...
    static std::string numberedKey(const std::string& thisBase, int32_t thisIndex);
    static std::vector<Member> membersFromXML(const platform::XML& thisStructure, const std::string& thisGroupName);
    static Timeline timelineFromXML(const platform::XML& thisStructure, const std::string& thisGroupName);
    static std::vector<Member> membersFromObject(const platform::Bag& thisStructure, const std::string& thisGroupName);
    // Records whose id names no member (hit areas, frames, masks, excluded
    // children) keep no id.
    static Timeline timelineFromObject(const platform::Bag& thisStructure, const std::string& thisGroupName,
                                       const std::vector<Member>& thisMembers);

private:
    EntityManager* scene_;
    platform::Ref<tool::NamedArrayFast> structures_;
    platform::Ref<tool::NamedArrayFast> structure_objects_;
};

}  // namespace game::scene
