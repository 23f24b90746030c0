/*
 * Checks the child list of a container, frame moves of a clip, the resize notice of a stage, and a
 * container that fills itself while it is being built. The list tests share a fixture that starts
 * each of them with the children A, B, C and D, and they compare the order as one joined string.
 */
#include "platform/display/Clip.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

using platform::Clip;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::make;
using platform::Ref;

namespace {

// The kids array keeps its own references in the first order, so a child can still be reached by
// its old index after it has been moved or taken out of the box.
struct Tree : ::testing::Test {
    Ref<DisplayContainer> box = make<DisplayContainer>();
    std::vector<Ref<DisplayObject>> kids;
    void SetUp() override {
        for (const char* n : {"A", "B", "C", "D"}) {
            auto k = make<DisplayObject>();
            k->setName(n);
            box->addChild(k);
            kids.push_back(k);
        }
    }
    std::string names() const {
        std::string s;
        for (auto& c : box->children()) s += c->name();
        return s;
    }
};

TEST_F(Tree, AddAtIndexTakesAChildOfTheSameContainerOutFirst) {
    struct Row {
        int child;
        int index;
        const char* expected;
    };
    // The index counts in the list without the child. For {0, 2}, taking A out leaves BCD, and
    // putting it in at 2 gives BCAD.
    for (Row r : {Row{0, 2, "BCAD"}, Row{3, 1, "ADBC"}, Row{1, 3, "ACDB"}, Row{2, 0, "CABD"}}) {
        // Each row starts again from ABCD; otherwise the order left by the row before would change
        // the result.
        box->removeChildren();
        for (auto& k : kids) box->addChild(k);
        EXPECT_TRUE(box->addChildAt(kids[static_cast<size_t>(r.child)], r.index));
        EXPECT_EQ(names(), r.expected);
    }
    // Past the end of the list without the child: refused, nothing moves.
    EXPECT_FALSE(box->addChildAt(kids[0], 4));
    // The refused child must still be in the list, so the count stays 4: the check comes before
    // the removal takes effect.
    EXPECT_EQ(box->numChildren(), 4);
}

TEST_F(Tree, AddingMovesFromAnotherParent) {
    auto other = make<DisplayContainer>();
    // Adding to a new parent takes the child out of the old one, so it is in one list at a time.
    other->addChild(kids[1]);
    EXPECT_EQ(names(), "ACD");
    EXPECT_EQ(kids[1]->parent(), other.get());
    box->addChild(kids[1]);
    EXPECT_EQ(names(), "ACDB");
    EXPECT_EQ(other->numChildren(), 0);
}

TEST_F(Tree, LookupsAndIndexes) {
    auto twin = make<DisplayObject>();
    twin->setName("B");
    box->addChild(twin);
    EXPECT_EQ(box->getChildByName("B"), kids[1].get());  // first match
    EXPECT_EQ(box->getChildIndex(kids[2].get()), 2);
    EXPECT_EQ(box->getChildIndex(make<DisplayObject>().get()), -1);
    EXPECT_EQ(box->getChildAt(9), nullptr);
    // With the twin there are five children, so 4 is the last valid index and 5 is refused.
    EXPECT_TRUE(box->setChildIndex(kids[0].get(), 4));
    EXPECT_EQ(names(), "BCDBA");
    EXPECT_FALSE(box->setChildIndex(kids[0].get(), 5));
    EXPECT_FALSE(box->removeChild(make<DisplayObject>().get()));
}

// A container takes neither itself nor one of its ancestors as a child, since the parent chain
// would then have no end.
TEST_F(Tree, NoCycles) {
    auto inner = make<DisplayContainer>();
    box->addChild(inner);
    EXPECT_FALSE(inner->addChild(box));
    EXPECT_FALSE(box->addChild(box));
}

TEST(ClipFrames, LabelsAndBounds) {
    auto c = make<Clip>();
    c->setTotalFrames(5);
    c->addLabel("on", 3);
    c->gotoAndStop(platform::Value("on"));
    EXPECT_EQ(c->currentFrame(), 3);
    EXPECT_EQ(c->currentLabel(), "on");
    // A frame past the end is limited to the last one, here 5, while an unknown label leaves the
    // clip where it is.
    c->gotoAndStop(platform::Value(99));
    EXPECT_EQ(c->currentFrame(), 5);
    c->gotoAndStop(platform::Value("missing"));
    EXPECT_EQ(c->currentFrame(), 5);
    c->setDynamic("mc_x", platform::Value(7));
    EXPECT_EQ(platform::getMember(*c, "mc_x"), platform::Value(7));
}

TEST(Stage, ResizeNoticeOnlyOnChange) {
    auto stage = make<platform::Stage>();
    int resized = 0;
    stage->addEventListener("resize", platform::Function::of([&] { ++resized; }));
    // Setting the size it already has sends nothing, so the two calls together count one notice.
    stage->setSize(stage->stageWidth(), stage->stageHeight());
    stage->setSize(1080, 1920);
    EXPECT_EQ(resized, 1);
    auto child = make<DisplayObject>();
    EXPECT_EQ(child->stage(), nullptr);
    stage->addChild(child);
    EXPECT_EQ(child->stage(), stage.get());
}

}  // namespace

namespace {

// A container that builds its children in its own constructor, before anyone
// holds it: the notices of those additions must not free it.
class SelfBuilt : public platform::Sprite {
public:
    SelfBuilt() {
        auto child = make<platform::Sprite>();
        addChild(child);
        int heard = 0;
        addEventListener("built", platform::Function::of([&heard] { ++heard; }));
        dispatch("built");
        heardInConstructor = heard;
    }
    int heardInConstructor = 0;
};

TEST(TreeConstruction, AContainerMayAddChildrenInItsConstructor) {
    auto stage = make<platform::Stage>();
    auto built = make<SelfBuilt>();
    stage->addChild(built);
    EXPECT_EQ(built->numChildren(), 1);
    EXPECT_EQ(built->heardInConstructor, 1);
    EXPECT_EQ(built->getChildAt(0)->parent(), built.get());
    // A higher count would mean that a reference taken during the constructor's notices was not
    // given back.
    EXPECT_EQ(built->refCount(), 2u);  // this test and the stage
}

}  // namespace
