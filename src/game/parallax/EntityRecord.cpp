/*
 * Turns loosely typed bags into entity records, and records into entities or groups standing in a
 * scene. EntityRecord::init looks each bag key up in one shared table of data members, so the type
 * of the member decides which values it accepts. createEntityByRecord revives an entity from the
 * scene's pool or has the scene build a new one, while createGroupByRecord picks one of three
 * group builder calls. Both builders only read the record, place and turn the result themselves,
 * and can answer null, which callers must check.
 */
#include "game/parallax/EntityRecord.h"

#include "game/entity/AnimatedGroup.h"
#include "game/scene/EntityManager.h"
#include "game/scene/GroupBuilder.h"
#include "helpers/Misc.h"
#include "helpers/Numbers.h"
#include "helpers/Pool.h"

#include <cmath>
#include <variant>

namespace game::parallax {

using platform::Bag;
using platform::Ref;
using platform::Value;

namespace {

// The members a bag may set, each with the kind of value it takes.
using Member = std::variant<double EntityRecord::*, bool EntityRecord::*, std::string EntityRecord::*>;
// Keys must match the bag's spelling exactly. A new double, bool or string field becomes settable
// by adding a row; a field of another type also needs its own alternative in Member and its own
// branch in init's visitor, whose last branch assumes a string.
const std::map<std::string, Member>& members() {
    static const std::map<std::string, Member> table = {
        {"x", &EntityRecord::x},
        {"y", &EntityRecord::y},
        {"z", &EntityRecord::z},
        {"rotation", &EntityRecord::rotation},
        {"dx", &EntityRecord::dx},
        {"dy", &EntityRecord::dy},
        {"dz", &EntityRecord::dz},
        {"dr", &EntityRecord::dr},
        {"name", &EntityRecord::name},
        {"clip_class", &EntityRecord::clip_class},
        {"alive", &EntityRecord::alive},
        {"show", &EntityRecord::show},
        {"use_physics", &EntityRecord::use_physics},
        {"use_gravity", &EntityRecord::use_gravity},
        {"animating", &EntityRecord::animating},
        {"do_timeline", &EntityRecord::do_timeline},
        {"atlas", &EntityRecord::atlas},
        {"layer", &EntityRecord::layer},
        {"type", &EntityRecord::type},
        {"is_group", &EntityRecord::is_group},
        {"override_clip_class_with_this_atlas", &EntityRecord::override_clip_class_with_this_atlas},
    };
    return table;
}

}  // namespace

// The map is handed out by mutable reference, so an entry put in from outside is what
// getAtlasNameFromClass answers for that class from then on.
std::map<std::string, std::string>& EntityRecord::class_to_name() {
    static std::map<std::string, std::string> cache;
    return cache;
}

std::string EntityRecord::getAtlasNameFromClass(const platform::ClassInfo& thisClass, bool thisAddToStore) {
    auto& cache = class_to_name();
    if (auto found = cache.find(thisClass.name); found != cache.end()) return found->second;
    std::string name = helpers::Pool::className(thisClass);
    // Without thisAddToStore the computed name is not remembered, though an entry already in the
    // cache is still used above.
    if (thisAddToStore) cache[thisClass.name] = name;
    return name;
}

// The id is drawn at construction, so the thisId argument of init counts only after an entity or a
// bag has brought in -1.
EntityRecord::EntityRecord() : id(helpers::Numbers::getDynamicId()) {}

void EntityRecord::init(const BagRef& thisProps, const entity::Entity* thisEntity, const std::string& thisAtlas,
                        int32_t thisId, double thisX, double thisY, double thisZ, double thisRotation) {
    if (thisEntity) {
        id = thisEntity->id;
        x = thisEntity->x();
        y = thisEntity->y();
        z = thisEntity->z();
        rotation = thisEntity->rotation();
    }
    if (thisProps) {
        for (const auto& entry : thisProps->entries) {
            // Named, not bound: the member lambda below captures the value.
            const std::string& key = entry.first;
            const platform::Value& value = entry.second;
            // A null entry leaves the member as it was instead of clearing it.
            if (value.isNullish()) continue;
            // id is an int32_t and special_props a reference, neither of which Member can hold, so
            // both are handled before the table lookup.
            if (key == "id") {
                if (value.isNumber()) id = platform::toInt32(value);
                continue;
            }
            if (key == "special_props") {
                if (value.asBag()) special_props = value.ref<Bag>();
                continue;
            }
            auto found = members().find(key);
            // Unknown keys are skipped silently, so a bag may carry entries meant for other
            // readers.
            if (found == members().end()) continue;
            std::visit(
                [&](auto member) {
                    using T = std::remove_reference_t<decltype(this->*member)>;
                    // Flags take any non-null value through isTrue, while numbers and strings are
                    // not converted: a bag with x as the text "12" leaves x unchanged.
                    if constexpr (std::is_same_v<T, bool>) {
                        this->*member = helpers::Misc::isTrue(value);
                    } else if constexpr (std::is_same_v<T, double>) {
                        if (value.isNumber()) this->*member = platform::toNumber(value);
                    } else if (value.isString()) {
                        this->*member = platform::toText(value);
                    }
                },
                found->second);
        }
    }
    if (id == -1) id = thisId;
    // NaN marks an argument as not given, so 0 is a real coordinate and overrides the bag.
    if (!std::isnan(thisX)) x = thisX;
    if (!std::isnan(thisY)) y = thisY;
    if (!std::isnan(thisZ)) z = thisZ;
    if (!std::isnan(thisRotation)) rotation = thisRotation;
    if (!thisAtlas.empty()) atlas = thisAtlas;
    // Runs last so that a random name is made only when neither the bag nor an earlier fill gave
    // one; the entity's own name is not taken over.
    if (name.empty()) name = helpers::Pool::random_string();
}

Ref<entity::Entity> createEntityByRecord(scene::EntityManager& thisScene, const EntityRecord& thisRecord,
                                         const EntityRecord::BagRef& thisProps) {
    // Counts calls, not results: a call that ends in null for want of a texture has still raised
    // this and new_count.
    ++thisScene.create_count;
    const std::string& atlasName = thisRecord.atlas;
    // The type comes from the record's depth; its own type field is not consulted here.
    const std::string& type = scene::EntityManager::getEntityTypeFromZ(thisRecord.z);
    Ref<entity::Entity> entity;
    auto pooled = thisScene.entity_pool.find(atlasName);
    if (pooled != thisScene.entity_pool.end() && !pooled->second.empty()) {
        ++thisScene.pooled_count;
        // The reference is copied out before pop_back, so the entity stays alive when its slot
        // goes. Emptied lists are erased from the map, after which the iterator must not be used.
        entity = pooled->second.back();
        pooled->second.pop_back();
        if (pooled->second.empty()) thisScene.entity_pool.erase(pooled);
        entity->id_string = thisRecord.name;
        entity->character = thisRecord.name;
        entity->type = type;
        // A pooled entity comes back as a new one: it left the scene marked
        // for destroy (it would leave again at the next step) and perhaps
        // faded out; the record decides whether it lives and shows.
        entity->mark_for_destroy = false;
        entity->alpha = 1;
        entity->alive = thisRecord.alive;
        entity->show = thisRecord.show;
        thisScene.addEntity(entity, -1, thisRecord.name, type);
    } else {
        ++thisScene.new_count;
        if (!thisScene.textures() || !thisScene.textures()->get(atlasName)) return nullptr;
        // These are defaults that the caller's bag may override below. Physics starts from the
        // scene's setting, not from the record's use_physics.
        auto bag = Bag::of({{"type", type},
                            {"use_physics", thisScene.use_physics_default},
                            {"alive", thisRecord.alive},
                            {"show", thisRecord.show}});
        bool createEvent = false;
        if (thisProps) {
            // Null entries are skipped so they can't wipe a default: a bag with alive null and
            // show false keeps the record's alive but hides the entity.
            for (const auto& [key, value] : thisProps->entries)
                if (!value.isNullish()) bag->set(key, value);
            if (thisProps->has("create_event")) createEvent = helpers::Misc::isTrue(thisProps->get("create_event"));
        }
        // create_event has to reach the display component too, so it travels in a separate bag and
        // is false unless the caller sets it.
        auto displayProps = Bag::of({{"create_event", createEvent}});
        entity = thisScene.initEntityFromAtlas(atlasName, thisRecord.name, -1, bag, type, entity::Entity::NONE,
                                               displayProps);
    }
    // Done for pooled and new entities alike, since a pooled one still stands where it was last
    // used.
    entity->place(thisRecord.x, thisRecord.y, thisRecord.z);
    entity->setRotation(thisRecord.rotation);
    return entity;
}

Ref<entity::EntityGroup> createGroupByRecord(scene::EntityManager&, scene::GroupBuilder& thisBuilder,
                                             const EntityRecord& thisRecord, const EntityRecord::BagRef&) {
    // An override replaces the record's atlas both in the search for a stored structure and in the
    // build from it.
    const std::string& override = thisRecord.override_clip_class_with_this_atlas;
    const bool stored =
        thisBuilder.getGroupStructureObjectFromAtlas(override.empty() ? thisRecord.atlas : override) != nullptr;
    Ref<entity::EntityGroup> group;
    if (!stored) {
        // Capturing from the library class is the fallback only when no override was asked for; an
        // override without a stored structure gives null instead of a different group.
        if (!override.empty() || thisRecord.clip_class.empty()) return nullptr;
        Ref<entity::Entity> captured =
            thisBuilder.initAnimatedGroupFromClass(thisRecord.clip_class, "", platform::make<Bag>(), thisRecord.name);
        // The capture is typed as a plain entity. If it is not a group the cast gives null, and
        // the check below ends the call.
        group = Ref<entity::EntityGroup>(dynamic_cast<entity::EntityGroup*>(captured.get()));
    } else if (!override.empty()) {
        group = thisBuilder.createGroupByStructureObjectFromAtlas(override, thisRecord.name);
    } else {
        group = thisBuilder.createGroupByStructureObjectFromClass(thisRecord.clip_class, thisRecord.name);
    }
    if (!group) return nullptr;
    group->place(thisRecord.x, thisRecord.y, thisRecord.z);
    group->setRotation(thisRecord.rotation);
    group->setDx(thisRecord.dx);
    group->setDy(thisRecord.dy);
    group->setDz(thisRecord.dz);
    group->setDr(thisRecord.dr);
    // Only a record marked is_group passes on its animation flags; otherwise an animated group
    // keeps its own. The update comes last, when position, speeds and flags are all in place.
    if (auto* animated = dynamic_cast<entity::AnimatedGroup*>(group.get()); animated && thisRecord.is_group) {
        animated->animating = thisRecord.animating;
        animated->do_timeline = thisRecord.do_timeline;
        animated->update(true);
    }
    return group;
}

}  // namespace game::parallax
