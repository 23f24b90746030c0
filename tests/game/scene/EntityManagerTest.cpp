// The scene store: type names from depths, type stores and keys, creation
// from captured display objects and from atlases, the frame step with its
// deferred removals and pooling, groups, killing everything, and the report
// texts.
#include "game/entity/components/DisplayNative.h"
#include "game/scene/EntityManager.h"

#include "application/InteractionMonitor.h"
#include "application/global/E.h"
#include "game/display/GPU.h"
#include "game/display/TextureManager.h"
#include "game/entity/TestAtlas.h"
#include "helpers/Misc.h"
#include "helpers/Numbers.h"
#include "helpers/Pool.h"

#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/Shape.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace testscene {

using game::display::TextureManager;
using game::entity::Entity;
using game::entity::ISceneGroup;
using game::scene::EntityManager;
using platform::Bag;
using platform::make;
using platform::Ref;
using platform::Value;

// A library symbol: its atlas is named by its class, not its instance name.
class LibraryDot : public platform::Clip {
    // Pairs with the PLATFORM_DEFINE_CLASS_NAMED line below, which stands at file scope outside
    // the namespaces. The last string given there, LibraryDot, is the name the tests expect for
    // the atlas and for the id of an entity made from this class.
    PLATFORM_CLASS(LibraryDot, platform::Clip)
public:
    LibraryDot() = default;
};

// The least a group needs to be one in the scene: members and an update.
class TestGroup : public Entity, public ISceneGroup {
    PLATFORM_CLASS(TestGroup, Entity)
public:
    // Answered by both group_name() and name(). The fixture's group() sets it to the same key it
    // hands to addGroup, so the key in the store and the name the group gives for itself agree.
    std::string group_key;
    // Strong references, so a member stays alive for the test even after the scene has let go of
    // it. clearGroupMembers() empties the list, and a test reads that as proof that the group was
    // taken apart.
    std::vector<Ref<Entity>> members;
    // Runs inside update(), which lets a test look at the scene in the middle of a step. Left
    // empty it is skipped, since calling an empty std::function throws.
    std::function<void()> on_update;
    // Entity ids in the drawing order the group wants. An id may name nothing in the store, as
    // "mc_hitter" and "missing" do in the reordering test.
    std::vector<std::string> record_ids;
    bool reorder = false;
    // A count and not a flag: the tests expect exactly 1, so a group destroyed twice in one
    // teardown would fail them.
    int destroyed = 0;

    std::string group_name() const override { return group_key; }
    std::vector<Ref<Entity>> group_members() const override { return members; }
    void clearGroupMembers() override { members.clear(); }
    void update() override {
        if (on_update) on_update();
    }
    bool reorders_depths() const override { return reorder; }
    std::vector<std::string> currentRecordIds() const override { return record_ids; }
    std::string name() const override { return group_key; }
    // Counts first, then hands on to the base, so the entity's own teardown still runs for a
    // group.
    void destroy() override {
        ++destroyed;
        Entity::destroy();
    }

protected:
    // Protected, so a group can't be built directly from a test. The friend line below gives
    // tool::MultiEvent the access it needs for create<TestGroup>(), which is how group() makes
    // one.
    TestGroup() = default;
    friend class tool::MultiEvent;
};

}  // namespace testscene

// clang-format off
PLATFORM_DEFINE_CLASS_NAMED(testscene::LibraryDot, "", "LibraryDot", )
PLATFORM_DEFINE_CLASS_NAMED(testscene::TestGroup, "tests.game.scene", "TestGroup", )
// clang-format on

namespace testscene {
namespace {

// The fill is solid (alpha 1), and the rectangle is given in the shape's own coordinates.
Ref<platform::Shape> rect(double x, double y, double w, double h, uint32_t colour) {
    auto s = make<platform::Shape>();
    s->graphics()->beginFill(colour, 1);
    s->graphics()->drawRect(x, y, w, h);
    s->graphics()->endFill();
    return s;
}

// An 8 by 8 square drawn at the clip's own origin, so the position lies entirely in the clip's x
// and y. The capture test relies on both facts: 8 is the width it multiplies by the scene scale,
// and x and y are what it expects to find scaled. Passing LibraryDot as C gives the same picture
// under a class with its own name.
template <class C = platform::Clip>
Ref<C> dot(const std::string& instanceName, double x = 0, double y = 0) {
    auto clip = make<C>();
    clip->addChild(rect(0, 0, 8, 8, 0x00FF00));
    clip->setName(instanceName);
    clip->setX(x);
    clip->setY(y);
    return clip;
}

// Gives each test an empty pool, a new texture manager and a scene built on it. The helpers fill
// the scene without capturing any display object, so tests of the store and the step don't depend
// on rasterising.
class EntityManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pool is reached through a static call and belongs to no single scene, so it is
        // cleared before the scene is made. Otherwise entities left by an earlier test could be
        // handed out again here.
        helpers::Pool::clear();
        textures = game::display::GPU::instance()->new_textures();
        scene = make<EntityManager>(textures);
    }
    void TearDown() override {
        // The teardown test destroys the scene itself and then sets the pointer to null; the check
        // keeps this from calling through it.
        if (scene) scene->destroy();
    }

    // An entity on a fresh atlas of `frames` frames and one cycle over them.
    Ref<Entity> onAtlas(const std::string& atlasName, const std::string& name = "", const std::string& type = "",
                        int frames = 1) {
        // Frame numbers in a sequence start at 1: with frames = 2 it holds {1, 2}.
        std::vector<int32_t> sequence;
        for (int i = 1; i <= frames; ++i) sequence.push_back(i);
        // The atlas is built on the first request for its name only. Later calls share it and
        // their frames argument has no effect, so a test that needs another frame count must use
        // another atlas name.
        if (!textures->get(atlasName)) {
            auto atlas = testsupport::makeAtlas(frames, {{"default", sequence, 0, {}}}, atlasName);
            // _atlases can still be null in a new manager. Handing over an empty array first gives
            // the add on the next line something to go into.
            if (!textures->_atlases) textures->addAtlases(tool::NamedArrayFast::create());
            textures->_atlases->add(atlasName, Value(atlas));
        }
        // An empty type puts the entity in the "untyped" store, and an empty name makes the scene
        // build one from the atlas name and a new id. The null bag leaves the scene's defaults in
        // force.
        return scene->initEntityFromAtlas(atlasName, name, -1, nullptr, type);
    }

    // Makes a group over entities that are already in the scene and stores it under the key in the
    // "group" store. Key and members are set before addGroup, so the scene never sees a
    // half-filled group. The group counts as an entity of its own: three entities and one group
    // make an entity_count of 4.
    Ref<TestGroup> group(const std::string& key, std::vector<Ref<Entity>> members) {
        auto g = tool::MultiEvent::create<TestGroup>();
        g->init(EntityManager::TYPE_STRING_GROUP, key);
        g->group_key = key;
        g->members = std::move(members);
        scene->addGroup(key, g);
        return g;
    }

    // Names of the type stores by index, which is the order that dumps and removal without a type
    // follow.
    std::vector<std::string> storeNames() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < scene->entities->length(); ++i) out.push_back(scene->entities->getName(i));
        return out;
    }
    // Keys of one type store by index, back to front in drawing order. The loop tests the store
    // pointer first, so an unknown type gives an empty list and not a crash.
    std::vector<std::string> keysOf(const std::string& type = "untyped") const {
        std::vector<std::string> out;
        auto store = scene->getEntityTypeStore(type);
        for (int32_t i = 0; store && i < store->length(); ++i) out.push_back(store->getName(i));
        return out;
    }

    // Held beside the scene so that a test can still question the texture manager after the scene
    // has been destroyed and dropped its own reference.
    Ref<TextureManager> textures;
    Ref<EntityManager> scene;
};

// --- Type names from depths ---

TEST(EntityManagerTypeFromZ, DepthsBecomeTypeNamesByTheirWrappedKey) {
    // The key is the depth times 10000, cut toward zero and wrapped into a signed 32-bit integer,
    // then written in decimal after the prefix. For 3e5 that is 3000000000 - 4294967296 =
    // -1294967296. NaN and the infinities have no integer value and give 0.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double z;
        const char* type;
    } cases[] = {
        {0.5, "background_depth_5000"},
        {0.57, "background_depth_5699"},  // 0.57 * 10000 is just under 5700 in doubles
        {0, "background_depth_0"},
        {1, "background_depth_10000"},
        {-0.25, "background_depth_-2500"},
        {-0.00001, "background_depth_0"},       // cut toward zero
        {3e5, "background_depth_-1294967296"},  // 3e9 wraps past the top of 32 bits
        {1e6, "background_depth_1410065408"},   // 1e10 less twice 2^32
        {1e300, "background_depth_0"},          // every double this large is a multiple of 2^32
        {std::nan(""), "background_depth_0"},
        {inf, "background_depth_0"},
        {-inf, "background_depth_0"},
    };
    for (const Case& c : cases) EXPECT_EQ(EntityManager::getEntityTypeFromZ(c.z), c.type) << c.z;
    // Together with the first case this fixes the default type string as "background_depth_5000".
    // Entities created without a type go to "untyped" instead, although their depth is 0.5 too.
    EXPECT_EQ(EntityManager::getEntityTypeFromZ(0.5), EntityManager::TYPE_STRING_DEFAULT);
    // Compares addresses, not text. 0.56999 * 10000 is about 5699.9 and is cut to 5699, the same
    // key as 0.57, so both calls must return a reference to the same string.
    EXPECT_EQ(&EntityManager::getEntityTypeFromZ(0.57), &EntityManager::getEntityTypeFromZ(0.56999))
        << "one cached name per key, for all scenes";
}

// --- Construction ---

TEST_F(EntityManagerTest, TheBagSetsMembersBeforeInitAndDefaultBagsKeepTheirValues) {
    // The values are of mixed kinds on purpose: text for a Boolean, a zero that must count as
    // unset, and a nested bag for the monitor. The fixture's own scene, made without a bag, serves
    // as the comparison at the end.
    auto other = make<EntityManager>(textures, Bag::of({{"default_anim_rate", 12},
                                                        {"use_physics_default", "true"},
                                                        {"monitor_entity_proximity", true},
                                                        {"proximity_x", 0},
                                                        {"x", 30},
                                                        {"proximity_y", 7},
                                                        {"monitor_interaction", true},
                                                        {"interaction_props", Bag::of({{"scale", 2}})}}));
    EXPECT_EQ(other->default_anim_rate, 12);
    EXPECT_TRUE(other->use_physics_default) << "Booleans from text";
    EXPECT_EQ(platform::toNumber(other->default_display_props->get("fps")), 60) << "filled before the bag";
    ASSERT_NE(other->proximity, nullptr);
    EXPECT_EQ(other->proximity->offset_x, 30) << "a proximity_x of 0 means the scene's x";
    EXPECT_EQ(other->proximity->offset_y, 7);
    // Not set in the bag, so this is the grid's default.
    EXPECT_EQ(other->proximity->cell_width, 25);
    EXPECT_EQ(other->name, "scene_" + std::to_string(other->id - 1)) << "the name takes the id before the scene's";
    auto monitor = platform::cast<application::InteractionMonitor>(other->interaction);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->offset_x, 30) << "the grid's offsets";
    EXPECT_EQ(monitor->offset_y, 7);
    EXPECT_EQ(monitor->scale, 2) << "with interaction_props over them";
    EXPECT_EQ(scene->proximity, nullptr) << "no grid unless asked for";
    EXPECT_EQ(scene->interaction, nullptr) << "and no monitor";
    // This scene shares the fixture's texture manager, and a plain destroy() tears that manager
    // down, as the teardown test shows. Hence the explicit false here, while the fixture's scene
    // still has its own destroy() ahead.
    other->destroy(false);
}

// --- Store ---

TEST_F(EntityManagerTest, NewTypeStoresGoFirstAndKeysRepeatWithADynamicId) {
    // The first two ask for the same name in the same store, the third for that name in another
    // store. "untyped" is made first, "hud" goes in front of it, and "group" in front of both.
    auto a = onAtlas("a", "thing");
    auto b = onAtlas("a", "thing");
    auto c = onAtlas("a", "thing", "hud");
    auto g = group("page", {a, b});
    EXPECT_EQ(storeNames(), (std::vector<std::string>{"group", "hud", "untyped"}))
        << "with no type order, each new store goes in front";
    ASSERT_EQ(keysOf().size(), 2u);
    EXPECT_EQ(keysOf()[0], "thing");
    EXPECT_EQ(b->id_string.rfind("thing", 0), 0u);
    // Must hold for the digit check below to mean anything: all_of over an empty range is true, so
    // a key of plain "thing" would pass it. The 5 is the length of "thing".
    EXPECT_GT(b->id_string.size(), 5u);
    EXPECT_TRUE(std::all_of(b->id_string.begin() + 5, b->id_string.end(), ::isdigit)) << b->id_string;
    EXPECT_EQ(c->id_string, "thing") << "keys are unique per type store only";
    EXPECT_EQ(scene->getEntityByName("thing"), a) << "the plain name finds the first";
    EXPECT_EQ(scene->getEntityByName("page", "group"), g);
    EXPECT_EQ(scene->get(b->id), b);
    EXPECT_EQ(scene->entity_count, 4);
    EXPECT_EQ(scene->entity_dump()->length(), 4);
    EXPECT_EQ(scene->entity_dump_vector().front(), g) << "dumps follow store order";

    // One capture spans both failed lookups. The unknown type logs once, and the count is still 1
    // after the unknown name, so that second lookup wrote nothing of the kind.
    platform::LogCapture log;
    EXPECT_EQ(scene->getEntityByName("thing", "nowhere"), nullptr);
    EXPECT_TRUE(log.contains("EntityManager - no type stoteR"));
    EXPECT_EQ(scene->getEntityByName("missing"), nullptr);
    EXPECT_EQ(log.count("EntityManager - no type stoteR"), 1u) << "a missing name in a store is silent";
}

TEST_F(EntityManagerTest, RemovalByNameWithoutTypeTakesTheFirstStoreOnly) {
    auto lower = onAtlas("a", "twin");
    auto upper = onAtlas("a", "twin", "hud");  // the hud store stands first
    platform::LogCapture log;
    // Both stores hold a "twin". Without a type the search starts at the front store, so the one
    // in "hud" goes although it was created later.
    EXPECT_TRUE(scene->removeEntityByName("twin"));
    EXPECT_TRUE(log.contains("EntityManager - DON'T NKOW ENTITY TYPE BUT TRYNG TO REMOVE"));
    EXPECT_TRUE(log.contains("EntityManager - didn't know entity type but removed itremoved"));
    EXPECT_EQ(scene->getEntityByName("twin", "hud"), nullptr);
    EXPECT_EQ(scene->getEntityByName("twin"), lower);
    EXPECT_EQ(scene->get(upper->id), nullptr);

    // The id exists but the type doesn't, so nothing may be removed; the same entity is still
    // there to be removed by id two lines down.
    EXPECT_FALSE(scene->removeEntityByIdAndType(lower->id, "nowhere"));
    EXPECT_FALSE(scene->removeEntityById(upper->id)) << "already gone";
    EXPECT_TRUE(scene->removeEntityById(lower->id));
    EXPECT_EQ(scene->entity_count, 0);
    // Two removals succeeded and two attempts failed; the failed ones are not counted.
    EXPECT_EQ(scene->remove_count, 2);
}

TEST_F(EntityManagerTest, MovingToTheBackAndFrontChangesDrawingOrderWithinTheType) {
    auto a = onAtlas("a", "one");
    auto b = onAtlas("a", "two");
    auto c = onAtlas("a", "three");
    // The back of the drawing order is index 0 and the front is the last index. From one, two,
    // three this gives three, one, two; moving "one" to the front then gives three, two, one.
    scene->moveToBack(c);
    EXPECT_EQ(keysOf(), (std::vector<std::string>{"three", "one", "two"}));
    scene->moveToFront(a);
    EXPECT_EQ(keysOf(), (std::vector<std::string>{"three", "two", "one"}));
    // A group keyed by its name comes back keyed by its id text.
    auto g = group("page", {});
    scene->moveToFront(g);
    EXPECT_EQ(keysOf("group"), (std::vector<std::string>{g->id_string}));
    EXPECT_EQ(scene->get(c->id), c) << "the id map follows the move";
    (void)b;
}

TEST_F(EntityManagerTest, LookupsByCharAnswerInStoreOrderOrEmpty) {
    auto a = onAtlas("a", "one", "", 1);
    // The char comes from the bag and the name from the argument, so several entities can share
    // one char while keeping separate keys.
    auto b = scene->initEntityFromAtlas("a", "two", -1, Bag::of({{"char", "star"}}));
    auto c = scene->initEntityFromAtlas("a", "three", -1, Bag::of({{"char", "star"}}));
    EXPECT_EQ(a->character, "one") << "without a char in the bag the char is the name";
    auto stars = scene->getEntitiesByChar("star");
    ASSERT_EQ(stars->length(), 2);
    EXPECT_EQ(stars->at(0).ref<Entity>(), b);
    EXPECT_EQ(stars->at(1).ref<Entity>(), c);
    // Where several match, entity() gives the first in store order. With no match it answers null,
    // while getEntitiesByChar() answers an empty array, so callers can take the length of the
    // latter without a null check.
    EXPECT_EQ(scene->entity("star"), b);
    EXPECT_EQ(scene->entity("star", "nowhere"), nullptr);
    EXPECT_EQ(scene->getEntitiesByChar("moon")->length(), 0);
}

// --- Creation ---

TEST_F(EntityManagerTest, EachKindOfDisplayObjectIsToldApart) {
    using K = EntityManager::Kind;
    // Two fields of different type settings, because both must come out as the same kind; static
    // text is a kind of its own. In the same way a class derived from Clip still counts as a
    // vector clip.
    auto dynamicField = make<platform::TextField>();
    auto inputField = make<platform::TextField>();
    inputField->setType("input");
    struct Case {
        Ref<platform::DisplayObject> object;
        K kind;
    } cases[] = {
        {make<platform::Clip>(), K::VectorClip},
        {make<LibraryDot>(), K::VectorClip},
        {make<platform::SimpleButton>(), K::SimpleButton},
        {make<platform::Shape>(), K::Shape},
        {dynamicField, K::TextField},
        {inputField, K::TextField},
        {make<platform::StaticText>(), K::StaticText},
        {make<platform::Sprite>(), K::Sprite},
        {make<platform::Bitmap>(), K::Bitmap},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntityManager::kindOf(*c.object), c.kind) << helpers::Misc::name(Value(c.object));
}

TEST_F(EntityManagerTest, AtlasNamesFollowTheNamingFlags) {
    auto plain = dot("mc_dot");
    auto library = dot<LibraryDot>("mc_library");
    // Chosen to show the rounding: 0.123456 appears in the name as 0.1235, four decimals, while
    // the y scale of 2 appears as plain "2" with no padding.
    library->setScaleX(0.123456);
    library->setScaleY(2);
    EXPECT_EQ(scene->getOfficialAtlasName(plain.get()), "mc_dot") << "a plain clip goes by its instance name";
    EXPECT_EQ(scene->getOfficialAtlasName(library.get()), "LibraryDot") << "a library symbol by its class";
    EXPECT_EQ(scene->getOfficialAtlasName(library.get(), "given"), "given");
    scene->favour_instance_name_over_class = true;
    EXPECT_EQ(scene->getOfficialAtlasName(library.get()), "mc_library");
    // Put back before the suffixes are tried, so that the long name below starts from the class
    // name again.
    scene->favour_instance_name_over_class = false;
    scene->append_scale_to_names = true;
    scene->pre_rotate = true;
    library->setRotation(90);
    scene->append_scene_name_to_atlases = true;
    scene->append_scene_id_to_atlases = true;
    scene->name = "home";
    // Parts in order: class name, x scale, y scale, rotation, scene name, then "scene_" and the
    // scene's id. The order matters, because an atlas is looked up by the whole text.
    EXPECT_EQ(scene->getOfficialAtlasName(library.get()),
              "LibraryDot_0.1235_2_90_home_scene_" + std::to_string(scene->id));
}

TEST_F(EntityManagerTest, ACapturedClipBecomesAnAtlasAndAPlacedEntity) {
    // Two different scales, so that mixing up the axes would show: 10 * 2 = 20 across and 20 * 3 =
    // 60 down.
    scene->scale_x = 2;
    scene->scale_y = 3;
    auto clip = dot("mc_dot", 10, 20);
    auto e = scene->initEntityFromInstance(clip.get(), false, -1, false);
    ASSERT_NE(e, nullptr);
    auto atlas = textures->get("mc_dot");
    ASSERT_NE(atlas, nullptr) << "the atlas is built under the instance name";
    EXPECT_EQ(e->atlas_name(), "mc_dot");
    EXPECT_EQ(e->id_string, "mc_dot");
    EXPECT_EQ(e->type, "untyped");
    EXPECT_EQ(e->x(), 20) << "pre-scaled: position times the scene scale";
    EXPECT_EQ(e->y(), 60);
    EXPECT_EQ(e->z(), 0.5);
    // The scene scale is already in the atlas pixels and in the position. If the entity carried it
    // as well, the picture would be enlarged twice.
    EXPECT_EQ(e->scaleX(), 1);
    EXPECT_EQ(clip->scaleX(), 1) << "the clip's scale is put back after capture";
    // Rasterised at the scene scale: 8 pixels wide becomes 16 plus margins.
    EXPECT_EQ(atlas->frames.front()->_frame_rect->width, 16 + 2 * textures->edge_buffer);
    // The scale in the report is the clip's own, 1 by 1, and not the scene's 2 by 3.
    EXPECT_EQ(scene->report, (std::vector<std::string>{" * Add sprite sheet at scale: (1,1)"}));
    EXPECT_EQ(scene->get(e->id), e);

    // The same name again shares the atlas and gets a key of its own.
    auto again = scene->initEntityFromInstance(dot("mc_dot").get(), false, -1, false);
    // Same pointer as before: the second capture found the atlas by name and built nothing, though
    // the clip was a different object.
    EXPECT_EQ(textures->get("mc_dot"), atlas);
    EXPECT_NE(again->id_string, "mc_dot");
    EXPECT_EQ(again->atlas_name(), "mc_dot");
    EXPECT_EQ(scene->report.back(), " * Atlas already exists: mc_dot Not creating spritesheet");
    EXPECT_EQ(scene->getEntityByName("mc_dot"), e);
}

TEST_F(EntityManagerTest, FromALibraryClassTheInstanceIsNamedByItsClass) {
    platform::ClassRegistry::instance().add<LibraryDot>();
    // No instance name is given, so the class name serves as both id and atlas name; the type
    // comes from the bag.
    auto e = scene->initEntityFromClass(LibraryDot::staticClass(), false, -1, true, false, Bag::of({{"type", "hud"}}));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id_string, "LibraryDot");
    EXPECT_EQ(e->atlas_name(), "LibraryDot");
    EXPECT_NE(textures->get("LibraryDot"), nullptr);
    EXPECT_EQ(e->type, "hud");
    // Here the instance and atlas names are given apart, and neither falls back to the class name.
    auto named = scene->initEntityFromClassWithName(LibraryDot::staticClass(), "mc_own", "own_atlas");
    EXPECT_EQ(named->id_string, "mc_own");
    EXPECT_EQ(named->atlas_name(), "own_atlas");
}

TEST_F(EntityManagerTest, ClipMembersAndTheBagDecideIdTypeCharAndDepth) {
    auto clip = dot("mc_star");
    // Values set on the clip itself are read at capture: pId becomes the entity's id, type its
    // store and pChar its char. The char is then the key into custom_depths, so the depth 0.25 is
    // found by way of "twinkle".
    clip->setDynamic("pId", 4242);
    clip->setDynamic("type", "stars");
    clip->setDynamic("pChar", "twinkle");
    scene->custom_depths["twinkle"] = 0.25;
    auto e = scene->initEntityFromInstance(clip.get(), false, -1, false, false, Bag::of({{"depth", 0}}));
    EXPECT_EQ(e->id, 4242);
    EXPECT_EQ(e->type, "stars");
    EXPECT_EQ(e->character, "twinkle");
    EXPECT_EQ(e->z(), 0.25) << "a depth of 0 is not taken: the char's custom depth is";
    EXPECT_EQ(scene->get(4242), e);

    auto undefinedId = dot("mc_other");
    // The text "undefined" is no id. The entity must get a fresh one, and not 0 from a failed
    // conversion.
    undefinedId->setDynamic("pId", "undefined");
    auto f = scene->initEntityFromInstance(undefinedId.get(), false, -1, false, false,
                                           Bag::of({{"type", "hud"}, {"depth", 0.75}}));
    EXPECT_NE(f->id, 0);
    EXPECT_EQ(f->type, "hud") << "the bag's type wins";
    EXPECT_EQ(f->z(), 0.75);
    EXPECT_EQ(f->character, "mc_other");
}

TEST_F(EntityManagerTest, TextFieldsAndExceptionsNameTheirAtlasesTheirOwnWay) {
    auto field = make<platform::TextField>();
    field->setName("txt_version");
    field->setText("V 1");
    auto fromField = scene->initEntityFromInstance(field.get(), false, -1, false);
    EXPECT_NE(textures->get("txt_version"), nullptr) << "a dynamic field's atlas is its instance name";

    auto label = make<platform::StaticText>();
    label->setName("static_label");
    label->setText("Hello");
    auto fromLabel = scene->initEntityFromInstance(label.get(), false, -1, false);
    const std::string labelAtlas = fromLabel->atlas_name();
    const std::string prefix = helpers::Misc::name(Value(label)) + "_";
    // Eight random-looking lower-case letters follow the class name and a divider. The size is
    // asserted first because the two checks below cut and step into the text by the prefix length
    // and would leave its range if it were shorter.
    ASSERT_EQ(labelAtlas.size(), prefix.size() + 8) << labelAtlas;
    EXPECT_EQ(labelAtlas.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(std::all_of(labelAtlas.begin() + prefix.size(), labelAtlas.end(), ::islower)) << labelAtlas;
    EXPECT_EQ(fromLabel->id_string, helpers::Misc::name(Value(label))) << "not a clip: named by its class";

    auto odd = dot("mc_odd");
    // Taken before the capture, so the check at the end can show that the number of atlases did
    // not change. The array may still be null, which counts as 0.
    const int32_t atlases = textures->_atlases ? textures->_atlases->length() : 0;
    auto fromOdd = scene->initEntityFromInstance(odd.get(), false, -1, false, true);
    EXPECT_EQ(scene->report.back(), " * Exception found: mc_odd Not creating spritesheet");
    ASSERT_TRUE(fromOdd);
    // A pointer cast gives null when the display is of another kind, so the assertion below fails
    // plainly before the pointer is used.
    auto* native = dynamic_cast<game::entity::components::DisplayNative*>(fromOdd->display.get());
    ASSERT_TRUE(native) << "an exception keeps the object's own drawing";
    EXPECT_EQ(native->display().get(), odd.get());
    EXPECT_EQ(textures->_atlases ? textures->_atlases->length() : 0, atlases) << "no atlas for an exception";
    (void)fromField;
}

TEST_F(EntityManagerTest, DuplicateAtlasesCanBeBuiltAgainUnderTheSceneId) {
    // Without this flag a second capture under the same name shares the first atlas. With it the
    // second gets one of its own, named by the first name, a divider and the scene's id.
    scene->append_scene_id_to_duplicate_atlases = true;
    scene->initEntityFromInstance(dot("mc_dot").get(), false, -1, false);
    platform::LogCapture log;
    auto second = scene->initEntityFromInstance(dot("mc_dot").get(), false, -1, false);
    EXPECT_TRUE(log.contains("TexturedElements -snaffuey"));
    EXPECT_EQ(second->atlas_name(), "mc_dot_" + std::to_string(scene->id));
    EXPECT_NE(textures->get("mc_dot_" + std::to_string(scene->id)), nullptr);
}

TEST_F(EntityManagerTest, TheDestroyFlagTearsTheCapturedObjectDown) {
    // Needed only so that the teardown can be seen: a destroyed object has left its parent.
    auto holder = make<platform::Sprite>();
    auto clip = dot("mc_dot");
    holder->addChild(clip);
    scene->initEntityFromInstance(clip.get(), false, -1, true);
    EXPECT_EQ(clip->parent(), nullptr);
    auto kept = dot("mc_kept");
    holder->addChild(kept);
    scene->initTileEntityFromInstance(kept.get());
    EXPECT_EQ(kept->parent(), nullptr) << "a tile's object is always destroyed";
}

TEST_F(EntityManagerTest, FromAnAtlasTheBagNamesAndScalesTheEntity) {
    // Makes the atlas. The calls below find it by name and bring none of their own.
    onAtlas("ball");
    auto unnamed = scene->initEntityFromAtlas("ball");
    EXPECT_EQ(unnamed->id_string.rfind("ball_", 0), 0u) << "atlas name, divider and a new id";
    // The name argument is empty, so the bag's name is used. The scale_multiplier of 0 and the
    // physics_props that are text and no bag are bad input on purpose: the entity must still end
    // up with usable physics values.
    auto e = scene->initEntityFromAtlas(
        "ball", "", -1,
        Bag::of(
            {{"name", "big"}, {"type", "hud"}, {"scale_x", 2}, {"scale_multiplier", 0}, {"physics_props", "text"}}));
    EXPECT_EQ(e->id_string, "big");
    EXPECT_EQ(e->type, "hud");
    EXPECT_EQ(e->display_texture->scale_x, 2);
    ASSERT_NE(e->physics_props, nullptr);
    EXPECT_EQ(platform::toNumber(e->physics_props->get("scale_multiplier")), 1) << "0 falls back to 1";
    // Per-entity values are merged into copies. Had they been written into the scene's default
    // bags, every entity made afterwards would inherit them.
    EXPECT_EQ(platform::toNumber(scene->default_physics_props->get("scale_multiplier")), 1);
    EXPECT_EQ(platform::toText(scene->default_entity_props->get("id_string")), "") << "defaults left unchanged";
    EXPECT_EQ(e->display_texture->fps, 60) << "the scene's display defaults";
    // An unknown atlas name still yields an entity, only without an atlas, so callers must not
    // take a returned entity as proof that the atlas exists.
    auto missing = scene->initEntityFromAtlas("no_such_atlas", "ghost");
    EXPECT_EQ(missing->display_texture->atlas, nullptr);
}

// --- The frame step ---

TEST_F(EntityManagerTest, AlphaExactlyZeroRemovesAListedEntityAtTheEndOfTheStep) {
    auto faint = onAtlas("ball", "faint");
    auto gone = onAtlas("ball", "gone");
    auto unlisted = onAtlas("ball", "unlisted");
    faint->alpha = 0.001;
    gone->alpha = 0;
    unlisted->alpha = 0;
    // Removal needs both an entry here and an alpha of exactly 0. One entity has the entry but a
    // faint alpha, one has both, and one has the alpha but no entry; only the middle one goes.
    scene->destroy_if_zero_alpha = {faint->id, gone->id};
    scene->cycle();
    EXPECT_EQ(scene->getEntityByName("faint"), faint);
    EXPECT_EQ(scene->getEntityByName("unlisted"), unlisted);
    EXPECT_EQ(scene->getEntityByName("gone"), nullptr);
    EXPECT_EQ(scene->get(gone->id), nullptr);
    // The id of the removed entity leaves the list, while the other stays and is tested again in
    // the next step.
    EXPECT_EQ(scene->destroy_if_zero_alpha, (std::vector<int32_t>{faint->id}));
    ASSERT_EQ(scene->entity_pool["ball"].size(), 1u) << "pooled under its atlas name";
    EXPECT_EQ(scene->entity_pool["ball"].front(), gone);
    faint->alpha = 0;
    scene->cycle();
    EXPECT_EQ(scene->entity_pool["ball"].size(), 2u);
    EXPECT_TRUE(scene->destroy_if_zero_alpha.empty());
    EXPECT_EQ(scene->entity_count, 1);
}

TEST_F(EntityManagerTest, RemovalsWaitUntilTheGroupsHaveBeenUpdated) {
    auto a = onAtlas("ball", "a");
    auto b = onAtlas("shot", "b");
    auto g = group("page", {a});
    std::vector<std::string> seen;
    // Captures by reference, which is fine because the scene is stepped within this function,
    // while the locals are alive.
    g->on_update = [&] {
        seen.push_back(scene->getEntityByName("b") ? "b present" : "b gone");
        b->mark_for_destroy = true;  // marked during the step: removed at its end
    };
    b->mark_for_destroy = true;
    b->alive = false;  // not stepped, still removed
    scene->cycle();
    EXPECT_EQ(seen, (std::vector<std::string>{"b present"}));
    EXPECT_EQ(scene->getEntityByName("b"), nullptr);
    // Marked before the step and again during it, yet pooled once.
    EXPECT_EQ(scene->entity_pool["shot"].size(), 1u);
    EXPECT_EQ(scene->getEntityByName("a"), a);
}

TEST_F(EntityManagerTest, AliveEntitiesAreSteppedLastToFirstAndTheDeadNotAtAll) {
    // Each has a two-frame cycle and tells its loop, so every step wraps it once.
    std::vector<std::string> order;
    // Keeps the entities at hand by index, so that the second can be switched off below.
    std::vector<Ref<Entity>> all;
    for (const char* key : {"first", "second", "third"}) {
        auto e = onAtlas("blink", key, key == std::string("third") ? "hud" : "", 2);
        e->setLoopListen(true);
        // The key is captured by value since the loop variable changes with each round; the order
        // list is captured by reference because all listeners write to the same one.
        e->listen(platform::Function::of([&order, key](platform::Notice*) { order.push_back(key); }));
        all.push_back(e);
    }
    all[1]->alive = false;
    scene->cycle();
    scene->cycle();
    // The hud store stands first, so it is stepped last.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
}

TEST_F(EntityManagerTest, AMarkedGroupIsRemovedWithItsMembersAndDestroyed) {
    auto a = onAtlas("ball", "a");
    auto b = onAtlas("ball", "b");
    auto g = group("page", {a, b});
    g->mark_for_destroy = true;
    scene->cycle();
    EXPECT_EQ(scene->getGroup("page"), nullptr);
    EXPECT_EQ(scene->getEntityByName("page", "group"), nullptr);
    EXPECT_EQ(g->destroyed, 1);
    EXPECT_TRUE(g->members.empty());
    EXPECT_EQ(scene->entity_pool["ball"].size(), 2u);
    // Asked with count(), because operator[] would add an empty entry under that key and change
    // the pool it looks at.
    EXPECT_EQ(scene->entity_pool.count("page"), 0u) << "groups are not pooled";
    EXPECT_EQ(scene->entity_count, 0);
}

TEST_F(EntityManagerTest, AReorderingGroupPutsTheUntypedStoreInRecordOrder) {
    for (const char* key : {"a", "b", "c", "d"}) onAtlas("ball", key);
    auto g = group("page", {});
    g->reorder = true;
    // The store holds a, b, c, d. "mc_hitter" has no entity and is skipped; b, d and a follow one
    // another as listed, and c, which is not listed, ends up behind them.
    g->record_ids = {"b", "mc_hitter", "d", "a"};
    scene->updateGroups();
    EXPECT_EQ(keysOf(), (std::vector<std::string>{"b", "d", "a", "c"}));
    // Starting from b, d, a, c: "missing" is skipped, c goes to the front and b after it, while d
    // and a keep their order.
    g->record_ids = {"missing", "c", "b"};
    scene->updateGroups();
    EXPECT_EQ(keysOf(), (std::vector<std::string>{"c", "b", "d", "a"})) << "no first entity: placing starts in front";
}

TEST_F(EntityManagerTest, KillingEverythingEmptiesTheStoresAndPoolsPlainEntities) {
    auto a = onAtlas("ball", "a");
    auto b = onAtlas("shot", "b", "hud");
    auto g = group("page", {a});
    // The entities lie in three stores and one is also a group member, so it can be reached twice;
    // the pool sizes below show that it is pooled once.
    scene->killAllEntities();
    EXPECT_EQ(scene->entity_count, 0);
    EXPECT_EQ(scene->entities->length(), 0) << "the type stores themselves are dropped";
    EXPECT_EQ(scene->get(a->id), nullptr);
    EXPECT_EQ(scene->get(g->id), nullptr);
    EXPECT_EQ(scene->getGroup("page"), nullptr);
    EXPECT_EQ(g->destroyed, 1);
    EXPECT_EQ(scene->entity_pool["ball"].size(), 1u);
    EXPECT_EQ(scene->entity_pool["shot"].size(), 1u);
    EXPECT_NE(textures->get("ball"), nullptr) << "atlases stay";
    // The scene goes on: new entities make their stores again.
    auto c = onAtlas("ball", "a");
    EXPECT_EQ(scene->getEntityByName("a"), c);
    (void)b;
}

TEST_F(EntityManagerTest, AnEntityWithoutAnAtlasIsPooledUnderAFixedKey) {
    // Taken and set up by hand, because an entity made through the scene's atlas call would be
    // given a display to go with it.
    auto e = Entity::take();
    e->init("untyped", "bare");
    scene->addEntity(e);
    // The true asks for the entity to be torn down and pooled as well as taken out of the store.
    scene->removeEntity(e, true);
    EXPECT_EQ(scene->entity_pool[EntityManager::POOL_KEY_WITHOUT_ATLAS].size(), 1u);
    // Removing what is not stored still clears the id and pools it again.
    scene->removeEntity(e, true);
    EXPECT_EQ(scene->entity_pool[EntityManager::POOL_KEY_WITHOUT_ATLAS].size(), 2u);
    EXPECT_EQ(scene->remove_count, 2);
}

TEST_F(EntityManagerTest, TheAutoKillHandlerRemovesTheEntityThatCompleted) {
    auto e = onAtlas("blink", "once", "", 2);
    // Has to be on for the entity to tell its listeners when its cycle completes; the handler
    // removes the entity on that notice. With two frames, two steps are enough.
    e->setLoopListen(true);
    e->listen(scene->autoKillHandler());
    scene->cycle();
    scene->cycle();
    EXPECT_EQ(scene->getEntityByName("once"), nullptr);
    EXPECT_TRUE(scene->entity_pool.empty()) << "removed without destroy";
}

TEST_F(EntityManagerTest, AnEntityRemovedByItsOwnStepIsNotTouchedAfterwards) {
    // Nothing but the scene holds these: removal during the step releases them.
    for (const char* key : {"a", "b"}) {
        // The local reference ends with each round of the loop. When the handler removes the
        // entity in the middle of its own step, the scene's reference may be the last, so the step
        // must not rely on the store to keep it alive.
        auto e = onAtlas("blink", key, "", 2);
        e->setLoopListen(true);
        e->listen(scene->autoKillHandler());
    }
    auto keep = onAtlas("ball", "keep");
    scene->cycle();
    scene->cycle();
    EXPECT_EQ(scene->entity_count, 1);
    EXPECT_EQ(scene->getEntityByName("keep"), keep);
}

// --- Reports ---

TEST_F(EntityManagerTest, ReportTextsAreExact) {
    // The rules differ in length: 70 characters around the first title and the alert, 73 around
    // the second title.
    const std::string stars(70, '*'), dashes70(70, '-'), dashes73(73, '-');
    struct Case {
        std::function<void()> call;
        std::string text;
    } cases[] = {
        {[&] { scene->reportTitle1("Capture home"); }, stars + "\n**\n**\n**  CAPTURE HOME\n**\n**\n" + stars + "\n"},
        {[&] { scene->reportTitle2("Groups"); }, "\n\n" + dashes73 + "\n--\n--  GROUPS\n--\n" + dashes73},
        {[&] { scene->reportTitle3("Keeps Case"); }, "\n[Keeps Case]"},
        {[&] { scene->reportAlert("no frames"); }, dashes70 + "\n(!) ALERT - no frames\n" + dashes70 + "\n"},
        {[&] { scene->reportEntry("one"); }, " * one"},
    };
    for (const Case& c : cases) {
        // Emptied before each call, so that the single line left is the one this call wrote. The
        // first two titles are put in upper case; the third title, the alert and the entry keep
        // their case.
        scene->report.clear();
        c.call();
        ASSERT_EQ(scene->report.size(), 1u);
        EXPECT_EQ(scene->report.front(), c.text);
    }
}

// --- Teardown ---

TEST_F(EntityManagerTest, DestroyTearsDownThePoolAndTheTextures) {
    auto a = onAtlas("ball", "a");
    // The list and the report are filled first, so that finding them empty afterwards shows they
    // were cleared.
    scene->destroy_if_zero_alpha = {a->id};
    scene->reportEntry("x");
    scene->destroy();
    EXPECT_EQ(scene->entity_count, 0);
    EXPECT_TRUE(scene->entity_pool.empty());
    EXPECT_TRUE(scene->report.empty());
    EXPECT_TRUE(scene->destroy_if_zero_alpha.empty());
    EXPECT_EQ(scene->textures(), nullptr);
    EXPECT_EQ(textures->get("ball"), nullptr) << "the texture manager was torn down";
    // The GPU's own list of texture managers. The fixture still holds a reference, so the manager
    // object itself is alive and can be searched for.
    const auto& registry = game::display::GPU::instance()->texture_managers;
    EXPECT_EQ(std::find(registry.begin(), registry.end(), textures), registry.end()) << "and left the registry";
    // Tells TearDown that the scene is already destroyed.
    scene = nullptr;
}

}  // namespace
}  // namespace testscene
