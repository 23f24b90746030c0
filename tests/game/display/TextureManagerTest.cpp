// Capture of clips, buttons and tiles into atlases on sheets, and the upload
// of sheets as textures: frame rectangles and margins, cycles from labels,
// hit rectangles, the crop table with its uv rescale, straight BGRA bytes,
// the oversized frame, and the sheets made again after a context loss.
#include "game/display/TextureManager.h"

#include "application/global/E.h"
#include "helpers/air/FilesAirWrapper.h"
#include "platform/core/Log.h"
#include "platform/display/Clip.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/loop/FrameLoop.h"
#include "support/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game::display {
namespace {

using application::global::E;
using platform::Bag;
using platform::make;
using platform::PixelBuffer;
using platform::Rectangle;
using platform::Ref;
using platform::Value;

Ref<TextureManager> manager(const std::string& name = "") {
    return tool::MultiEvent::create<TextureManager>(nullptr, nullptr, name);
}

Ref<platform::Clip> clipOf(std::vector<Ref<platform::DisplayObject>> children, int frames = 1) {
    auto clip = make<platform::Clip>();
    clip->setTotalFrames(frames);
    for (auto& child : children) clip->addChild(child);
    return clip;
}

// A shape of one fill; draw(graphics) lays out its outline.
template <class Draw>
Ref<platform::Shape> filled(uint32_t colour, double alpha, const Draw& draw) {
    auto s = make<platform::Shape>();
    s->graphics()->beginFill(colour, alpha);
    draw(*s->graphics());
    s->graphics()->endFill();
    return s;
}

Ref<platform::Shape> rect(double x, double y, double w, double h, uint32_t colour, double alpha = 1) {
    return filled(colour, alpha, [&](auto& g) { g.drawRect(x, y, w, h); });
}

Ref<platform::Shape> ellipse(double x, double y, double w, double h, uint32_t colour, double alpha = 1) {
    return filled(colour, alpha, [&](auto& g) { g.drawEllipse(x, y, w, h); });
}

void expectRect(const Rectangle* r, double x, double y, double w, double h, const std::string& what) {
    ASSERT_NE(r, nullptr) << what;
    EXPECT_EQ(r->x, x) << what;
    EXPECT_EQ(r->y, y) << what;
    EXPECT_EQ(r->width, w) << what;
    EXPECT_EQ(r->height, h) << what;
}

// Quad width and height in pixels of the screen the quad was made for.
double quadWidth(const TextureManager::RawVertex& v) { return (v[8] - v[0]) * E::width() / 2; }
double quadHeight(const TextureManager::RawVertex& v) { return (v[5] - v[1]) * E::height() / 2; }

std::vector<int32_t> sequenceOf(const AnimationCycle& c) { return c.sequence ? *c.sequence : std::vector<int32_t>{}; }

TEST(TextureManagerCycles, LabelsMakeStretchesWithTheirLoopFrames) {
    using Labels = std::vector<std::pair<std::string, int>>;
    using Span = TextureManager::CycleSpan;
    struct Case {
        const char* what;
        Labels labels;
        int frames;
        std::vector<Span> expected;
    };
    const Case cases[] = {
        {"idle, loop, walk", {{"idle", 1}, {"loop", 3}, {"walk", 5}}, 8, {{"idle", 1, 4, 3}, {"walk", 5, 8, 5}}},
        {"no labels", {}, 5, {{"default", 1, 5, 1}}},
        {"loop in capitals, name keeps its case", {{"Walk", 1}, {"LOOP", 2}}, 4, {{"Walk", 1, 4, 2}}},
        {"Loop in mixed case", {{"a", 1}, {"Loop", 2}, {"b", 3}}, 4, {{"a", 1, 2, 2}, {"b", 3, 4, 3}}},
        {"frames before the first label belong to none", {{"late", 3}}, 5, {{"late", 3, 5, 3}}},
        {"a loop before any label is ignored", {{"loop", 1}, {"run", 2}}, 4, {{"run", 2, 4, 2}}},
    };
    for (const Case& k : cases) {
        auto spans = TextureManager::cycleSpans(k.labels, k.frames);
        ASSERT_EQ(spans.size(), k.expected.size()) << k.what;
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].name, k.expected[i].name) << k.what;
            EXPECT_EQ(spans[i].first, k.expected[i].first) << k.what;
            EXPECT_EQ(spans[i].last, k.expected[i].last) << k.what;
            EXPECT_EQ(spans[i].loopFrame, k.expected[i].loopFrame) << k.what;
        }
    }
}

// An 8-frame clip with the labels idle@1, loop@3, walk@5 and a hit child.
Ref<platform::Clip> labelledClip() {
    auto hitter = rect(2, 3, 10, 6, 0x00FF00);
    hitter->setName("mc_hitter");
    auto clip = clipOf({rect(0, 0, 20, 10, 0x336699), hitter}, 8);
    clip->addLabel("idle", 1);
    clip->addLabel("loop", 3);
    clip->addLabel("walk", 5);
    return clip;
}

TEST(TextureManagerCapture, ALabelledClipBecomesEightFramesAndTwoCycles) {
    auto m = manager();
    auto clip = labelledClip();
    clip->setName("walker");
    auto atlas = m->buildAtlas(clip.get());
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->character, "walker");  // a plain clip is named by its instance name
    EXPECT_EQ(atlas->manager_id, m->id);
    EXPECT_EQ(m->get("walker"), atlas);
    ASSERT_EQ(atlas->frames.size(), 8u);
    ASSERT_EQ(atlas->cycles->length(), 2);
    EXPECT_EQ(atlas->cycles->getName(0), "idle");
    EXPECT_EQ(atlas->cycles->getName(1), "walk");
    auto idle = atlas->cycles->getAs<AnimationCycle>("idle");
    auto walk = atlas->cycles->getAs<AnimationCycle>("walk");
    EXPECT_EQ(sequenceOf(*idle), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(idle->loop_index, 2);
    EXPECT_EQ(sequenceOf(*walk), (std::vector<int32_t>{5, 6, 7, 8}));
    EXPECT_EQ(walk->loop_index, 0);
    // The hit rectangle is the hitter's, not the clip's bounds.
    expectRect(idle->hitter.get(), 2, 3, 10, 6, "hitter");
    // Every frame went onto the one open sheet, to become texture 0.
    for (const auto& f : atlas->frames) {
        EXPECT_EQ(f->_texture_index, 0);
        EXPECT_TRUE(f->hasPixels());
    }
    EXPECT_EQ(m->sheetFrames().size(), 8u);
    EXPECT_EQ(m->packers.size(), 1u);
    // Measuring the hit rectangles leaves the clip on the first frame of its last cycle.
    EXPECT_EQ(clip->currentFrame(), 5);
}

TEST(TextureManagerCapture, LoopPointsMoveTheLoopIndex) {
    auto m = manager();
    auto clip = labelledClip();
    struct Case {
        Value value;
        int32_t expected;
    };
    for (const Case& k : {Case{Value("end"), 3}, Case{Value(2), 2}, Case{Value(1.7), 1}, Case{Value("soon"), 0}}) {
        auto cycles = m->buildAnims(clip.get(), Bag::of({{"walk", k.value}, {"run", Value(1)}}));
        EXPECT_EQ(cycles->getAs<AnimationCycle>("walk")->loop_index, k.expected) << platform::toText(k.value);
        EXPECT_EQ(cycles->getAs<AnimationCycle>("idle")->loop_index, 2);
        EXPECT_FALSE(cycles->exists("run"));
    }
}

TEST(TextureManagerCapture, HitRectanglesFallBackFromHitterToFrameToBounds) {
    auto m = manager();
    struct Case {
        const char* child;
        double x, y, w, h;
    };
    for (const Case& k : {Case{"mc_hitter", 3, 4, 5, 6}, Case{"myHitter", 3, 4, 5, 6}, Case{"mc_frame", 3, 4, 5, 6},
                          Case{"mc_perimeter", -2, 0, 32, 10}, Case{"", -2, 0, 32, 10}}) {
        auto child = rect(3, 4, 5, 6, 0xFF0000);
        child->setName(k.child);
        // Bounds of -1.5 .. 29.5 are widened to whole pixels.
        auto clip = clipOf({rect(-1.5, 0, 31, 10, 0x0000FF), child});
        auto cycles = m->buildAnims(clip.get());
        expectRect(cycles->getAs<AnimationCycle>("default")->hitter.get(), k.x, k.y, k.w, k.h, k.child);
    }
    // Pre-scale multiplies by the clip's scale.
    auto clip = clipOf({rect(0, 0, 10, 10, 0x0000FF)});
    clip->setScaleX(2);
    clip->setScaleY(0.5);
    expectRect(m->buildAnims(clip.get(), nullptr, true)->getAs<AnimationCycle>("default")->hitter.get(), 0, 0, 20, 5,
               "pre-scaled");
    expectRect(m->buildAnims(clip.get(), nullptr, false)->getAs<AnimationCycle>("default")->hitter.get(), 0, 0, 10, 10,
               "not pre-scaled");
}

// A 100 x 50 clip's frame with margins 2, of which the sheet rectangle and
// the quad cover w x h pixels.
void expectSampled(const AnimationFrame& f, double w, double h, const std::string& what) {
    expectRect(f._frame_rect.get(), -2, -2, 104, 54, what);
    EXPECT_EQ(f._source_rect->width, w) << what;
    EXPECT_EQ(f._source_rect->height, h) << what;
    EXPECT_NEAR(quadWidth(*f._raw_vertex), w, 1e-9) << what;
    EXPECT_NEAR(quadHeight(*f._raw_vertex), h, 1e-9) << what;
}

TEST(TextureManagerCapture, MarginsWidenTheFrameAndATileSamplesInsideThem) {
    auto m = manager();
    auto atlas = m->buildAtlas(clipOf({rect(0, 0, 100, 50, 0x336699)}).get(), "plain");
    ASSERT_EQ(atlas->frames.size(), 1u);
    const AnimationFrame& f = *atlas->frames[0];
    expectSampled(f, 104, 54, "frame");
    // The uv rectangle is the sheet rectangle over the 4096 sheet.
    EXPECT_DOUBLE_EQ(f._source_uv->width, 104.0 / 4096);
    EXPECT_DOUBLE_EQ(f._source_uv->x, f._source_rect->x / 4096);

    auto tile = m->addTile(clipOf({rect(0, 0, 100, 50, 0x336699)}).get(), "tile");
    const AnimationFrame& t = *tile->frames[0];
    expectSampled(t, 100, 50, "tile frame");
    // The edge pixels continue one pixel into the margin: the column left of
    // the inner area holds the inner area's colour.
    const PixelBuffer& sheet = *m->current_bitmap_data();
    const int x = static_cast<int>(t._source_rect->x), y = static_cast<int>(t._source_rect->y);
    EXPECT_EQ(sheet.getPixel32(x - 1, y + 20), 0xFF336699u);
    EXPECT_EQ(sheet.getPixel32(x + 100, y + 20), 0xFF336699u);
    EXPECT_EQ(sheet.getPixel32(x + 50, y - 1), 0xFF336699u);
    EXPECT_EQ(sheet.getPixel32(x + 50, y + 50), 0xFF336699u);

    // Separate margins for one capture; without add_buffer_to_frame a frame
    // without frame child gets none.
    auto wide = m->buildAtlas(clipOf({rect(0, 0, 10, 10, 0x336699)}).get(), "wide", nullptr, true, false, 0, 0, true,
                              false, true, Bag::of({{"edge_buffer_rect", Value(Rectangle::of(1, 2, 3, 4))}}));
    expectRect(wide->frames[0]->_frame_rect.get(), -1, -2, 14, 16, "own margins");
    m->add_buffer_to_frame = false;
    auto bare = m->buildAtlas(clipOf({rect(0, 0, 10, 10, 0x336699)}).get(), "bare");
    expectRect(bare->frames[0]->_frame_rect.get(), 0, 0, 10, 10, "no margins");
}

TEST(TextureManagerCapture, AFrameChildSetsTheFrameAndClipsTheRealDraw) {
    auto m = manager();
    auto frame = rect(10, 10, 20, 20, 0x00FF00, 0);
    frame->setName("mc_frame");
    // Art spills past the frame child on every side.
    auto clip = clipOf({rect(0, 0, 40, 40, 0xFF0000), frame});
    auto atlas = m->buildAtlas(clip.get(), "framed");
    const AnimationFrame& f = *atlas->frames[0];
    expectRect(f._frame_rect.get(), 8, 8, 24, 24, "frame child and margins");
    const PixelBuffer& sheet = *m->current_bitmap_data();
    const int x = static_cast<int>(f._source_rect->x), y = static_cast<int>(f._source_rect->y);
    // Inside the frame child's area the art is drawn; in the margins only the faint halo.
    EXPECT_EQ(sheet.getPixel32(x + 12, y + 12), 0xFFFF0000u);
    EXPECT_LT(sheet.getPixel32(x + 1, y + 12) >> 24, 20u);
}

TEST(TextureManagerCapture, AnEmptyClipGivesATransparentFourByFourFrame) {
    // A sheet filled and uploaded before leaves nothing on the next one.
    auto before = manager();
    before->buildAtlas(clipOf({rect(0, 0, 50, 50, 0xFF0000)}).get(), "red");
    before->uploadCurrentBufferToTexture();
    auto m = manager();
    auto atlas = m->buildAtlas(make<platform::Clip>().get(), "empty");
    const AnimationFrame& f = *atlas->frames[0];
    expectRect(f._frame_rect.get(), -2, -2, 4, 4, "empty frame");
    EXPECT_EQ(f._source_rect->width, 4);
    EXPECT_EQ(f._source_rect->height, 4);
    const PixelBuffer& sheet = *m->current_bitmap_data();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(
                sheet.getPixel32(static_cast<int>(f._source_rect->x) + x, static_cast<int>(f._source_rect->y) + y), 0u);
}

TEST(TextureManagerCapture, AVirtualClipHasFramesWithoutPixels) {
    auto m = manager();
    auto atlas = m->addVirtualClip(labelledClip().get(), "group");
    ASSERT_EQ(atlas->frames.size(), 8u);
    for (const auto& f : atlas->frames) {
        EXPECT_FALSE(f->hasPixels());
        EXPECT_EQ(f->_source_rect, nullptr);
        expectRect(f->_frame_rect.get(), -2, -2, 24, 14, "virtual frame");
    }
    EXPECT_EQ(m->current_bitmap_data(), nullptr);
    EXPECT_TRUE(m->sheetFrames().empty());
    EXPECT_EQ(atlas->cycles->length(), 2);
}

TEST(TextureManagerCapture, ASimpleButtonGivesFourFramesAndItsHitAreaForEveryCycle) {
    auto m = manager();
    auto button = make<platform::SimpleButton>(rect(0, 0, 10, 10, 0x111111), rect(0, 0, 20, 10, 0x222222),
                                               rect(0, 0, 30, 10, 0x333333), rect(-5, -5, 40, 20, 0x444444));
    button->setName("btn");
    button->setX(7);
    button->setY(9);
    auto parent = clipOf({rect(0, 0, 1, 1, 0), button, rect(0, 0, 1, 1, 0)});
    auto atlas = m->buildAtlas(button.get(), "button");
    ASSERT_EQ(atlas->frames.size(), 4u);
    const double widths[] = {10, 20, 30, 40};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(atlas->frames[i]->_frame_rect->width, widths[i] + 4) << i;
    expectRect(atlas->frames[3]->_frame_rect.get(), -7, -7, 44, 24, "hit state");
    ASSERT_EQ(atlas->cycles->length(), 4);
    const char* names[] = {"default", "over", "down", "hit"};
    for (int i = 0; i < 4; ++i) {
        auto c = atlas->cycles->getAs<AnimationCycle>(names[i]);
        ASSERT_NE(c, nullptr) << names[i];
        EXPECT_EQ(sequenceOf(*c), (std::vector<int32_t>{i + 1})) << names[i];
        expectRect(c->hitter.get(), -5, -5, 40, 20, names[i]);
    }
    // The button is back in its parent, at its depth and position.
    EXPECT_EQ(button->parent(), parent.get());
    EXPECT_EQ(parent->getChildIndex(button.get()), 1);
    EXPECT_EQ(button->x(), 7);
    EXPECT_EQ(button->y(), 9);
}

TEST(TextureManagerCapture, AFieldBecomesOneFramePerCharacterInItsLook) {
    auto m = manager();
    auto field = make<platform::TextField>();
    field->setDefaultTextFormat(make<platform::TextFormat>(Value("Arial"), Value(20), Value(0xFF0000)));
    field->setText("Hello");
    field->setX(5);
    auto parent = clipOf({rect(0, 0, 1, 1, 0), field});
    auto atlas = m->addField(field.get(), "ab");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->character, "Arial_20_16711680");
    ASSERT_EQ(atlas->frames.size(), 2u);
    const char* names[] = {"a", "b"};
    for (int i = 0; i < 2; ++i) {
        const AnimationFrame& f = *atlas->frames[static_cast<size_t>(i)];
        ASSERT_TRUE(f.hasPixels()) << names[i];
        EXPECT_EQ(f._source_rect->width, std::ceil(f._frame_rect->width + m->edge_buffer)) << names[i];
        // The quad is centred on the origin.
        EXPECT_DOUBLE_EQ((*f._raw_vertex)[0], -(*f._raw_vertex)[8]) << names[i];
        auto c = atlas->cycles->getAs<AnimationCycle>(names[i]);
        ASSERT_NE(c, nullptr) << names[i];
        EXPECT_EQ(sequenceOf(*c), (std::vector<int32_t>{i + 1})) << names[i];
        EXPECT_EQ(c->hitter->width, f._frame_rect->width) << names[i];
    }
    // The field is back as it was, in its place.
    EXPECT_EQ(field->text(), "Hello");
    EXPECT_EQ(field->x(), 5);
    EXPECT_EQ(field->parent(), parent.get());
    EXPECT_EQ(parent->getChildIndex(field.get()), 1);
    // The same look again gives the same atlas, captured once.
    EXPECT_EQ(m->addField(field.get(), "xyz"), atlas);
    EXPECT_EQ(m->sheetFrames().size(), 2u);
}

TEST(TextureManagerCapture, PreScaleDecidesTheScaleOfEveryFrame) {
    for (bool preScale : {true, false}) {
        auto m = manager();
        auto clip = clipOf({rect(0, 0, 100, 50, 0x336699)}, 3);
        clip->setScaleX(0.8);
        clip->setScaleY(0.8);
        auto atlas = m->buildAtlas(clip.get(), "scaled", nullptr, preScale);
        for (const auto& f : atlas->frames) EXPECT_EQ(f->_frame_rect->width, preScale ? 84 : 104) << preScale;
        EXPECT_EQ(clip->scaleX(), preScale ? 0.8 : 1);
    }
}

TEST(TextureManagerCapture, CapturingANameAgainReplacesItsAtlasInPlace) {
    auto m = manager();
    m->buildAtlas(clipOf({rect(0, 0, 5, 5, 1)}).get(), "a");
    m->buildAtlas(clipOf({rect(0, 0, 5, 5, 1)}).get(), "b");
    auto again = m->buildAtlas(clipOf({rect(0, 0, 9, 9, 1)}).get(), "a");
    ASSERT_EQ(m->_atlases->length(), 2);
    EXPECT_EQ(m->_atlases->getName(0), "a");
    EXPECT_EQ(m->get("a"), again);
    // The first capture's frame stays on the sheet.
    EXPECT_EQ(m->sheetFrames().size(), 3u);
}

TEST(TextureManagerCapture, TheCapturedPixelsAreTheClipDrawnDirectlyWithAFaintHalo) {
    auto m = manager();
    auto clip = clipOf({rect(0, 0, 30, 20, 0xCC2200), rect(10, 5, 10, 10, 0x22CC44)});
    auto atlas = m->buildAtlas(clip.get(), "art");
    const AnimationFrame& f = *atlas->frames[0];
    expectRect(f._frame_rect.get(), -2, -2, 34, 24, "frame");

    auto directBuffer = make<PixelBuffer>(34, 24, true, 0);
    PixelBuffer& direct = *directBuffer;
    direct.draw(clip, make<platform::Matrix>(1, 0, 0, 1, 2, 2), nullptr, "normal", nullptr, true, "best");
    const PixelBuffer& sheet = *m->current_bitmap_data();
    const int sx = static_cast<int>(f._source_rect->x), sy = static_cast<int>(f._source_rect->y);
    int halo = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 34; ++x) {
            const uint32_t want = direct.getPixel32(x, y), got = sheet.getPixel32(sx + x, sy + y);
            if (want >> 24 == 255) {
                EXPECT_EQ(got, want) << x << "," << y;
            } else {
                ASSERT_EQ(want, 0u) << x << "," << y;  // the art has whole-pixel edges
                EXPECT_LE(got >> 24, 16u) << x << "," << y;
                halo += (got >> 24) > 0;
            }
        }
    // The halo lies within edge_grow of the art: the margin's corners stay empty.
    EXPECT_GT(halo, 0);
    EXPECT_EQ(sheet.getPixel32(sx, sy), 0u);
    EXPECT_EQ(sheet.getPixel32(sx + 33, sy + 23), 0u);
}

// A frame is drawn straight into its place on the sheet. A sheet somebody
// else wrote on takes the way frames always took, a buffer of the frame's
// own merged onto the sheet: a manager whose sheet holds one foreign pixel
// far from the frames gives what that way comes to, and the frame drawn in
// place must be the same pixels. Whatever lies outside the frame's place
// (its neighbour) stays as it was; foreign pixels in the place are merged
// under the frame.
TEST(TextureManagerCapture, AFrameDrawnInItsPlaceIsTheFrameDrawnApartAndLeavesItsNeighbourAlone) {
    struct Case {
        const char* what;
        std::function<Ref<platform::Clip>()> clip;
        bool transparent = true;
        bool tiled = false;
        double edgeGrow = 1;
        double margin = 2;
    };
    const auto soft = [] { return clipOf({ellipse(0, 0, 90, 70, 0x22AA66), rect(20, 10, 30, 30, 0xCC3300, 0.5)}); };
    const Case cases[] = {
        {"an opaque picture: the halo only where it leaves pixels uncovered",
         [] { return clipOf({rect(0, 0, 120, 80, 0x336699)}); }},
        {"soft edges: the halo drawn with the picture", soft},
        {"an opaque frame", soft, false},
        // Without margins its edges would be continued one pixel past its place.
        {"a tile without margins", [] { return clipOf({rect(0, 0, 60, 40, 0x336699)}); }, true, true, 1, 0},
        {"a tile",
         [] {
             return clipOf({rect(0, 0, 60, 40, 0x336699), rect(10, 10, 20, 20, 0x993300, 0.5)});
         },
         true, true},
        {"a frame child clips the real draw",
         [] {
             auto frame = rect(10, 10, 40, 30, 0x00FF00, 0);
             frame->setName("mc_frame");
             return clipOf({rect(0, 0, 70, 60, 0xFF0000, 0.8), ellipse(30, 20, 40, 40, 0x0000FF), frame});
         }},
        {"a mask: three faint draws, then the real one",
         [&] {
             auto clip = soft();
             clip->setMask(ellipse(5, 5, 70, 50, 0));
             return clip;
         }},
        {"larger than a sheet: drawn scaled to fit",
         [] {
             return clipOf({rect(0, 0, 5000, 60, 0x336699), ellipse(100, 10, 300, 40, 0xFFFFFF, 0.5)});
         }},
        {"a halo reaching past the margins", soft, true, false, 5},
    };
    const auto neighbour = [] { return clipOf({rect(0, 0, 50, 40, 0x8844CC, 0.6), ellipse(10, 5, 30, 30, 0xFFCC00)}); };
    // The frame's place: its sheet rectangle, with the margins of a tile.
    const auto placeOf = [](const AnimationFrame& f, bool tiled, double margin) {
        const double m = tiled ? margin : 0;
        return Rectangle::of(f._source_rect->x - m, f._source_rect->y - m, f._source_rect->width + 2 * m,
                             f._source_rect->height + 2 * m);
    };
    for (const Case& k : cases) {
        // A sheet handed back with art where the frames go opens the next
        // manager's sheet, cleared where the art was.
        auto filler = manager();
        filler->buildAtlas(clipOf({rect(0, 0, 900, 600, 0xFF0000)}).get(), "filler");
        filler->destroy();
        const Ref<Bag> props = Bag::of(
            {{"tiled", k.tiled}, {"edge_buffer_rect", Value(Rectangle::of(k.margin, k.margin, k.margin, k.margin))}});
        const auto capture = [&](TextureManager& m) {
            return m.buildAtlas(k.clip().get(), "case", nullptr, true, false, 0, 0, k.transparent, false, true, props);
        };

        auto m = manager();
        m->edge_grow = k.edgeGrow;
        m->buildAtlas(neighbour().get(), "neighbour");
        const PixelBuffer& sheet = *m->current_bitmap_data();
        const std::vector<uint32_t> before(sheet.data(), sheet.data() + static_cast<size_t>(4096) * 1024);
        const AnimationFrame& f = *capture(*m)->frames[0];

        auto apart = manager();
        apart->edge_grow = k.edgeGrow;
        apart->buildAtlas(neighbour().get(), "neighbour");
        apart->current_bitmap_data()->setPixel32(4095, 4095, 0xFF123456);
        const AnimationFrame& g = *capture(*apart)->frames[0];
        const PixelBuffer& reference = *apart->current_bitmap_data();

        // The same place, texture coordinates and quad.
        const Rectangle& r = *g._source_rect;
        expectRect(f._source_rect.get(), r.x, r.y, r.width, r.height, k.what);
        const Rectangle& uv = *g._source_uv;
        expectRect(f._source_uv.get(), uv.x, uv.y, uv.width, uv.height, k.what);
        EXPECT_EQ(*f._raw_vertex, *g._raw_vertex) << k.what;
        const Ref<Rectangle> place = placeOf(f, k.tiled, k.margin);
        ASSERT_LE(place->bottom(), 1024) << k.what;
        int drawn = 0;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 4096; ++x) {
                const uint32_t p = sheet.getPixel32(x, y);
                ASSERT_EQ(p, reference.getPixel32(x, y)) << k.what << " at " << x << "," << y;
                if (place->contains(x, y))
                    drawn += p != 0;
                else
                    ASSERT_EQ(p, before[static_cast<size_t>(y) * 4096 + x])
                        << k.what << ", outside at " << x << "," << y;
            }
        EXPECT_GT(drawn, place->width * place->height / 4) << k.what;

        // Where somebody else wrote on the place itself, the frame is merged
        // over what is there, as it always was.
        auto over = manager();
        over->edge_grow = k.edgeGrow;
        over->buildAtlas(neighbour().get(), "neighbour");
        over->current_bitmap_data()->fillRect(place, 0x80406080u);
        capture(*over);
        const int pw = static_cast<int>(place->width), ph = static_cast<int>(place->height);
        auto frame = make<PixelBuffer>(pw, ph, true, 0);
        frame->copyPixels(&sheet, place, platform::Point::at(0, 0));
        auto merged = make<PixelBuffer>(pw, ph, true, 0x80406080u);
        merged->copyPixels(frame.get(), frame->rect(), platform::Point::at(0, 0), true);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                ASSERT_EQ(over->current_bitmap_data()->getPixel32(static_cast<int>(place->x) + x,
                                                                  static_cast<int>(place->y) + y),
                          merged->getPixel32(x, y))
                    << k.what << ", merged at " << x << "," << y;
        m->destroy();
        apart->destroy();
        over->destroy();
    }
    // A sheet somebody else wrote on is not handed on: frames are drawn
    // straight onto a sheet handed on, which must be clear.
    auto written = manager();
    written->buildAtlas(neighbour().get(), "a");
    written->current_bitmap_data()->setPixel32(4000, 4000, 0xFF00FF00);
    written->destroy();
    auto next = manager();
    next->buildAtlas(neighbour().get(), "b");
    EXPECT_EQ(next->current_bitmap_data()->getPixel32(4000, 4000), 0u);
}

TEST(TextureManagerCapture, AFrameLargerThanASheetIsDrawnScaledToFit) {
    auto m = manager();
    platform::LogCapture log;
    auto atlas = m->buildAtlas(clipOf({rect(0, 0, 5000, 100, 0x336699)}).get(), "long");
    EXPECT_TRUE(log.containsPart("TextureManager - frame of 5004 x 104 scaled by"));
    const AnimationFrame& f = *atlas->frames[0];
    // The frame keeps its captured size; the pixels are fewer.
    expectRect(f._frame_rect.get(), -2, -2, 5004, 104, "frame");
    EXPECT_EQ(f._source_rect->width, 4096);
    EXPECT_EQ(f._source_rect->height, std::ceil(104 * 4096.0 / 5004));
    EXPECT_EQ(m->current_bitmap_data()->width(), 4096);
    // The quad shows the texels at one scale: the frame's width exactly, and
    // the height of the texel rows drawn (the last row only partly covered).
    const double scale = 4096.0 / 5004;
    EXPECT_NEAR(quadWidth(*f._raw_vertex), 5004, 1e-6);
    EXPECT_NEAR(quadHeight(*f._raw_vertex), f._source_rect->height / scale, 1e-6);
    EXPECT_LT(quadHeight(*f._raw_vertex) - 104, 1 / scale);
    auto size = m->uploadCurrentBufferToTexture();
    expectRect(size.get(), 0, 0, 4096, 128, "texture");
}

TEST(TextureManagerUpload, CropTableOfASheet) {
    struct Case {
        int right, bottom;
        bool cropped;
        int width, height;
        bool square;
    };
    const Case cases[] = {
        {1000, 700, true, 1000, 700, false},   {1024, 1024, true, 1024, 1024, true},
        {1028, 300, true, 2048, 512, false},   {2000, 2000, true, 2048, 2048, true},
        {4096, 100, true, 4096, 128, false},   {3688, 3684, true, 4096, 4096, true},
        {3688, 3688, false, 4096, 4096, true}, {997, 698, true, 1000, 700, false},
    };
    for (const Case& k : cases) {
        auto s = TextureManager::cropSize(4096, 4096, k.right, k.bottom);
        EXPECT_EQ(s.cropped, k.cropped) << k.right << "x" << k.bottom;
        EXPECT_EQ(s.width, k.width) << k.right << "x" << k.bottom;
        EXPECT_EQ(s.height, k.height) << k.right << "x" << k.bottom;
        EXPECT_EQ(TextureManager::isSquarePowerOfTwo(s.width, s.height), k.square) << k.right << "x" << k.bottom;
    }
    EXPECT_FALSE(TextureManager::cropSize(4096, 4096, 100, 100, false).cropped);

    struct Square {
        double w, h;
        bool square;
    };
    for (const Square& k : {Square{1, 1, false}, Square{512, 256, false}, Square{8192, 8192, false}, Square{2, 2, true},
                            Square{4096, 4096, true}, Square{1000, 1000, false}})
        EXPECT_EQ(TextureManager::isSquarePowerOfTwo(k.w, k.h), k.square) << k.w << "x" << k.h;

    // u 0.125 on a 4096 sheet is 0.5 of a 1024 texture; v likewise.
    TextureManager::RawVertex v{};
    for (size_t c = 0; c < 4; ++c) {
        v[c * 4] = -1;
        v[c * 4 + 2] = 0.125;
        v[c * 4 + 3] = 0.0625;
    }
    TextureManager::rescaleUv(v, 4096, 4096, 1024, 512);
    for (size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(v[c * 4], -1);
        EXPECT_EQ(v[c * 4 + 2], 0.5);
        EXPECT_EQ(v[c * 4 + 3], 0.5);
    }
}

TEST(TextureManagerUpload, UploadCropsTheSheetAndRescalesItsFramesOnly) {
    auto m = manager();
    auto atlas = m->buildAtlas(clipOf({rect(0, 0, 100, 50, 0x336699)}).get(), "a");
    const AnimationFrame& f = *atlas->frames[0];
    const auto before = *f._raw_vertex;
    const double uvWidthBefore = f._source_uv->width;
    std::vector<std::string> heard;
    m->listen(platform::Function::of([&](platform::Notice*) {
        heard.push_back(m->event());
        if (m->event() == TextureManager::EVENT_EXPORT_READY_BITMAPDATA) {
            EXPECT_NE(m->export_source_bitmap, nullptr);
        }
        if (m->event() == TextureManager::EVENT_EXPORT_READY_BYTES) {
            EXPECT_EQ(m->export_source_bytes->length(), 104u * 56 * 4);
        }
    }));
    auto size = m->uploadCurrentBufferToTexture();
    // Right 104 and bottom 54 snap to 104 and 56.
    expectRect(size.get(), 0, 0, 104, 56, "texture");
    EXPECT_EQ(heard, (std::vector<std::string>{"event_export_ready_bitmapdata", "event_export_ready_bytes"}));
    ASSERT_EQ(m->textureSizes().size(), 1u);
    EXPECT_EQ(m->length(), 1);
    EXPECT_EQ(m->current_bitmap_data(), nullptr);
    EXPECT_EQ(m->export_source_bytes, nullptr);
    for (size_t c = 0; c < 4; ++c) {
        EXPECT_DOUBLE_EQ(f._raw_vertex->at(c * 4 + 2), before[c * 4 + 2] * 4096 / 104);
        EXPECT_DOUBLE_EQ(f._raw_vertex->at(c * 4 + 3), before[c * 4 + 3] * 4096 / 56);
        EXPECT_EQ(f._raw_vertex->at(c * 4), before[c * 4]);
    }
    EXPECT_EQ(f._source_uv->width, uvWidthBefore);
    // The frame's right u now reaches its right edge in the texture.
    EXPECT_DOUBLE_EQ(f._raw_vertex->at(10), (f._source_rect->right()) / 104);

    // A second call has no sheet to upload.
    platform::LogCapture log;
    EXPECT_EQ(m->uploadCurrentBufferToTexture(), nullptr);
    EXPECT_TRUE(log.contains("TextureMAnager - What now"));
    EXPECT_EQ(m->length(), 1);
    EXPECT_EQ(m->textureSizes().size(), 1u);
    // The next capture opens a new sheet with a new packer and texture index 1.
    auto next = m->buildAtlas(clipOf({rect(0, 0, 5, 5, 1)}).get(), "b");
    EXPECT_EQ(next->frames[0]->_texture_index, 1);
    EXPECT_EQ(m->packers.size(), 2u);
}

TEST(TextureManagerUpload, WithoutByteConversionOnlyThePixelNoticeIsSent) {
    auto m = manager();
    m->convert_buffer_to_bytes = false;
    m->buildAtlas(clipOf({rect(0, 0, 10, 10, 1)}).get(), "a");
    std::vector<std::string> heard;
    m->listen(platform::Function::of([&](platform::Notice*) { heard.push_back(m->event()); }));
    m->uploadCurrentBufferToTexture();
    EXPECT_EQ(heard, (std::vector<std::string>{"event_export_ready_bitmapdata"}));
    EXPECT_EQ(m->length(), 1);
}

TEST(TextureManagerUpload, BytesAreStraightAlphaInBlueGreenRedAlphaOrder) {
    auto buffer = make<PixelBuffer>(3, 2, true, 0);
    PixelBuffer& px = *buffer;
    px.setPixel32(0, 0, 0x80FF8040);
    px.setPixel32(1, 0, 0xFF010203);
    px.setPixel32(2, 1, 0x00ABCDEF);
    auto bytes = TextureManager::bgraBytes(px);
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)),
              (std::vector<uint8_t>{0x40, 0x80, 0xFF, 0x80, 0x03, 0x02, 0x01, 0xFF}));
    // Rows top first: the last pixel of the second row ends the buffer.
    EXPECT_EQ((std::vector<uint8_t>(bytes.end() - 4, bytes.end())), (std::vector<uint8_t>{0xEF, 0xCD, 0xAB, 0x00}));
    // An area wider and taller than the pixels is empty beyond them.
    auto wider = TextureManager::bgraBytes(px, 4, 3);
    ASSERT_EQ(wider.size(), 48u);
    EXPECT_EQ((std::vector<uint8_t>(wider.begin(), wider.begin() + 8)),
              (std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)));
    EXPECT_EQ((std::vector<uint8_t>(wider.begin() + 16 + 8, wider.begin() + 16 + 12)),
              (std::vector<uint8_t>{0xEF, 0xCD, 0xAB, 0x00}));
    for (size_t i : {12u, 13u, 14u, 15u, 28u, 32u, 47u}) EXPECT_EQ(wider[i], 0) << i;
    // A smaller area takes the top-left pixels.
    auto corner = TextureManager::bgraBytes(px, 1, 1);
    EXPECT_EQ(corner, (std::vector<uint8_t>{0x40, 0x80, 0xFF, 0x80}));
}

TEST(TextureManagerUpload, SpritesheetsFromPixelsAndFromCheckedBytes) {
    auto m = manager();
    m->buildAtlas(clipOf({rect(0, 0, 10, 10, 1)}).get(), "open");
    auto pixels = make<PixelBuffer>(64, 32, true, 0);
    int notices = 0;
    m->listen(platform::Function::of([&](platform::Notice*) { ++notices; }));
    m->uploadSpritesheet(Value(pixels));
    // Uploaded whole, notices sent, the pixels and the open sheet disposed, no size recorded.
    EXPECT_EQ(notices, 2);
    EXPECT_TRUE(pixels->disposed());
    EXPECT_EQ(m->current_bitmap_data(), nullptr);
    EXPECT_TRUE(m->textureSizes().empty());
    EXPECT_EQ(m->length(), 1);

    auto bytes = make<platform::ByteArray>();
    bytes->setLength(16 * 8 * 4);
    m->uploadSpritesheet(Value(bytes), 16, 8);
    EXPECT_EQ(m->length(), 2);
    EXPECT_EQ(notices, 2);
    // Sizes the bytes do not hold, or beyond a texture's limit, are refused.
    platform::LogCapture log;
    m->uploadSpritesheet(Value(bytes), 16, 9);
    m->uploadSpritesheet(Value(bytes), 8192, 0);
    m->uploadSpritesheet(Value("neither"), 16, 8);
    EXPECT_EQ(m->length(), 2);
    EXPECT_EQ(log.count("TextureManager - refused a sheet of 16 x 9 from 512 bytes"), 1u);
    EXPECT_TRUE(log.containsPart("TextureManager - refused a sheet of 8192 x 0"));
}

TEST(TextureManagerUpload, AFrameThatDoesNotFitStartsTheNextSheet) {
    auto m = manager();
    platform::LogCapture log;
    auto first = m->buildAtlas(clipOf({rect(0, 0, 2500, 2500, 0x336699)}).get(), "one");
    auto second = m->buildAtlas(clipOf({rect(0, 0, 2500, 2500, 0x993366)}).get(), "two");
    EXPECT_TRUE(log.contains("TextureManager - new texture"));
    EXPECT_EQ(first->frames[0]->_texture_index, 0);
    EXPECT_EQ(second->frames[0]->_texture_index, 1);
    EXPECT_EQ(m->packers.size(), 2u);
    EXPECT_EQ(m->length(), 1);
    ASSERT_EQ(m->textureSizes().size(), 1u);
    expectRect(m->textureSizes()[0].get(), 0, 0, 4096, 4096, "first sheet");
    EXPECT_EQ(m->sheetFrames().size(), 1u);
    EXPECT_EQ(m->sheetFrames()[0], second->frames[0]);
}

TEST(TextureManagerUpload, SheetPicturesAreNamedByManagerAndSheetNumber) {
    const char* tmp = std::getenv("TEST_TMPDIR");
    const std::filesystem::path data = std::filesystem::path(tmp ? tmp : "/tmp") / "atlases_export";
    const std::filesystem::path folder = data / "atlases";
    std::filesystem::remove_all(data);
    // Pictures go through the file facade, into the data folder.
    helpers::air::FilesAirWrapper::files_air_class = make<platform::Files>(data.string());
    auto m = manager();
    m->id = 7;
    m->export_own_spritesheets = true;
    for (const char* name : {"a", "b"}) {
        m->buildAtlas(clipOf({rect(0, 0, 10, 10, 0xFF0000)}).get(), name);
        m->uploadCurrentBufferToTexture();
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "texture_7_1.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "texture_7_2.png"));
    // A folder that cannot be made fails the picture, not the upload.
    m->name = "menu";
    m->export_directory = "atlases/texture_7_1.png";
    platform::LogCapture log;
    m->buildAtlas(clipOf({rect(0, 0, 10, 10, 0xFF0000)}).get(), "c");
    m->uploadCurrentBufferToTexture();
    EXPECT_TRUE(log.contains("TextureManager - THERE WAS A FAIL IN TEXTURE EXPORT"));
    EXPECT_EQ(m->length(), 3);
    helpers::air::FilesAirWrapper::files_air_class = nullptr;
    std::filesystem::remove_all(data);
}

TEST(TextureManagerUpload, DestroyReleasesEverythingAndMayRunTwice) {
    auto m = manager();
    auto atlas = m->buildAtlas(labelledClip().get(), "a");
    m->uploadCurrentBufferToTexture();
    m->destroy();
    EXPECT_EQ(m->length(), 0);
    EXPECT_TRUE(m->packers.empty());
    EXPECT_EQ(atlas->frames.size(), 0u);
    m->destroy();
    EXPECT_EQ(m->buildAtlas(labelledClip().get(), "b"), nullptr);
}

TEST(TextureManagerUpload, ASheetHandedBackHoldsNothingOfItsFramesForTheNextManager) {
    // One manager's sheet, uploaded and released, may open another
    // manager's sheet: that one shows only its own frame.
    auto first = manager();
    first->buildAtlas(clipOf({rect(0, 0, 900, 700, 0xFF0000)}).get(), "big");
    first->uploadCurrentBufferToTexture();
    first->destroy();
    auto second = manager();
    auto atlas = second->buildAtlas(clipOf({rect(0, 0, 10, 10, 0x00FF00)}).get(), "small");
    const PixelBuffer* sheet = second->current_bitmap_data();
    ASSERT_NE(sheet, nullptr);
    const Rectangle& placed = *atlas->frames[0]->_source_rect;
    // The frame's own pixels, and its faint halo one pixel around them.
    auto drawn = sheet->getColorBoundsRect(0xFF000000, 0, false);
    EXPECT_GE(drawn->x, placed.x);
    EXPECT_GE(drawn->y, placed.y);
    EXPECT_LE(drawn->right(), placed.right());
    EXPECT_LE(drawn->bottom(), placed.bottom());
    EXPECT_EQ(sheet->getPixel32(500, 400), 0u);
    second->destroy();
}

// --- On a GPU context ---

class TextureManagerGpu : public ::testing::Test {
protected:
    void SetUp() override {
        platform::GpuSlot::first().reset();
        platform::GpuSlot::first().requestContext({"baseline", "baselineExtended", "standard", "standardExtended"});
        platform::FrameLoop::instance().runFrame();
    }
    void TearDown() override { platform::GpuSlot::first().reset(); }

    // The texture drawn one texel to one pixel and read back.
    std::vector<uint8_t> readBack(platform::GpuTexture& texture) {
        platform::GpuContext& c = *platform::GpuSlot::first().context();
        const int w = texture.width(), h = texture.height();
        c.configureBackBuffer(w, h, 0, false);
        c.clear(0, 0, 0, 0);
        c.setBlendFactors("one", "zero");
        auto p = c.createProgram();
        EXPECT_TRUE(p->upload(R"(
attribute vec2 va0;
attribute vec2 va1;
varying vec2 uv;
void main() { uv = va1; gl_Position = vec4(va0, 0.0, 1.0); })",
                              R"(
precision mediump float;
varying vec2 uv;
uniform sampler2D fs0;
void main() { gl_FragColor = texture2D(fs0, uv); })"));
        auto vb = c.createVertexBuffer(4, 4);
        vb->uploadFromVector({-1, -1, 0, 1, -1, 1, 0, 0, 1, 1, 1, 0, 1, -1, 1, 1}, 0, 4);
        auto ib = c.createIndexBuffer(6);
        ib->uploadFromVector({0, 1, 2, 2, 3, 0}, 0, 6);
        c.setProgram(p.get());
        c.setVertexBufferAt(0, vb.get(), 0, platform::GpuVertexFormat::Float2);
        c.setVertexBufferAt(1, vb.get(), 2, platform::GpuVertexFormat::Float2);
        c.setTextureAt(0, &texture);
        c.drawTriangles(ib.get());
        std::vector<uint8_t> back;
        int bw = 0, bh = 0;
        EXPECT_TRUE(c.drawToBgra(back, bw, bh));
        return back;
    }
};

TEST_F(TextureManagerGpu, SheetsBecomeSquareOrRectangleTexturesOfTheirBytes) {
    ASSERT_NE(platform::GpuSlot::first().context(), nullptr);
    auto m = manager();
    std::vector<uint8_t> sent;
    m->listenFor(TextureManager::EVENT_EXPORT_READY_BYTES, platform::Function::of([&](platform::Notice*) {
                     sent.assign(m->export_source_bytes->data(),
                                 m->export_source_bytes->data() + m->export_source_bytes->length());
                 }));
    m->buildAtlas(clipOf({rect(0, 0, 60, 30, 0xFF8800), rect(5, 5, 10, 10, 0x0000FF, 1)}).get(), "a");
    m->uploadCurrentBufferToTexture();
    auto rectangle = m->getTexture(0);
    ASSERT_NE(rectangle, nullptr);
    EXPECT_TRUE(rectangle->rectangle());
    EXPECT_EQ(rectangle->width(), 64);
    EXPECT_EQ(rectangle->height(), 36);
    EXPECT_EQ(readBack(*rectangle), sent);

    m->uploadSpritesheet(Value(make<PixelBuffer>(256, 256, true, 0)));
    auto square = m->getTexture(1);
    ASSERT_NE(square, nullptr);
    EXPECT_FALSE(square->rectangle());
    EXPECT_EQ(square->width(), 256);
}

TEST_F(TextureManagerGpu, AfterAContextLossEverySheetIsATextureAgain) {
    ASSERT_NE(platform::GpuSlot::first().context(), nullptr);
    auto m = manager();
    std::vector<std::vector<uint8_t>> sent;
    m->listenFor(TextureManager::EVENT_EXPORT_READY_BYTES, platform::Function::of([&](platform::Notice*) {
                     sent.emplace_back(m->export_source_bytes->data(),
                                       m->export_source_bytes->data() + m->export_source_bytes->length());
                 }));
    m->buildAtlas(clipOf({rect(0, 0, 60, 30, 0xFF8800)}).get(), "a");
    m->uploadCurrentBufferToTexture();
    m->buildAtlas(clipOf({rect(0, 0, 40, 40, 0x22AA44, 0.5)}).get(), "b");
    m->uploadCurrentBufferToTexture();
    ASSERT_EQ(m->length(), 2);
    auto lost = m->getTexture(0);

    platform::GpuSlot::first().loseContext();
    EXPECT_FALSE(lost->alive());
    platform::FrameLoop::instance().runFrame();
    ASSERT_NE(platform::GpuSlot::first().context(), nullptr);
    ASSERT_EQ(m->length(), 2);
    for (int i = 0; i < 2; ++i) {
        auto t = m->getTexture(i);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->alive()) << i;
        EXPECT_NE(t, lost);
        EXPECT_EQ(readBack(*t), sent[static_cast<size_t>(i)]) << i;
    }
}

// The width x height top-left area of rows of `stride` bytes.
std::vector<uint8_t> topLeft(const std::vector<uint8_t>& bytes, size_t stride, int width, int height) {
    std::vector<uint8_t> out;
    for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        out.insert(out.end(), bytes.begin() + static_cast<ptrdiff_t>(y * stride),
                   bytes.begin() + static_cast<ptrdiff_t>(y * stride + static_cast<size_t>(width) * 4));
    return out;
}

TEST_F(TextureManagerGpu, ATextureHoldsTheSheetOrTheBytesItsListenersLeftAlsoAfterAContextLoss) {
    ASSERT_NE(platform::GpuSlot::first().context(), nullptr);
    // Without listeners, or with listeners that do not read the bytes, the
    // sheet itself is the texture's pixels; with readers the bytes they
    // heard of, as they left them (too few: the sheet's own). Bytes a
    // listener took away hold exactly what it heard of, read when it likes.
    enum class Listener {
        None,
        ChangesAByte,
        EmptiesTheBytes,
        DropsTheBytes,
        HoldsTheSheet,
        HearsWithoutReading,
        TakesTheSheetWithoutReading,
        TakesTheBytesAway,
        KeepsTheBytesInPlace,
    };
    for (Listener listener :
         {Listener::None, Listener::ChangesAByte, Listener::EmptiesTheBytes, Listener::DropsTheBytes,
          Listener::HoldsTheSheet, Listener::HearsWithoutReading, Listener::TakesTheSheetWithoutReading,
          Listener::TakesTheBytesAway, Listener::KeepsTheBytesInPlace}) {
        const int k = static_cast<int>(listener);
        auto m = manager();
        m->buildAtlas(clipOf({rect(0, 0, 60, 30, 0xFF8800), rect(20, 5, 30, 10, 0x2244AA, 0.5)}).get(), "a");
        // 64 x 36 after the crop, taken from a generous corner of the sheet.
        const std::vector<uint8_t> heard =
            topLeft(TextureManager::bgraBytes(*m->current_bitmap_data(), 80, 40), 80 * 4, 64, 36);
        std::vector<uint8_t> expected = heard;
        Ref<PixelBuffer> held;
        Ref<platform::ByteArray> kept;
        if (listener == Listener::HoldsTheSheet) held = Ref<PixelBuffer>(m->current_bitmap_data());
        if (listener == Listener::ChangesAByte) expected[5] ^= 0xFF;
        if (listener != Listener::None && listener != Listener::HoldsTheSheet)
            m->listenFor(TextureManager::EVENT_EXPORT_READY_BYTES, platform::Function::of([&](platform::Notice*) {
                             // Offered whole, made only if read.
                             EXPECT_EQ(m->export_source_bytes->length(), heard.size()) << k;
                             EXPECT_TRUE(m->export_source_bytes->deferred()) << k;
                             if (listener == Listener::ChangesAByte) m->export_source_bytes->data()[5] ^= 0xFF;
                             if (listener == Listener::EmptiesTheBytes) m->export_source_bytes->setLength(0);
                             if (listener == Listener::DropsTheBytes) m->export_source_bytes = nullptr;
                             if (listener == Listener::TakesTheSheetWithoutReading)
                                 held = Ref<PixelBuffer>(m->current_bitmap_data());
                             if (listener == Listener::TakesTheBytesAway)
                                 kept = std::exchange(m->export_source_bytes, nullptr);
                             if (listener == Listener::KeepsTheBytesInPlace) kept = m->export_source_bytes;
                         }));
        m->uploadCurrentBufferToTexture();
        // A sheet somebody else holds is not the texture's: what they draw on it later is not uploaded.
        if (held) held->fillRect(held->rect(), 0xFFFFFFFF);
        if (listener == Listener::TakesTheBytesAway) {
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(std::vector<uint8_t>(kept->data(), kept->data() + kept->length()), heard);
        }
        // Bytes left in place are emptied once the texture has them, as ever.
        if (listener == Listener::KeepsTheBytesInPlace) {
            EXPECT_EQ(kept->length(), 0u);
        }
        auto texture = m->getTexture(0);
        ASSERT_NE(texture, nullptr) << k;
        ASSERT_EQ(texture->width(), 64) << k;
        ASSERT_EQ(texture->height(), 36) << k;
        EXPECT_EQ(readBack(*texture), expected) << k;

        platform::GpuSlot::first().loseContext();
        platform::FrameLoop::instance().runFrame();
        ASSERT_NE(platform::GpuSlot::first().context(), nullptr) << k;
        auto again = m->getTexture(0);
        ASSERT_NE(again, nullptr) << k;
        EXPECT_TRUE(again->alive()) << k;
        EXPECT_EQ(readBack(*again), expected) << k;
        m->destroy();
    }
}

TEST_F(TextureManagerGpu, KeptPixelsArePackedAndLetGoAndATextureMadeAgainFromThemIsThePixelsItWas) {
    ASSERT_NE(platform::GpuSlot::first().context(), nullptr);
    // The sheet kept as it is, bytes a listener changed, a sheet somebody
    // else holds (its bytes are kept), and a sheet written on outside its
    // frames (its whole texture area is kept, not only the frames' area).
    enum class Kept { Sheet, ChangedBytes, HeldSheet, SheetWrittenOutsideItsFrames };
    for (Kept kept : {Kept::Sheet, Kept::ChangedBytes, Kept::HeldSheet, Kept::SheetWrittenOutsideItsFrames}) {
        const int k = static_cast<int>(kept);
        auto m = manager();
        m->buildAtlas(clipOf({rect(0, 0, 60, 30, 0xFF8800), ellipse(20, 5, 30, 20, 0x2244AA, 0.5)}).get(), "a");
        Ref<PixelBuffer> held;
        if (kept == Kept::HeldSheet) held = Ref<PixelBuffer>(m->current_bitmap_data());
        // Below the frames' 34 rows, inside the texture's 36.
        if (kept == Kept::SheetWrittenOutsideItsFrames) m->current_bitmap_data()->setPixel32(10, 35, 0xFF123456);
        if (kept == Kept::ChangedBytes)
            m->listenFor(TextureManager::EVENT_EXPORT_READY_BYTES,
                         platform::Function::of([&](platform::Notice*) { m->export_source_bytes->data()[9] ^= 0xFF; }));
        m->uploadCurrentBufferToTexture();
        // Unpacked until the packing is settled, and no more after it.
        EXPECT_GT(m->unpackedKeptBytes(), 0u) << k;
        m->settleKeptPixels(true);
        EXPECT_EQ(m->unpackedKeptBytes(), 0u) << k;
        EXPECT_GT(m->packedKeptBytes(), 0u) << k;
        if (held) held->fillRect(held->rect(), 0xFFFFFFFF);

        auto texture = m->getTexture(0);
        ASSERT_NE(texture, nullptr) << k;
        ASSERT_EQ(texture->width(), 64) << k;
        ASSERT_EQ(texture->height(), 36) << k;
        const std::vector<uint8_t> before = readBack(*texture);
        if (kept == Kept::SheetWrittenOutsideItsFrames) {
            const size_t at = (35 * 64 + 10) * 4;
            EXPECT_EQ(std::vector<uint8_t>(before.begin() + at, before.begin() + at + 4),
                      (std::vector<uint8_t>{0x56, 0x34, 0x12, 0xFF}));
        }

        platform::GpuSlot::first().loseContext();
        platform::FrameLoop::instance().runFrame();
        ASSERT_NE(platform::GpuSlot::first().context(), nullptr) << k;
        auto again = m->getTexture(0);
        ASSERT_NE(again, nullptr) << k;
        EXPECT_TRUE(again->alive()) << k;
        EXPECT_EQ(readBack(*again), before) << k;
        m->destroy();
    }
}

TEST_F(TextureManagerGpu, ASheetUploadedWithoutAContextWaitsForOne) {
    platform::GpuSlot::first().reset();
    auto m = manager();
    platform::LogCapture log;
    m->buildAtlas(clipOf({rect(0, 0, 8, 8, 0xFF0000)}).get(), "a");
    m->uploadCurrentBufferToTexture();
    EXPECT_TRUE(log.contains("TextureManager - no GPU context: the sheet waits for one"));
    EXPECT_EQ(m->getTexture(0), nullptr);
    platform::GpuSlot::first().requestContext({"baseline"});
    platform::FrameLoop::instance().runFrame();
    ASSERT_NE(m->getTexture(0), nullptr);
    EXPECT_TRUE(m->getTexture(0)->alive());
}

}  // namespace
}  // namespace game::display
