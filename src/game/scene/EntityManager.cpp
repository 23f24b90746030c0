/*
 * Builds scene entities from display objects, classes or ready atlases, and keeps them in one
 * store per type inside `entities`. The creation calls end in addEntity, which files an entity
 * under its type and key, under its id in `entity_by_id_`, and usually in `entity_types_order`.
 * init() makes the stores, so it has to run before anything is created; the constructor does so
 * when `auto_init` is set. cycle() steps the entities, updates the groups and then removes what
 * was marked on the way. Removal with the destroy flag parks plain entities in `entity_pool` by
 * atlas name, and destroy() empties that pool after the stores.
 */
#include "game/scene/EntityManager.h"

#include "game/entity/components/DisplayNative.h"

#include "application/InteractionMonitor.h"
#include "application/global/E.h"
#include "game/display/GPU.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Numbers.h"
#include "helpers/Objects.h"
#include "helpers/Pool.h"
#include "helpers/Strings.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/Shape.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/TextField.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

namespace game::scene {

using entity::Entity;
using entity::components::DisplayTexture;
using platform::Bag;
using platform::Ref;
using platform::Value;

// The position is bound under two names each, `_x` and `x`, `_y` and `y`, over one field, so a
// write through either name shows through the other. `id`, `width` and `height` are given a getter
// and no setter.
PLATFORM_DEFINE_CLASS(
    EntityManager, "com.trevalon.game.scene", b.field<&EntityManager::auto_init>("auto_init");
    b.field<&EntityManager::pre_scale>("pre_scale"); b.field<&EntityManager::pre_rotate>("pre_rotate");
    b.field<&EntityManager::reuse_atlases>("reuse_atlases");
    b.field<&EntityManager::favour_instance_name_over_class>("favour_instance_name_over_class");
    b.field<&EntityManager::append_scale_to_names>("append_scale_to_names");
    b.field<&EntityManager::append_scene_name_to_atlases>("append_scene_name_to_atlases");
    b.field<&EntityManager::append_scene_id_to_atlases>("append_scene_id_to_atlases");
    b.field<&EntityManager::append_scene_id_to_duplicate_atlases>("append_scene_id_to_duplicate_atlases");
    b.field<&EntityManager::default_z>("default_z"); b.field<&EntityManager::default_anim_rate>("default_anim_rate");
    b.field<&EntityManager::default_time_step>("default_time_step");
    b.field<&EntityManager::native_time_step>("native_time_step"); b.field<&EntityManager::parallax>("parallax");
    b.field<&EntityManager::parallax_ignore_zone_width>("parallax_ignore_zone_width");
    b.field<&EntityManager::use_physics_default>("use_physics_default");
    b.field<&EntityManager::export_directory>("export_directory"); b.field<&EntityManager::proximity_x>("proximity_x");
    b.field<&EntityManager::proximity_y>("proximity_y"); b.field<&EntityManager::proximity_width>("proximity_width");
    b.field<&EntityManager::proximity_height>("proximity_height"); b.field<&EntityManager::x>("_x");
    b.field<&EntityManager::y>("_y"); b.field<&EntityManager::x>("x"); b.field<&EntityManager::y>("y");
    b.field<&EntityManager::alpha>("alpha"); b.field<&EntityManager::scale_x>("scale_x");
    b.field<&EntityManager::scale_y>("scale_y");
    b.property<&EntityManager::scaleX, &EntityManager::setScaleX>("scaleX");
    b.property<&EntityManager::scaleY, &EntityManager::setScaleY>("scaleY"); b.field<&EntityManager::name>("name");
    b.field<&EntityManager::monitor_entity_proximity>("monitor_entity_proximity");
    b.field<&EntityManager::monitor_interaction>("monitor_interaction");
    b.field<&EntityManager::interaction_props>("interaction_props");
    b.field<&EntityManager::pooled_count>("pooled_count"); b.field<&EntityManager::new_count>("new_count");
    b.field<&EntityManager::remove_count>("remove_count"); b.field<&EntityManager::create_count>("create_count");
    b.property<&EntityManager::scene_id>("id"); b.property<&EntityManager::width>("width");
    b.property<&EntityManager::height>("height");)

namespace {

// The cast to unsigned char matters: std::toupper is undefined for a negative value, which a plain
// char outside ASCII can be.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Keys of a bag with a value, in the bag's order.
template <class F>
void forEachSet(const Bag* bag, F&& f) {
    // A null bag counts as an empty one, so callers hand over optional props unchecked. Keys whose
    // value is nullish are passed over, which means a caller cannot blank a default by sending
    // null for it.
    if (!bag) return;
    for (const std::string& key : bag->keys()) {
        Value v = bag->get(key);
        if (!v.isNullish()) f(key, v);
    }
}

// Gives a new bag, so writes to the result leave the source alone; the shared default bags rely on
// this. Unlike forEachSet it carries nullish keys over too. A null source gives an empty bag.
Ref<Bag> copyOf(const Bag* bag) {
    auto out = platform::make<Bag>();
    if (bag)
        for (const std::string& key : bag->keys()) out->set(key, bag->get(key));
    return out;
}

// A key that is present but holds a nullish value counts as absent here, which matches what
// forEachSet skips.
bool bagHas(const Bag* bag, const char* key) { return bag && !bag->get(key).isNullish(); }

// The outer stores and the per-type stores inside `entities` are all made here, so they share the
// same two settings.
Ref<tool::NamedArrayFast> newStore() {
    auto store = tool::NamedArrayFast::create();
    store->update_names_on_change = false;
    store->setUseKeys(false);
    return store;
}

// A member a clip carries of its own (`pId`, `pChar`, `type`); nothing when absent.
Value clipMember(platform::DisplayObject* object, const char* key) {
    // An object that is no Clip gives an empty Value as well, so callers need no check of the kind
    // first.
    auto* clip = dynamic_cast<platform::Clip*>(object);
    if (!clip || !clip->hasDynamic(key)) return {};
    return clip->getDynamic(key);
}

}  // namespace

// The order of the tests decides: Clip comes first and Sprite last, so an object that passes both
// casts counts as VectorClip. Whatever matches none of the casts is reported as Bitmap, without a
// test for it.
EntityManager::Kind EntityManager::kindOf(const platform::DisplayObject& object) {
    if (dynamic_cast<const platform::Clip*>(&object)) return Kind::VectorClip;
    if (dynamic_cast<const platform::SimpleButton*>(&object)) return Kind::SimpleButton;
    if (dynamic_cast<const platform::Shape*>(&object)) return Kind::Shape;
    if (dynamic_cast<const platform::StaticText*>(&object)) return Kind::StaticText;
    if (dynamic_cast<const platform::TextField*>(&object)) return Kind::TextField;
    if (dynamic_cast<const platform::Sprite*>(&object)) return Kind::Sprite;
    return Kind::Bitmap;
}

int32_t EntityManager::depthKey(double z) {
    // Cut toward zero, then wrap modulo 2^32 into a signed value; a NaN or an
    // infinity has no integer and counts as 0. fmod is exact for every double.
    const double scaled = z * 10000;
    // A z of 1.5 becomes 15000. A z of 300000 becomes 3000000000, which is past the signed range
    // and comes out as -1294967296. For -0.0001 the scaled value -1 is lifted to 4294967295, and
    // the cast turns that back into -1. Depths closer together than 0.0001 can share a key.
    if (!std::isfinite(scaled)) return 0;
    double wrapped = std::fmod(std::trunc(scaled), 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    // The step through uint32_t is needed: converting a double beyond the int32_t range straight
    // to int32_t is undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

const std::string& EntityManager::getEntityTypeFromZ(double z) {
    // Each distinct key adds one string that stays for the life of the process. The returned
    // reference holds across later calls, because an unordered_map does not move its elements when
    // it grows.
    static std::unordered_map<int32_t, std::string> entity_type_names;
    const int32_t key = depthKey(z);
    auto it = entity_type_names.find(key);
    if (it == entity_type_names.end())
        it = entity_type_names.emplace(key, TYPE_STRING_PREFIX + std::to_string(key)).first;
    return it->second;
}

EntityManager::EntityManager(const Ref<display::TextureManager>& thisTextures, const BagRef& thisProps) {
    // The name and the id draw separate numbers, so the number inside the name is not the scene's
    // id.
    name = "scene_" + std::to_string(helpers::Numbers::getDynamicId());
    id = helpers::Numbers::getDynamicId();
    // Set ahead of addProps below, so that a caller's own proximity size replaces the screen size.
    proximity_width = application::global::E::width();
    proximity_height = application::global::E::height();
    // The default bags take the field values as they stand at this point, before the caller's
    // props are applied. A field changed later does not reach them, so code that needs the current
    // value writes it over its copy of the bag.
    default_display_props = Bag::of({{"fps", default_anim_rate},
                                     {"time_step", default_time_step},
                                     {"use_physics", use_physics_default},
                                     {"entity_name", std::string()}});
    default_physics_props = Bag::of({{"scale_multiplier", 1}});
    default_entity_props = Bag::of({{"id_string", std::string()},
                                    {"type", std::string(TYPE_STRING_UNTYPED)},
                                    {"id", -1},
                                    {"name", std::string()},
                                    {"char", std::string()},
                                    {"use_physics", use_physics_default},
                                    {"physics_props", Value()}});
    textures_ = thisTextures;
    props_ = thisProps;
    helpers::Objects::addProps(this, thisProps.get());
    // Has to come last: init() reads the monitor flags, the offsets and the proximity size that
    // the props may just have set.
    if (auto_init) init();
}

// Releases the members and nothing more. The ordered teardown, with listeners, pool and texture
// manager, is in destroy().
EntityManager::~EntityManager() = default;

// The scene keeps no size of its own; both getters read the global size at each call and take no
// account of the scene's scale.
double EntityManager::width() const { return application::global::E::width(); }
double EntityManager::height() const { return application::global::E::height(); }

void EntityManager::init() {
    // A proximity offset of 0 or NaN means unset and falls back to the scene's position: with
    // `proximity_x` 0 and `x` 40 the offset is 40. An offset of 0 therefore results only when `x`
    // is 0 as well.
    const double offsetX = !std::isnan(proximity_x) && proximity_x != 0 ? proximity_x : x;
    const double offsetY = !std::isnan(proximity_y) && proximity_y != 0 ? proximity_y : y;
    if (monitor_entity_proximity)
        proximity = platform::make<proximity::Proximity>(Bag::of({{"offset_x", offsetX},
                                                                  {"offset_y", offsetY},
                                                                  {"width", proximity_width},
                                                                  {"height", proximity_height},
                                                                  {"cell_width", 25},
                                                                  {"cell_height", 25}}));
    if (monitor_interaction) initInteraction();
    // Replaces the stores with empty ones. They are made together, so code that finds `entities`
    // set may use the others without a test, as killAllEntities does.
    entities = newStore();
    initial_entities_ = newStore();
    entity_types_order = newStore();
    groups_ = newStore();
    countEntities();
}

void EntityManager::initInteraction() {
    auto myProps = Bag::of({{"offset_x", !std::isnan(proximity_x) && proximity_x != 0 ? proximity_x : x},
                            {"offset_y", !std::isnan(proximity_y) && proximity_y != 0 ? proximity_y : y}});
    // Laid over the offsets, so a caller's `offset_x` or `offset_y` in `interaction_props` wins
    // over the computed one.
    forEachSet(interaction_props.get(), [&](const std::string& k, const Value& v) { myProps->set(k, v); });
    interaction = application::InteractionMonitor::create(application::global::E::stage.get(), this, myProps);
}

// --- Names ---

std::string EntityManager::getOfficialAtlasName(platform::DisplayObject* thisObject,
                                                const std::string& thisNameOverride) {
    // A bitmap is known by the class of its bitmap data, so two Bitmap objects over data of one
    // class arrive at the same class name.
    std::string myClass;
    if (auto* bitmap = dynamic_cast<platform::Bitmap*>(thisObject); bitmap && bitmap->bitmapData())
        myClass = helpers::Misc::name(Value(Ref<platform::Object>(bitmap->bitmapData())));
    else
        myClass = helpers::Misc::name(Value(Ref<platform::Object>(thisObject)));
    // Compares the exact class: a subclass of Clip is not plain and goes by its class name, while
    // a bare Clip, whose class says nothing about its content, goes by its instance name.
    const bool plainClip = &thisObject->classInfo() == &platform::Clip::staticClass();
    // An override beats both. After it comes the instance name, for a plain clip or when the scene
    // favours it, and then the class name. The suffixes below are added to whichever was chosen,
    // an override included.
    std::string myName = !thisNameOverride.empty()                      ? thisNameOverride
                         : plainClip || favour_instance_name_over_class ? thisObject->name()
                                                                        : myClass;
    if (append_scale_to_names) {
        // A scale baked into the drawing must show in the name, or two sizes of one class would
        // share an atlas. Rounding to four places lets near-equal scales share one: 0.33333 and
        // 0.33331 both give 0.3333.
        if (pre_scale)
            myName += STRING_DIVIDER + platform::toText(helpers::Numbers::roundTo(thisObject->scaleX(), 4)) +
                      STRING_DIVIDER + platform::toText(helpers::Numbers::roundTo(thisObject->scaleY(), 4));
        if (pre_rotate) myName += STRING_DIVIDER + platform::toText(thisObject->rotation());
    }
    if (append_scene_name_to_atlases) myName += STRING_DIVIDER + name;
    if (append_scene_id_to_atlases) myName += "_scene_" + std::to_string(id);
    return myName;
}

std::string EntityManager::uniqueKey(const std::string& thisName, const std::string& thisType) const {
    // Keys need to differ within one type only, so the same name may stand in two type stores. The
    // key is not reserved here; it is taken once addEntity files the entity. An unknown type has
    // no store yet, and the name is returned as it is.
    auto store = getEntityTypeStore(thisType);
    if (store && store->exists(thisName)) return thisName + std::to_string(helpers::Numbers::getDynamicId());
    return thisName;
}

// --- Creation ---

EntityManager::EntityRef EntityManager::initEntityFromInstance(platform::DisplayObject* thisObject, bool thisInit,
                                                               int32_t thisIndex, bool thisDestroy, bool thisException,
                                                               const BagRef& thisProps,
                                                               const std::string& thisAtlasName,
                                                               const std::string& thisEntityName) {
    if (!thisObject) return nullptr;
    // Holds the object to the end of the call, since it is drawn, perhaps wrapped, and perhaps
    // destroyed further down.
    Ref<platform::DisplayObject> keep(thisObject);
    BagRef myProps = thisProps ? thisProps : platform::make<Bag>();
    const Kind myKind = kindOf(*thisObject);
    const bool isClip = myKind == Kind::VectorClip;
    std::string myClass;
    if (auto* bitmap = dynamic_cast<platform::Bitmap*>(thisObject); bitmap && bitmap->bitmapData())
        myClass = helpers::Misc::name(Value(Ref<platform::Object>(bitmap->bitmapData())));
    else
        myClass = helpers::Misc::name(Value(keep));

    // The clip's own id, unless it is missing, -1 or the text "undefined".
    int32_t myId = 0;
    const Value pId = clipMember(thisObject, "pId");
    const bool ownId = !pId.isNullish() && !(pId.isNumber() && platform::toNumber(pId) == -1) &&
                       !(pId.isString() && platform::toText(pId) == "undefined");
    // A clip with a `pId` of 7 gives the entity id 7; one with -1, or with no `pId`, gets a fresh
    // number. An `id` in the caller's props still replaces either one below.
    myId = ownId ? platform::toInt32(pId) : helpers::Numbers::getDynamicId();

    // The type comes from the caller's props, then from the clip's own `type`, then falls to the
    // untyped name. An empty text in the props counts as no type at this step.
    std::string myType = platform::toText(myProps->get("type"));
    if (!bagHas(myProps.get(), "type") || myType.empty()) {
        const Value clipType = clipMember(thisObject, "type");
        myType = !clipType.isNullish() && !platform::toText(clipType).empty() ? platform::toText(clipType)
                                                                              : TYPE_STRING_UNTYPED;
    }
    const bool myPreScale =
        bagHas(myProps.get(), "pre_scale") ? helpers::Misc::isTrue(myProps->get("pre_scale")) : pre_scale;

    // The entity's values, with the caller's keys over them.
    const std::string instanceName = thisObject->name();
    // Without a given name, clips and sprites go by their instance name and the other kinds by
    // their class name.
    std::string myName = !thisEntityName.empty()              ? thisEntityName
                         : (isClip || myKind == Kind::Sprite) ? instanceName
                                                              : myClass;
    const Value pChar = clipMember(thisObject, "pChar");
    // With pre-scaling the size is drawn into the atlas, so the entity's own scale is 1 and its
    // position is moved into scene scale instead. With `scale_x` 2, an object at x 50 with a
    // scaleX of 1.5 gives x 100 and scale 1. Without it the entity keeps 50 and 1.5. Rotation
    // works alike: once drawn into the atlas it is 0 on the entity.
    auto myValues = Bag::of({{"id", myId},
                             {"type", myType},
                             {"x", myPreScale ? thisObject->x() * scale_x : thisObject->x()},
                             {"y", myPreScale ? thisObject->y() * scale_y : thisObject->y()},
                             {"name", myName},
                             {"rotation", pre_rotate ? 0.0 : thisObject->rotation()},
                             {"scale_x", myPreScale ? 1.0 : thisObject->scaleX()},
                             {"scale_y", myPreScale ? 1.0 : thisObject->scaleY()},
                             {"char", isClip && !pChar.isNullish() ? platform::toText(pChar) : myName},
                             {"use_physics", use_physics_default}});
    // Any key may be replaced here, so code below must read type, name and char from `myValues`
    // and not from the locals worked out above.
    forEachSet(myProps.get(), [&](const std::string& k, const Value& v) { myValues->set(k, v); });

    // The atlas name.
    std::string myAtlasName = getOfficialAtlasName(thisObject, thisAtlasName);
    // The random letters give each static text a drawing of its own, even where class and scale
    // agree. A text field uses its bare instance name, which drops both the override and the scale
    // and scene suffixes.
    if (myKind == Kind::StaticText)
        myAtlasName += STRING_DIVIDER + helpers::Strings::randomLetters(8);
    else if (myKind == Kind::TextField)
        myAtlasName = instanceName;

    const bool myAtlasExists = textures_ && textures_->get(myAtlasName);
    if (myAtlasExists && append_scene_id_to_duplicate_atlases) platform::trace("TexturedElements -snaffuey");

    if (thisException) {
        reportEntry("Exception found: " + instanceName + " Not creating spritesheet");
    } else if (!myAtlasExists || append_scene_id_to_duplicate_atlases) {
        // The scene's id keeps this copy apart from the atlas already held under the plain name.
        // `myAtlasName` itself is changed, because the display made further down looks the atlas
        // up by it.
        if (myAtlasExists) myAtlasName += STRING_DIVIDER + std::to_string(id);
        reportEntry("Add sprite sheet at scale: (" + platform::toText(myValues->get("scale_x")) + "," +
                    platform::toText(myValues->get("scale_y")) + ")");
        // The object takes on the scene's scale only while the atlas is drawn. Its own scale is
        // put back afterwards, as the caller may keep the object when `thisDestroy` is false. An
        // own scale of 1.5 in a scene of scale 2 is drawn at 3.
        const double ownScaleX = thisObject->scaleX(), ownScaleY = thisObject->scaleY();
        thisObject->setScaleX(ownScaleX * scale_x);
        thisObject->setScaleY(ownScaleY * scale_y);
        if (textures_)
            textures_->buildAtlas(thisObject, myAtlasName, nullptr, myPreScale, false, 0, 0, true, pre_rotate, true,
                                  myProps);
        thisObject->setScaleX(ownScaleX);
        thisObject->setScaleY(ownScaleY);
    } else {
        reportEntry("Atlas already exists: " + myAtlasName + " Not creating spritesheet");
    }

    myType = platform::toText(myValues->get("type"));
    myName = platform::toText(myValues->get("name"));
    const std::string myChar = platform::toText(myValues->get("char"));
    if (thisInit) {
        // The first entity of a type also puts a marker for the type into `entity_types_order`,
        // under the bare type name. addEntity later looks that marker up to find where entities of
        // the type belong.
        if (!initial_entities_->exists(myType)) {
            initial_entities_->add(myType, Value(platform::make<platform::Array>()), -1, true);
            entity_types_order->add(myType, Value(Bag::of({{"type", std::string("marker")}, {"id", myType}})), -1,
                                    true);
        }
        // Records the char for each call, so repeats stay in the list.
        initial_entities_->getAs<platform::Array>(myType)->push(Value(myChar));
    }

    // Worked out after the caller's values are in, as both the name and the type may have come
    // from them. The same key goes to the display, the entity and the store.
    const std::string myKey = uniqueKey(myName, myType);

    // A copy, since the keys set below belong to this one entity while the default bag serves them
    // all.
    auto myDisplayProps = copyOf(default_display_props.get());
    myDisplayProps->set("scale_x", myValues->get("scale_x"));
    myDisplayProps->set("scale_y", myValues->get("scale_y"));
    if (bagHas(myProps.get(), "default_anim_rate")) myDisplayProps->set("fps", myProps->get("default_anim_rate"));
    // A wrapped native object runs at its own time step, `native_time_step`; atlas displays take
    // the scene's default.
    myDisplayProps->set("time_step", thisException ? native_time_step : default_time_step);
    myDisplayProps->set("add_mouse_events", helpers::Misc::isTrue(myProps->get("add_mouse_events")));
    myDisplayProps->set("scale_hitter", helpers::Misc::isTrue(myProps->get("scale_hitter")));
    myDisplayProps->set("entity_name", myKey);
    // Applied last, so the caller's `display_props` win over everything set above, `entity_name`
    // included.
    if (Bag* extra = myProps->get("display_props").asBag())
        forEachSet(extra, [&](const std::string& k, const Value& v) { myDisplayProps->set(k, v); });

    // With the exception flag the object keeps its own drawing, wrapped as it is.
    Ref<platform::Notifier> myDisplay;
    if (thisException)
        myDisplay = platform::make<entity::components::DisplayNative>(keep, myDisplayProps);
    else
        myDisplay = getNewDisplayTexture(myAtlasName, myDisplayProps);

    // A missing multiplier or one of 0 becomes 1.
    const double multiplier = platform::toNumber(myProps->get("scale_multiplier"));
    auto myPhysicsProps =
        Bag::of({{"scale_multiplier", bagHas(myProps.get(), "scale_multiplier") && multiplier != 0 ? multiplier : 1}});
    auto myEntityProps = Bag::of({{"id", myValues->get("id")},
                                  {"id_string", myKey},
                                  {"rotation", myValues->get("rotation")},
                                  {"create_behaviour", myValues->get("create_behaviour")},
                                  {"use_physics", myValues->get("use_physics")},
                                  {"physics_props", Value(myPhysicsProps)},
                                  {"scale_x", myValues->get("scale_x")},
                                  {"scale_y", myValues->get("scale_y")},
                                  {"add_mouse_events", myProps->get("add_mouse_events")},
                                  {"force_position_update", myValues->get("force_position_update")}});

    EntityRef myEntity = Entity::take();
    myEntity->init(myType, myChar, myDisplay, myEntityProps);

    // A depth of 0 counts as not given. The entity's character is then looked up in
    // `custom_depths`, where 0 also means unset, and `default_z` comes last. With no depth and a
    // custom depth of 3 the entity is placed at 3. The lookup has to follow init(), which is
    // handed the character.
    double myDepth = platform::toNumber(myProps->get("depth"));
    if (std::isnan(myDepth) || myDepth == 0) {
        auto it = custom_depths.find(myEntity->character);
        myDepth = it != custom_depths.end() && it->second != 0 ? it->second : default_z;
    }
    myEntity->place(platform::toNumber(myValues->get("x")), platform::toNumber(myValues->get("y")), myDepth);
    // A negative index means the end of the order list as it stands now, with any marker added
    // above already counted.
    addEntity(myEntity, thisIndex >= 0 ? thisIndex : entity_types_order->length());
    ++create_count;
    // Left to the end, because the atlas and the display are made from this object.
    if (thisDestroy) helpers::Listen::destroy(Value(keep));
    return myEntity;
}

EntityManager::EntityRef EntityManager::initEntityFromInstanceWithName(platform::DisplayObject* thisObject,
                                                                       const std::string& thisName, bool thisInit,
                                                                       int32_t thisIndex, bool thisDestroy,
                                                                       bool thisException, const BagRef& thisProps) {
    // The given name goes in as the atlas name override. The entity's own name is still worked out
    // from the object or its props.
    return initEntityFromInstance(thisObject, thisInit, thisIndex, thisDestroy, thisException, thisProps, thisName);
}

EntityManager::EntityRef EntityManager::initEntityFromClass(const platform::ClassInfo& thisClass, bool thisInit,
                                                            int32_t thisIndex, bool thisDestroy, bool thisException,
                                                            const BagRef& thisProps, const std::string& thisAtlasName,
                                                            const std::string& thisEntityName) {
    const std::string myClass = helpers::Misc::name(thisClass);
    auto myInstance = platform::cast<platform::DisplayObject>(helpers::Misc::instanceFromName(myClass));
    // A class that cannot be made, or that is no display object, gives no entity.
    if (!myInstance) return nullptr;
    // With the class name as instance name, a clip or sprite made this way is named after its
    // class unless the caller gives a name.
    myInstance->setName(myClass);
    forEachSet(thisProps.get(), [&](const std::string& k, const Value& v) {
        const platform::Member* m = myInstance->classInfo().find(k);
        // The props mix values for the instance with values for the entity, so keys the instance's
        // class does not know are passed over here. The whole bag still goes on to
        // initEntityFromInstance.
        if (!m) return;
        const Value current = platform::getMember(*myInstance, k);
        // Boolean members accept anything isTrue can read. Other members take a value of their own
        // kind only, so the text "3" meant for a number member is left out and the member keeps
        // its value.
        if (current.isBoolean())
            platform::setMember(*myInstance, k, Value(helpers::Misc::isTrue(v)));
        else if (current.kind() == v.kind() || (current.isNumber() && v.isNumber()))
            platform::setMember(*myInstance, k, v);
    });
    return initEntityFromInstance(myInstance.get(), thisInit, thisIndex, thisDestroy, thisException, thisProps,
                                  thisAtlasName, thisEntityName);
}

EntityManager::EntityRef EntityManager::initEntityFromClassWithName(const platform::ClassInfo& thisClass,
                                                                    const std::string& thisEntityName,
                                                                    const std::string& thisAtlasName, bool thisInit,
                                                                    int32_t thisIndex, bool thisDestroy,
                                                                    bool thisException, const BagRef& thisProps) {
    // Mind the order: this method takes the entity name before the atlas name, and the call below
    // passes them the other way round. Both are strings, so the compiler would not notice a swap.
    return initEntityFromClass(thisClass, thisInit, thisIndex, thisDestroy, thisException, thisProps, thisAtlasName,
                               thisEntityName);
}

EntityManager::EntityRef EntityManager::initTileEntityFromInstance(platform::DisplayObject* thisObject,
                                                                   const BagRef& thisProps,
                                                                   const std::string& thisAtlasName,
                                                                   const std::string& thisEntityName) {
    // The caller's keys go over `tiled`, so a caller can turn it off. The bag is a new one and the
    // caller's stays as it was.
    auto myProps = Bag::of({{"tiled", true}});
    forEachSet(thisProps.get(), [&](const std::string& k, const Value& v) { myProps->set(k, v); });
    // Tiles are not recorded as initial entities, go to the end of the order list, and have their
    // source object destroyed once the atlas is drawn.
    return initEntityFromInstance(thisObject, false, -1, true, false, myProps, thisAtlasName, thisEntityName);
}

EntityManager::EntityRef EntityManager::initFontFromInstance(platform::DisplayObject* thisObject, bool thisInit,
                                                             int32_t thisIndex, bool thisDestroy, bool thisException,
                                                             const BagRef& thisProps, const std::string& thisAtlasName,
                                                             const std::string& thisEntityName) {
    BagRef myProps = thisProps ? thisProps : platform::make<Bag>();
    // When the caller gave a bag, the key is written into that very bag and is still there after
    // the call.
    myProps->set("font", true);
    return initEntityFromInstance(thisObject, thisInit, thisIndex, thisDestroy, thisException, myProps, thisAtlasName,
                                  thisEntityName);
}

EntityManager::EntityRef EntityManager::initEntityFromAtlas(const std::string& thisAtlasName,
                                                            const std::string& thisName, int32_t thisIndex,
                                                            const BagRef& thisProps, const std::string& thisType,
                                                            const std::string& /*thisChar*/,
                                                            const BagRef& thisDisplayProps) {
    int32_t myId = helpers::Numbers::getDynamicId();
    std::string myType = thisType.empty() ? TYPE_STRING_UNTYPED : thisType;
    // An unnamed entity is called after its atlas and the generated number: atlas "rock" with id
    // 12 gives "rock", the divider and "12". The name keeps that number even if the props bring
    // another id below.
    std::string myName = !thisName.empty() ? thisName : thisAtlasName + STRING_DIVIDER + std::to_string(myId);
    if (thisProps) {
        const Value givenId = thisProps->get("id");
        // Only a number other than 0 is taken as an id; a text or 0 leaves the generated one in
        // place.
        if (givenId.isNumber() && platform::toNumber(givenId) != 0) myId = platform::toInt32(givenId);
        if (bagHas(thisProps.get(), "type") && !platform::toText(thisProps->get("type")).empty())
            myType = platform::toText(thisProps->get("type"));
        if (bagHas(thisProps.get(), "name") && !platform::toText(thisProps->get("name")).empty())
            myName = platform::toText(thisProps->get("name"));
    }
    const std::string myKey = uniqueKey(myName, myType);

    auto myDisplayProps = copyOf(default_display_props.get());
    myDisplayProps->set("entity_name", myKey);
    auto myDisplay = DisplayTexture::take();
    // The defaults go onto the display as members before init(), while the caller's display props
    // are handed to init() itself. Without a texture manager the display is started with no atlas.
    forEachSet(myDisplayProps.get(),
               [&](const std::string& k, const Value& v) { platform::setMember(*myDisplay, k, v); });
    myDisplay->init(textures_ ? textures_->get(thisAtlasName) : nullptr, thisDisplayProps);

    auto myPhysicsProps = copyOf(default_physics_props.get());
    double multiplier = 1;
    if (thisProps) {
        const double given = platform::toNumber(thisProps->get("scale_multiplier"));
        const double own = platform::toNumber(myPhysicsProps->get("scale_multiplier"));
        // The caller's multiplier counts first, then the one in the default bag, then 1; NaN and 0
        // count as unset at both steps.
        multiplier = !std::isnan(given) && given != 0 ? given : !std::isnan(own) && own != 0 ? own : 1;
    }
    myPhysicsProps->set("scale_multiplier", multiplier);

    auto myEntityProps = copyOf(default_entity_props.get());
    myEntityProps->set("id_string", myKey);
    // Written again although the default bag has the key, because the bag holds the value from
    // before the constructor's props were applied.
    myEntityProps->set("use_physics", use_physics_default);
    myEntityProps->set("physics_props", Value(myPhysicsProps));
    myEntityProps->set("name", myKey);
    myEntityProps->set("type", myType);
    myEntityProps->set("id", myId);
    myEntityProps->set("char", myName);
    forEachSet(thisProps.get(), [&](const std::string& k, const Value& v) { myEntityProps->set(k, v); });
    // The caller's bag may have put something that is no bag under this key; the prepared physics
    // props then come back.
    if (!myEntityProps->get("physics_props").asBag()) myEntityProps->set("physics_props", Value(myPhysicsProps));
    // The entity's own id and key win over a caller's bag, as its type does.
    myEntityProps->set("id", myId);
    // The key was checked against the type's store, and the order list and id map go by these
    // values, so a caller's text must not replace them.
    myEntityProps->set("id_string", myKey);
    myEntityProps->set("name", myKey);

    EntityRef myEntity = Entity::take();
    myEntity->init(myType, myName, myDisplay, myEntityProps);
    // Read back from the props, where a caller's `char` may have replaced the name passed to
    // init().
    myEntity->character = platform::toText(myEntityProps->get("char"));
    if (myEntity->scaleX() != 1 || myEntity->scaleY() != 1)
        myDisplay->setScale(myEntity->scaleX(), myEntity->scaleY(), true, true);
    // The index is passed on as given, with no turn to the end of the list for a negative one.
    // This route does not consult `custom_depths` or `default_z` either.
    addEntity(myEntity, thisIndex);
    ++create_count;
    return myEntity;
}

Ref<DisplayTexture> EntityManager::getNewDisplayTexture(const std::string& thisAtlasName, const BagRef& thisProps) {
    // The props are used twice: set as members first, then handed to init(), so init() already
    // finds the members in place. An atlas name that is not held is not reported here.
    auto myDisplay = DisplayTexture::take();
    forEachSet(thisProps.get(), [&](const std::string& k, const Value& v) { platform::setMember(*myDisplay, k, v); });
    myDisplay->init(textures_ ? textures_->get(thisAtlasName) : nullptr, thisProps);
    return myDisplay;
}

// --- Store ---

void EntityManager::addEntity(const EntityRef& thisEntity, int32_t thisTypeIndex, const std::string& thisName,
                              const std::string& thisType, bool thisUpdateOrder, int32_t thisItemIndex) {
    if (!thisEntity) return;
    // The entity's own type wins; `thisType` serves only an entity that has none.
    const std::string myType = !thisEntity->type.empty() ? thisEntity->type : thisType;
    // Must come before the next statement, which uses the type's store without a null check.
    createEntityType(myType, thisTypeIndex);
    getEntityTypeStore(myType)->add(thisName.empty() ? thisEntity->id_string : thisName, Value(thisEntity),
                                    thisItemIndex, true);
    // Ids are expected to differ across the scene: a second entity with the same id takes over
    // this entry, and get() then finds the newer one.
    entity_by_id_[thisEntity->id] = thisEntity;
    if (thisUpdateOrder) {
        const int32_t named = entity_types_order->getIndex(myType);
        // An explicit index is used as it is. With -1 the entity goes to the place of its type's
        // marker, if there is one; with the marker at 4 the position is 4. Without a marker the -1
        // is passed on.
        const int32_t position = thisTypeIndex != -1 || named < 0 ? thisTypeIndex : named;
        entity_types_order->add(myType + STRING_DIVIDER + thisEntity->id_string,
                                Value(Bag::of({{"type", myType}, {"id", thisEntity->id}})), position, true);
    }
    countEntities();
}

// Returns whether the type was there already, so false means that the store has just been made.
bool EntityManager::createEntityType(const std::string& thisType, int32_t thisIndex) {
    if (entities->exists(thisType)) return true;
    entities->add(thisType, Value(newStore()), thisIndex >= 0 ? thisIndex : entity_types_order->length(), true);
    return false;
}

void EntityManager::addGroup(const std::string& thisName, const EntityRef& thisGroup) {
    if (!thisGroup) return;
    // A group is filed twice, in its type's store and in `groups_`. removeGroup looks it up in
    // `groups_` by its group_name(), so `thisName` has to be that same name.
    addEntity(thisGroup, -1, thisName);
    groups_->add(thisName, Value(thisGroup));
}

void EntityManager::createInitialEntitesByType(const std::string& thisType) {
    // Nothing in the system lists initial entities; an empty entity is never made.
    (void)thisType;
}

// --- Per frame ---

Entity* EntityManager::entityAt(const tool::NamedArrayFast& store, int32_t i) {
    // The cast is unchecked: the store must hold entities and nothing else, and the index must be
    // in range. The pointer carries no ownership, so callers wrap it in an EntityRef before
    // anything that may remove the entity.
    return static_cast<Entity*>(store.getItemFast(i).asObject());
}

// Gives null for a plain entity and for a null reference, which makes it the test for a group
// throughout this class.
entity::ISceneGroup* EntityManager::asGroup(const EntityRef& e) { return dynamic_cast<entity::ISceneGroup*>(e.get()); }

void EntityManager::cycle(double thisSeconds, bool thisUpdatePosition) {
    // Marked entities are gathered here and removed after the walk, so the loops below remove
    // nothing themselves and the references keep the entities alive until then.
    std::vector<EntityRef> myDestroy;
    // A handler may remove entities while they are stepped: every index is
    // checked against the store as it stands.
    for (int32_t t = entities->length() - 1; t >= 0; --t) {
        if (t >= entities->length()) continue;
        // Held for the walk: a handler may drop the store or the entity itself.
        const Ref<tool::NamedArrayFast> store = entities->getItemFast(t).ref<tool::NamedArrayFast>();
        for (int32_t i = store->length() - 1; i >= 0; --i) {
            if (i >= store->length()) continue;
            const EntityRef e(entityAt(*store, i));
            if (e->alive) e->cycleInline(thisSeconds, thisUpdatePosition, false, e->animating);
            // Ids in this list ask for removal once the entity has faded to exactly 0. An id is
            // struck off when it fires, so it works once. The check also covers entities that are
            // not alive and so were not stepped.
            if (e->alpha == 0 && !destroy_if_zero_alpha.empty()) {
                auto it = std::find(destroy_if_zero_alpha.begin(), destroy_if_zero_alpha.end(), e->id);
                if (it != destroy_if_zero_alpha.end()) {
                    destroy_if_zero_alpha.erase(it);
                    e->mark_for_destroy = true;
                }
            }
            if (e->mark_for_destroy) myDestroy.push_back(e);
        }
    }
    // Runs before the removals, so a group marked in this frame is still updated once with its
    // members in place.
    updateGroups(thisSeconds, thisUpdatePosition);
    for (const EntityRef& e : myDestroy) {
        // A group goes through removeGroup so that its members leave with it.
        if (asGroup(e))
            removeGroup(e, true);
        else
            removeEntity(e, true);
    }
}

void EntityManager::updateGroups(double, bool) {
    for (int32_t g = 0; g < groups_->length(); ++g) {
        EntityRef groupEntity = groups_->getItemFast(g).ref<Entity>();
        entity::ISceneGroup* group = asGroup(groupEntity);
        if (!group) continue;
        group->update();
        if (!group->reorders_depths()) continue;
        // Reordering works on the untyped store alone; members of other types are not found there
        // and keep their places.
        auto store = getEntityTypeStore(TYPE_STRING_UNTYPED);
        const std::vector<std::string> ids = group->currentRecordIds();
        if (!store || ids.empty()) continue;
        // The first record stays where it is and the others are lined up behind it. If it is not
        // in the store the index is negative and the line starts at the front.
        int32_t placed = store->getIndex(ids.front());
        for (size_t r = 1; r < ids.size(); ++r) {
            const int32_t from = store->getIndex(ids[r]);
            if (from < 0) continue;
            const int32_t target = placed + 1;
            store->moveTo(from, target);
            // Taking an entry out from before the target shifts the rest down by one. In the order
            // b, a with records a, b, `placed` is 1, b moves from 0 to target 2 and lands at 1. In
            // a, x, b with records a, b, b moves from 2 to 1 and stays at 1.
            placed = from < target ? target - 1 : target;
        }
    }
}

// --- Removal and order ---

EntityManager::EntityRef EntityManager::removeEntity(const EntityRef& thisEntity, bool thisDestroy) {
    if (!thisEntity) return nullptr;
    // The store and the id map may hold the last other references, so this one keeps the entity
    // alive to the end and is what the caller gets back. With `thisDestroy` false the entity keeps
    // its listeners and can be added again, as moveToFront does.
    EntityRef keep = thisEntity;
    ++remove_count;
    if (auto store = getEntityTypeStore(thisEntity->type)) {
        // The entity is looked up by its name, or by `id_string` when it has no name. Where that
        // key is not in the store, the store is left as it is and the rest of the removal still
        // runs.
        const std::string myKey = thisEntity->name().empty() ? thisEntity->id_string : thisEntity->name();
        const int32_t at = store->getIndex(myKey);
        if (at >= 0) store->removeAt(at);
    }
    entity_by_id_.erase(thisEntity->id);
    if (thisDestroy) {
        // Groups are destroyed at once. Other entities lose their listeners and wait in the pool,
        // where destroyEntityPool finds them later.
        if (asGroup(thisEntity)) {
            thisEntity->destroy();
        } else {
            helpers::Listen::killAllListeners(Value(thisEntity));
            // An entity without a texture display, such as one wrapping a native object, has no
            // atlas name and is pooled under the shared key instead.
            const std::string myAtlas = thisEntity->display_texture ? thisEntity->atlas_name() : "";
            entity_pool[myAtlas.empty() ? POOL_KEY_WITHOUT_ATLAS : myAtlas].push_back(thisEntity);
        }
    }
    countEntities();
    return keep;
}

bool EntityManager::removeEntityByIdAndType(int32_t thisId, const std::string& thisType, bool thisDestroy) {
    auto store = getEntityTypeStore(thisType);
    if (!store) return false;
    for (int32_t i = 0; i < store->length(); ++i) {
        Entity* e = entityAt(*store, i);
        if (e->id == thisId) {
            removeEntity(EntityRef(e), thisDestroy);
            // Leaves at once: the removal has shortened the store, so the index and the raw
            // pointer are not to be used again.
            return true;
        }
    }
    return false;
}

bool EntityManager::removeEntityByNameAndType(const std::string& thisName, const std::string& thisType,
                                              bool thisDestroy) {
    EntityRef e = getEntityByName(thisName, thisType);
    if (!e) return false;
    removeEntity(e, thisDestroy);
    return true;
}

bool EntityManager::removeEntityById(int32_t thisId, const std::string& thisType, bool thisDestroy) {
    if (!thisType.empty()) return removeEntityByIdAndType(thisId, thisType, thisDestroy);
    // Without a type the stores are searched in order and the search stops at the first match.
    for (int32_t t = 0; t < entities->length(); ++t)
        if (removeEntityByIdAndType(thisId, entities->getName(t), thisDestroy)) return true;
    return false;
}

bool EntityManager::removeEntityByName(const std::string& thisName, const std::string& thisType, bool thisDestroy) {
    if (!thisType.empty()) return removeEntityByNameAndType(thisName, thisType, thisDestroy);
    platform::trace("EntityManager - DON'T NKOW ENTITY TYPE BUT TRYNG TO REMOVE");
    // Names are unique within a type only, so the same name may stand in several stores; the first
    // store that has it loses its entity and the others keep theirs.
    for (int32_t t = 0; t < entities->length(); ++t) {
        if (removeEntityByNameAndType(thisName, entities->getName(t), thisDestroy)) {
            platform::trace("EntityManager - didn't know entity type but removed itremoved");
            return true;
        }
    }
    return false;
}

void EntityManager::removeEntitiesByType(const std::string& thisType) {
    auto store = getEntityTypeStore(thisType);
    if (!store) return;
    // Walks from the end so that a removal does not shift entries still to come. The second check
    // covers a removal that takes out more than one. The entities are not destroyed and do not
    // enter the pool.
    for (int32_t i = store->length() - 1; i >= 0; --i)
        if (i < store->length()) removeEntity(EntityRef(entityAt(*store, i)), false);
}

void EntityManager::removeGroup(const EntityRef& thisGroup, bool thisDestroy) {
    entity::ISceneGroup* group = asGroup(thisGroup);
    if (!group) return;
    EntityRef keep = thisGroup;
    const int32_t at = groups_->getIndex(group->group_name());
    // The group leaves `groups_` first, then its members leave the stores, and only then is the
    // member list cleared, since the loop needs it. A group without a type was not filed by its
    // own type, so the last step is skipped for it.
    if (at >= 0) groups_->removeAt(at);
    for (const EntityRef& member : group->group_members()) removeEntity(member, thisDestroy);
    group->clearGroupMembers();
    if (!thisGroup->type.empty()) removeEntity(thisGroup, thisDestroy);
}

void EntityManager::killAllEntities() {
    // Returns quietly when init() has not run or destroy() has dropped the stores.
    if (!entities) return;
    for (int32_t t = 0; t < entities->length(); ++t) {
        const auto store = entities->getItemFast(t).ref<tool::NamedArrayFast>();
        // Removal goes by key, so walk a copy of the store's entities.
        std::vector<EntityRef> mine;
        for (int32_t i = store->length() - 1; i >= 0; --i) mine.emplace_back(entityAt(*store, i));
        // Plain entities end up in `entity_pool`, so the pool grows here and is not emptied;
        // destroy() does that right afterwards.
        for (const EntityRef& e : mine) removeEntity(e, true);
    }
    entities->clear();
    initial_entities_->clear();
    entity_types_order->clear();
    groups_->clear();
    countEntities();
}

// A null list means that nothing is refreshed, not that every type is.
void EntityManager::refreshEntities(const std::vector<std::string>* thisTypes) {
    if (!thisTypes) return;
    for (const std::string& type : *thisTypes) refreshEntitiesByType(type);
}

void EntityManager::refreshEntitiesByType(const std::string& thisType) {
    // The second call makes nothing, so after a refresh the type's store is simply empty.
    removeEntitiesByType(thisType);
    createInitialEntitesByType(thisType);
}

Ref<platform::Function> EntityManager::autoKillHandler() {
    // Made once and kept, so that the handler removed from an entity is the same object that was
    // added to it.
    if (!auto_kill_) auto_kill_ = platform::Function::bind(this, &EntityManager::entityAnimationCompleteAutoKill);
    return auto_kill_;
}

void EntityManager::entityAnimationCompleteAutoKill(platform::Notice* thisNotice) {
    if (!thisNotice) return;
    // Prefers the object the listener sits on; the plain target may be a different object that the
    // notice started from.
    platform::Notifier* source = thisNotice->currentTarget() ? thisNotice->currentTarget() : thisNotice->target();
    auto* e = dynamic_cast<Entity*>(source);
    if (!e) return;
    // The handler works once per entity. It is taken off by hand because removal without the
    // destroy flag leaves listeners in place.
    helpers::Listen::removeListener(e, thisNotice->type, autoKillHandler());
    removeEntity(EntityRef(e), false);
}

void EntityManager::moveToFront(const EntityRef& thisEntity) {
    if (!thisEntity) return;
    // Taking the entity out first frees its key, so it goes back in under the same one. The pair
    // also counts as a removal in `remove_count`.
    removeEntity(thisEntity, false);
    addEntity(thisEntity);
}

void EntityManager::moveToBack(const EntityRef& thisEntity) {
    if (!thisEntity) return;
    removeEntity(thisEntity, false);
    // Item index 0 puts it first in its type's store. The false leaves `entity_types_order`
    // untouched, and the untyped name is used only if the entity has no type of its own.
    addEntity(thisEntity, -1, "", TYPE_STRING_UNTYPED, false, 0);
}

void EntityManager::moveGroupToFront(const std::string& thisGroupName) {
    // An unknown group name gives a null group, and then nothing happens.
    if (entity::ISceneGroup* group = asGroup(getGroup(thisGroupName)))
        for (const EntityRef& member : group->group_members()) moveToFront(member);
}

// --- Lookups ---

EntityManager::EntityRef EntityManager::get(int32_t thisId) const {
    // Finds an entity of any type by id without walking the stores; an id that is not filed gives
    // null.
    auto it = entity_by_id_.find(thisId);
    return it == entity_by_id_.end() ? nullptr : it->second;
}

EntityManager::EntityRef EntityManager::getEntityByName(const std::string& thisName,
                                                        const std::string& thisType) const {
    auto store = getEntityTypeStore(thisType);
    if (!store) {
        platform::trace("EntityManager - no type stoteR");
        return nullptr;
    }
    return store->get(thisName).ref<Entity>();
}

Ref<tool::NamedArrayFast> EntityManager::getEntityTypeStore(const std::string& thisType) const {
    // Null before init() and after destroy(), and for a type that has no store, so callers test
    // the result.
    if (!entities) return nullptr;
    return entities->getAs<tool::NamedArrayFast>(thisType);
}

Ref<platform::Array> EntityManager::getEntitiesByChar(const std::string& thisChar, const std::string& thisType) const {
    auto list = helpers::Pool::array();
    if (auto store = getEntityTypeStore(thisType))
        for (int32_t i = 0; i < store->length(); ++i)
            if (Entity* e = entityAt(*store, i); e->character == thisChar) list->push(Value(EntityRef(e)));
    return list;
}

EntityManager::EntityRef EntityManager::entity(const std::string& thisChar, const std::string& thisType) const {
    auto list = getEntitiesByChar(thisChar, thisType);
    // Takes the first match in the store's order, after the whole list has been gathered.
    return list->empty() ? nullptr : list->at(0).ref<Entity>();
}

EntityManager::EntityRef EntityManager::getGroup(const std::string& thisName) const {
    return groups_ ? groups_->getAs<Entity>(thisName) : nullptr;
}

Ref<platform::Array> EntityManager::entity_dump() const {
    auto list = helpers::Pool::array();
    for (const EntityRef& e : entity_dump_vector()) list->push(Value(e));
    return list;
}

std::vector<EntityManager::EntityRef> EntityManager::entity_dump_vector() const {
    // The entities come out store by store, in the order of the types and then of each store. The
    // result holds references of its own, so removing entities while walking it is fine.
    std::vector<EntityRef> out;
    if (!entities) return out;
    for (int32_t t = 0; t < entities->length(); ++t) {
        const auto* store = static_cast<const tool::NamedArrayFast*>(entities->getItemFast(t).asObject());
        for (int32_t i = 0; i < store->length(); ++i) out.emplace_back(entityAt(*store, i));
    }
    return out;
}

void EntityManager::countEntities() {
    // Counted afresh from the stores' lengths after each change rather than stepped up and down,
    // so the figure cannot drift when a removal finds nothing. The cost grows with the number of
    // types, not of entities.
    int32_t n = 0;
    if (entities)
        for (int32_t t = 0; t < entities->length(); ++t)
            n += static_cast<const tool::NamedArrayFast*>(entities->getItemFast(t).asObject())->length();
    entity_count = n;
}

// --- Reports ---

void EntityManager::reportTitle1(const std::string& thisTitle) {
    // Round brackets are needed: with braces the string would be built from the two characters 70
    // and '*'.
    const std::string stars(70, '*');
    report.push_back(stars + "\n**\n**\n**  " + upper(thisTitle) + "\n**\n**\n" + stars + "\n");
}

void EntityManager::reportTitle2(const std::string& thisTitle) {
    const std::string dashes(73, '-');
    report.push_back("\n\n" + dashes + "\n--\n--  " + upper(thisTitle) + "\n--\n" + dashes);
}

void EntityManager::reportTitle3(const std::string& thisTitle) { report.push_back("\n[" + thisTitle + "]"); }

void EntityManager::reportAlert(const std::string& thisAlert) {
    const std::string dashes(70, '-');
    report.push_back(dashes + "\n(!) ALERT - " + thisAlert + "\n" + dashes + "\n");
}

void EntityManager::reportEntry(const std::string& thisEntry) { report.push_back(" * " + thisEntry); }

// --- Teardown ---

void EntityManager::destroy(bool thisDestroyTextureManager) {
    if (destroyed_) return;
    // Set before any work, so a second call, even one made from inside this teardown, returns at
    // once.
    destroyed_ = true;
    // Dropping entities and listeners may let go of the last outside reference; this one keeps the
    // scene alive until the function ends.
    Ref<EntityManager> keep(this);
    // Must run while the stores still exist, and before destroyEntityPool, since it is what moves
    // the remaining entities into the pool.
    killAllEntities();
    groups_ = nullptr;
    entities = nullptr;
    entity_types_order = nullptr;
    initial_entities_ = nullptr;
    report.clear();
    destroy_if_zero_alpha.clear();
    helpers::Listen::callDestroy(Value(interaction));
    interaction = nullptr;
    interaction_props = nullptr;
    destroyEntityPool();
    props_ = platform::make<Bag>();
    // The pooled clips belong to their pipeline, which tears them down.
    clip_pool = platform::make<Bag>();
    custom_depths.clear();
    entity_by_id_.clear();
    proximity = nullptr;
    // Needs `textures_` for its id, so it stands before the reference is dropped. With the flag
    // false the manager is left to whoever else uses it.
    if (thisDestroyTextureManager && textures_ && display::GPU::instance())
        display::GPU::instance()->destroyTextureManager(textures_->id);
    textures_ = nullptr;
    entity_count = 0;
    helpers::Listen::removeAll(this);
}

void EntityManager::destroyEntityPool() {
    for (auto& [atlas, list] : entity_pool)
        for (auto it = list.rbegin(); it != list.rend(); ++it) helpers::Listen::callDestroy(Value(*it));
    // Cleared after the walk, once the pooled entities have had their destroy call.
    entity_pool.clear();
}

}  // namespace game::scene
