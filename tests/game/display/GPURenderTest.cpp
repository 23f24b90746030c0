// The batched quad renderer over small scenes of real entities and texture
// managers: draws by sheet with the bind cache, the early end, positions and
// alphas written, hit rectangles entered into the scene's grid (for
// invisible entities too), batches past a thousand quads, the same pixels
// after a context loss, and frames drawn only where they changed.
#include "game/display/BackBuffer.h"
#include "game/display/GPU.h"
#include "game/display/GpuStage.h"
#include "game/display/ITexturedLayout.h"
#include "game/display/TextureManager.h"
#include "game/entity/Entity.h"
#include "game/entity/TestAtlas.h"
#include "game/entity/components/DisplayTexture.h"
#include "game/physics/Physics.h"

#include "application/global/E.h"
#include "helpers/Pool.h"
#include "platform/core/FastMemory.h"
#include "platform/core/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game::display {
namespace {

using application::global::E;
using entity::Entity;
using entity::components::DisplayTexture;
using platform::Bag;
using platform::make;
using platform::Rectangle;
using platform::Ref;
using platform::Value;

// A scene of entities by type, as the scene manager keeps them.
struct TestScene : ITexturedLayout {
    // The table has to exist before the first add(), which looks the type up in it straight away.
    // The empty cycle() satisfies the interface, so nothing in a scene moves unless a test moves
    // it.
    TestScene() { entities = tool::NamedArrayFast::create(); }
    void cycle(double, bool) override {}
    // Entities are kept in two levels: a table by type, each entry holding the entities of that
    // type by name. A type's inner table is made on its first use. The type given here is
    // independent of the one passed to the entity's own init(). Each add raises entity_count,
    // which the renderer takes as the number of quads to expect, so an entity put into the table
    // directly would have to be counted by hand.
    Entity& add(const Ref<Entity>& e, const std::string& type = "things") {
        auto ofType = entities->getAs<tool::NamedArrayFast>(type);
        if (!ofType) {
            ofType = tool::NamedArrayFast::create();
            entities->add(type, Value(ofType));
        }
        ofType->add(e->name(), Value(e));
        ++entity_count;
        return *e;
    }
};

class GPURenderTest : public testsupport::GpuStageTest {
protected:
    // The base class goes first, since the context that receives the record pointer has to stand
    // already. Every draw on that context is then noted in the fixture's own vector.
    void SetUp() override {
        GpuStageTest::SetUp();
        if (GPU::context) GPU::context->drawRecord = &draws;
    }
    // The pointer is taken back before the base tears down, because the context would otherwise
    // still point at a vector that dies with the fixture.
    void TearDown() override {
        if (GPU::context) GPU::context->drawRecord = nullptr;
        GpuStageTest::TearDown();
    }

    // A registered manager with `sheets` uploaded sheets of one colour each
    // (0xRRGGBB), 4 by 4 pixels, from kept pixels.
    Ref<TextureManager> manager(std::vector<uint32_t> colours) {
        // The manager comes from the GPU's own registry, so render() finds it there when it is
        // given no list of managers. Sheets are uploaded in the order of the colours, so the
        // colour at index i becomes sheet i.
        Ref<TextureManager> m = GPU::instance()->new_textures();
        for (uint32_t rgb : colours) {
            auto bytes = make<platform::ByteArray>();
            // Sixteen pixels fill the 4 by 4 sheet. As they all have one colour, stretching the
            // sheet over a quad of another size cannot change the colour read back.
            std::vector<uint8_t> bgra = testsupport::solidBgra(rgb, 16);
            bytes->writeRaw(bgra.data(), bgra.size());
            m->uploadBytesToTexture(*bytes, 4, 4);
        }
        return m;
    }

    // An entity at (x, y) showing a w by h frame (top-left at its position)
    // on `sheet` of the manager `managerId`, the whole sheet drawn.
    static Ref<Entity> entityOn(int32_t managerId, int32_t sheet, double x, double y, double w = 10, double h = 10) {
        // The last four numbers are the part of the sheet that is shown, from corner (0, 0) to (1,
        // 1). The frame's own offset is 0, 0, which puts its top-left corner exactly at the
        // entity's position and keeps the expected pixels easy to work out.
        game::display::AnimationAtlas::Frames frames = {testsupport::frameOver(0, 0, w, h, sheet, 0, 0, 1, 1)};
        auto cycles = game::display::AnimationAtlas::makeCycles();
        cycles->add("default",
                    Value(make<AnimationCycle>("default", std::vector<int32_t>{1}, 0, Rectangle::of(0, 0, w, h))));
        // The atlas names its manager by id and holds no pointer to it. An atlas can therefore
        // name a sheet that was never uploaded, or a manager left out of a render, and the grid
        // test uses both.
        auto atlas = make<AnimationAtlas>("sheet" + std::to_string(sheet), managerId, std::move(frames), cycles);
        Ref<Entity> e = Entity::take();
        e->init("things", "thing", DisplayTexture::create(atlas), Bag::of({{"x", x}, {"y", y}}));
        return e;
    }

    // The result is 0xRRGGBB without alpha. It is read from the back buffer, so tests that use it
    // render with the present held back.
    static uint32_t pixel(int x, int y) { return testsupport::backBufferPixel(x, y); }

    // The draws since the last call, as (sheet texture, triangles).
    std::vector<std::pair<const platform::GpuTexture*, int>> takeDraws() {
        // The record is emptied as it is copied, so the next call reports only later draws. Sheets
        // are compared by address, which tells two sheets of the same colour apart.
        std::vector<std::pair<const platform::GpuTexture*, int>> out;
        for (auto& d : draws) out.emplace_back(d.texture, d.triangles);
        draws.clear();
        return out;
    }

    std::vector<platform::GpuContext::DrawCall> draws;
};

// Three entities on sheet 0 and two on sheet 1 should give one draw each, of 3 x 2 = 6 and 2 x 2 =
// 4 triangles. The bind count is compared with its value just before the render, since earlier
// uploads may have moved it.
TEST_F(GPURenderTest, OneDrawPerSheetAndTheLastBoundSheetIsNotBoundAgain) {
    auto m = manager({0xFF0000, 0x00FF00});
    const auto* sheet0 = m->getTexture(0).get();
    const auto* sheet1 = m->getTexture(1).get();
    TestScene scene;
    for (int i = 0; i < 3; ++i) scene.add(entityOn(m->id, 0, 10 + 20 * i, 10));
    for (int i = 0; i < 2; ++i) scene.add(entityOn(m->id, 1, 10 + 20 * i, 40), "others");
    uint64_t binds = GPU::context->textureBindCount();
    GPU::instance()->render(scene, nullptr, true, false);  // read back before presenting
    EXPECT_EQ(takeDraws(), (std::vector<std::pair<const platform::GpuTexture*, int>>{{sheet0, 6}, {sheet1, 4}}));
    EXPECT_EQ(GPU::context->textureBindCount(), binds + 2);
    // The first red square covers 10 to 20 both ways. The second green one starts at (30, 40), so
    // (35, 45) is its middle, and it proves that the last quad of a batch is drawn too.
    EXPECT_EQ(pixel(15, 15), 0xFF0000u);
    EXPECT_EQ(pixel(35, 45), 0x00FF00u);

    // A following render without reset that starts on sheet 1 binds nothing;
    // with reset it binds again.
    TestScene later;
    later.add(entityOn(m->id, 1, 100, 100));
    // The fifth argument is false, which keeps the memory of the last bound sheet. That was sheet
    // 1, the only one this scene uses, so the draw happens while the bind count stands still.
    GPU::instance()->render(later, nullptr, true, true, false);
    EXPECT_EQ(takeDraws(), (std::vector<std::pair<const platform::GpuTexture*, int>>{{sheet1, 2}}));
    EXPECT_EQ(GPU::context->textureBindCount(), binds + 2);
    // The same scene with the default arguments forgets the last bound sheet first, so sheet 1 is
    // bound once more although it was still in place.
    GPU::instance()->render(later);
    EXPECT_EQ(GPU::context->textureBindCount(), binds + 3);
}

// The vertex memory is read directly, as it still holds the last batch after the render. The
// vertex alpha is the scene's alpha times the entity's: 0.5 x 0.5 = 0.25. A product above one,
// such as 1 x 1.5, is written as it is and not cut to one.
TEST_F(GPURenderTest, PositionsAndAlphasAreWrittenAsThePartsOfTheSceneSay) {
    auto m = manager({0xFF0000});
    struct Case {
        double sceneX, sceneAlpha, entityAlpha;
        bool fixed;
        double drawnLeft;  // pixels
        float vertexAlpha;
    };
    const Case cases[] = {
        {0, 0.5, 0.5, false, 100, 0.25f},
        {0, 1, 1.5, false, 100, 1.5f},
        {30, 1, 1, false, 130, 1.0f},
        {30, 1, 1, true, 100, 1.0f},  // a fixed entity is drawn without the scene's offset
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps exactly one entity in the render, so its quad is the one
        // at the start of the vertex memory.
        TestScene scene;
        scene.x = c.sceneX;
        scene.alpha = c.sceneAlpha;
        Entity& e = scene.add(entityOn(m->id, 0, 100, 50));
        e.alpha = c.entityAlpha;
        e.fixed = c.fixed;
        GPU::instance()->render(scene);
        // Quad 0, vertex 0 (bottom-left): x in clip units, then alpha.
        EXPECT_FLOAT_EQ(platform::FastMemory::getFloat(0), static_cast<float>(2 * c.drawnLeft / 540 - 1));
        // A vertex is six floats, or 24 bytes, with alpha as the sixth: byte 5 x 4 = 20 for vertex
        // 0. The last vertex starts at 3 x 24 = 72, so its alpha lies at byte 92.
        EXPECT_FLOAT_EQ(platform::FastMemory::getFloat(20), c.vertexAlpha);
        EXPECT_FLOAT_EQ(platform::FastMemory::getFloat(92), c.vertexAlpha) << "the same on all four vertices";
    }
}

// The drawn left is entity x + scene x + GPU offset + parallax shift: 100 + 100 + 10 - 50 = 160,
// then 600 + 100 + 10 - 320 = 390, then 100 + 100 + 10 - 60 = 150. Upward the shift is k times the
// screen height in all three cases: 50 - 0.5 x 960 = -430.
TEST_F(GPURenderTest, ParallaxShiftsByDepthFromTheScenesOffset) {
    auto m = manager({0xFF0000});
    struct Case {
        double x;
        bool ignoreZoneWidth;
        double left, top;  // where the frame's top-left corner is drawn, in pixels
    };
    // z 0.75 gives k = 0.5; scene at (100, 0), GPU offsets (10, 0).
    const Case cases[] = {
        {100, false, 160, -430},  // -k x (scene x) = -50
        {600, false, 390, -430},  // one screen width in: -k x (540 + 100) = -320
        {100, true, 150, -430},   // -(scene x x k) - offset = -60
    };
    GPU::offset_x = 10;
    for (const Case& c : cases) {
        TestScene scene;
        scene.parallax = true;
        scene.parallax_ignore_zone_width = c.ignoreZoneWidth;
        scene.x = 100;
        Entity& e = scene.add(entityOn(m->id, 0, c.x, 50));
        e.setZ(0.75);
        GPU::instance()->render(scene);
        // Quad 0, vertex 1: the top-left corner.
        EXPECT_FLOAT_EQ(platform::FastMemory::getFloat(24), static_cast<float>(2 * c.left / 540 - 1)) << c.x;
        // Vertex 1 starts at byte 24, so its y is at byte 28. Clip y grows upward while pixels
        // grow downward: 1 - 2 x (-430) / 960 is about 1.896, above the screen's top edge at 1.
        // The quad is out of sight, so only the memory can be checked, not the pixels.
        EXPECT_FLOAT_EQ(platform::FastMemory::getFloat(28), static_cast<float>(1 - 2 * c.top / 960)) << c.x;
    }
}

// Each entity differs from the first in one respect and stands well apart from the others, so a
// query near one of them can only answer for that one. Being drawn and being entered into the grid
// are decided separately: alpha 0 or show off stops the quad but not the hit rectangle.
TEST_F(GPURenderTest, EveryMonitoringEntityIsEnteredIntoTheGridDrawnOrNot) {
    auto m = manager({0xFF0000, 0x00FF00});
    auto other = manager({0x0000FF});
    TestScene scene;
    scene.monitor_entity_proximity = true;
    scene.proximity = make<proximity::Proximity>();
    Entity& seen = scene.add(entityOn(m->id, 0, 10, 10));
    Entity& faded = scene.add(entityOn(m->id, 0, 100, 10));
    Entity& hidden = scene.add(entityOn(m->id, 1, 200, 10));
    scene.add(entityOn(m->id, 0, 300, 10));                      // drawn, not monitoring
    // The manager has two sheets, 0 and 1, so index 2 finds no texture. Such an entity gets
    // neither a quad nor a hit rectangle.
    Entity& unsheeted = scene.add(entityOn(m->id, 2, 400, 10));  // its sheet is not uploaded
    Entity& elsewhere = scene.add(entityOn(other->id, 0, 10, 100));
    faded.alpha = 0;
    hidden.show = false;
    for (Entity* e : {&seen, &faded, &hidden, &unsheeted, &elsewhere}) e->monitor_proximity = true;

    // Running a frame moves the loop's clock on, so the stamp checked below is this frame's time.
    platform::FrameLoop::instance().runFrame();
    // With a list given, only the managers in it are rendered. The entity of the other manager is
    // then skipped altogether, although its sheet is uploaded and it is monitoring.
    const std::vector<Ref<TextureManager>> onlyM = {m};
    GPU::instance()->render(scene, &onlyM);
    EXPECT_EQ(scene.proximity->timestamp, platform::toInt32(platform::FrameLoop::instance().millisecondsSinceStart()));
    // The first entity and the one that is not monitoring share sheet 0 and so one draw. Sheet 1
    // is used by the hidden entity alone, which leaves it without a draw.
    EXPECT_EQ(takeDraws().size(), 1u) << "only sheet 0 has a quad to draw";
    proximity::Proximity& grid = *scene.proximity;
    EXPECT_EQ(grid.getEntitiesNearPosition(15, 15), (std::vector<int32_t>{seen.id}));
    EXPECT_EQ(grid.getEntitiesNearPosition(105, 15), (std::vector<int32_t>{faded.id}));
    EXPECT_EQ(grid.getEntitiesNearPosition(205, 15), (std::vector<int32_t>{hidden.id}));
    EXPECT_TRUE(grid.getEntitiesNearPosition(305, 15).empty()) << "not monitoring";
    EXPECT_TRUE(grid.getEntitiesNearPosition(405, 15).empty()) << "sheet not uploaded";
    EXPECT_TRUE(grid.getEntitiesNearPosition(15, 105).empty()) << "another manager's atlas";
    EXPECT_EQ(pixel(105, 15), 0u) << "alpha 0 is not drawn";

    // Without the scene's flag: no new stamp and nothing entered.
    platform::FrameLoop::instance().runFrame();
    scene.monitor_entity_proximity = false;
    int32_t stamp = grid.timestamp;
    GPU::instance()->render(scene);
    EXPECT_EQ(grid.timestamp, stamp);
}

// Each row works out by hand: 100 + 10 - 40 = 70 with the width turned to 40; at scale 0.5, (100,
// 200) becomes (50, 100) and 50 by 60 becomes 25 by 30; 100 + 20 = 120; 100 + 30 / 0.5 = 160. In
// the last row the size stays 10 by 10, so the application scale acts on the offset only.
TEST_F(GPURenderTest, HitRectanglesTakeTheSceneOffsetFlipANegativeWidthAndFollowTheScale) {
    auto m = manager({0xFF0000});
    struct Case {
        double x, y, sceneX, appX, appScale, scale;
        double left, width, height;
        bool fixed;
        double ex, ey, ew, eh;
    };
    const Case cases[] = {
        {100, 0, 0, 0, 1, 1, 10, -40, 30, false, 70, 0, 40, 30},
        {100, 200, 0, 0, 1, 0.5, 0, 50, 60, false, 50, 100, 25, 30},
        {100, 0, 20, 0, 1, 1, 0, 10, 10, true, 120, 0, 10, 10},     // fixed: the scene's x is still added
        {100, 0, 0, 30, 0.5, 1, 0, 10, 10, false, 160, 0, 10, 10},  // application offset / scale
    };
    for (const Case& c : cases) {
        TestScene scene;
        scene.x = c.sceneX;
        scene.monitor_entity_proximity = true;
        scene.proximity = make<proximity::Proximity>();
        Entity& e = scene.add(entityOn(m->id, 0, c.x, c.y));
        e.monitor_proximity = true;
        e.fixed = c.fixed;
        // This replaces the bounds that came with the entity's 10 by 10 frame. The quad keeps its
        // size while the hit rectangle takes the case's, so the two cannot be mistaken for each
        // other.
        e.display_texture->hitter_offset_bounds = Rectangle::of(c.left, 0, c.width, c.height);
        GPU::scale = c.scale;
        GPU::application_offset_x = c.appX;
        GPU::application_scale = c.appScale;
        GPU::instance()->render(scene);
        // The entry must be there before it is read: indexing a map with an id it lacks would
        // insert an empty entry, and the next line would dereference that.
        ASSERT_TRUE(scene.proximity->rects.count(e.id));
        const Rectangle& r = *scene.proximity->rects[e.id];
        EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}), (std::vector<double>{c.ex, c.ey, c.ew, c.eh}))
            << c.x << " " << c.width << " " << c.scale;
    }
}

// The outlines on the debug overlay: line style and the box each stroke's
// path covers.
struct Outline {
    double thickness;
    uint32_t colour;
    std::vector<double> box;  // x, y, width, height
};

// Each stroke with a path gives one outline, in drawing order, whose box is the smallest one
// around all points of the path. Callers rely on that order to find the outlines of the latest
// render at the end.
std::vector<Outline> outlines(const platform::Graphics& g) {
    std::vector<Outline> out;
    for (const auto& element : g.elements())
        for (const auto& stroke : element.strokes) {
            // The box is seeded from the first command's point below, which an empty path does not
            // have.
            if (stroke.path.empty()) continue;
            double x0 = stroke.path[0].x[0], x1 = x0, y0 = stroke.path[0].y[0], y1 = y0;
            for (const auto& c : stroke.path) {
                if (c.op == platform::Graphics::Op::Close) continue;  // carries no point
                // A curve carries three points and all of them count, so its box may be larger
                // than the visible curve. For straight lines the box is exact.
                const int points = c.op == platform::Graphics::Op::Curve ? 3 : 1;
                for (int i = 0; i < points; ++i) {
                    x0 = std::min(x0, c.x[i]), x1 = std::max(x1, c.x[i]);
                    y0 = std::min(y0, c.y[i]), y1 = std::max(y1, c.y[i]);
                }
            }
            out.push_back({stroke.style.thickness, stroke.style.color, {x0, y0, x1 - x0, y1 - y0}});
        }
    return out;
}

TEST_F(GPURenderTest, TheDebugOverlayIsMadeOnceOnTheStageAndOutlinesThisRendersHitRectangles) {
    auto m = manager({0xFF0000});
    TestScene scene;
    scene.x = 5;
    scene.monitor_entity_proximity = true;
    scene.proximity = make<proximity::Proximity>();
    Entity& a = scene.add(entityOn(m->id, 0, 10, 20));
    Entity& b = scene.add(entityOn(m->id, 0, 100, 40));
    scene.add(entityOn(m->id, 0, 200, 40));  // not monitoring: not outlined
    a.monitor_proximity = b.monitor_proximity = true;
    a.display_texture->hitter_offset_bounds = Rectangle::of(0, 0, 30, 12);
    b.display_texture->hitter_offset_bounds = Rectangle::of(0, 0, 8, 16);
    b.show = false;  // outlined whether drawn or not

    GPU::instance()->render(scene);
    EXPECT_FALSE(GPU::debug_clip) << "off by default";

    GPU::do_debug = true;
    // The cleared pass has to come first: it leaves two outlines, and the pass without a clear
    // adds two more to make four. Run the other way round, the counts would not hold.
    for (bool clearFirst : {true, false}) {
        SCOPED_TRACE(clearFirst ? "cleared" : "not cleared");
        GPU::instance()->render(scene, nullptr, clearFirst);
        ASSERT_TRUE(GPU::debug_clip);
        EXPECT_EQ(GPU::debug_clip->parent(), stage.get());
        const std::vector<Outline> drawn = outlines(*GPU::debug_clip->graphics());
        // This has to stop the test on failure, since the loop below starts at size() - 2, which
        // would wrap round to a huge index with fewer than two outlines.
        ASSERT_EQ(drawn.size(), clearFirst ? 2u : 4u) << "a render without a clear adds to the last outlines";
        for (size_t i = drawn.size() - 2; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].thickness, 1);
            EXPECT_EQ(drawn[i].colour, 0xFFFF00u);
        }
        // The scene's x of 5 is added to each entity: 10 + 5 = 15 and 100 + 5 = 105. Width and
        // height come from the hitter bounds set above and not from the 10 by 10 frame.
        EXPECT_EQ(drawn[drawn.size() - 2].box, (std::vector<double>{15, 20, 30, 12}));
        EXPECT_EQ(drawn.back().box, (std::vector<double>{105, 40, 8, 16}));
    }
    const platform::Shape* overlay = GPU::debug_clip.get();
    GPU::instance()->render(scene);
    EXPECT_EQ(GPU::debug_clip.get(), overlay) << "made once";
    int onStage = 0;
    // Each comparison adds 0 or 1, so the sum is how many times the overlay hangs on the stage
    // after the four renders of this test.
    for (const auto& child : stage->children()) onStage += child.get() == overlay;
    EXPECT_EQ(onStage, 1);
}

TEST_F(GPURenderTest, TheRenderEndsOnceTheScenesCountOfQuadsIsWritten) {
    auto m = manager({0xFF0000});
    TestScene scene;
    scene.monitor_entity_proximity = true;
    scene.proximity = make<proximity::Proximity>();
    for (int i = 0; i < 3; ++i) scene.add(entityOn(m->id, 0, 10 + 20 * i, 10)).monitor_proximity = true;
    // add() has already counted three, so this lowers the count by one. The third entity is still
    // in the table and monitoring, which shows that the render stops by the count and not at the
    // end of the table.
    scene.entity_count = 2;  // the scene counts two: the third is never reached
    GPU::instance()->render(scene, nullptr, true, false);
    EXPECT_EQ(takeDraws().size(), 1u);
    EXPECT_EQ(draws.size(), 0u);
    EXPECT_EQ(pixel(35, 15), 0xFF0000u);
    EXPECT_EQ(pixel(55, 15), 0u);
    // The walk itself ends early, so the third entity misses its hit rectangle as well as its
    // quad.
    EXPECT_TRUE(scene.proximity->getEntitiesNearPosition(55, 15).empty());
}

// The manager is registered although no entity uses it, so the render has a sheet to go through
// and still finds nothing to draw. The clear happens whether or not there are quads, and the
// present only when the fourth argument allows it.
TEST_F(GPURenderTest, AnEmptySceneDrawsNothingButClearsAndPresentsAsAsked) {
    manager({0xFF0000});
    TestScene scene;
    GPU::clear_colour = static_cast<double>(0xFF336699u);
    uint64_t presents = GPU::context->presentCount();
    GPU::instance()->render(scene, nullptr, true, false);
    EXPECT_TRUE(takeDraws().empty());
    EXPECT_EQ(pixel(5, 5), 0x336699u);
    EXPECT_EQ(GPU::context->presentCount(), presents);
    GPU::instance()->render(scene);
    EXPECT_EQ(GPU::context->presentCount(), presents + 1);
}

// A batch holds at most 1000 quads. The first 1000 go out as 2000 triangles and the remaining 500
// as 1000, both on the same sheet.
TEST_F(GPURenderTest, FifteenHundredQuadsOnOneSheetAreDrawnInTwoBatchesEveryOneOfThem) {
    auto m = manager({0xFF0000});
    TestScene scene;
    // 60 by 25 squares of 8 pixels, 9 pixels apart.
    for (int i = 0; i < 1500; ++i) scene.add(entityOn(m->id, 0, (i % 60) * 9, (i / 60) * 9, 8, 8));
    GPU::instance()->render(scene, nullptr, true, false);
    const auto* sheet = m->getTexture(0).get();
    EXPECT_EQ(takeDraws(), (std::vector<std::pair<const platform::GpuTexture*, int>>{{sheet, 2000}, {sheet, 1000}}));
    int missing = 0;
    // Each square is sampled 4 pixels in from its corner, near its middle. For i = 61 the square
    // starts at (9, 9) and the sample is (13, 13). The misses are counted so that a lost batch
    // gives one failure and not hundreds.
    for (int i = 0; i < 1500; ++i)
        if (pixel((i % 60) * 9 + 4, (i / 60) * 9 + 4) != 0xFF0000u) ++missing;
    EXPECT_EQ(missing, 0);
    // The first square covers pixels 0 to 7 and its neighbours start at 9, so pixel 8 belongs to
    // none of them.
    EXPECT_EQ(pixel(8, 8), 0u) << "the gaps stay clear";
}

TEST_F(GPURenderTest, AfterAContextLossTheSameFrameReadsBackTheSamePixels) {
    auto m = manager({0xFF0000, 0x00FF00});
    TestScene scene;
    scene.add(entityOn(m->id, 0, 10, 10, 30, 30));
    scene.add(entityOn(m->id, 1, 50, 20, 30, 30));
    // The present is held back so that the copy is taken from the back buffer just drawn.
    auto frame = [&] {
        GPU::instance()->render(scene, nullptr, true, false);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(GPU::context->drawToRgba(px, w, h));
        return px;
    };
    std::vector<uint8_t> before = frame();
    platform::GpuSlot::first().loseContext();
    // The context comes back through the frame loop, so frames must run before it can be used. The
    // test uploads nothing again: the sheets have to return by themselves.
    platform::FrameLoop::instance().runFrames(2);
    ASSERT_TRUE(GPU::context && GPU::context->alive());
    std::vector<uint8_t> after = frame();
    EXPECT_TRUE(before == after);
    // Two blank frames would also be equal, so one pixel inside each square shows that the frames
    // hold the scene.
    EXPECT_EQ(pixel(20, 20), 0xFF0000u);
    EXPECT_EQ(pixel(60, 30), 0x00FF00u);
}

// A frame of two scenes drawn only where it changed, as on the recording
// screen: a still page and one dot that moves. Each frame drawn in part reads
// back as the same frame drawn whole; a frame that changed nothing is neither
// drawn nor presented.
TEST_F(GPURenderTest, AFrameIsDrawnOnlyWhereItChangedAndReadsBackAsIfDrawnWhole) {
    auto m = manager({0x204060, 0xFF8000, 0x00FF00});
    TestScene page, screen;
    // This square covers the whole 540 by 960 screen, so every pixel has a known colour and the
    // places the dot leaves must be filled from the page again.
    page.add(entityOn(m->id, 0, 0, 0, 540, 960));
    page.add(entityOn(m->id, 2, 100, 700, 60, 40));
    Ref<Entity> dot = entityOn(m->id, 1, 20, 400, 12, 12);
    screen.add(dot);
    // The path has short steps, a long jump across the screen, and two places, (90, 690) and (95,
    // 700), where the 12 pixel dot overlaps the green square that starts at (100, 700). It ends in
    // the screen's corner.
    const std::vector<std::pair<double, double>> path = {{20, 400},  {40, 410}, {60, 380}, {300, 420},
                                                         {310, 300}, {90, 690}, {95, 700}, {0, 0}};
    using Pixels = std::vector<uint32_t>;
    // The pixels are copied out because the freeze frame is taken anew on every pass of the loop.
    auto pixelsOf = [](const platform::PixelBuffer& b) {
        return Pixels(b.data(), b.data() + static_cast<size_t>(b.width()) * b.height());
    };
    std::vector<Pixels> inPart;
    const uint64_t partial = GPU::context->partialFrames();
    for (const auto& [x, y] : path) {
        dot->place(x, y);
        GPU::grab_freeze_frame();  // read back before the present
        // Both scenes are rendered between beginFrame() and endFrame() with their own clear and
        // present off. endFrame() does both for the frame as a whole, once everything drawn in it
        // is known.
        GPU::beginFrame();
        GPU::instance()->render(page, nullptr, false, false);
        GPU::instance()->render(screen, nullptr, false, false);
        GPU::endFrame();
        ASSERT_TRUE(GPU::freeze_frame);
        inPart.push_back(pixelsOf(*GPU::freeze_frame));
    }
    // The first two frames are drawn whole: neither back buffer held a frame yet.
    EXPECT_EQ(GPU::context->partialFrames() - partial, path.size() - 2);

    // Nothing changed: no draw, no present.
    const uint64_t presents = GPU::context->presentCount(), unchanged = GPU::framesUnchanged();
    // The draws recorded so far are thrown away, so that the check below sees those of the
    // unchanged frame only. The dot still stands at (0, 0), where the path ended.
    takeDraws();
    GPU::beginFrame();
    GPU::instance()->render(page, nullptr, false, false);
    GPU::instance()->render(screen, nullptr, false, false);
    GPU::endFrame();
    EXPECT_TRUE(takeDraws().empty());
    EXPECT_EQ(GPU::context->presentCount(), presents);
    EXPECT_EQ(GPU::framesUnchanged(), unchanged + 1);

    const uint64_t partialAfter = GPU::context->partialFrames();
    for (size_t i = 0; i < path.size(); ++i) {
        dot->place(path[i].first, path[i].second);
        // This pass draws the same positions without beginFrame(), so each frame is drawn whole
        // and serves as the reference. Only the first render clears, as a clear by the second
        // would wipe out the page.
        GPU::instance()->render(page, nullptr, true, false);
        GPU::instance()->render(screen, nullptr, false, false);
        EXPECT_TRUE(pixelsOf(*GPU::frame()) == inPart[i]) << "frame " << i;
        GPU::present();
    }
    EXPECT_EQ(GPU::context->partialFrames(), partialAfter) << "frames not told their damage are drawn whole";
    // Pixels are stored row by row, so (45, 415) is at 415 x 540 + 45. The dot covered it in the
    // second frame, from (40, 410), and the last frame must show the page there. The mask drops
    // the alpha byte.
    EXPECT_EQ(inPart.back()[static_cast<size_t>(415) * 540 + 45] & 0xFFFFFF, 0x204060u) << "the dot left";
    EXPECT_EQ(inPart.back()[static_cast<size_t>(5) * 540 + 5] & 0xFFFFFF, 0xFF8000u) << "the dot came";
}

// Frames the collecting path cannot compare are drawn whole: one without its
// own clear or present, and the first after the back buffer was made anew.
TEST_F(GPURenderTest, AFrameWithoutItsClearOrPresentOrOnNewBackBuffersIsDrawnWhole) {
    auto m = manager({0x204060, 0xFF8000});
    TestScene scene;
    scene.add(entityOn(m->id, 0, 0, 0, 540, 960));
    Ref<Entity> dot = entityOn(m->id, 1, 20, 400, 12, 12);
    scene.add(dot);
    auto frame = [&](double x, bool clear = true, bool present = true) {
        dot->place(x, 400);
        GPU::beginFrame();
        GPU::instance()->render(scene, nullptr, false, false);
        GPU::endFrame(clear, present);
    };
    // Two whole frames fill the two back buffers, and the third is the first that can be drawn in
    // part. The assertion below makes sure that this path was really in use before it is
    // interrupted.
    for (double x : {20, 30, 40}) frame(x);
    const uint64_t partial = GPU::context->partialFrames();
    ASSERT_GT(partial, 0u);
    // endFrame() is told not to present, and the present follows separately. Neither this frame
    // nor the next one adds to the partial count.
    frame(50, true, false);
    GPU::present();
    frame(60);
    EXPECT_EQ(GPU::context->partialFrames(), partial) << "after a frame it could not compare";
    frame(70);
    // Only one of these two frames is drawn in part, as at the start, where two whole frames come
    // before the first partial one.
    frame(80);
    EXPECT_EQ(GPU::context->partialFrames(), partial + 1);
    GPU::setDepthAndAlpha(false);  // the back buffers made anew
    // Two frames on new back buffers are both whole, so the count must not move; only a third
    // could be drawn in part.
    frame(90);
    frame(100);
    EXPECT_EQ(GPU::context->partialFrames(), partial + 1) << "new back buffers hold nothing";
}

TEST_F(GPURenderTest, TheRegistryRemovesTheLastManagerOfAnIdAndClearsWithOneLogLine) {
    GPU& gpu = *GPU::instance();
    EXPECT_TRUE(gpu.texture_managers.empty());
    Ref<TextureManager> first = gpu.textures();  // an empty registry makes one
    EXPECT_EQ(gpu.texture_managers, (std::vector<Ref<TextureManager>>{first}));
    EXPECT_EQ(gpu.textures(), first);
    Ref<TextureManager> second = manager({0xFF0000});
    Ref<TextureManager> twin = gpu.new_textures();
    // Giving both managers one id makes the search order visible: the later entry must be the one
    // removed, and the earlier one stays.
    twin->id = second->id;

    // An id that nobody has gives an empty result and leaves the registry alone, and destroying by
    // such an id does nothing either.
    EXPECT_FALSE(gpu.removeTextureManager(-5));
    gpu.destroyTextureManager(-5);
    EXPECT_EQ(gpu.texture_managers.size(), 3u);
    EXPECT_EQ(gpu.removeTextureManager(second->id), twin) << "searched from the last entry";
    EXPECT_EQ(gpu.texture_managers, (std::vector<Ref<TextureManager>>{first, second}));

    // Holding the texture here keeps the object readable after its manager is gone, so that
    // alive() can be asked below.
    Ref<platform::GpuTexture> sheet = second->getTexture(0);
    ASSERT_TRUE(sheet && sheet->alive());
    platform::LogCapture log;
    // Both are moved off -1 first; otherwise the last two checks would pass even if
    // destroyManagers() never touched them.
    GPU::_last_texture_index = GPU::_last_manager_index = 0;
    GPU::destroyManagers();
    EXPECT_TRUE(gpu.texture_managers.empty());
    EXPECT_FALSE(sheet->alive()) << "the manager was torn down with its sheets";
    EXPECT_TRUE(log.contains("GPU - TEXTURE length = 0"));
    EXPECT_EQ(GPU::_last_texture_index, -1);
    EXPECT_EQ(GPU::_last_manager_index, -1);
}

}  // namespace
}  // namespace game::display
