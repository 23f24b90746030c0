// The texture packer: placements, used sizes and free lists step by step
// (cuts, joins, edge extensions, growth, the full sheet), the grid helpers,
// the settings bag, doubling, the debug drawing and teardown.
#include "game/display/TexturePacker.h"

#include "platform/display/PixelBuffer.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace game::display {
namespace {

using platform::Bag;
using platform::make;
using platform::Rectangle;
using platform::Ref;
using platform::Value;

// Equality is the defaulted member-wise one, so doubles are compared exactly and a NaN in any
// field makes two boxes unequal. The expected numbers must therefore be the packer's exact
// results, not approximations.
struct Box {
    double x, y, w, h;
    bool operator==(const Box&) const = default;
};

// GoogleTest picks this operator up when it prints a failed comparison, so mismatched free lists
// show as coordinates instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}

Box boxOf(const Rectangle& r) { return {r.x, r.y, r.width, r.height}; }

// The boxes keep the order of packer.nodes, so each comparison with an expected list checks the
// order of the free nodes as well as their sizes. The order matters because ties between nodes are
// settled by position in the list.
std::vector<Box> freeList(const TexturePacker& packer) {
    std::vector<Box> boxes;
    for (const auto& node : packer.nodes) boxes.push_back(boxOf(*node));
    return boxes;
}

// One call to add() together with the whole state expected after it: the result, the used size and
// the free list.
struct Step {
    double w, h;
    std::optional<Box> placement;  // none: the frame does not fit
    // The used size after the step, which can be larger than what the free nodes reach. In the
    // second sequence, 300 + 50 = 350 is rounded up to a used height of 352, while the new free
    // node (52, 300, 148, 50) still ends at 350.
    double usedW, usedH;
    std::vector<Box> free;
};

// Steps of a sequence run on one packer, so each expected state builds on the step before it;
// changing a step shifts the numbers of those after it.
struct Sequence {
    const char* what;
    double maxW, maxH;
    std::vector<Step> steps;
    // When set, growth doubles the used size where the maximum allows it: 128 x 128 becomes 256 x
    // 256 for a 200 x 60 frame. With a maximum width of 200, 256 is out of reach, and the
    // right-edge node is stretched to 200 instead.
    bool powerOfTwo = false;
};

// The worked sequence that runs through splitting, a refused join, both edge
// extensions and the joins they make.
const std::vector<Step> kWorkedSequence = {
    {100, 60, Box{0, 0, 100, 60}, 128, 128, {{0, 60, 128, 68}, {100, 0, 28, 60}}},
    {50, 50, Box{0, 60, 50, 50}, 128, 128, {{100, 0, 28, 60}, {52, 60, 76, 68}, {0, 112, 50, 16}}},
    {30,
     200,
     Box{52, 60, 30, 200},
     128,
     260,
     {{100, 0, 28, 60}, {0, 112, 50, 148}, {50, 128, 2, 132}, {84, 60, 44, 200}}},
    {200,
     30,
     Box{84, 60, 200, 30},
     284,
     260,
     {{0, 112, 50, 148}, {50, 128, 2, 132}, {100, 0, 184, 60}, {84, 92, 200, 168}}},
};

// Copies the first count worked steps and appends next, so a test can branch off from a known
// state. count must not exceed the size of kWorkedSequence, since the end iterator is not checked.
std::vector<Step> firstSteps(size_t count, Step next) {
    std::vector<Step> steps(kWorkedSequence.begin(), kWorkedSequence.begin() + static_cast<std::ptrdiff_t>(count));
    steps.push_back(std::move(next));
    return steps;
}

// Second worked step, traced: 50 x 50 goes to the corner of (0, 60, 128, 68). The right strip
// starts at x = 50 and is lifted to 52, leaving 76 of its 78 columns. The strip below starts at y
// = 110 and is lifted to 112, leaving 16 of its 18 rows. The third step, 30 x 200, fits no node,
// so the one at y = 60 is extended downwards and the used height becomes 60 + 200 = 260.
TEST(TexturePackerTest, PlacesFramesStepByStep) {
    const Sequence sequences[] = {
        {"a frame of the start size fills the single node",
         4096,
         4096,
         {{128, 128, Box{0, 0, 128, 128}, 128, 128, {}}}},
        {"first-frame expansion, then growth of the height by the smaller area",
         4096,
         4096,
         {{200, 300, Box{0, 0, 200, 300}, 200, 300, {}},
          {50, 50, Box{0, 300, 50, 50}, 200, 352, {{52, 300, 148, 50}}}}},
        {"a wide first frame stretches the node on the right edge",
         4096,
         4096,
         {{200, 50, Box{0, 0, 200, 50}, 200, 128, {{0, 52, 200, 76}}}}},
        {"the used size is rounded up to the grid, the free node is not",
         4096,
         4096,
         {{129, 10, Box{0, 0, 129, 10}, 132, 128, {{0, 12, 129, 116}}}}},
        {"three squares: a cut, a right extension whose strips join, a bottom extension",
         4096,
         4096,
         {{100, 100, Box{0, 0, 100, 100}, 128, 128, {{100, 0, 28, 128}, {0, 100, 100, 28}}},
          {100, 100, Box{100, 0, 100, 100}, 200, 128, {{0, 100, 200, 28}}},
          {100, 100, Box{0, 100, 100, 100}, 200, 200, {{100, 100, 100, 100}}}}},
        {"the worked sequence", 4096, 4096, kWorkedSequence},
        {"a placement off the grid in a join leftover; the piece below comes out empty", 4096, 4096,
         firstSteps(
             3, {2, 100, Box{50, 128, 2, 100}, 128, 260, {{100, 0, 28, 60}, {0, 112, 50, 148}, {84, 60, 44, 200}}})},
        {"a frame wider than the sheet fills it and changes nothing else",
         4096,
         4096,
         {{5000, 10, std::nullopt, 4096, 4096, {{0, 0, 128, 128}}}}},
        {"the same frame on a sheet wide enough stretches the first node",
         5000,
         4096,
         {{5000, 10, Box{0, 0, 5000, 10}, 5000, 128, {{0, 12, 5000, 116}}}}},
        {"doubling joins the new column with the strip beside it, then the frame is cut from the new row",
         4096,
         4096,
         {kWorkedSequence[0],
          {200,
           60,
           Box{0, 128, 200, 60},
           256,
           256,
           {{100, 0, 28, 60}, {0, 60, 256, 68}, {128, 0, 128, 60}, {0, 188, 256, 68}, {200, 128, 56, 60}}}},
         true},
        {"no doubling past a maximum that is not a power of two times the start",
         200,
         4096,
         {kWorkedSequence[0], {200, 60, Box{0, 60, 200, 60}, 200, 128, {{100, 0, 100, 60}, {0, 120, 200, 8}}}},
         true},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        // A new bag and packer per sequence keep one table row from affecting the next. Dynamic
        // sizing is not set here, and the expected sizes show that the packer then starts at 128 x
        // 128.
        auto bag = make<Bag>();
        bag->set("power_of_two", Value(sequence.powerOfTwo));
        auto packer = make<TexturePacker>(sequence.maxW, sequence.maxH, false, bag);
        // Counts only the frames that got a place; the packer's index has to match it, so a
        // refused frame must not use up a number.
        int32_t placed = 0;
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            SCOPED_TRACE("frame " + std::to_string(i) + ": " + std::to_string(step.w) + " x " + std::to_string(step.h));
            Ref<Rectangle> placement = packer->add(*Rectangle::of(0, 0, step.w, step.h));
            if (step.placement) {
                // Stops the test before the null placement would be dereferenced on the next line.
                ASSERT_NE(placement, nullptr);
                EXPECT_EQ(boxOf(*placement), *step.placement);
                ++placed;
            } else {
                EXPECT_EQ(placement, nullptr);
            }
            // The state is checked after a refusal too: the 5000-wide frame on a 4096 sheet raises
            // the used size to 4096 x 4096, yet the free list stays the single 128 x 128 node and
            // index does not move.
            EXPECT_EQ(packer->current_width, step.usedW);
            EXPECT_EQ(packer->current_height, step.usedH);
            EXPECT_EQ(freeList(*packer), step.free);
            EXPECT_EQ(packer->index, placed);
        }
    }
}

// Writes the used size and free nodes straight into the packer, to reach joins and ties without a
// long run of frames leading up to them.
TEST(TexturePackerTest, JoinsAndTiesFromAGivenFreeList) {
    struct Case {
        const char* what;
        double usedW, usedH;
        std::vector<Box> nodes;
        double w, h;
        Box placement;
        double usedWAfter, usedHAfter;
        std::vector<Box> free;
    };
    // Second case, traced: cutting 16 x 64 from the strip at x = 48 leaves (48, 64, 16, 64). Both
    // left neighbours overlap it by 32 rows; the earlier one joins into (0, 64, 64, 32), and (48,
    // 96, 16, 32) is left over. Third case: both nodes need 64 + 100 = 164 columns, and the later
    // one, at y = 64, wins. Last case: 256 x 128 and 128 x 256 have the same area, and the height
    // grows.
    const Case cases[] = {
        // The strip (12, 64, 12, 80) meets (0, 48, 12, 48) over 32 rows: the
        // join (0, 64, 24, 32) is no larger than the strip but fatter than
        // both and more than 2.2 times as square as either.
        {"a join that only makes a squarer node",
         128,
         144,
         {{0, 48, 12, 48}, {12, 0, 12, 144}},
         12,
         64,
         {12, 0, 12, 64},
         128,
         144,
         {{0, 64, 24, 32}, {0, 48, 12, 16}, {12, 96, 12, 48}}},
        {"of two left neighbours with equal overlaps the earlier joins",
         128,
         128,
         {{0, 64, 48, 32}, {0, 96, 48, 32}, {48, 0, 16, 128}},
         16,
         64,
         {48, 0, 16, 64},
         128,
         128,
         {{0, 96, 48, 32}, {0, 64, 64, 32}, {48, 96, 16, 32}}},
        {"of two edge nodes needing the same width the later one is stretched",
         128,
         128,
         {{64, 0, 64, 40}, {64, 64, 64, 40}},
         100,
         40,
         {64, 64, 100, 40},
         164,
         128,
         {{64, 0, 100, 40}, {128, 40, 36, 24}, {128, 104, 36, 24}}},
        {"equal areas grow the height", 128, 128, {}, 128, 128, {0, 128, 128, 128}, 128, 256, {}},
    };
    for (const auto& c : cases) {
        auto packer = make<TexturePacker>();
        packer->current_width = c.usedW;
        packer->current_height = c.usedH;
        // The packer starts with a free node of its own, which has to go before the nodes of the
        // case are added.
        packer->nodes.clear();
        // Nodes go in exactly as listed, because the tie cases depend on which one comes first.
        for (const Box& b : c.nodes) packer->nodes.push_back(Rectangle::of(b.x, b.y, b.w, b.h));
        Ref<Rectangle> placement = packer->add(*Rectangle::of(0, 0, c.w, c.h));
        ASSERT_NE(placement, nullptr) << c.what;
        EXPECT_EQ(boxOf(*placement), c.placement) << c.what;
        EXPECT_EQ(packer->current_width, c.usedWAfter) << c.what;
        EXPECT_EQ(packer->current_height, c.usedHAfter) << c.what;
        EXPECT_EQ(freeList(*packer), c.free) << c.what;
    }
}

// The given x and y affect only the size that gets packed, through rounding and lifting; the frame
// itself is still placed at the sheet's corner. In the second case the edges 6 and 16 become 8 and
// 16, so the width is 8.
TEST(TexturePackerTest, FractionalRectanglesAreWidenedToWholePixelsAndLiftedToTheGrid) {
    struct Case {
        Box given;
        Box placed;
    };
    const Case cases[] = {
        {{0.5, 0.25, 10.2, 9.5}, {0, 0, 11, 10}},   // edges rounded outwards: 0..10.7 -> 0..11
        {{6, 0, 10, 10}, {0, 0, 8, 10}},            // the left edge lifted to 8, the right edge kept
        {{3, 0, 1, 10}, {0, 0, 0, 10}},             // lifted past its right edge: no width at all
        {{0, 0, std::nan(""), 10}, {0, 0, 0, 10}},  // an unknown width takes no room
    };
    for (const auto& c : cases) {
        auto packer = make<TexturePacker>();
        Ref<Rectangle> placement = packer->add(*Rectangle::of(c.given.x, c.given.y, c.given.w, c.given.h));
        ASSERT_NE(placement, nullptr) << c.given;
        EXPECT_EQ(boxOf(*placement), c.placed) << c.given;
        // A frame without width still gets a placement rather than null, but must leave the whole
        // starting node free.
        if (c.placed.w == 0) {
            // The extra parentheses keep the commas in the braces from being read as separate
            // macro arguments.
            EXPECT_EQ(freeList(*packer), (std::vector<Box>{{0, 0, 128, 128}})) << c.given;
        }
    }
}

TEST(TexturePackerTest, GridHelpers) {
    struct Addition {
        double value, lift;
    };
    // The lift is the distance up to the next multiple of 4, and 0 for a value already on one: 129
    // needs 3 to reach 132, while 4 needs 0 and not 4.
    for (const auto& [value, lift] : {Addition{0, 0}, Addition{1, 3}, Addition{3, 1}, Addition{4, 0}, Addition{129, 3}})
        EXPECT_EQ(TexturePacker::snapAddition(value), lift) << value;

    // snapNodeOrigin changes the node in place and returns whether any room is left. Moving the
    // origin shrinks the size by the same amount, so the far edge stays put: (82, 90, 46, 200)
    // becomes (84, 92, 44, 198), still ending at 128 and 290.
    struct Snap {
        Box node;
        bool snapSize;
        Box snapped;
        bool positive;
    };
    const Snap snaps[] = {
        {{50, 228, 2, 32}, false, {52, 228, 0, 32}, false},  // empty after x: y is left alone
        {{82, 90, 46, 200}, false, {84, 92, 44, 198}, true},
        {{1, 2, 5, 5}, true, {4, 4, 4, 4}, true},  // sizes 2 and 3 rounded up to 4
        {{8, 8, 16, 16}, true, {8, 8, 16, 16}, true},
    };
    for (const auto& s : snaps) {
        auto node = Rectangle::of(s.node.x, s.node.y, s.node.w, s.node.h);
        // This call has to come before the box comparison, which looks at the node it has changed.
        EXPECT_EQ(TexturePacker::snapNodeOrigin(*node, s.snapSize), s.positive) << s.node;
        EXPECT_EQ(boxOf(*node), s.snapped) << s.node;
    }

    TexturePacker::Nodes made{Rectangle::of(0, 60, 128, 68), Rectangle::of(50, 228, 2, 32),
                              Rectangle::of(0, 110, 50, 18)};
    // The middle node loses its 2 columns when x moves from 50 to 52 and is dropped from the list;
    // the other two keep their order.
    TexturePacker::snapNewNodes(made);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(boxOf(*made[0]), (Box{0, 60, 128, 68}));
    EXPECT_EQ(boxOf(*made[1]), (Box{0, 112, 50, 16}));
}

TEST(TexturePackerTest, EdgeQueriesListNodesFromTheLastOne) {
    auto packer = make<TexturePacker>();
    // Replays the first three worked steps; the placements are not checked here because the
    // step-by-step test covers them.
    for (const Step& step : firstSteps(2, kWorkedSequence[2])) packer->add(*Rectangle::of(0, 0, step.w, step.h));
    // Free: (100,0,28,60) (0,112,50,148) (50,128,2,132) (84,60,44,200) in 128 x 260.
    EXPECT_EQ(packer->right_edge_node_indexes(), (std::vector<int32_t>{3, 0}));
    // The listed nodes end exactly at the used height: 60 + 200, 128 + 132 and 112 + 148 are all
    // 260. Node 0 ends at 60 and is left out.
    EXPECT_EQ(packer->bottom_edge_node_indexes(), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(packer->dimensionEndEdgeNodes("height"), packer->bottom_edge_node_indexes());
    // 200 x 30: the right-edge node needing the used width 284 beats the one needing 300.
    EXPECT_EQ(packer->getValidNodeExtensionIndex(*Rectangle::of(0, 0, 200, 30), "width"), 3);
    // No bottom node is wide enough for 200 columns, the widest having 50, so the answer is -1.
    EXPECT_EQ(packer->getValidNodeExtensionIndex(*Rectangle::of(0, 0, 200, 30), "height"), -1);
    // 30 x 150: only the bottom nodes at least 30 wide; the taller one needs less.
    EXPECT_EQ(packer->getValidNodeExtensionIndex(*Rectangle::of(0, 0, 30, 150), "height"), 3);
    // The need may reach the maximum, 4096, but not pass it.
    EXPECT_EQ(packer->getValidNodeExtensionIndex(*Rectangle::of(0, 0, 30, 4036), "height"), 3);
    // Node 3 starts at y = 60, so 4036 rows end exactly at 4096 and 4037 end one past it. Node 1
    // starts at 112 and would need more still.
    EXPECT_EQ(packer->getValidNodeExtensionIndex(*Rectangle::of(0, 0, 30, 4037), "height"), -1);
    // Still the size from before the extension queries: they only report a candidate and do not
    // grow the sheet. The opposite dimension of width is the height, 260.
    EXPECT_EQ(packer->currentDimensionValue("width"), 128);
    EXPECT_EQ(packer->currentOppDimensionValue("width"), 260);
    EXPECT_EQ(TexturePacker::dimensionEndEdge("width"), "right");
    EXPECT_EQ(TexturePacker::dimensionEndEdge("height"), "bottom");
    EXPECT_EQ(TexturePacker::dimensionAxis("height"), "y");
    EXPECT_EQ(TexturePacker::dimensionOppAxis("height"), "x");
}

// With dynamic sizing off, the sheet starts at its full maximum as one free node; with it on, it
// starts at 128 x 128. The setting may be a boolean or the text "true" or "false", and the text
// "false" has to count as off.
TEST(TexturePackerTest, SettingsBagAndFixedSizing) {
    struct Case {
        const char* what;
        Value dynamic;
        double usedW, usedH;
    };
    const Case cases[] = {
        {"off", Value(false), 1024, 512},
        {"off as text", Value("false"), 1024, 512},
        {"on as text", Value("true"), 128, 128},
    };
    for (const auto& c : cases) {
        auto bag = make<Bag>();
        bag->set("use_dynamic_texture_sizing", c.dynamic);
        auto packer = make<TexturePacker>(1024, 512, false, bag);
        EXPECT_EQ(packer->current_width, c.usedW) << c.what;
        EXPECT_EQ(freeList(*packer), (std::vector<Box>{{0, 0, c.usedW, c.usedH}})) << c.what;
    }
    // A fixed sheet is cut, never grown: the wide frame goes into the whole node.
    auto bag = make<Bag>();
    bag->set("use_dynamic_texture_sizing", Value(false));
    auto fixed = make<TexturePacker>(1024, 512, false, bag);
    ASSERT_NE(fixed->add(*Rectangle::of(0, 0, 1000, 20)), nullptr);
    // The strip below keeps the full width of 1024 and the one on the right gets only the frame's
    // 20 rows. Both cuts, at 1000 and 20, are multiples of 4, so nothing is lifted.
    EXPECT_EQ(freeList(*fixed), (std::vector<Box>{{0, 20, 1024, 492}, {1000, 0, 24, 20}}));
    EXPECT_EQ(fixed->add(*Rectangle::of(0, 0, 1025, 1)), nullptr);
}

// Turns the debug drawing on with the third constructor argument and places the first two worked
// frames, so each test starts with two squares and three free nodes.
class TexturePackerDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        packer = make<TexturePacker>(4096, 4096, true);
        for (const Step& step : firstSteps(1, kWorkedSequence[1])) packer->add(*Rectangle::of(0, 0, step.w, step.h));
    }
    Ref<TexturePacker> packer;
};

// The squares are children in placement order, and their labels count placements from 0, unlike
// their names, which carry the free-node count.
TEST_F(TexturePackerDebugTest, SquaresAreNumberedAndPlacedAndFreeNodesOutlinedInRed) {
    ASSERT_NE(packer->debug, nullptr);
    EXPECT_EQ(packer->debug->name(), "mc_texture_packer_debug_holder");
    auto* squares = packer->debug_squares();
    ASSERT_NE(squares, nullptr);
    ASSERT_EQ(squares->numChildren(), 2);
    // Named by the free-node count at the time: 2 after the first frame, 3 after the second.
    struct Expected {
        const char* name;
        double x, y;
        const char* label;
    };
    const Expected expected[] = {{"texture_packer_node_2", 0, 0, "0"}, {"texture_packer_node_3", 0, 60, "1"}};
    for (int i = 0; i < 2; ++i) {
        // Children come back as a more general display type; the cast gives access to
        // getChildByName, and a child of another kind yields null and fails the next check.
        auto* square = dynamic_cast<platform::DisplayContainer*>(squares->getChildAt(i));
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->name(), expected[i].name);
        EXPECT_EQ(square->x(), expected[i].x);
        EXPECT_EQ(square->y(), expected[i].y);
        auto* title = dynamic_cast<platform::TextField*>(square->getChildByName("txt_title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), expected[i].label);
        // Only a lower bound, so a title or outline that reaches past the frame does not fail the
        // test.
        EXPECT_GE(square->width(), i == 0 ? 100 : 50);
    }

    // The outlines show the free list after the last placement:
    // (100,0,28,60) (52,60,76,68) (0,112,50,16).
    auto pixels = make<platform::PixelBuffer>(140, 140, true, 0);
    // Only the node outlines are drawn, onto a fully transparent buffer, so the squares cannot
    // colour the pixels read below and an untouched pixel reads 0.
    pixels->draw(Ref<platform::Object>(packer->debug_nodes()));
    // (52, 90) lies on the left edge of the free node (52, 60, 76, 68), well away from its
    // corners. The checks accept partial opacity and a slightly weaker red, but no green or blue.
    const uint32_t onEdge = pixels->getPixel32(52, 90);
    EXPECT_GT(onEdge >> 24, 0u);
    EXPECT_GT((onEdge >> 16) & 0xFF, 0xC0u);
    EXPECT_EQ(onEdge & 0xFFFF, 0u);
    EXPECT_EQ(pixels->getPixel32(90, 90), 0u);  // inside a free node
    EXPECT_EQ(pixels->getPixel32(25, 30), 0u);  // inside the first placement
}

// The holder is put under a parent first, so that its removal from the parent can be seen and not
// just the cleared pointer.
TEST_F(TexturePackerDebugTest, DestroyTakesTheHolderOffItsParentAndCanRunAgain) {
    auto preview = make<platform::Sprite>();
    preview->addChild(packer->debug);
    packer->destroy();
    // The second call starts from what the first one left behind; the expectations below apply to
    // the state after both.
    packer->destroy();
    EXPECT_EQ(packer->debug, nullptr);
    EXPECT_TRUE(packer->nodes.empty());
    EXPECT_EQ(preview->numChildren(), 0);
}

}  // namespace
}  // namespace game::display
