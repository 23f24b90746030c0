// Recording a clip's timeline, and reading a group's structure back from its
// XML and object forms.
#include "game/scene/GroupBuilder.h"

#include "game/display/TextureManager.h"
#include "game/scene/EntityManager.h"

#include "game/entity/AnimatedGroup.h"
#include "game/entity/TestGroups.h"
#include "game/entity/TimelineRecord.h"
#include "game/physics/Physics.h"
#include "helpers/Pool.h"
#include "helpers/X.h"

#include "platform/core/Log.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Graphics.h"
#include "platform/display/svg/ClipLibrary.h"
#include "platform/gpu/GpuTexture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using game::entity::AnimatedGroup;
using game::entity::Entity;
using game::entity::EntityGroup;
using game::entity::TimelineFrame;
using game::entity::TimelineRecord;
using game::entity::components::DisplayTexture;
using game::scene::GroupBuilder;
using platform::Bag;
using platform::Ref;
using platform::XML;

namespace {

// Three frames: mc_a on every frame (moving), mc_b only from frame 2 (at
// alpha 0 and scale 0 there), a plain shape on frame 3.
constexpr const char* kThreeFrames = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<g id="three">
  <g data-frame="1">
    <g id="mc_a" transform="translate(10,20)"><rect width="4" height="4"/></g>
  </g>
  <g data-frame="2" display="none">
    <g id="mc_a" transform="translate(30,20) scale(2,3)"><rect width="4" height="4"/></g>
    <g id="mc_b" opacity="0" transform="translate(5,5) scale(0)"><rect width="4" height="4"/></g>
  </g>
  <g data-frame="3" display="none">
    <rect id="shape" width="2" height="2"/>
    <g id="mc_b" transform="translate(50,60) rotate(45)"><rect width="4" height="4"/></g>
    <g id="mc_a" transform="translate(40,20)"><rect width="4" height="4"/></g>
  </g>
</g></svg>)svg";

// The file is named after its symbol, so that the symbol is the clip.
Ref<platform::LibraryClip> loadClip(const char* markup, const std::string& symbol = "three") {
    const std::string path = ::testing::TempDir() + symbol + ".svg";
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // file is therefore complete when loadFile() opens it.
    std::ofstream(path) << markup;
    Ref<platform::LibraryClip> clip = platform::ClipLibrary::loadFile(path);
    // The file is gone once loading has returned, so the tests work on what was read into memory
    // and leave nothing behind in the temporary folder.
    std::remove(path.c_str());
    return clip;
}

// Lists the record ids in stored order, which lets a test check both which records a frame holds
// and how they are stacked.
std::vector<std::string> ids(const TimelineFrame& f) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < f.length(); ++i) out.push_back(f.getAt(i)->id);
    return out;
}

class GroupBuilderTest : public testsupport::GroupFixture {};

TEST_F(GroupBuilderTest, RecordsOneRecordPerChildPerFrameByDepth) {
    auto clip = loadClip(kThreeFrames);
    ASSERT_EQ(clip->totalFrames(), 3);
    GroupBuilder::Timeline t = GroupBuilder::recordTimelineAll(*clip);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(ids(*t[0]), (std::vector<std::string>{"mc_a"}));
    EXPECT_EQ(ids(*t[1]), (std::vector<std::string>{"mc_a", "mc_b"}));
    // The order follows the children of that frame and not the order in which they first appeared:
    // mc_a leads on frames 1 and 2 but comes last on frame 3, so its depth goes from 0 to 2.
    EXPECT_EQ(ids(*t[2]), (std::vector<std::string>{"shape", "mc_b", "mc_a"}));

    const TimelineRecord* a2 = t[1]->getRecord("mc_a");
    EXPECT_EQ(a2->x, 30);
    EXPECT_EQ(a2->y, 20);
    EXPECT_EQ(a2->scale_x, 2);
    EXPECT_EQ(a2->scale_y, 3);
    // The markup has no z, so 0.5 is what the recorder fills in by itself.
    EXPECT_EQ(a2->z, 0.5);
    EXPECT_EQ(a2->depth, 0);
    const TimelineRecord* b2 = t[1]->getRecord("mc_b");
    EXPECT_EQ(b2->alpha, 0) << "a captured alpha of 0 is recorded as 0";
    EXPECT_EQ(b2->scale_x, 0) << "and a captured scale of 0 as 0";
    const TimelineRecord* b3 = t[2]->getRecord("mc_b");
    // The angle passes through floating-point arithmetic, so it is compared with a tolerance,
    // while plain positions are compared exactly.
    EXPECT_NEAR(b3->rotation, 45, 1e-9);
    EXPECT_EQ(b3->alpha, 1);
    EXPECT_EQ(b3->depth, 1);
    EXPECT_EQ(t[2]->getRecord("mc_a")->depth, 2);
}

TEST_F(GroupBuilderTest, PositionsScaleWithTheClipAndTheSceneAndChildrenCanBePrescaled) {
    auto clip = loadClip(kThreeFrames);
    // The two axes get different factors, both here and for the scene below, so that swapping x
    // and y would show in the results.
    clip->setScaleX(2);
    clip->setScaleY(4);
    auto props = Bag::of({{"scale_positions", true}, {"pre_scale_children", true}});
    GroupBuilder::Timeline t = GroupBuilder::recordTimelineAll(*clip, props.get(), 0.5, 0.25);
    const TimelineRecord* a2 = t[1]->getRecord("mc_a");
    // With scale_positions the child's x is multiplied by the clip's scale and then by the
    // scene's.
    EXPECT_EQ(a2->x, 30 * 2 * 0.5);
    EXPECT_EQ(a2->y, 20 * 4 * 0.25);
    // The markup draws mc_a at scale(2,3) on this frame, so a 1 on both axes can only come from
    // pre_scale_children.
    EXPECT_EQ(a2->scale_x, 1) << "pre-scaled children carry scale 1";
    EXPECT_EQ(a2->scale_y, 1);

    GroupBuilder::Timeline unscaled = GroupBuilder::recordTimelineAll(*clip, nullptr, 0.5, 0.25);
    // Null properties leave both options off. The clip's scale of 2 is then ignored and only the
    // scene's factor counts, 30 * 0.5 = 15, and the child keeps its own scale of 2.
    EXPECT_EQ(unscaled[1]->getRecord("mc_a")->x, 30 * 0.5) << "without scale_positions only the scene scales";
    EXPECT_EQ(unscaled[1]->getRecord("mc_a")->scale_x, 2);
}

TEST_F(GroupBuilderTest, ASharedIdReplacesInPlaceAndReorderingSortsByDepth) {
    auto clip = loadClip(kThreeFrames);
    // mc_a recorded under the shape's id replaces the shape's record in its place, with mc_a's depth.
    GroupBuilder::Namer sharing = [](platform::DisplayObject& c) {
        return c.name() == "mc_a" ? std::string("shape") : c.name();
    };
    GroupBuilder::Timeline plain = GroupBuilder::recordTimelineAll(*clip, nullptr, 1, 1, sharing);
    // Frame 3 holds shape, mc_b and mc_a at depths 0, 1 and 2. When mc_a arrives as "shape" it
    // takes over the first slot, so the list has two records and starts with the one of depth 2.
    EXPECT_EQ(ids(*plain[2]), (std::vector<std::string>{"shape", "mc_b"}));
    EXPECT_EQ(plain[2]->getRecord("shape")->depth, 2);
    EXPECT_EQ(plain[2]->getRecord("shape")->x, 40);

    auto props = Bag::of({{"reorder_depths", true}});
    // Sorting by depth puts mc_b (1) before the record now called shape (2), which undoes the
    // out-of-place slot of the plain run.
    GroupBuilder::Timeline sorted = GroupBuilder::recordTimelineAll(*clip, props.get(), 1, 1, sharing);
    EXPECT_EQ(ids(*sorted[2]), (std::vector<std::string>{"mc_b", "shape"}));
    // Records are found by key through an index that is separate from their order. If sorting
    // moved the records and left the index alone, a lookup by id would return the wrong one.
    EXPECT_EQ(sorted[2]->getIndex("shape"), 1) << "the key index follows the new order";
    EXPECT_EQ(sorted[2]->getRecord("shape")->x, 40);
}

// --- Structures ---

class StructureTest : public GroupBuilderTest {
protected:
    // A captured group: two members on two frames, and a hit area recorded without an entity.
    static Ref<XML> structure() {
        Ref<AnimatedGroup> g = AnimatedGroup::take();
        g->init("page_clip", "",
                DisplayTexture::create(testsupport::makeAtlas(2, {{"default", {1, 2}, 0, {}}}, "page_clip")));
        // This member's name and atlas differ on purpose, so a reader that mixed up the two fields
        // would be caught. For the second member they are the same.
        g->addEntity(child("mc_one", "btn_one"), nullptr, false, false);
        g->addEntity(child("mc_two", "mc_two"), nullptr, false, false);
        // Drops whatever timeline the group has gained so far, so the structure holds just the two
        // frames built by hand below.
        g->timeline.clear();
        auto f1 = TimelineFrame::create();
        // After the id come x, y, z, the two scales, alpha, rotation and depth. Alpha is 0 here,
        // so a reader that took 0 for a missing value and used a default would fail.
        f1->addRecord(TimelineRecord::make("mc_one", 1.5, 2, 0.5, 1, 1, 0, 0, 0));
        // Has a record but no member of that name, like a hit area in a captured clip. The two
        // ways of reading a structure treat its id differently.
        f1->addRecord(TimelineRecord::make("mc_hitter", 0, 0));
        f1->addRecord(TimelineRecord::make("mc_two", 10, 20, 0.5, 2, 0.5, 0.25, 90, 2));
        auto f2 = TimelineFrame::create();
        f2->addRecord(TimelineRecord::make("mc_two", 11, 21));
        g->timeline = {f1, f2};
        g->show = false;
        Ref<XML> x = g->xml();
        // The name is put on the finished XML as an attribute. The object form then offers it
        // under "name", next to the values that come from elements.
        x->setAttribute("name", "page_clip");
        return x;
    }
};

TEST_F(StructureTest, TheStoreKeepsBothFormsByName) {
    GroupBuilder b;
    Ref<XML> s = structure();
    b.addGroupStructure("page_clip", s);
    b.addGroupStructureAsObject("page_clip", s);
    // Compares pointers: the store hands back the very element it was given, so a change made
    // through either reference is seen through the other.
    EXPECT_EQ(b.getGroupStructureFromAtlas("page_clip").get(), s.get());
    Ref<Bag> o = b.getGroupStructureObjectFromAtlas("page_clip");
    ASSERT_TRUE(o);
    EXPECT_EQ(platform::toText(o->get("name")), "page_clip");
    EXPECT_EQ(platform::toText(o->get("show")), "false");
    EXPECT_FALSE(b.getGroupStructureFromAtlas("other"));
    EXPECT_FALSE(b.getGroupStructureObjectFromAtlas("other"));

    Ref<XML> replacement = XML::element("EntityGroup");
    b.addGroupStructure("page_clip", replacement);
    EXPECT_EQ(b.getGroupStructureFromAtlas("page_clip").get(), replacement.get());
    // Adding under a name already in use replaces the old structure. The length stays 1, so
    // lookups by name cannot meet a stale duplicate.
    EXPECT_EQ(b.structures()->length(), 1);
}

TEST_F(StructureTest, TheObjectFormNestsMembersFramesAndRecordsUnderNumberedKeys) {
    Ref<Bag> o = helpers::X::xmlToObject(structure().get());
    const Bag* members = o->get("entities").asBag();
    ASSERT_TRUE(members);
    // A Bag holds one value per key, so repeated elements are numbered: the first keeps the bare
    // name, the second gets _1, the third _2. Code that walks the object form has to expect this
    // pattern.
    EXPECT_EQ(members->keys(), (std::vector<std::string>{"Entity", "Entity_1"}));
    EXPECT_EQ(platform::toText(members->get("Entity_1").asBag()->get("text")), "mc_two");
    EXPECT_EQ(platform::toText(members->get("Entity").asBag()->get("atlas")), "btn_one");
    const Bag* frames = o->get("timeline").asBag();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->keys(), (std::vector<std::string>{"TimelineFrame", "TimelineFrame_1"}));
    const Bag* records = frames->get("TimelineFrame").asBag()->get("entities").asBag();
    ASSERT_TRUE(records);
    EXPECT_EQ(records->keys(), (std::vector<std::string>{"TimelineRecord", "TimelineRecord_1", "TimelineRecord_2"}));
    // Numbers arrive as text in this form, and whoever reads them has to convert them.
    EXPECT_EQ(platform::toText(records->get("TimelineRecord_2").asBag()->get("rotation")), "90");

    // One member and one frame still nest objects, not texts.
    Ref<EntityGroup> lone = EntityGroup::take();
    lone->init("lone");
    // No frame is added by hand, yet a TimelineFrame is expected below, so adding a member is
    // enough to give the group one.
    lone->addEntity(child("mc_only", "mc_only"));
    Ref<Bag> small = helpers::X::xmlToObject(lone->xml().get());
    EXPECT_TRUE(small->get("entities").asBag()->get("Entity").asBag());
    EXPECT_TRUE(small->get("timeline").asBag()->get("TimelineFrame").asBag());
}

TEST_F(StructureTest, BothFormsGiveTheSameMembersAndNumbers) {
    Ref<XML> s = structure();
    Ref<Bag> o = helpers::X::xmlToObject(s.get());
    auto fromXml = GroupBuilder::membersFromXML(*s, "page_clip");
    auto fromObject = GroupBuilder::membersFromObject(*o, "page_clip");
    ASSERT_EQ(fromXml.size(), 2u);
    ASSERT_EQ(fromObject.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(fromXml[i].name, fromObject[i].name);
        EXPECT_EQ(fromXml[i].atlas, fromObject[i].atlas);
    }
    // A member's name gets the group's name in front, so two groups can both have an mc_one. The
    // atlas stays as recorded, since the same textures serve any group.
    EXPECT_EQ(fromXml[0].name, "page_clip_mc_one");
    EXPECT_EQ(fromXml[0].atlas, "btn_one");
    EXPECT_EQ(fromXml[1].name, "page_clip_mc_two");

    auto tx = GroupBuilder::timelineFromXML(*s, "page_clip");
    // The object form takes the member list as well, because it keeps an id only if that id names
    // a member. The members must therefore be read before the timeline.
    auto to = GroupBuilder::timelineFromObject(*o, "page_clip", fromObject);
    ASSERT_EQ(tx.size(), 2u);
    ASSERT_EQ(to.size(), 2u);
    // The XML form prefixes the ids without looking at the members, so the hit area's record
    // remains findable by name.
    EXPECT_EQ(ids(*tx[0]), (std::vector<std::string>{"page_clip_mc_one", "page_clip_mc_hitter", "page_clip_mc_two"}));
    // The record itself stays with an empty id, so the frame still has three entries and the
    // others keep their places.
    EXPECT_EQ(ids(*to[0]), (std::vector<std::string>{"page_clip_mc_one", "", "page_clip_mc_two"}))
        << "the object form drops the ids of records that name no member";
    for (auto* t : {&tx, &to}) {
        const TimelineRecord* two = (*t)[0]->getRecord("page_clip_mc_two");
        ASSERT_TRUE(two);
        EXPECT_EQ(two->x, 10);
        EXPECT_EQ(two->y, 20);
        EXPECT_EQ(two->scale_x, 2);
        EXPECT_EQ(two->scale_y, 0.5);
        EXPECT_EQ(two->alpha, 0.25);
        EXPECT_EQ(two->rotation, 90);
        EXPECT_EQ(two->depth, 2);
        const TimelineRecord* one = (*t)[0]->getRecord("page_clip_mc_one");
        EXPECT_EQ(one->x, 1.5);
        EXPECT_EQ(one->alpha, 0) << "a recorded 0 reads back as 0";
        // The second frame must have its own values: x is 11 here and 10 on the first, so
        // repeating the first frame would fail.
        EXPECT_EQ((*t)[1]->getRecord("page_clip_mc_two")->x, 11);
    }
}

}  // namespace

// --- Capture into a scene, and the rebuild from the structure ---

namespace {

using game::scene::EntityManager;
using platform::Value;

// Returns the text of the element's first child. A missing element and an empty one both give "",
// so a caller cannot tell them apart.
std::string elementOf(const XML& structure, const char* name) {
    Ref<XML> e = structure.child(name);
    return e && !e->children().empty() ? e->children()[0]->textValue() : "";
}

class GroupCaptureTest : public testsupport::GroupFixture {
protected:
    // Each step needs the one before it: the library has to be registered before clips are created
    // by symbol, the scene is built on the textures, and the builder on the scene.
    void SetUp() override {
        GroupFixture::SetUp();
        platform::ClipLibrary::instance().registerAll(platform::ClipLibrary::defaultDir());
        textures = tool::MultiEvent::create<game::display::TextureManager>(nullptr, nullptr, "groups_test");
        scene = platform::make<EntityManager>(textures);
        // The builder is given a bare pointer and does not keep the scene alive, so the scene must
        // outlast it.
        builder = std::make_unique<GroupBuilder>(scene.get());
    }
    // Takes things down in reverse order. The builder goes first because it points into the scene,
    // and the base fixture last. The null check covers a SetUp() that stopped before the scene was
    // made.
    void TearDown() override {
        builder.reset();
        if (scene) scene->destroy();
        GroupFixture::TearDown();
    }

    Ref<game::display::TextureManager> textures;
    Ref<EntityManager> scene;
    std::unique_ptr<GroupBuilder> builder;
};

TEST_F(GroupCaptureTest, AHomePageIsCapturedKilledAndRebuiltFromItsStructure) {
    Ref<platform::LibraryClip> clip = platform::ClipLibrary::instance().create("page_home_clip");
    ASSERT_TRUE(clip);
    platform::DisplayObject* button = clip->getChildByName("mc_button_record");
    ASSERT_TRUE(button);
    // Read before the capture, because capturing takes the button out of the clip. These are the
    // values the rebuilt member must come back to.
    const double editorX = button->x(), editorY = button->y();

    // With an empty name the group is named after the clip itself, as the check on page->name()
    // shows.
    Ref<Entity> captured = builder->initGroupFromInstance(clip.get(), "", Bag::of({}));
    auto* page = dynamic_cast<EntityGroup*>(captured.get());
    ASSERT_TRUE(page);
    EXPECT_FALSE(dynamic_cast<AnimatedGroup*>(page)) << "a page is captured as a plain group";
    EXPECT_EQ(page->name(), "page_home_clip");
    EXPECT_FALSE(page->show) << "the group itself is never drawn";
    ASSERT_TRUE(page->get("mc_button_record"));
    EXPECT_EQ(scene->getGroup("page_home_clip").get(), page);
    EXPECT_FALSE(clip->getChildByName("mc_button_record")) << "captured children leave the clip";
    ASSERT_TRUE(builder->getGroupStructureFromAtlas("page_home_clip"));
    ASSERT_TRUE(builder->getGroupStructureObjectFromAtlas("page_home_clip"));

    // Removes the entities but not the structures, which the builder keeps. The rebuild below has
    // nothing else to work from.
    scene->killAllEntities();
    EXPECT_FALSE(scene->getEntityByName("mc_button_record"));

    Ref<EntityGroup> rebuilt = builder->createGroupByStructureFromClass("page_home_clip");
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(dynamic_cast<AnimatedGroup*>(rebuilt.get())) << "the XML form always gives an animated group";
    EXPECT_EQ(rebuilt->name(), "page_home_clip");
    // Captured members carry their plain names, while rebuilt ones have the group's name in front.
    // Code that looks up a member must know which of the two it is dealing with.
    Ref<Entity> member = scene->getEntityByName("page_home_clip_mc_button_record");
    ASSERT_TRUE(member);
    EXPECT_EQ(rebuilt->get("page_home_clip_mc_button_record"), member.get());
    EXPECT_EQ(member->atlas_name(), "mc_button_record");
    // The members' positions are checked only after this call, since updating the group is what
    // applies its timeline to them.
    rebuilt->update(true);
    EXPECT_DOUBLE_EQ(member->x(), editorX);
    EXPECT_DOUBLE_EQ(member->y(), editorY);
    EXPECT_TRUE(member->alive);
    EXPECT_EQ(member->alpha, 1);
    EXPECT_FALSE(rebuilt->show) << "values from the structure's text reach the group";

    Ref<XML> structure = builder->getGroupStructureFromAtlas("page_home_clip");
    // Both elements must hold the id of the rebuilt group, so rebuilding writes to the stored
    // structure as well as reading it.
    EXPECT_EQ(elementOf(*structure, "id"), std::to_string(rebuilt->id));
    EXPECT_EQ(elementOf(*structure, "id_string"), std::to_string(rebuilt->id));
}

// A child, its mask, a hit area and a frame; a faded child; one child
// present on frames 2 and 3 only.
constexpr const char* kParts = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<g id="parts">
  <g data-frame="1">
    <g id="mc_a" transform="translate(10,20)"><rect width="8" height="8" fill="#f00"/></g>
    <g id="mc_a_mask"><rect width="4" height="4"/></g>
    <g id="mc_hitter"><rect width="50" height="50"/></g>
    <g id="mc_frame"><rect width="60" height="60"/></g>
    <g id="mc_faded" opacity="0" transform="translate(30,30)"><rect width="8" height="8"/></g>
  </g>
  <g data-frame="2" display="none">
    <g id="mc_a" transform="translate(12,20)"><rect width="8" height="8" fill="#f00"/></g>
    <g id="mc_late" transform="translate(40,40)"><rect width="8" height="8"/></g>
  </g>
  <g data-frame="3" display="none">
    <g id="mc_late" transform="translate(41,40)"><rect width="8" height="8"/></g>
  </g>
</g></svg>)svg";

TEST_F(GroupCaptureTest, MasksHitAreasAndFramesGetNoEntityButStayRecorded) {
    auto clip = loadClip(kParts, "parts");
    ASSERT_EQ(clip->totalFrames(), 3);
    platform::DisplayObject* a = clip->getChildByName("mc_a");
    // The list at the end names mc_frame as a child that gets no entity. The mask and the hit area
    // are not in that list, so they are left out without being asked for.
    Ref<Entity> captured =
        builder->initAnimatedGroupFromInstance(clip.get(), "parts", Bag::of({}), "", nullptr, true, {"mc_frame"});
    auto* group = dynamic_cast<AnimatedGroup*>(captured.get());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->name(), "parts");
    std::vector<std::string> members;
    for (auto& m : group->group_members()) members.push_back(m->name());
    // Members are gathered over all frames: mc_late joins although it is absent from frame 1, and
    // mc_a appears once although it is on two frames.
    EXPECT_EQ(members, (std::vector<std::string>{"mc_a", "mc_faded", "mc_late"}));
    for (const char* none : {"mc_a_mask", "mc_hitter", "mc_frame"}) EXPECT_FALSE(scene->getEntityByName(none)) << none;
    ASSERT_TRUE(a->mask()) << "the mask entry masks the child before it";
    EXPECT_EQ(a->mask()->name(), "mc_a_mask");
    for (const char* recorded : {"mc_a_mask", "mc_hitter", "mc_frame"})
        EXPECT_TRUE(group->timeline[0]->getRecord(recorded)) << recorded;
    // Timeline indices start at 0, so this is frame 1 of the markup. A member missing from a frame
    // simply has no record there.
    EXPECT_FALSE(group->timeline[0]->getRecord("mc_late"));
    EXPECT_TRUE(group->timeline[1]->getRecord("mc_late"));
    // Both places must hold the 0: the entity, which has it right after the capture, and the
    // record, from which later frames and rebuilds take it.
    EXPECT_EQ(scene->getEntityByName("mc_faded")->alpha, 0) << "each entity keeps its editor alpha";
    EXPECT_EQ(group->timeline[0]->getRecord("mc_faded")->alpha, 0);
}

TEST_F(GroupCaptureTest, AnObjectFormRebuildKeepsAPlainGroupPlain) {
    auto clip = loadClip(kParts, "parts");
    builder->initGroupFromInstance(clip.get(), "parts", Bag::of({}));
    Ref<Entity> faded = scene->getEntityByName("mc_faded");
    ASSERT_TRUE(faded);
    EXPECT_EQ(faded->alpha, 0);
    EXPECT_EQ(builder->getGroupStructureFromAtlas("parts") ? 1 : 0, 1);
    scene->killAllEntities();
    // The first argument finds the structure and the second names the new group, so one structure
    // can be rebuilt under another name.
    Ref<EntityGroup> rebuilt = builder->createGroupByStructureObjectFromAtlas("parts", "again");
    ASSERT_TRUE(rebuilt);
    // The object form keeps the kind of group that was captured. The XML form does not, and gives
    // an animated group even for a page.
    EXPECT_FALSE(dynamic_cast<AnimatedGroup*>(rebuilt.get()));
    EXPECT_EQ(rebuilt->name(), "again");
    Ref<Entity> member = scene->getEntityByName("again_mc_faded");
    ASSERT_TRUE(member);
    rebuilt->update(true);
    EXPECT_EQ(member->alpha, 0) << "a recorded 0 survives the structure: the member comes back faded";
    EXPECT_TRUE(member->alive);
    Ref<Bag> stored = builder->getGroupStructureObjectFromAtlas("parts");
    EXPECT_EQ(platform::toText(stored->get("id")), std::to_string(rebuilt->id));
    // The structure is still stored under "parts", but the name inside it is now that of the last
    // rebuild. The lookup key and the name within can therefore differ.
    EXPECT_EQ(platform::toText(stored->get("name")), "again");
}

// A clip with a drawing of its own (20 x 10) and one named child far to
// its right: baked, the back layer holds the clip's drawing alone.
TEST_F(GroupCaptureTest, ABakedBackgroundIsTheClipsOwnDrawingUnderItsOwnAtlas) {
    // Named by the clip, as the capture pipeline does: the group's atlas name
    // is then also the clip's own atlas name.
    auto clip = platform::make<platform::Clip>();
    clip->setName("baked");
    clip->graphics()->beginFill(0x336699);
    clip->graphics()->drawRect(0, 0, 20, 10);
    auto side = platform::make<platform::Clip>();
    side->setName("mc_side");
    side->graphics()->beginFill(0xFF0000);
    side->graphics()->drawRect(0, 0, 8, 8);
    // Far enough away to show up in the size: if the child were baked in too, the frame would
    // reach past x 200 instead of being 24 wide.
    side->setX(200);
    clip->addChild(side);

    platform::LogCapture log;
    // The last argument turns baking on. The other list arguments are empty and the name is left
    // to the clip.
    Ref<Entity> captured =
        builder->initAnimatedGroupFromInstance(clip.get(), "", Bag::of({}), "", nullptr, true, {}, {}, true);
    auto* group = dynamic_cast<AnimatedGroup*>(captured.get());
    ASSERT_TRUE(group);
    std::vector<std::string> members;
    for (auto& m : group->group_members()) members.push_back(m->name());
    // The back layer comes first in the group, ahead of the named child, so the clip's own drawing
    // lies beneath its children.
    EXPECT_EQ(members, (std::vector<std::string>{"baked_back_layer", "mc_side"}));
    EXPECT_EQ(log.count("TexturedElements - baker"), 1u);
    EXPECT_EQ(log.count("TExturedElements - IS BACK"), 1u);
    EXPECT_TRUE(log.contains("Clip: 0 baked_back_layer"));

    Ref<Entity> back = scene->getEntityByName("baked_back_layer");
    ASSERT_TRUE(back);
    EXPECT_NE(back->atlas_name(), "baked") << "the group's own atlas is the frameless virtual one";
    // The back layer is looked up through its entity's atlas name, because "baked" leads to the
    // group's atlas, whose frame has no pixels.
    Ref<game::display::AnimationAtlas> atlas = textures->get(back->atlas_name());
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->frames.size(), 1u);
    const auto& frame = *atlas->frames[0];
    EXPECT_TRUE(frame.hasPixels());
    // The drawing plus the 2-pixel margins; the child at x 200 is not in it.
    EXPECT_EQ(frame._frame_rect->width, 24);
    EXPECT_EQ(frame._frame_rect->height, 14);
    EXPECT_EQ(back->scale_x(), 1) << "the clip's scale is left as it is";
    EXPECT_FALSE(textures->get("baked")->frames[0]->hasPixels());

    // Without baking there is no back layer.
    auto plain = platform::make<platform::Clip>();
    auto child = platform::make<platform::Clip>();
    child->setName("mc_only");
    plain->addChild(child);
    // The same call without the last argument, so baking is off unless it is asked for. This clip
    // has no name of its own, so one is passed in.
    Ref<Entity> unbaked = builder->initAnimatedGroupFromInstance(plain.get(), "unbaked", Bag::of({}));
    members.clear();
    for (auto& m : dynamic_cast<EntityGroup*>(unbaked.get())->group_members()) members.push_back(m->name());
    EXPECT_EQ(members, (std::vector<std::string>{"mc_only"}));
    EXPECT_FALSE(scene->getEntityByName("unbaked_back_layer"));
}

// A multi-frame library child is captured from a fresh instance of its
// class; its filters go with it. A filter that paints every pixel green
// shows in the captured sheet pixels only if it reached the copy.
TEST_F(GroupCaptureTest, AFreshCopyOfALibraryChildKeepsItsFilters) {
    Ref<platform::LibraryClip> button = platform::ClipLibrary::instance().create("btn_play");
    ASSERT_TRUE(button);
    // Guards the premise of the test: only a child with several frames is captured through a fresh
    // instance. With a single frame the checks below would say nothing about copying filters.
    ASSERT_GT(button->totalFrames(), 1);
    button->setName("mc_play");
    // Four rows of five numbers, for red, green, blue and alpha. The 255 at the end of the second
    // row sets green to full whatever the input, the 1 in the last row keeps alpha, and the zeros
    // clear red and blue.
    const std::vector<double> green = {0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    button->setFilterList({platform::make<platform::ColorMatrixFilter>(green)});
    auto clip = platform::make<platform::Clip>();
    clip->addChild(button);

    builder->initAnimatedGroupFromInstance(clip.get(), "filtered", Bag::of({}));
    EXPECT_FALSE(button->parent()) << "the original leaves the clip";
    Ref<Entity> e = scene->getEntityByName("mc_play");
    ASSERT_TRUE(e);
    Ref<game::display::AnimationAtlas> atlas = textures->get(e->atlas_name());
    ASSERT_TRUE(atlas);
    ASSERT_FALSE(atlas->frames.empty());
    const platform::PixelBuffer* sheet = textures->current_bitmap_data();
    ASSERT_TRUE(sheet);
    // The frame's place on the shared sheet. Pixels outside it may belong to other captures and
    // must not be judged here.
    const auto& r = *atlas->frames[0]->_source_rect;
    int opaque = 0, notGreen = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const uint32_t p = sheet->getPixel32(x, y);
            // Only fully opaque pixels are compared. Transparent ones carry no useful colour, and
            // soft edges would not match the exact value even with the filter applied.
            if ((p >> 24) != 0xFF) continue;
            ++opaque;
            if (p != 0xFF00FF00u) ++notGreen;
        }
    // Without this check an empty capture would pass, since no opaque pixels also means none of
    // the wrong colour.
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(notGreen, 0) << "the copy was captured without the filter";
}

// The required names are written as they stand in the clip. The test puts the symbol in front,
// because it looks them up in the rebuilt group.
struct AppClip {
    const char* symbol;
    bool animated;                      // screens animate, pages do not
    std::vector<const char*> required;  // the children the app's pages and screens look up
};

// Links the artwork to the code: renaming or removing one of these children in a clip fails here,
// with the full key in the message.
TEST_F(GroupCaptureTest, TheAppsClipsGiveTheMembersTheAppLooksUp) {
    const AppClip clips[] = {
        {"page_home_clip", false, {"mc_button_record", "mc_button_info", "mc_button_rate"}},
        {"page_record_clip",
         false,
         {"mc_button_record", "mc_button_play", "mc_button_reverse", "mc_button_quillfenify", "mc_button_save",
          "mc_button_share", "mc_coming_soon", "mc_button_back", "mc_ad", "mc_banner", "mc_pattern"}},
        {"screen_record_clip", true, {"mc_button_stop"}},
        {"screen_info_clip", true, {"mc_button_close", "txt_rate", "mc_button_visit", "txt_version"}},
        {"screen_rate_clip", true, {"txt_close", "mc_button_rate", "txt_version"}},
    };
    for (const AppClip& c : clips) {
        SCOPED_TRACE(c.symbol);
        Ref<platform::LibraryClip> clip = platform::ClipLibrary::instance().create(c.symbol);
        ASSERT_TRUE(clip);
        // The flag picks the kind of group, and the cast below checks that it was followed: pages
        // are plain groups, screens animated ones.
        Ref<Entity> g = builder->initAnimatedGroupFromInstance(clip.get(), "", Bag::of({}), "", nullptr, c.animated);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->name(), c.symbol) << "the group is keyed by its class";
        EXPECT_EQ(dynamic_cast<AnimatedGroup*>(g.get()) != nullptr, c.animated);
        auto* group = dynamic_cast<EntityGroup*>(g.get());
        if (std::string(c.symbol) == "page_home_clip") {
            EXPECT_EQ(group->timeline.size(), 1u) << "home is a single frame";
        }
        // These two names must not turn up as members of any of the clips, even where the artwork
        // has such a child.
        for (const char* reserved : {"cover", "line_0"}) EXPECT_FALSE(group->get(reserved)) << reserved;
        // Clears the captured entities first, so the lookups that follow can only be answered by
        // the rebuilt group.
        scene->killAllEntities();
        Ref<EntityGroup> rebuilt = builder->createGroupByStructureFromClass(c.symbol);
        ASSERT_TRUE(rebuilt);
        for (const char* name : c.required) {
            // For example, mc_button_rate of the home page becomes page_home_clip_mc_button_rate.
            // The key is then looked up twice, because a member has to be known to the scene as
            // well as to its group.
            const std::string key = std::string(c.symbol) + "_" + name;
            EXPECT_TRUE(scene->getEntityByName(key)) << key;
            EXPECT_TRUE(rebuilt->get(key)) << key;
        }
        // The clips share child names: mc_button_record is on both the home and the record page.
        // Emptying the scene keeps one round's entities out of the next.
        scene->killAllEntities();
    }
}

}  // namespace
