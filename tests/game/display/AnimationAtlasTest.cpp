// The atlas records: their XML forms (attribute order, number texts, frames
// without pixels), the sheet list of an atlas, and teardown that can run twice.
#include "game/display/AnimationAtlas.h"

#include "platform/core/Convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::display {
namespace {

using platform::make;
using platform::Rectangle;
using platform::Ref;

// The quad is four corners of x, y, u, v, starting at the bottom left and passing the top left
// first. The u and v values span the same 0.1 by 0.25 as the source uv, with v = 0 at the upper y.
// The frame rectangle is centred on the origin: -51 and -26 are half of 102 and 52.
Ref<AnimationFrame> pixelFrame(int32_t sheet) {
    AnimationFrame::RawVertex quad{-1, 0.5, 0, 0.25, -1, 1, 0, 0, -0.8, 1, 0.1, 0, -0.8, 0.5, 0.1, 0.25};
    return make<AnimationFrame>(sheet, Rectangle::of(0, 0, 102, 52), Rectangle::of(0, 0, 0.1, 0.25), quad,
                                Rectangle::of(-51, -26, 102, 52));
}

// Has a frame rectangle but no source rectangles and no quad, which is what makes hasPixels()
// matter.
Ref<AnimationFrame> emptyFrame(int32_t sheet) {
    return make<AnimationFrame>(sheet, nullptr, nullptr, std::nullopt, Rectangle::of(-2, -2, 4, 4));
}

TEST(AnimationFrameTest, XmlFormsWithAndWithoutPixels) {
    struct Case {
        const char* what;
        Ref<AnimationFrame> frame;
        std::string expected;
    };
    const Case cases[] = {
        {"pixels", pixelFrame(3),
         "<AnimationFrame _texture_index=\"3\">\n"
         "  <_source_rect x=\"0\" y=\"0\" width=\"102\" height=\"52\"/>\n"
         "  <_source_uv x=\"0\" y=\"0\" width=\"0.1\" height=\"0.25\"/>\n"
         "  <_frame_rect x=\"-51\" y=\"-26\" width=\"102\" height=\"52\"/>\n"
         "  <_raw_vertex>-1,0.5,0,0.25,-1,1,0,0,-0.8,1,0.1,0,-0.8,0.5,0.1,0.25</_raw_vertex>\n"
         "</AnimationFrame>"},
        {"no pixels", emptyFrame(0),
         "<AnimationFrame _texture_index=\"0\">\n"
         "  <_source_rect x=\"0\" y=\"0\" width=\"0\" height=\"0\"/>\n"
         "  <_source_uv x=\"0\" y=\"0\" width=\"0\" height=\"0\"/>\n"
         "  <_frame_rect x=\"-2\" y=\"-2\" width=\"4\" height=\"4\"/>\n"
         "  <_raw_vertex/>\n"
         "</AnimationFrame>"},
    };
    // Comparing the whole text pins attribute order, element order and indentation at once. Absent
    // rectangles are written as zeros, and an absent quad as an empty element.
    for (const auto& c : cases) EXPECT_EQ(c.frame->xml()->toXMLString(), c.expected) << c.what;
}

TEST(AnimationFrameTest, FractionsReadBackToTheSameNumbers) {
    // Values a uv rescale gives: none of them has a short decimal form.
    const double u = 0.1 + 0.2, v = 1.0 / 3.0, x = -2.0 / 1080.0;
    // Adds extreme magnitudes to the long fractions: 1e-7 and 1e21 need an exponent in a short
    // text, and 5e-324 is the smallest positive double.
    AnimationFrame::RawVertex quad{x, v, u, v, x, 1, u, 0, 1e-7, 1, 1e21, 0, 5e-324, v, u, v};
    auto frame = make<AnimationFrame>(0, nullptr, Rectangle::of(u, v, x, 1e21), quad, Rectangle::of(0, 0, 1, 1));
    auto element = frame->xml();

    auto uv = element->child("_source_uv");
    // Exact equality is intended. The sum 0.1 + 0.2 is 0.30000000000000004, so a text rounded to
    // 0.3 would read back as a different number.
    EXPECT_EQ(platform::textToNumber(uv->attribute("x")), u);
    EXPECT_EQ(platform::textToNumber(uv->attribute("y")), v);
    EXPECT_EQ(platform::textToNumber(uv->attribute("width")), x);
    // Compared as text, because reading the number back would not show whether the exponent
    // carries its plus sign.
    EXPECT_EQ(uv->attribute("height"), "1e+21");

    std::string text = element->child("_raw_vertex")->toText();
    std::vector<double> back;
    for (size_t start = 0;;) {
        size_t comma = text.find(',', start);
        // At the last number comma is npos, so the count is huge and substr simply stops at the
        // end of the text. The piece is stored before the loop breaks, so the sixteenth value is
        // not lost.
        back.push_back(platform::textToNumber(text.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Must stop the test on a mismatch, since the loop below indexes back up to 15.
    ASSERT_EQ(back.size(), 16u);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(back[i], quad[i]) << "index " << i;
}

TEST(AnimationFrameTest, DestroyTwiceLeavesItEmpty) {
    auto frame = pixelFrame(1);
    // A second holder of the rectangle, used to show that destroy() drops the frame's reference
    // without altering the shared object.
    Ref<Rectangle> heldRect = frame->_source_rect;
    frame->destroy();
    // The second call finds the members already null and must cope with that.
    frame->destroy();
    EXPECT_FALSE(frame->hasPixels());
    EXPECT_EQ(frame->_source_rect, nullptr);
    EXPECT_EQ(frame->_source_uv, nullptr);
    EXPECT_EQ(frame->_frame_rect, nullptr);
    // A holder of the rectangle still has it whole.
    EXPECT_EQ(heldRect->width, 102);
}

TEST(AnimationCycleTest, XmlFormWritesNameBeforeLoopIndexAndTheSequenceAsText) {
    auto cycle = make<AnimationCycle>("walk", std::vector<int32_t>{5, 6, 7, 8}, 2, Rectangle::of(-10, -20, 30, 40.5));
    EXPECT_EQ(cycle->xml()->toXMLString(),
              "<AnimationCycle name=\"walk\" loop_index=\"2\">\n"
              "  <hitter x=\"-10\" y=\"-20\" width=\"30\" height=\"40.5\"/>\n"
              "  <sequence>5,6,7,8</sequence>\n"
              "</AnimationCycle>");
}

TEST(AnimationCycleTest, DestroyLetsGoOfTheSequenceWithoutEmptyingIt) {
    auto cycle = make<AnimationCycle>("idle", std::vector<int32_t>{1, 2, 3, 4}, 2, Rectangle::of(0, 0, 8, 8));
    // Copies the handle and not the numbers, so playing and the cycle share one vector. Were
    // destroy() to clear that vector, anyone still playing the cycle would lose its frames.
    AnimationCycle::Sequence playing = cycle->sequence;
    Ref<Rectangle> hitter = cycle->hitter;
    cycle->destroy();
    cycle->destroy();
    EXPECT_EQ(cycle->sequence, nullptr);
    // length() has to accept a missing sequence and report 0.
    EXPECT_EQ(cycle->length(), 0);
    EXPECT_EQ(cycle->hitter, nullptr);
    EXPECT_EQ(*playing, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(hitter->width, 8);
    // Name and loop index survive the teardown, and the destroyed cycle can still be written out.
    EXPECT_EQ(cycle->xml()->toXMLString(),
              "<AnimationCycle name=\"idle\" loop_index=\"2\">\n"
              "  <hitter x=\"0\" y=\"0\" width=\"0\" height=\"0\"/>\n"
              "  <sequence/>\n"
              "</AnimationCycle>");
}

// Supplies an atlas with two cycles and four frames on sheets 0, 0, 1 and 0, one of them without
// pixels. The repeated sheet and the pixel-less frame are there for the sheet list and the
// teardown.
class AnimationAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto cycles = AnimationAtlas::makeCycles();
        cycles->add("idle", platform::Value(make<AnimationCycle>("idle", std::vector<int32_t>{1, 2}, 1,
                                                                 Rectangle::of(0, 0, 4, 4))));
        cycles->add("walk", platform::Value(make<AnimationCycle>("walk", std::vector<int32_t>{3, 4}, 0,
                                                                 Rectangle::of(-1, -1, 6, 6))));
        atlas = make<AnimationAtlas>(
            "hero", 7, AnimationAtlas::Frames{pixelFrame(0), emptyFrame(0), pixelFrame(1), pixelFrame(0)}, cycles);
    }
    Ref<AnimationAtlas> atlas;
};

TEST_F(AnimationAtlasTest, XmlFormHoldsCyclesByNameThenFrames) {
    auto element = atlas->xml();
    EXPECT_EQ(element->name(), "AnimationAtlas");
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(element->attributes().size(), 2u);
    EXPECT_EQ(element->attributes()[0].name, "manager_id");
    EXPECT_EQ(element->attributes()[0].value, "7");
    EXPECT_EQ(element->attributes()[1].name, "character");
    EXPECT_EQ(element->attributes()[1].value, "hero");

    auto children = element->elements();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->name(), "cycles");
    EXPECT_EQ(children[1]->name(), "frames");

    auto cycles = children[0]->elements();
    ASSERT_EQ(cycles.size(), 2u);
    // The children are compared with their own xml(), so this test covers only how the atlas
    // assembles them; their exact form is pinned by the tests above.
    EXPECT_EQ(cycles[0]->toXMLString(), atlas->cycle("idle")->xml()->toXMLString());
    EXPECT_EQ(cycles[1]->toXMLString(), atlas->cycle("walk")->xml()->toXMLString());

    auto frames = children[1]->elements();
    ASSERT_EQ(frames.size(), 4u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i]->toXMLString(), atlas->frames[i]->xml()->toXMLString()) << "frame " << i;
}

TEST_F(AnimationAtlasTest, AnAtlasWithoutCyclesWritesAnEmptyCyclesElement) {
    auto bare = make<AnimationAtlas>("tile", 2);
    EXPECT_EQ(bare->xml()->toXMLString(),
              "<AnimationAtlas manager_id=\"2\" character=\"tile\">\n"
              "  <cycles/>\n"
              "  <frames/>\n"
              "</AnimationAtlas>");
}

TEST_F(AnimationAtlasTest, TexturesAreTheDistinctSheetsInOrderOfFirstUse) {
    // Sheets 0, 0, 1, 0 reduce to 0 and 1. With a frame of sheet 4 put in front, the result starts
    // with 4, so the list follows first use and is not sorted, and it reflects the frames as they
    // are at the call.
    EXPECT_EQ(atlas->getTextures(), (std::vector<int32_t>{0, 1}));
    atlas->frames.insert(atlas->frames.begin(), pixelFrame(4));
    EXPECT_EQ(atlas->getTextures(), (std::vector<int32_t>{4, 0, 1}));
}

TEST_F(AnimationAtlasTest, DestroyTearsDownFramesAndCyclesAndCanRunAgain) {
    // Copies the references, so the frames can still be inspected after the atlas has emptied its
    // own list.
    AnimationAtlas::Frames frames = atlas->frames;
    Ref<AnimationCycle> walk = atlas->cycle("walk");
    ASSERT_NE(walk, nullptr);
    AnimationCycle::Sequence walking = walk->sequence;
    // The texture manager tears down its open sheet's frames before its atlases.
    frames[2]->destroy();
    atlas->destroy();
    // By now frames[2] has been torn down on its own and again through the atlas; this call meets
    // an empty frame list and null cycles.
    atlas->destroy();
    EXPECT_TRUE(atlas->frames.empty());
    EXPECT_EQ(atlas->cycles, nullptr);
    for (const auto& frame : frames) {
        EXPECT_FALSE(frame->hasPixels());
        EXPECT_EQ(frame->_frame_rect, nullptr);
    }
    // Tearing down the atlas reaches the cycles themselves, while the shared sequence keeps its
    // numbers for other holders.
    EXPECT_EQ(walk->sequence, nullptr);
    EXPECT_EQ(*walking, (std::vector<int32_t>{3, 4}));
}

}  // namespace
}  // namespace game::display
