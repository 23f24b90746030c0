// The scene's export files through the file facade, and the re-creation of
// a scene from its entity list: a round trip of three entities and a group,
// save names, and a lying list that reaches entities only through the
// whitelist and with fresh ids.
#include "game/scene/SceneExport.h"

#include "game/display/GPU.h"
#include "game/entity/TestAtlas.h"
#include "game/physics/Physics.h"
#include "helpers/Pool.h"
#include "helpers/air/FilesAirWrapper.h"
#include "support/ScratchFolder.h"

#include "platform/display/svg/ClipLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

using game::entity::Entity;
using game::entity::EntityGroup;
using game::scene::EntityManager;
using game::scene::GroupBuilder;
using game::scene::SceneExport;
using helpers::air::FilesAirWrapper;
using platform::Ref;
using platform::Value;
using platform::XML;

// A scene with its builder and export over one texture manager.
struct Scene {
    // Members are initialised in the order they are declared below, so scene exists before builder
    // takes its pointer and files binds to both. Declaring files or builder above scene would hand
    // them something not yet built, whatever the order of this list.
    explicit Scene(const Ref<game::display::TextureManager>& textures)
        : scene(platform::make<EntityManager>(textures)), builder(scene.get()), files(*scene, builder) {}
    // The body runs before any member is released, so the scene is torn down while builder and
    // files still exist.
    ~Scene() { scene->destroy(false); }
    Ref<EntityManager> scene;
    GroupBuilder builder;
    SceneExport files;
};

class SceneExportTest : public ::testing::Test {
protected:
    // Pool, Physics and the file facade are shared by the whole process, so they are put in a
    // known state before a scene is made. The facade points at a fresh folder before anything is
    // written, and the textures have their atlases before the scene over them is created.
    void SetUp() override {
        helpers::Pool::clear();
        game::physics::Physics::destroy();
        folder = testsupport::freshScratchFolder("sceneexport");
        FilesAirWrapper::files_air_class = platform::make<platform::Files>(folder.string());
        textures = game::display::GPU::instance()->new_textures();
        for (const char* name : {"ball", "tree"}) {
            // The first pass makes the array and the second adds to it. The names are the keys by
            // which the tests ask for an atlas.
            if (!textures->_atlases) textures->addAtlases(tool::NamedArrayFast::create());
            textures->_atlases->add(name, Value(testsupport::makeAtlas(1, {{"default", {1}, 0, {}}}, name)));
        }
        from = std::make_unique<Scene>(textures);
    }
    void TearDown() override {
        // The scene goes first because it was built over the texture manager that is destroyed
        // next. The facade is detached before the folder it points at is deleted.
        from.reset();
        textures->destroy();
        FilesAirWrapper::files_air_class = nullptr;
        std::filesystem::remove_all(folder);
        game::physics::Physics::destroy();
    }
    // Reads back through the same facade the export writes with, from the folder elements inside
    // the scratch folder.
    static std::string read(const std::string& name) {
        return FilesAirWrapper::openString(FilesAirWrapper::getFile(name, FilesAirWrapper::getFile("elements")));
    }
    static std::set<int32_t> ids(const EntityManager& s) {
        std::set<int32_t> out;
        for (const auto& [id, e] : s.entity_by_id()) out.insert(id);
        return out;
    }

    std::filesystem::path folder;
    Ref<game::display::TextureManager> textures;
    std::unique_ptr<Scene> from;
};

TEST_F(SceneExportTest, ThreeEntitiesAndAGroupRoundTripThroughTheFiles) {
    auto a = from->scene->initEntityFromAtlas("ball", "a", -1, nullptr, "hud");
    a->place(10, 20, 0.25);
    a->alpha = 0.5;
    auto b = from->scene->initEntityFromAtlas("ball", "b", -1, nullptr, "hud");
    b->place(-3.5, 4, 0.75);
    b->show = false;
    auto c = from->scene->initEntityFromAtlas("tree", "c");
    c->place(7, 8, 0.1);
    c->setRotation(45);
    platform::ClipLibrary::instance().registerAll(platform::ClipLibrary::defaultDir());
    Ref<platform::LibraryClip> clip = platform::ClipLibrary::instance().create("page_home_clip");
    ASSERT_TRUE(clip);
    ASSERT_TRUE(from->builder.initGroupFromInstance(clip.get(), "", platform::Bag::of({})));
    // Counts what the group put into the store for entities without a given type. The entity c
    // landed there too, since it was made without a type, and is taken off again.
    const int32_t membersBefore = from->scene->getEntityTypeStore("untyped")->length() - 1;  // without c

    from->scene->name = "menu";
    Ref<XML> written = from->files.exportEntities();
    from->files.exportGroups();
    EXPECT_EQ(written->name(), "dynamic_elements");
    const std::string list = read("entities_menu.xml");
    // The file must hold exactly the XML that the export returned. This one is fatal because the
    // same text is the input for the rebuilt scene.
    ASSERT_EQ(list, written->toXMLString());
    Ref<XML> groupsFile = XML::parse(read("groups_menu.xml"));
    ASSERT_TRUE(groupsFile);
    EXPECT_EQ(groupsFile->name(), "entity_groups");
    ASSERT_EQ(groupsFile->children().size(), 1u);
    EXPECT_EQ(groupsFile->children()[0]->name(), "EntityGroup");
    EXPECT_EQ(groupsFile->children()[0]->attribute("name"), "page_home_clip");

    // The second scene lives beside the first, so the old ids are still in use while new ones are
    // handed out. As a local it is destroyed before TearDown destroys the textures both share.
    Scene to(textures);
    Ref<XML> parsed = XML::parse(list);
    ASSERT_TRUE(parsed);
    // Just the entity list goes in. The groups file was inspected but is not read here, so the
    // group found further down has to come from this list.
    to.files.createEntitiesFromXML(*parsed);

    struct Expect {
        const char* name;
        const char* type;
        const char* atlas;
        double x, y, z, alpha, rotation;
        bool show;
    };
    // Each row moves different members off their defaults: a has a changed alpha, b a negative x
    // and show off, c a rotation and the default type. A member lost on the way shows up as its
    // default in at least one row.
    const Expect table[] = {{"a", "hud", "ball", 10, 20, 0.25, 0.5, 0, true},
                            {"b", "hud", "ball", -3.5, 4, 0.75, 1, 0, false},
                            {"c", "untyped", "tree", 7, 8, 0.1, 1, 45, true}};
    for (const Expect& row : table) {
        SCOPED_TRACE(row.name);
        Ref<Entity> e = to.scene->getEntityByName(row.name, row.type);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->atlas_name(), row.atlas);
        EXPECT_DOUBLE_EQ(e->x(), row.x);
        EXPECT_DOUBLE_EQ(e->y(), row.y);
        EXPECT_DOUBLE_EQ(e->z(), row.z);
        EXPECT_DOUBLE_EQ(e->alpha, row.alpha);
        // Rotation gets a tolerance, while the other numbers must come back exactly. The z of 0.1
        // has no exact binary form, so its text has to carry enough digits to give the same
        // double.
        EXPECT_NEAR(e->rotation(), row.rotation, 1e-9);
        EXPECT_EQ(e->show, row.show);
    }
    Ref<Entity> group = to.scene->getGroup("page_home_clip");
    ASSERT_TRUE(group);
    auto* rebuilt = dynamic_cast<EntityGroup*>(group.get());
    ASSERT_TRUE(rebuilt);
    Ref<Entity> member = to.scene->getEntityByName("page_home_clip_mc_button_record");
    ASSERT_TRUE(member) << "the group's members are made anew under the group's name";
    // The group and the scene must hold the same object under this name, not two equal ones.
    EXPECT_EQ(rebuilt->get("page_home_clip_mc_button_record"), member.get());
    EXPECT_TRUE(to.scene->getEntityByName("mc_button_record")) << "the saved members come back under their names";
    // Members arrive twice, once as saved entities and once through the remade group, and c adds
    // one. If the group had put 4 entities into the store, the new scene would hold 2 * 4 + 1 = 9.
    EXPECT_EQ(to.scene->getEntityTypeStore("untyped")->length(), 2 * membersBefore + 1);

    // Every id is new: none of the exporting scene's ids comes back.
    std::set<int32_t> old = ids(*from->scene);
    for (int32_t id : ids(*to.scene)) EXPECT_EQ(old.count(id), 0u) << id;
    EXPECT_EQ(ids(*to.scene).size(), to.scene->entity_by_id().size());
}

TEST_F(SceneExportTest, TheSaveNameIsTheGivenNameTheSceneNameOrItsIdAndNeverLeavesTheFolder) {
    struct Row {
        std::string given, scene, expected;
    };
    const std::string id = std::to_string(from->scene->scene_id());
    // A given name wins over the scene's name, and the id is the last resort. In the last two rows
    // path parts turn into underscores: ../up becomes __up, with one underscore for the two dots
    // and one for the slash, and both kinds of slash count as separators. Spaces are kept.
    const Row rows[] = {{"given", "menu", "given"},
                        {"", "Record Page", "Record Page"},
                        {"", "", id},
                        {"../up", "", "__up"},
                        {"", "a/b\\c", "a_b_c"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given + "|" + row.scene);
        from->scene->name = row.scene;
        EXPECT_EQ(from->files.saveName(row.given), row.expected);
    }
    // The loop leaves the last row's name in the scene. It is cleared so that the export without
    // an argument falls through to the id.
    from->scene->name = "";
    // The cleaned name is __escape, and with the prefix entities_ the file name gets three
    // underscores in a row.
    from->files.exportEntities("../escape");
    EXPECT_NE(read("entities___escape.xml"), "");
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "entities_.xml"));
    from->files.exportEntities();
    EXPECT_NE(read("entities_" + id + ".xml"), "");
}

// A list of an earlier run, or a hand-made one, that tries to set what no
// file may: ids, the type, the destroy mark, unknown and object members.
constexpr const char* kLyingList = R"xml(<dynamic_elements>
  <NamedArrayFast name="hud">
    <Entity name="liar">
      <atlas_name>ball</atlas_name>
      <id>7</id>
      <id_string>seven</id_string>
      <type>group</type>
      <mark_for_destroy>true</mark_for_destroy>
      <physics_props>junk</physics_props>
      <no_such_member>1</no_such_member>
      <x>12</x>
      <y>3px</y>
      <alpha>0.25</alpha>
      <scale_x>nan</scale_x>
      <show>yes</show>
      <alive>false</alive>
    </Entity>
    <Entity name="twin"><atlas_name>ball</atlas_name><id>7</id></Entity>
  </NamedArrayFast>
  <NamedArrayFast name="empty"/>
  <Other name="ignored"><Entity name="stray"><atlas_name>ball</atlas_name></Entity></Other>
</dynamic_elements>)xml";

TEST_F(SceneExportTest, ALyingListReachesEntitiesOnlyThroughTheWhitelistAndWithFreshIds) {
    Ref<XML> parsed = XML::parse(kLyingList);
    ASSERT_TRUE(parsed);
    // This entity holds an id before the list is read, so the new entities have to avoid one that
    // is already taken.
    Ref<Entity> taken = from->scene->initEntityFromAtlas("ball", "holder");
    from->files.createEntitiesFromXML(*parsed);
    Ref<Entity> liar = from->scene->getEntityByName("liar", "hud");
    Ref<Entity> twin = from->scene->getEntityByName("twin", "hud");
    ASSERT_TRUE(liar);
    ASSERT_TRUE(twin);
    EXPECT_NE(liar->id, 7);
    EXPECT_NE(twin->id, liar->id) << "two claims of one id still give two entities";
    EXPECT_NE(liar->id, taken->id);
    // The id on the entity and the key in the scene's map must agree, or a lookup by id would give
    // another entity or none.
    EXPECT_EQ(from->scene->get(liar->id), liar);
    EXPECT_EQ(from->scene->get(twin->id), twin);
    EXPECT_EQ(liar->name(), "liar");
    EXPECT_EQ(liar->type, "hud") << "the type comes from the store, not the entity's element";
    // The list says true here, so a false shows that the element was passed over.
    EXPECT_FALSE(liar->mark_for_destroy);
    EXPECT_TRUE(liar->physics_props) << "an object member is not replaced by text";
    EXPECT_EQ(liar->x(), 12);
    // The y keeps its default of 0. A lenient parse would have read 3 from the leading digit.
    EXPECT_EQ(liar->y(), 0) << "a number with trailing text is refused";
    EXPECT_EQ(liar->alpha, 0.25);
    EXPECT_EQ(liar->scaleX(), 1) << "a non-finite number is refused";
    EXPECT_TRUE(liar->show) << "only true and false are Booleans";
    // This value is well formed and does get through, so a refused neighbour does not make the
    // whole entity fall back to defaults.
    EXPECT_FALSE(liar->alive);
    EXPECT_FALSE(from->scene->getEntityTypeStore("empty")) << "a store without entities creates nothing";
    // The stray entity is well formed, but its parent is not a NamedArrayFast element, so it is
    // not created.
    EXPECT_FALSE(from->scene->getEntityByName("stray", "ignored"));
    // A destroy mark that had slipped in could show its effect in a later step rather than at
    // creation, so the scene is run once before the last look.
    from->scene->cycle();
    EXPECT_EQ(from->scene->getEntityByName("liar", "hud"), liar) << "still in the scene after a step";
}

}  // namespace
