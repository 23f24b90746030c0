/*
 * Turns a scene's entities and groups into XML, saves that as files, and rebuilds entities from
 * such a list. Writing nests one "Entity" element per item inside one "NamedArrayFast" element per
 * store, and the store's name serves as the entity type when the list is read back. The export
 * methods build a tree, save it under a cleaned file name and hand the same tree to the caller.
 * Reading passes groups to the group builder as structures, while other entities are created from
 * an atlas first and placed afterwards. Element names and the key lists therefore have to agree
 * between the two directions.
 */
#include "game/scene/SceneExport.h"

#include "game/scene/ElementText.h"

#include "helpers/X.h"
#include "helpers/air/FilesAirWrapper.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace game::scene {

using platform::Bag;
using platform::Ref;
using platform::Value;
using platform::XML;

namespace {

// The reader below walks the root's children without checking the root's own name; it does depend
// on the "NamedArrayFast" and "Entity" names beneath it.
constexpr const char* ENTITY_LIST_ROOT = "dynamic_elements";
constexpr const char* GROUP_FILE_ROOT = "entity_groups";

// The simple members a re-created entity takes from its list, by kind;
// position and rotation are placed rather than set.
const std::set<std::string>& numberKeys() {
    static const std::set<std::string> keys = {"x", "y", "z", "rotation", "alpha", "scale_x", "scale_y"};
    return keys;
}
const std::set<std::string>& booleanKeys() {
    static const std::set<std::string> keys = {"show", "alive", "fixed", "flip_x", "loop", "animating", "collide"};
    return keys;
}
// What a group structure may carry besides its member list and timeline.
const std::set<std::string>& groupKeys() {
    static const std::set<std::string> keys = {"name",  "atlas_name", "animated", "x",         "y",
                                               "z",     "rotation",   "alpha",    "show",      "alive",
                                               "fixed", "scale_x",    "scale_y",  "animating", "do_timeline"};
    return keys;
}

// A finite number spelled out in full, or nothing.
bool parseNumber(const std::string& text, double& out) {
    // On failure out is left untouched. "12px" is refused because strtod stops after two of the
    // four characters, and "1e999" because it overflows to infinity.
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Only the exact lower-case words count: "1" or "True" returns false and leaves out as it was.
bool parseBoolean(const std::string& text, bool& out) {
    if (text != "true" && text != "false") return false;
    out = text == "true";
    return true;
}

}  // namespace

// Picks the argument, then the scene's name, then its id, and cleans whichever was chosen. The
// result goes in the middle of a file name, so a separator left in it would change the path.
std::string SceneExport::saveName(const std::string& thisFileName) const {
    std::string name = !thisFileName.empty()  ? thisFileName
                       : !scene_.name.empty() ? scene_.name
                                              : std::to_string(scene_.scene_id());
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    // Each replacement shortens the name by one character, so the loop ends. With separators
    // already replaced, "a/../b" is "a_.._b" here and becomes "a___b".
    for (size_t at = name.find(".."); at != std::string::npos; at = name.find("..")) name.replace(at, 2, "_");
    return name;
}

// A null store list gives a bare root. A store that is empty or of another type still gets its
// named element, without children.
Ref<XML> SceneExport::entities_xml() const {
    Ref<XML> root = XML::element(ENTITY_LIST_ROOT);
    const auto& stores = scene_.entities;
    for (int32_t s = 0; stores && s < stores->length(); ++s) {
        Ref<XML> storeElement = XML::element("NamedArrayFast");
        storeElement->setAttribute("name", stores->getName(s));
        auto* store = stores->getItemFast(s).as<tool::NamedArrayFast>();
        for (int32_t i = 0; store && i < store->length(); ++i) {
            const Value& item = store->getItemFast(i);
            Ref<XML> element;
            // Groups are tested first so that they are written by their own xml() rather than the
            // generic conversion. They take the name from their key in the store, other entities
            // from name().
            if (const auto* group = item.as<entity::EntityGroup>()) {
                element = group->xml();
                element->setName("Entity");
                element->setAttribute("name", store->getName(i));
            } else if (const auto* e = item.as<entity::Entity>()) {
                element = helpers::X::instanceToXML(item, "Entity");
                element->setAttribute("name", e->name());
            }
            // Items that are neither a group nor an entity leave element null and are skipped.
            if (element) storeElement->append(element);
        }
        root->append(storeElement);
    }
    return root;
}

// Unlike the entity list, this is flat: the groups sit directly under the root, each named by its
// key in the scene's group list.
Ref<XML> SceneExport::groups_xml() const {
    Ref<XML> root = XML::element(GROUP_FILE_ROOT);
    const auto& groups = scene_.groups();
    for (int32_t i = 0; groups && i < groups->length(); ++i) {
        const auto* group = groups->getItemFast(i).as<entity::EntityGroup>();
        if (!group) continue;
        Ref<XML> element = group->xml();
        element->setName("EntityGroup");
        element->setAttribute("name", groups->getName(i));
        root->append(element);
    }
    return root;
}

Ref<XML> SceneExport::exportEntities(const std::string& thisFileName) const {
    Ref<XML> list = entities_xml();
    helpers::air::FilesAirWrapper::saveText(list->toXMLString(), "entities_" + saveName(thisFileName) + ".xml",
                                            scene_.export_directory);
    return list;
}

Ref<XML> SceneExport::exportGroups(const std::string& thisFileName) const {
    Ref<XML> file = groups_xml();
    helpers::air::FilesAirWrapper::saveText(file->toXMLString(), "groups_" + saveName(thisFileName) + ".xml",
                                            scene_.export_directory);
    return file;
}

// Adds to the scene without clearing it first. Elements with unexpected names are skipped at both
// levels.
void SceneExport::createEntitiesFromXML(const XML& thisEntityList, double thisScaleMultiplier) {
    for (const auto& store : thisEntityList.children()) {
        if (!store->isElement() || store->name() != "NamedArrayFast") continue;
        const std::string type = store->attribute("name");
        for (const auto& element : store->children()) {
            if (!element->isElement() || element->name() != "Entity") continue;
            if (type == EntityManager::TYPE_STRING_GROUP) {
                Ref<Bag> read = helpers::X::xmlToObject(element.get());
                // Only the structure's member list, timeline and listed simple
                // members are kept; its id and flags of the old run are not.
                auto structure = platform::make<Bag>();
                for (const auto& [key, value] : read->entries) {
                    // The kind of value decides which list applies: nested values pass only as
                    // "entities" or "timeline", plain ones only if in groupKeys(). A nested value
                    // under "x" is dropped, and so is plain text under "timeline".
                    if (value.asBag() ? key == "entities" || key == "timeline" : groupKeys().count(key) > 0)
                        structure->set(key, value);
                }
                builder_.createGroupFromObject(*structure, "", thisScaleMultiplier);
                continue;
            }
            auto bag = Bag::of({{"scale_multiplier", thisScaleMultiplier}});
            // NaN marks a coordinate or rotation the list did not give, which keeps it distinct
            // from a real 0.
            double x = EntityManager::NaN, y = EntityManager::NaN, z = EntityManager::NaN;
            double rotation = EntityManager::NaN;
            for (const auto& member : element->children()) {
                if (!member->isElement()) continue;
                const std::string& key = member->name();
                const std::string text = elementText(member.get());
                double number = 0;
                bool flag = false;
                // The number and boolean keys do not overlap, so a number key with unreadable text
                // fails both tests and is ignored. "alpha" with "0.5" goes into the bag as 0.5,
                // while "x" with "40" is held back for place().
                if (numberKeys().count(key) && parseNumber(text, number)) {
                    if (key == "x")
                        x = number;
                    else if (key == "y")
                        y = number;
                    else if (key == "z")
                        z = number;
                    else if (key == "rotation")
                        rotation = number;
                    else
                        bag->set(key, number);
                } else if (booleanKeys().count(key) && parseBoolean(text, flag)) {
                    bag->set(key, flag);
                }
            }
            Ref<entity::Entity> e =
                scene_.initEntityFromAtlas(elementText(element->child("atlas_name").get()), element->attribute("name"),
                                           -1, bag, type, elementText(element->child("char").get()));
            // Position and rotation need the entity to exist, so they follow its creation. Missing
            // coordinates are handed over as NaN, whereas a missing rotation skips the call.
            e->place(x, y, z);
            if (!std::isnan(rotation)) e->setRotation(rotation);
        }
    }
}

}  // namespace game::scene
