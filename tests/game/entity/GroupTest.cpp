// Groups and their recorded timelines: records and frames, the placement of
// children from a frame, what update does under each flag, the XML form and
// pooling.
#include "game/entity/AnimatedGroup.h"
#include "game/entity/EntityGroup.h"
#include "game/entity/TestGroups.h"
#include "game/entity/TimelineFrame.h"
#include "game/entity/TimelineRecord.h"
#include "game/entity/components/DisplayNative.h"
#include "game/physics/Physics.h"
#include "helpers/Pool.h"
#include "platform/display/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using game::entity::AnimatedGroup;
using game::entity::Entity;
using game::entity::EntityGroup;
using game::entity::TimelineFrame;
using game::entity::TimelineRecord;
using game::entity::components::DisplayTexture;
using platform::Ref;
using platform::XML;
using testsupport::makeAtlas;

namespace {

// Fills an argument of TimelineRecord::make that a test leaves unset, such as z or the scales,
// where a 0 would count as a given value.
constexpr double NaN = TimelineRecord::NaN;

// Keeps the order of the elements and repeated names, because the callers compare the order of the
// XML as well as its content.
std::vector<std::string> childNames(const XML& element) {
    std::vector<std::string> names;
    for (const auto& c : element.elements()) names.push_back(c->name());
    return names;
}

std::string text(const XML& element, const char* child) {
    Ref<XML> c = element.child(child);
    if (!c) return "<none>";
    return c->children().empty() ? "" : c->children()[0]->textValue();
}

// The base fixture supplies child(), which makes the entities that the groups hold.
class GroupTest : public testsupport::GroupFixture {
protected:
    // A group whose display shows an 8-frame cycle, so that it can stand on any frame number.
    template <class G>
    static Ref<G> group(const std::string& name) {
        std::vector<int32_t> sequence = {1, 2, 3, 4, 5, 6, 7, 8};
        Ref<G> g = G::take();
        // The name also goes to the atlas. The type is left empty here.
        g->init(name, "", DisplayTexture::create(makeAtlas(8, {{"default", sequence, 0, {}}}, name)));
        return g;
    }

    // Records go through addRecord(), so two with the same id would leave one, the later, at the
    // earlier one's place.
    static Ref<TimelineFrame> frame(std::vector<Ref<TimelineRecord>> records) {
        Ref<TimelineFrame> f = TimelineFrame::create();
        for (auto& r : records) f->addRecord(r);
        return f;
    }
};

// --- Records and frames ---

TEST_F(GroupTest, ARecordWritesItsFieldsInTheFixedOrder) {
    // The arguments run id, x, y, z, scale_x, scale_y, alpha, rotation, depth, the same order as
    // the elements. The id is written twice, as the name attribute and as an element.
    Ref<XML> x = TimelineRecord::make("mc_a", 1.5, -2, 0.5, 1, 2, 0.25, 30, 3)->xml();
    EXPECT_EQ(x->name(), "TimelineRecord");
    EXPECT_EQ(x->attribute("name"), "mc_a");
    EXPECT_EQ(childNames(*x),
              (std::vector<std::string>{"id", "x", "y", "z", "scale_x", "scale_y", "alpha", "rotation", "depth"}));
    EXPECT_EQ(text(*x, "id"), "mc_a");
    EXPECT_EQ(text(*x, "x"), "1.5");
    EXPECT_EQ(text(*x, "y"), "-2");
    EXPECT_EQ(text(*x, "alpha"), "0.25");
    EXPECT_EQ(text(*x, "depth"), "3");
    // The fields left out of make() are still written, with their defaults: scale_y appears as 1.
    Ref<XML> dynamic = TimelineRecord::make("mc_a", 1.5)->xml_dynamic();
    EXPECT_EQ(dynamic->attribute("name"), "mc_a");
    EXPECT_EQ(text(*dynamic, "x"), "1.5");
    EXPECT_EQ(text(*dynamic, "scale_y"), "1");
}

TEST_F(GroupTest, ARecordKeepsGivenAndCapturedZeros) {
    // A given 0 must not be mistaken for a missing argument, which would turn the scales and alpha
    // into 1. The depth is cut, not rounded: 2.9 gives 2.
    auto given = TimelineRecord::make("a", 0, 0, 0, 0, 0, 0, 0, 2.9);
    EXPECT_EQ(given->scale_x, 0);
    EXPECT_EQ(given->alpha, 0);
    EXPECT_EQ(given->depth, 2) << "the whole-number part";
    auto defaults = TimelineRecord::make("a");
    EXPECT_EQ(defaults->scale_x, 1);
    EXPECT_EQ(defaults->scale_y, 1);
    EXPECT_EQ(defaults->alpha, 1);
    EXPECT_EQ(defaults->x, 0);

    // The same rule holds for values read from an entity: a child that is fully transparent or
    // scaled to nothing is recorded as it stands.
    Ref<Entity> faded = child("mc_faded");
    faded->alpha = 0;
    faded->scale(0, 0.5);
    faded->setX(12);
    auto captured = TimelineRecord::fromEntity(*faded);
    EXPECT_EQ(captured->id, "mc_faded");
    EXPECT_EQ(captured->alpha, 0) << "an editor child at alpha 0 stays at alpha 0";
    EXPECT_EQ(captured->scale_x, 0);
    EXPECT_EQ(captured->scale_y, 0.5);
    EXPECT_EQ(captured->x, 12);
}

TEST_F(GroupTest, APooledRecordComesBackAtItsDefaults) {
    Ref<TimelineRecord> used = TimelineRecord::make("a", 5, 6, 7, 2, 3, 0.5, 45, 4);
    // The test still holds a reference to the record after destroy(), so the address cannot be
    // taken by a new object and equality does prove reuse.
    TimelineRecord* address = used.get();
    used->destroy();
    EXPECT_EQ(used->id, "");
    // Here used and again are the same object, so a field that was not reset would still show a
    // value from the first make().
    Ref<TimelineRecord> again = TimelineRecord::normal("b");
    EXPECT_EQ(again.get(), address) << "taken from the record pool";
    EXPECT_EQ(again->id, "b");
    EXPECT_EQ(again->x, 0);
    EXPECT_EQ(again->scale_x, 1);
    EXPECT_EQ(again->alpha, 1);
    EXPECT_EQ(again->rotation, 0);
    EXPECT_EQ(again->depth, 0);
}

TEST_F(GroupTest, AFrameReplacesARecordInPlaceAndWritesItsList) {
    auto f = frame({TimelineRecord::make("a", 1), TimelineRecord::make("b", 2)});
    // The record goes in under the same id, so the length stays 2 and "a" keeps index 0. Only its
    // content changes, from 1 to 9.
    f->addRecord(TimelineRecord::make("a", 9));
    ASSERT_EQ(f->length(), 2);
    EXPECT_EQ(f->getIndex("a"), 0);
    EXPECT_EQ(f->getRecord("a")->x, 9);
    EXPECT_EQ(f->getIndex("missing"), -1);
    EXPECT_EQ(f->getRecord("missing"), nullptr);

    Ref<XML> x = f->xml();
    EXPECT_EQ(x->name(), "TimelineFrame");
    Ref<XML> list = x->child("entities");
    ASSERT_TRUE(list);
    auto records = list->elements();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->name(), "TimelineRecord");
    EXPECT_EQ(records[0]->attribute("name"), "a");
    EXPECT_EQ(text(*records[0], "x"), "9");
    EXPECT_EQ(records[1]->attribute("name"), "b");
}

// --- Placing children from a frame ---

struct PlaceCase {
    const char* what;
    // The group's own state: position, rotation, the two scales, alpha and whether its display is
    // mirrored.
    double gx, gy, grot, gsx, gsy, galpha;
    bool mirrored;
    // The record to apply. Its one scale value is used for both axes.
    double rx, ry, rrot, rsx, ralpha;
    // What the child should end up with.
    double ex, ey, erot, esx, ealpha;
};

TEST_F(GroupTest, ApplyRecordPlacesChildrenRelativeToTheGroup) {
    // A child's offset is scaled, mirrored or turned with the group and then added to its
    // position. Turned by 90 degrees, (10, 0) becomes (0, 10) and lands at (100, 110). Under
    // scales 2 and 3, (10, 5) becomes (20, 15) and a scale of 1.5 becomes 3. A mirror or a
    // negative x scale negates x and turns a rotation of 30 into 360 - 30 = 330. Alphas multiply:
    // 0.5 * 0.5 = 0.25.
    const PlaceCase cases[] = {
        {"plain offset", 50, 60, 0, 1, 1, 1, false, 10, 20, 15, 1, 1, 60, 80, 15, 1, 1},
        {"alpha times the group's", 0, 0, 0, 1, 1, 0.5, false, 0, 0, 0, 1, 0.5, 0, 0, 0, 1, 0.25},
        {"mirrored", 0, 0, 0, 1, 1, 1, true, 10, 0, 30, 1, 1, -10, 0, 330, 1, 1},
        {"turned about the group", 100, 100, 90, 1, 1, 1, false, 10, 0, 0, 1, 1, 100, 110, 90, 1, 1},
        {"parent scale", 0, 0, 0, 2, 3, 1, false, 10, 5, 0, 1.5, 1, 20, 15, 0, 3, 1},
        {"negative parent scale", 0, 0, 0, -1, 1, 1, false, 10, 0, 30, 1, 1, -10, 0, 330, -1, 1},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = group<EntityGroup>("g");
        auto a = child("a");
        g->addEntity(a, nullptr, false, false);
        g->setX(c.gx);
        g->setY(c.gy);
        g->setRotation(c.grot);
        g->scale(c.gsx, c.gsy);
        g->alpha = c.galpha;
        g->display_texture->reverse = c.mirrored;
        // The temporary frame lives until the end of this statement, so the raw pointer stays
        // valid for the whole call.
        g->applyRecord(frame({TimelineRecord::make("a", c.rx, c.ry, NaN, c.rsx, c.rsx, c.ralpha, c.rrot)}).get());
        EXPECT_NEAR(a->x(), c.ex, 1e-9);
        EXPECT_NEAR(a->y(), c.ey, 1e-9);
        EXPECT_NEAR(a->rotation(), c.erot, 1e-9);
        EXPECT_DOUBLE_EQ(a->scaleX(), c.esx);
        EXPECT_DOUBLE_EQ(a->alpha, c.ealpha);
        EXPECT_TRUE(a->alive);
        EXPECT_EQ(a->display_texture->reverse, c.mirrored);
        // flip_x lets a move set the mirror, so a child that takes its mirror from the group has
        // it turned off.
        if (c.mirrored) {
            EXPECT_FALSE(a->flip_x);
        }
    }
}

TEST_F(GroupTest, ChildrenOffTheFrameAreHiddenAndRestartWhenTheyComeBack) {
    auto g = group<EntityGroup>("g");
    auto a = child("a"), b = child("b"), loose = child("loose");
    loose->follow_group = false;
    for (auto& c : {a, b, loose}) g->addEntity(c, nullptr, false, false);
    // Leaves b on a cycle other than the default, which makes the restart visible later.
    b->play("other");
    // This frame has no record for b, one for a child that does not follow the group, and one that
    // names no child.
    g->applyRecord(
        frame({TimelineRecord::make("a", 1), TimelineRecord::make("loose", 3), TimelineRecord::make("nobody", 4)})
            .get());
    EXPECT_TRUE(a->alive);
    EXPECT_EQ(a->alpha, 1);
    EXPECT_FALSE(b->alive);
    EXPECT_EQ(b->alpha, 0);
    EXPECT_FALSE(loose->alive) << "a child that does not follow the group is hidden, never placed";
    EXPECT_EQ(loose->alpha, 0);
    // Hiding leaves the cycle alone. The restart happens when the child returns.
    EXPECT_EQ(b->display_texture->current_sequence, "other");

    // Now b is back and a is missing, so the two change places. The 0.5 is in the alpha position,
    // and the NaN values leave z and the scales unset.
    g->applyRecord(frame({TimelineRecord::make("b", 2, 0, NaN, NaN, NaN, 0.5)}).get());
    EXPECT_TRUE(b->alive);
    EXPECT_EQ(b->alpha, 0.5);
    EXPECT_EQ(b->x(), 2);
    EXPECT_EQ(b->display_texture->current_sequence, "default") << "a child noted dead restarts its default cycle";
    EXPECT_FALSE(a->alive);
}

TEST_F(GroupTest, EachApplicationFindsTheChildrenByNameAsTheyStandThen) {
    // One group applied again and again while its children are reordered and
    // replaced: each record must reach the child of its name at that moment.
    auto g = group<EntityGroup>("g");
    auto a = child("a"), b = child("b"), c = child("c");
    for (auto& e : {a, b, c}) g->addEntity(e, nullptr, false, false);
    // Builds a new frame for a call, so nothing can be carried over from one application to the
    // next except by the group itself.
    auto apply = [&](std::vector<std::pair<const char*, double>> records) {
        std::vector<Ref<TimelineRecord>> list;
        for (const auto& [id, x] : records) list.push_back(TimelineRecord::make(id, x));
        g->applyRecord(frame(list).get());
    };

    // The records are deliberately not in the order of the children: matched by position, a would
    // get 3 instead of 1.
    apply({{"c", 3}, {"a", 1}, {"b", 2}});
    EXPECT_EQ(a->x(), 1);
    EXPECT_EQ(b->x(), 2);
    EXPECT_EQ(c->x(), 3);

    g->entities->remove("a");
    g->addEntity(a, nullptr, false, false);  // now b, c, a
    apply({{"c", 30}, {"a", 10}, {"b", 20}});
    EXPECT_EQ(a->x(), 10);
    EXPECT_EQ(b->x(), 20);
    EXPECT_EQ(c->x(), 30);

    auto b2 = child("b");
    g->addEntity(b2, nullptr, false, false);  // replaces b in place
    apply({{"c", 300}, {"a", 100}, {"b", 200}});
    EXPECT_EQ(b2->x(), 200) << "the child now under the name";
    EXPECT_EQ(b->x(), 20) << "the replaced child is no longer the group's";

    apply({{"b", 7}, {"nobody", 8}, {"c", 9}});
    EXPECT_EQ(b2->x(), 7);
    EXPECT_EQ(c->x(), 9) << "a record naming no child is skipped, the next still found";
    // With no record this time, a is hidden but keeps the x of 100 from the previous application.
    EXPECT_FALSE(a->alive);
    EXPECT_EQ(a->x(), 100);
}

TEST_F(GroupTest, TheParentChildIsTheOriginAndIsNotPlaced) {
    auto g = group<EntityGroup>("g");
    auto body = child("body"), arm = child("arm");
    body->setX(200);
    body->setY(300);
    // The arm's offset is measured from the body rather than from the group, which stands
    // elsewhere: 200 + 5 and 300 + 6.
    g->addParent(body, TimelineRecord::make("body", 0, 0));
    g->addEntity(arm, TimelineRecord::make("arm", 5, 6));
    EXPECT_EQ(g->parent(), body.get());
    g->update(true);
    EXPECT_EQ(arm->x(), 205);
    EXPECT_EQ(arm->y(), 306);
    EXPECT_FALSE(body->alive) << "the parent is hidden like every child not placed";
    EXPECT_EQ(body->x(), 200);
}

// --- What update does ---

TEST_F(GroupTest, UpdateFollowsTheControlFlags) {
    auto g = group<EntityGroup>("g");
    auto a = child("a");
    g->addEntity(a, TimelineRecord::make("a", 10, 20));
    g->animating = false;
    // No record here gives -1, so the value shows whether the group has placed the child since.
    a->setX(-1);
    g->update();
    EXPECT_EQ(a->x(), -1) << "a plain group that is not animating waits for a forced update";
    g->update(true);
    EXPECT_EQ(a->x(), 10);

    a->setX(-1);
    g->control_entities = false;
    g->update(true);
    EXPECT_EQ(a->x(), -1) << "without control the group leaves its children alone, forced or not";
    // Nor is the child hidden: without control, neither its position nor its alpha is touched.
    EXPECT_EQ(a->alpha, 1);
}

TEST_F(GroupTest, AnAnimatedGroupAppliesTheFrameItsDisplayShows) {
    auto g = group<AnimatedGroup>("g");
    auto a = child("a");
    g->addEntity(a, nullptr, false, false);
    // A group starts with one offsets frame. Removing it lets entry f of the timeline be the frame
    // that places the child at 100 * f.
    g->timeline.clear();
    for (int f = 0; f < 5; ++f) g->timeline.push_back(frame({TimelineRecord::make("a", 100.0 * f)}));
    // The index counts from 0 and the frame number from 1, so index 2 is frame number 3, which
    // places the child at 200.
    g->display_texture->current_frame_index = 2;
    g->update();
    EXPECT_EQ(a->x(), 200) << "frame number 3 is the third frame";
    // A number past the end is held at the last frame: 7 becomes 5, and the child goes to 400.
    g->display_texture->current_frame_index = 6;
    g->update();
    EXPECT_EQ(a->x(), 400) << "frame number 7 of a 5-frame timeline applies the fifth";

    g->do_timeline = false;
    // Needed as well as do_timeline: while it animates, a plain group applies its offsets without
    // being forced.
    g->animating = false;
    a->setX(-1);
    g->update();
    EXPECT_EQ(a->x(), -1) << "without the timeline it behaves as a plain group";
    g->update(true);
    EXPECT_EQ(a->x(), 0) << "frame 0, forced";

    // Control is checked ahead of the timeline, so a forced update with the timeline back on still
    // does nothing.
    g->control_entities = false;
    g->do_timeline = true;
    a->setX(-1);
    g->update(true);
    EXPECT_EQ(a->x(), -1);
}

TEST_F(GroupTest, AGroupWithoutFramesLeavesItsChildrenAlone) {
    auto g = group<AnimatedGroup>("g");
    auto a = child("a");
    g->addEntity(a, nullptr, false, false);
    // Having no frame differs from having a frame without the child: the latter would hide it,
    // while here even a forced update changes nothing.
    g->destroyTimeline();
    g->update(true);
    EXPECT_TRUE(a->alive);
    EXPECT_EQ(a->alpha, 1);
}

TEST_F(GroupTest, AddingUnderATakenNameKeepsTheSecondChildAndOneRecord) {
    auto g = group<EntityGroup>("g");
    auto first = child("a"), second = child("a");
    first->setX(1);
    second->setX(2);
    // Without a record, the offset is taken from where the child stands, so the second call
    // replaces both the child and its record, and x goes from 1 to 2.
    g->addEntity(first);
    g->addEntity(second);
    EXPECT_EQ(g->entities->length(), 1);
    EXPECT_EQ(g->get("a"), second.get());
    ASSERT_EQ(g->offsets()->length(), 1);
    EXPECT_EQ(g->getEntityOffset("a")->x, 2);
}

TEST_F(GroupTest, PlaceMovesTheGroupAndItsChildrenTogether) {
    auto g = group<EntityGroup>("g");
    auto a = child("a");
    g->addEntity(a, TimelineRecord::make("a", 10, 0));
    // A plain group that is not animating would not bring its children along on an unforced
    // update.
    g->animating = true;
    g->place(100, 50);
    EXPECT_EQ(a->x(), 110);
    EXPECT_EQ(a->y(), 50);
    EXPECT_EQ(a->display_texture->x, 110) << "the child's display takes its position";
}

// --- XML form and pooling ---

TEST_F(GroupTest, TheXmlFormListsMembersChildrenAndFrames) {
    auto g = group<AnimatedGroup>("page");
    auto a = child("mc_a"), b = child("mc_b");
    // This record goes into the group's first frame, the offsets, and b gets none there. The frame
    // pushed below is therefore the second one in the XML.
    g->addEntity(a, TimelineRecord::make("mc_a", 1.5));
    g->addEntity(b, nullptr, false, false);
    g->show = false;
    g->alpha = 0.5;
    g->fps = 24;
    g->timeline.push_back(frame({TimelineRecord::make("mc_b", 7)}));

    Ref<XML> x = g->xml();
    EXPECT_EQ(x->name(), "EntityGroup");
    EXPECT_EQ(text(*x, "name"), "page");
    EXPECT_EQ(text(*x, "show"), "false");
    EXPECT_EQ(text(*x, "alpha"), "0.5");
    EXPECT_EQ(text(*x, "control_entities"), "true");
    EXPECT_EQ(text(*x, "fps"), "24");
    EXPECT_EQ(text(*x, "animated"), "true");
    EXPECT_EQ(text(*x, "id"), std::to_string(g->id));
    EXPECT_EQ(x->elements("entities").size(), 1u) << "the reflected collection is replaced, not repeated";

    auto names = childNames(*x);
    // Stops the test before names.end() - 3, which would point ahead of the first name in a
    // shorter list.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"entities", "entity_offsets", "timeline"}));
    auto members = x->child("entities")->elements();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->name(), "Entity");
    // The attribute holds the atlas name and the text holds the child's name. They are equal here
    // because child() uses one name for both.
    EXPECT_EQ(members[0]->attribute("atlas"), "mc_a");
    EXPECT_EQ(members[0]->children()[0]->textValue(), "mc_a");
    auto frames = x->child("timeline")->elements("TimelineFrame");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(text(*frames[0]->child("entities")->elements()[0], "x"), "1.5");
    EXPECT_EQ(frames[1]->child("entities")->elements()[0]->attribute("name"), "mc_b");

    Ref<XML> plain = group<EntityGroup>("plain")->xml();
    EXPECT_FALSE(plain->child("animated")) << "only an animated group says it is animated";
}

TEST_F(GroupTest, APooledGroupComesBackWithItsDefaults) {
    auto g = group<AnimatedGroup>("g");
    auto a = child("a");
    g->addEntity(a);
    g->control_entities = false;
    g->do_timeline = false;
    g->fps = 12;
    g->reorder_depths = true;
    // Kept so that the group made later can be recognised as the same object. The values set above
    // all differ from the defaults checked below.
    AnimatedGroup* address = g.get();
    g->pool();
    EXPECT_TRUE(a->alive) << "the children belong to the scene, not to the group";
    // Unlike an entity's own display, a child keeps its atlas when the group is pooled.
    EXPECT_EQ(a->display_texture->atlas->character, "a");

    auto again = group<AnimatedGroup>("h");
    EXPECT_EQ(again.get(), address);
    EXPECT_EQ(again->name(), "h");
    EXPECT_TRUE(again->control_entities);
    EXPECT_TRUE(again->do_timeline);
    EXPECT_TRUE(again->follow_parent);
    EXPECT_FALSE(again->reorder_depths);
    EXPECT_EQ(again->fps, 40);
    EXPECT_EQ(again->_loop_index, -1);
    EXPECT_EQ(again->entities->length(), 0);
    // offsets() is read next and relies on this first frame.
    ASSERT_EQ(again->timeline.size(), 1u) << "one empty offsets frame";
    EXPECT_EQ(again->offsets()->length(), 0);
}

TEST_F(GroupTest, TheNameComesFromTheArgumentTheBagOrTheId) {
    auto named = EntityGroup::take();
    // The argument wins over the bag's name, an empty argument lets the bag decide, and with
    // neither the id is used as text.
    named->init("given", "", nullptr, platform::Bag::of({{"name", "bag"}}));
    EXPECT_EQ(named->name(), "given");
    auto fromBag = EntityGroup::take();
    auto bag = platform::Bag::of({{"name", "bag"}});
    fromBag->init("", "", nullptr, bag);
    EXPECT_EQ(fromBag->name(), "bag");
    auto byId = EntityGroup::take();
    byId->init();
    EXPECT_EQ(byId->name(), std::to_string(byId->id));
    EXPECT_EQ(byId->type, "group");
    // Without a display the group gets a native one over a faint red 10 by 10 square.
    auto* native = dynamic_cast<game::entity::components::DisplayNative*>(byId->display.get());
    // The cast gives null for another kind of display, and the assertion ends the test before the
    // pointer is used.
    ASSERT_TRUE(native);
    platform::Ref<platform::DisplayObject> square = native->display();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->width(), 10);
    EXPECT_EQ(square->height(), 10);
    // The buffer starts fully transparent, so the pixel read back holds the square's colour and
    // alpha alone.
    auto pixels = platform::make<platform::PixelBuffer>(10, 10, true, 0);
    pixels->draw(square);
    const uint32_t middle = pixels->getPixel32(5, 5);
    // The low 24 bits are red, green and blue, and the top 8 are alpha.
    EXPECT_EQ(middle & 0xFFFFFF, 0xFF0000u) << std::hex << middle;
    // 0.01 * 255 is 2.55, so 2 and 3 are both accepted, depending on how the drawing rounds.
    EXPECT_LE(middle >> 24, 3u) << "filled at alpha 0.01";
    EXPECT_GE(middle >> 24, 2u);
}

}  // namespace
