// Display-tree helpers: lookup, stacking under the insertion rule, removal,
// pointer switches and moving between parents.
#include "helpers/Clip.h"

#include "platform/core/Log.h"
#include "platform/display/Clip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using helpers::Clip;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Ref;
using platform::Shape;
using platform::Stage;

namespace {

// The shape has a name and no drawing, so its bounds stay empty; the trace test below relies on
// that for w=0 and h=0. The caller gets an owning reference.
Ref<DisplayObject> named(const std::string& name) {
    Ref<Shape> s = platform::make<Shape>();
    s->setName(name);
    return s;
}

// A container holding one shape per name, bottom first.
Ref<DisplayContainer> holding(const std::vector<std::string>& names) {
    Ref<DisplayContainer> c = platform::make<DisplayContainer>();
    for (const std::string& n : names) c->addChild(named(n));
    return c;
}

// Joins the names from the bottom child to the top one with no separator, so with one-letter names
// the text is the stacking order: "BCA" means B at index 0 and A on top. An empty container gives
// "".
std::string order(const DisplayContainer& c) {
    std::string out;
    for (const auto& child : c.children()) out += child->name();
    return out;
}

// The pointer does not own the child. A test that reads the object after it has left its container
// has to hold a Ref to it as well.
DisplayObject* byName(const DisplayContainer& c, const std::string& name) { return c.getChildByName(name); }

}  // namespace

// The addition ends directly above or directly below the existing child, whichever side it started
// from. When it starts lower in the same container, taking it out moves the existing child down by
// one: in "ABC" with A over C, C drops from index 2 to 1 and A lands at 2, giving "BCA".
TEST(ClipStacking, OverAndUnderUnderTheInsertionRule) {
    struct Case {
        const char* start;
        bool over;
        const char* addition;
        const char* existing;
        const char* expected;
    } cases[] = {
        {"ABC", true, "A", "C", "BCA"},  {"ABC", true, "C", "A", "ACB"},  {"ABC", true, "B", "C", "ACB"},
        {"AXB", false, "A", "B", "XAB"}, {"AXB", false, "B", "A", "BAX"}, {"AB", false, "A", "B", "AB"},
        {"AB", false, "B", "A", "BA"},   {"ABC", true, "A", "B", "BAC"},  {"ABC", false, "C", "B", "ACB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.over ? " addOver(" : " addUnder(") << c.addition << ", "
                                        << c.existing << ")");
        std::vector<std::string> names;
        // The count of 1 builds a one-character string from the letter, so "ABC" becomes three
        // names.
        for (const char* p = c.start; *p; ++p) names.emplace_back(1, *p);
        // Each case gets its own container, because the call reorders it and a shared one would
        // carry the result into the next row.
        Ref<DisplayContainer> box = holding(names);
        DisplayObject* addition = byName(*box, c.addition);
        DisplayObject* existing = byName(*box, c.existing);
        if (c.over)
            Clip::addOver(addition, existing);
        else
            Clip::addUnder(addition, existing);
        EXPECT_EQ(c.expected, order(*box));
    }
}

// The addition leaves its old container as part of the call. Nothing is taken out of the target,
// so here the index of the existing child does not shift before the insertion.
TEST(ClipStacking, AdditionFromAnotherContainer) {
    Ref<DisplayContainer> box = holding({"A", "B", "C"});
    Ref<DisplayContainer> other = holding({"X", "Y"});
    Clip::addOver(byName(*other, "X"), byName(*box, "A"));
    EXPECT_EQ("AXBC", order(*box));
    EXPECT_EQ("Y", order(*other));
    // C stands at index 3 of "AXBC"; Y takes that index and C moves up to 4. The other container
    // is left empty.
    Clip::addUnder(byName(*other, "Y"), byName(*box, "C"));
    EXPECT_EQ("AXBYC", order(*box));
    EXPECT_EQ("", order(*other));
}

// Without a parent the existing object has no place in any stack, so there is no index to insert
// at. The orphan's position of 7 and 9 differs from the default 0, which makes a copied position
// visible.
TEST(ClipStacking, ExistingWithoutParentChangesNothing) {
    Ref<DisplayContainer> box = holding({"A", "B"});
    Ref<DisplayObject> orphan = named("O");
    orphan->setX(7);
    orphan->setY(9);
    DisplayObject* a = byName(*box, "A");
    Clip::addOver(a, orphan.get());
    Clip::addUnder(a, orphan.get());
    Clip::replace(a, orphan.get());
    EXPECT_EQ("AB", order(*box));
    EXPECT_EQ(nullptr, orphan->parent());
    // Still 0 after three calls: replace gives up before it copies the position, unlike the match
    // variant that follows.
    EXPECT_EQ(0, a->x());
    // Copying the position does not depend on whether the stacking succeeded, so a caller can't
    // take a changed position as proof that the object was placed.
    Clip::addOverMatch(a, orphan.get());
    EXPECT_EQ("AB", order(*box));
    EXPECT_EQ(7, a->x()) << "the position is copied all the same";
    EXPECT_EQ(9, a->y());
}

TEST(ClipStacking, MatchVariantsCopyThePosition) {
    Ref<DisplayContainer> box = holding({"A", "B"});
    Ref<DisplayObject> n = named("N");
    byName(*box, "B")->setX(12);
    // N has no parent beforehand; the call inserts it below B and gives it B's x of 12.
    Clip::addUnderMatch(n.get(), byName(*box, "B"));
    EXPECT_EQ("ANB", order(*box));
    EXPECT_EQ(12, n->x());
}

TEST(ClipStacking, FrontBottomAndDepth) {
    Ref<DisplayContainer> box = holding({"A", "B", "C"});
    // The returned number is the new index, 2 being the top of three children. A child that is
    // already there gets the same answer and the order stays as it is.
    EXPECT_EQ(2, Clip::bringToFront(byName(*box, "A")));
    EXPECT_EQ("BCA", order(*box));
    EXPECT_EQ(2, Clip::bringToFront(byName(*box, "A"))) << "already on top";
    EXPECT_EQ("BCA", order(*box));
    EXPECT_EQ(0, Clip::sendToBottom(byName(*box, "C")));
    EXPECT_EQ("CBA", order(*box));
    EXPECT_EQ(1, Clip::depth(byName(*box, "B")));
    // C goes from index 0 to 2 in "CBA", and the two children it passes each drop by one: "BAC".
    Clip::setDepth(byName(*box, "C"), 2);
    EXPECT_EQ("BAC", order(*box));

    Ref<DisplayObject> orphan = named("O");
    // -1 can't be confused with an index, since those start at 0. It stands for an object without
    // parent, and for depth also for a null pointer.
    EXPECT_EQ(-1, Clip::bringToFront(orphan.get()));
    EXPECT_EQ(-1, Clip::sendToBottom(orphan.get()));
    EXPECT_EQ(-1, Clip::depth(orphan.get()));
    EXPECT_EQ(-1, Clip::depth(nullptr));
}

TEST(ClipStacking, ReplaceTakesThePlaceOfTheExisting) {
    Ref<DisplayContainer> box = holding({"A", "B", "C"});
    DisplayObject* b = byName(*box, "B");
    b->setX(5);
    b->setY(6);
    b->setScaleX(2);
    b->setScaleY(3);
    Ref<DisplayObject> n = named("N");
    // N takes B's index as well as its position and scale, and B leaves the box. The raw pointer b
    // is not used after this call, because the box was what held the object.
    Clip::replace(n.get(), b);
    EXPECT_EQ("ANC", order(*box));
    EXPECT_EQ(5, n->x());
    EXPECT_EQ(6, n->y());
    EXPECT_EQ(2, n->scaleX());
    EXPECT_EQ(3, n->scaleY());

    Ref<DisplayObject> m = named("M");
    // With these flags neither position nor scale is copied, so M keeps its defaults of 0 and 1
    // where N has 5 and 2, and N stays in the box just below M.
    Clip::replace(m.get(), n.get(), false, false, false, true);
    EXPECT_EQ("ANMC", order(*box)) << "kept, and placed over it";
    EXPECT_EQ(0, m->x());
    EXPECT_EQ(1, m->scaleX());
}

// Teardown ends an object's life; a count that stays put shows none happened.
TEST(ClipRemoval, RemoveReturnsTheObjectInEveryCase) {
    // The capture stays open for the whole test, so the last check also covers the real removals
    // and not just the null calls.
    platform::LogCapture log;
    EXPECT_EQ(nullptr, Clip::remove(nullptr).get());
    EXPECT_EQ(nullptr, Clip::remove(nullptr, true).get());
    EXPECT_FALSE(log.contains("Clip.remove error"));

    // An object without parent is left alone, even with destroy on.
    Ref<DisplayObject> orphan = named("O");
    // The count is read before the call, as teardown is recognised by comparing it with the value
    // afterwards.
    const uint32_t orphanLife = orphan->life();
    EXPECT_EQ(orphan.get(), Clip::remove(orphan.get(), true).get());
    EXPECT_EQ(orphanLife, orphan->life()) << "not torn down";

    Ref<DisplayContainer> box = holding({"A", "B"});
    DisplayObject* a = byName(*box, "A");
    const uint32_t aLife = a->life();
    Ref<DisplayObject> kept = Clip::remove(a);
    EXPECT_EQ(a, kept.get()) << "held for the caller though its parent let go";
    EXPECT_EQ("B", order(*box));
    EXPECT_EQ(aLife, kept->life());

    DisplayObject* b = byName(*box, "B");
    const uint32_t bLife = b->life();
    // Teardown and release are separate: the count has changed, yet the object can still be read
    // because the returned reference holds it. Dropping that reference would leave b pointing at
    // nothing usable.
    Ref<DisplayObject> gone = Clip::remove(b, true);
    EXPECT_EQ("", order(*box));
    EXPECT_NE(bLife, gone->life()) << "torn down";
    EXPECT_FALSE(log.contains("Clip.remove error"));
}

// Taking children out while walking the live list would skip some: once index 0 is gone, the next
// child slides into its place. Four children are enough to show such a gap in the final count.
TEST(ClipRemoval, RemoveChildrenWorksOnAListTakenFirst) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        Ref<DisplayContainer> box = holding({"A", "B", "C", "D"});
        // This reference keeps C readable after the box has let go of it, so its parent and life
        // can be checked in both rounds.
        Ref<DisplayObject> c(byName(*box, "C"));
        const uint32_t life = c->life();
        Clip::removeChildren(box.get(), destroy);
        EXPECT_EQ(0, box->numChildren());
        EXPECT_EQ(nullptr, c->parent());
        // One comparison serves both rounds: the count has to change with destroy on and has to
        // stay put with it off.
        EXPECT_EQ(destroy, life != c->life());
    }
}

// A container has two switches, one for itself and one for its children, and both are flipped. For
// a stage the calls touch the children's switch alone.
TEST(ClipPointer, NoMouseAndYesMouse) {
    Ref<DisplayContainer> box = holding({"A"});
    Clip::noMouse(box.get());
    EXPECT_FALSE(box->mouseChildren());
    EXPECT_FALSE(box->mouseEnabled());
    Clip::yesMouse(box.get());
    EXPECT_TRUE(box->mouseChildren());
    EXPECT_TRUE(box->mouseEnabled());

    Ref<Stage> stage = platform::make<Stage>();
    Clip::noMouse(stage.get());
    EXPECT_FALSE(stage->mouseChildren());
    EXPECT_TRUE(stage->mouseEnabled()) << "the stage's own flag is left alone";
    // The flag is turned off by hand first, since it was true until now and a yesMouse that
    // wrongly set it would otherwise go unnoticed.
    stage->setMouseEnabled(false);
    Clip::yesMouse(stage.get());
    EXPECT_TRUE(stage->mouseChildren());
    EXPECT_FALSE(stage->mouseEnabled());

    DisplayObject* a = byName(*box, "A");
    // A shape is no container, so its own flag is all there is to switch.
    Clip::noMouse(a);
    EXPECT_FALSE(a->mouseEnabled());
}

TEST(ClipLookup, GetChildrenFilters) {
    Ref<DisplayContainer> box = platform::make<DisplayContainer>();
    for (const char* n : {"mc_bg", "bg", "the_mc_x", "mc_"}) box->addChild(named(n));
    Ref<DisplayContainer> inner = platform::make<DisplayContainer>();
    inner->setName("mc_inner");
    box->addChild(inner);

    // Without a filter all five children come back. A null filter and an empty one are opposites:
    // the first passes everything, the second nothing.
    EXPECT_EQ(5u, Clip::getChildren(box.get())->size());
    EXPECT_EQ(box->getChildAt(0), Clip::getChildren(box.get())->at(0).as<DisplayObject>()) << "bottom first";
    const Clip::ClassList none;
    EXPECT_EQ(0u, Clip::getChildren(box.get(), &none)->size()) << "an empty filter passes nothing";
    // The null entry is passed over and does not match anything or stop the search; the inner
    // container is the one child of the remaining class.
    const Clip::ClassList containers{nullptr, &DisplayContainer::staticClass()};
    Ref<platform::Array> only = Clip::getChildren(box.get(), &containers);
    ASSERT_EQ(1u, only->size());
    EXPECT_EQ(inner.get(), only->at(0).as<DisplayObject>());
    EXPECT_EQ(4u, Clip::getChildren(box.get(), Shape::staticClass())->size());

    // The text may stand anywhere in the name: "the_mc_x" passes and "bg" does not. The last
    // argument asks for names in place of objects, which is why join gives readable text.
    Ref<platform::Array> mc = Clip::getChildren(box.get(), nullptr, "mc_", true);
    EXPECT_EQ("mc_bg,the_mc_x,mc_,mc_inner", mc->join(","));
    Ref<platform::Array> names = Clip::getChildNames(box.get(), nullptr, "bg", false);
    EXPECT_EQ("mc_bg,bg", names->join(",")) << "names whatever the names-only flag";
}

TEST(ClipLookup, TraceWritesOneLinePerPassingChild) {
    Ref<DisplayContainer> box = holding({"a", "b"});
    platform::LogCapture log;
    Clip::getChildren(box.get(), nullptr, "a", false, true);
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_EQ(0u, log.lines()[0].find("a: [object "));
    EXPECT_NE(std::string::npos, log.lines()[0].find("(x=0, y=0, w=0, h=0)")) << "its bounds follow";

    // Clearing restarts the line numbers, so index 0 below is the first line of the second call.
    log.clear();
    Clip::getChildren(box.get(), nullptr, "b", false, true, true);
    // How many detail lines an object writes is left open; the check fixes the heading, the
    // opening line and the closing line.
    ASSERT_GE(log.lines().size(), 3u);
    EXPECT_EQ(0u, log.lines()[0].find("b: [object "));
    EXPECT_EQ("details:", log.lines()[1]);
    EXPECT_EQ("details complete", log.lines().back());
}

TEST(ClipLookup, ChildrenByName) {
    Ref<DisplayContainer> box = holding({"a", "b", "a"});
    // Three children give two entries: the repeated "a" keeps its first position in the list while
    // its value is overwritten by the later child. Clip::child picks the earlier one, so the two
    // lookups disagree on repeated names.
    Ref<tool::NamedArrayFast> ref = Clip::buildChildrenReference(box.get());
    ASSERT_EQ(2, ref->length());
    EXPECT_EQ("a", ref->getName(0));
    EXPECT_EQ("b", ref->getName(1));
    EXPECT_EQ(box->getChildAt(2), ref->getItemAt(0).as<DisplayObject>()) << "the last child of a repeated name";

    EXPECT_EQ(box->getChildAt(0), Clip::child(box.get(), "a")) << "the first match";
    EXPECT_EQ(nullptr, Clip::child(box.get(), "z"));
    Ref<platform::TextField> text = platform::make<platform::TextField>();
    text->setName("txt_title");
    box->addChild(text);
    EXPECT_EQ(text.get(), Clip::field(box.get(), "txt_title"));
    EXPECT_EQ(nullptr, Clip::field(box.get(), "b")) << "a child that is no text field";
    EXPECT_EQ(nullptr, Clip::field(box.get(), "missing"));
    // The order of the names given decides, not the stacking: "myFrame" is missing, then "b" at
    // index 1 wins although "a" sits lower at index 0.
    EXPECT_EQ(box->getChildAt(1), Clip::getChildIfExists(box.get(), {"myFrame", "b", "a"}));
    EXPECT_EQ(nullptr, Clip::getChildIfExists(box.get(), {"x", "y"}));
    Clip::setChildVisibility(box.get(), "b", false);
    EXPECT_FALSE(box->getChildAt(1)->visible());
    // There is no expectation here; a name that is not found simply has to return without harm.
    Clip::setChildVisibility(box.get(), "missing", false);
}

// Any ancestor below the stage counts, so leaf belongs to both inner and outer. The stage itself
// gives false even for outer, its direct child, and an object is not its own child.
TEST(ClipLookup, IsChildStopsAtTheStage) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<DisplayContainer> outer = platform::make<DisplayContainer>();
    Ref<DisplayContainer> inner = holding({"leaf"});
    outer->addChild(inner);
    stage->addChild(outer);
    DisplayObject* leaf = byName(*inner, "leaf");
    EXPECT_TRUE(Clip::isChild(leaf, inner.get()));
    EXPECT_TRUE(Clip::isChild(leaf, outer.get()));
    EXPECT_FALSE(Clip::isChild(leaf, stage.get()));
    EXPECT_FALSE(Clip::isChild(outer.get(), stage.get()));
    EXPECT_FALSE(Clip::isChild(inner.get(), inner.get()));
    EXPECT_FALSE(Clip::isChild(nullptr, outer.get()));
}

TEST(ClipLookup, FrameLabels) {
    Ref<platform::Clip> clip = platform::make<platform::Clip>();
    clip->setTotalFrames(12);
    clip->addLabel("intro", 3);
    clip->addLabel("loop", 5);
    clip->addLabel("intro", 9);
    // "intro" is set at frames 3 and 9 and the first one wins. Both lookups agree on a hit but
    // report a miss differently, 0 here and -1 from getLabelFrame, so one can't replace the other
    // without changing the caller's test.
    EXPECT_EQ(3, Clip::getFrameByLabel(clip.get(), "intro"));
    EXPECT_EQ(3, Clip::getLabelFrame(clip.get(), "intro"));
    EXPECT_EQ(5, Clip::getLabelFrame(clip.get(), "loop"));
    EXPECT_EQ(0, Clip::getFrameByLabel(clip.get(), "outro"));
    EXPECT_EQ(-1, Clip::getLabelFrame(clip.get(), "outro"));
    // The clip has to be running first, or the check that end stops it would prove nothing.
    clip->play();
    EXPECT_EQ(12, Clip::end(clip.get()));
    EXPECT_EQ(12, clip->currentFrame());
    EXPECT_FALSE(clip->playing());
}

TEST(ClipParents, MovingKeepsThePlaceOnScreen) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<DisplayContainer> from = platform::make<DisplayContainer>();
    Ref<DisplayContainer> to = platform::make<DisplayContainer>();
    from->setX(100);
    from->setY(50);
    to->setX(-20);
    to->setY(10);
    stage->addChild(from);
    stage->addChild(to);
    Ref<DisplayObject> item = named("item");
    item->setX(5);
    item->setY(5);
    from->addChild(item);

    // The item sits at 100 + 5 = 105 and 50 + 5 = 55 on the stage. Inside the new parent that is
    // 105 + 20 = 125 and 55 - 10 = 45.
    Clip::moveToParent(item.get(), to.get());
    EXPECT_EQ(to.get(), item->parent());
    EXPECT_EQ(125, item->x());
    EXPECT_EQ(45, item->y());

    Clip::moveToStage(item.get());
    EXPECT_EQ(stage.get(), item->parent());
    EXPECT_EQ(105, item->x());
    EXPECT_EQ(55, item->y());

    Ref<DisplayObject> loose = named("loose");
    loose->setX(3);
    Clip::moveToParent(loose.get(), from.get());
    EXPECT_EQ(3, loose->x()) << "without a parent the position stays";

    Ref<DisplayContainer> offStage = holding({"p", "q"});
    offStage->setX(10);
    // The stage is passed in because this container is not on it. Its x of 10 is added to the
    // children's 0 as they move, so they keep their place relative to it.
    Clip::moveChildrenToStage(offStage.get(), stage.get());
    EXPECT_EQ(0, offStage->numChildren());
    EXPECT_EQ(10, byName(*stage, "q")->x());
    EXPECT_EQ("p", stage->getChildAt(stage->numChildren() - 2)->name()) << "bottom first";
}
