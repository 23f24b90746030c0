// Records of a layered scene: filling a record, entities built from records
// (reusing pooled ones with their stale state cleared) and groups built from
// a stored structure, a library class or an override.
#include "game/parallax/EntityRecord.h"

#include "game/display/GPU.h"
#include "game/entity/AnimatedGroup.h"
#include "game/entity/TestAtlas.h"
#include "game/physics/Physics.h"
#include "game/scene/EntityManager.h"
#include "game/scene/GroupBuilder.h"
#include "helpers/Pool.h"

#include "platform/display/svg/ClipLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

using game::entity::Entity;
using game::parallax::EntityRecord;
using game::scene::EntityManager;
using game::scene::GroupBuilder;
using platform::Bag;
using platform::Ref;
using platform::Value;

// The pool and the physics state are shared by the whole process, so SetUp empties them and a test
// can't be handed an object left over from an earlier one. The scene itself is new for each test,
// which is why new_count and pooled_count can be compared with exact numbers.
class EntityRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        helpers::Pool::clear();
        game::physics::Physics::destroy();
        textures = game::display::GPU::instance()->new_textures();
        scene = platform::make<EntityManager>(textures);
        builder = std::make_unique<GroupBuilder>(scene.get());
    }
    void TearDown() override {
        // The builder was made from a bare pointer to the scene, so it goes first; destroying the
        // scene before it would leave it pointing at a scene already taken down.
        builder.reset();
        scene->destroy();
        game::physics::Physics::destroy();
    }
    // The atlas map is made on the first call and later atlases join it. Each atlas has the single
    // label "default", enough for an entity to be built from it.
    void addAtlas(const std::string& name) {
        if (!textures->_atlases) textures->addAtlases(tool::NamedArrayFast::create());
        textures->_atlases->add(name, Value(testsupport::makeAtlas(1, {{"default", {1}, 0, {}}}, name)));
    }
    // The name goes in through the bag and the rest as arguments. Since the bag holds nothing but
    // the name, it can't compete with the atlas or the position.
    EntityRecord record(const std::string& atlas, const std::string& name, double x, double y, double z) {
        EntityRecord r;
        r.init(Bag::of({{"name", name}}), nullptr, atlas, -1, x, y, z, 0);
        return r;
    }

    Ref<game::display::TextureManager> textures;
    Ref<EntityManager> scene;
    std::unique_ptr<GroupBuilder> builder;
};

TEST_F(EntityRecordTest, InitTakesTheEntityThenTheBagByKindThenTheArguments) {
    auto e = scene->initEntityFromAtlas("none_held", "source");
    e->place(10, 20, 0.3);
    EntityRecord fromEntity;
    // The entity and the arguments disagree on purpose: 99 is passed as the id so the check below
    // can tell which source was read.
    fromEntity.init(nullptr, e.get(), "", 99);
    EXPECT_EQ(fromEntity.x, 10);
    EXPECT_EQ(fromEntity.y, 20);
    EXPECT_EQ(fromEntity.z, 0.3);
    EXPECT_EQ(fromEntity.id, e->id) << "the entity's id wins over the id argument";
    EXPECT_EQ(fromEntity.id_string(), std::to_string(e->id));

    EntityRecord r;
    // Each entry tries one conversion. The text "false" and the number 0 both give false for a
    // flag, while x and layer hold the wrong kind and are passed over. For x the argument is NaN,
    // which counts as not given, so it ends at 0; y is absent from the bag and takes the argument
    // 7.
    r.init(Bag::of({{"id", -1},
                    {"alive", "false"},
                    {"show", 0},
                    {"x", "text is not a number"},
                    {"dx", 3},
                    {"atlas", Value::null()},
                    {"layer", 5},
                    {"is_group", true}}),
           nullptr, "cloud", 42, EntityRecord::NaN, 7);
    EXPECT_EQ(r.id, 42) << "a bag's id of -1 lets the argument in";
    EXPECT_FALSE(r.alive);
    EXPECT_FALSE(r.show);
    EXPECT_EQ(r.x, 0) << "a text never becomes a number";
    EXPECT_EQ(r.y, 7);
    EXPECT_EQ(r.dx, 3);
    EXPECT_EQ(r.layer, "") << "a number never becomes a text";
    EXPECT_TRUE(r.is_group);
    EXPECT_EQ(r.atlas, "cloud");
    ASSERT_EQ(r.name.size(), 8u) << "no name gives a random one";
    EXPECT_TRUE(std::all_of(r.name.begin(), r.name.end(), [](char c) { return std::islower(c); })) << r.name;
}

TEST_F(EntityRecordTest, ADepthDecidesTheTypeAndAPooledEntityIsReusedUnderTheNextRecord) {
    addAtlas("tree");
    Ref<Entity> first = game::parallax::createEntityByRecord(*scene, record("tree", "oak", 5, 6, 0.57));
    ASSERT_TRUE(first);
    // The suffix is 5699 and not 5700 because 0.57 is stored slightly below its decimal value and
    // the scaled depth is cut, not rounded. Code that looks an entity up by type has to derive the
    // type the same way.
    EXPECT_EQ(first->type, "background_depth_5699");
    EXPECT_EQ(scene->getEntityByName("oak", "background_depth_5699"), first);
    EXPECT_EQ(first->x(), 5);
    EXPECT_EQ(first->z(), 0.57);
    EXPECT_EQ(scene->new_count, 1);

    // It fades out and the step removes it with destroy, leaving it faded
    // and marked in the pool; the next record takes it back.
    first->alpha = 0;
    // Both conditions are needed for the removal: the id is listed here and alpha is already 0.
    // The entity then waits in the pool under its atlas name, "tree", which is the key the next
    // record finds it by.
    scene->destroy_if_zero_alpha = {first->id};
    scene->cycle();
    ASSERT_FALSE(scene->getEntityByName("oak", "background_depth_5699"));
    ASSERT_EQ(scene->entity_pool["tree"].size(), 1u);
    EntityRecord next = record("tree", "elm", 40, 50, 0.2);
    next.rotation = 30;
    Ref<Entity> second = game::parallax::createEntityByRecord(*scene, next);
    EXPECT_EQ(second, first) << "the same entity, reused";
    EXPECT_EQ(scene->pooled_count, 1);
    EXPECT_EQ(scene->new_count, 1);
    EXPECT_EQ(second->name(), "elm");
    EXPECT_EQ(second->character, "elm");
    EXPECT_EQ(second->type, EntityManager::getEntityTypeFromZ(0.2));
    EXPECT_EQ(second->x(), 40);
    EXPECT_EQ(second->y(), 50);
    EXPECT_EQ(second->rotation(), 30);
    EXPECT_EQ(second->alpha, 1);
    EXPECT_FALSE(second->mark_for_destroy);
    EXPECT_TRUE(second->alive);
    EXPECT_TRUE(scene->entity_pool["tree"].empty());
    // An alpha of 0 or a destroy mark left from the first use would take the entity out again in
    // this step, so surviving it shows that the reuse cleared both.
    scene->cycle();
    EXPECT_EQ(scene->getEntityByName("elm", second->type), second) << "it stays past the next step";
}

TEST_F(EntityRecordTest, ANewEntityTakesTheRecordsFlagsAndTheCallersPropsOrNothingWithoutAnAtlas) {
    addAtlas("rock");
    EntityRecord hidden = record("rock", "stone", 1, 2, 0.5);
    hidden.show = false;
    hidden.alive = false;
    // Two sources meet here: show and alive come from the record, alpha and fixed from the
    // caller's bag.
    Ref<Entity> e = game::parallax::createEntityByRecord(*scene, hidden, Bag::of({{"alpha", 0.5}, {"fixed", true}}));
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->show);
    EXPECT_FALSE(e->alive);
    EXPECT_EQ(e->alpha, 0.5);
    EXPECT_TRUE(e->fixed);
    EXPECT_EQ(e->atlas_name(), "rock");

    EXPECT_FALSE(game::parallax::createEntityByRecord(*scene, record("not_held", "ghost", 0, 0, 0.5)));
    // The count is 2 although one entity exists: the stone was the first, and the attempt for the
    // ghost is counted even though it gave nothing back and left no entity under that name.
    EXPECT_EQ(scene->new_count, 2);
    EXPECT_FALSE(scene->getEntityByName("ghost", EntityManager::getEntityTypeFromZ(0.5)));
}

TEST_F(EntityRecordTest, GroupsComeFromTheClassThenItsStructureAndAnOverrideNeedsAStructure) {
    // The library classes must be registered before a group can be captured from one by name.
    platform::ClipLibrary::instance().registerAll(platform::ClipLibrary::defaultDir());
    EntityRecord r = record("page_home_clip", "first", 5, 6, 0.5);
    r.clip_class = "page_home_clip";
    r.dx = 2;
    r.dr = 4;
    r.is_group = true;
    r.do_timeline = false;
    auto captured = game::parallax::createGroupByRecord(*scene, *builder, r);
    ASSERT_TRUE(captured) << "no structure yet: the class is captured";
    EXPECT_EQ(captured->x(), 5);
    EXPECT_EQ(captured->y(), 6);
    EXPECT_EQ(captured->dx(), 2);
    EXPECT_EQ(captured->dr(), 4);
    auto* animated = dynamic_cast<game::entity::AnimatedGroup*>(captured.get());
    ASSERT_TRUE(animated);
    EXPECT_FALSE(animated->do_timeline);
    // Capturing also stores the structure under the class name. The rest of the test depends on
    // it, since the second and third groups are built from this structure.
    ASSERT_TRUE(builder->getGroupStructureObjectFromAtlas("page_home_clip"));

    EntityRecord again = record("page_home_clip", "second", 0, 0, 0.5);
    again.clip_class = "page_home_clip";
    auto rebuilt = game::parallax::createGroupByRecord(*scene, *builder, again);
    ASSERT_TRUE(rebuilt) << "built from the stored structure";
    EXPECT_NE(rebuilt, captured);
    EXPECT_EQ(rebuilt->name(), "second");
    // A member's name is the record's name, an underscore and the member's own name, so two groups
    // of the same class don't clash in the scene.
    EXPECT_TRUE(scene->getEntityByName("second_mc_button_record")) << "members named by the record";

    EntityRecord overridden = record("page_home_clip", "third", 0, 0, 0.5);
    overridden.override_clip_class_with_this_atlas = "page_home_clip";
    auto fromOverride = game::parallax::createGroupByRecord(*scene, *builder, overridden);
    ASSERT_TRUE(fromOverride);
    EXPECT_EQ(fromOverride->name(), "third");
    // The clip class set next has a stored structure and could be built by itself, yet the result
    // is empty: once an override is given, its structure is the one looked up and there is no
    // falling back to the class.
    overridden.override_clip_class_with_this_atlas = "no_such_structure";
    overridden.clip_class = "page_home_clip";
    EXPECT_FALSE(game::parallax::createGroupByRecord(*scene, *builder, overridden)) << "an override never captures";
}

}  // namespace
