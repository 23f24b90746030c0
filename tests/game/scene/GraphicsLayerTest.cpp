// The capture pipeline: classes captured largest first, one every 0.05 s on
// the frame clock, widths made even, the end of the capture, and a layer
// destroyed while its capture is still running, and a layer that comes back
// from the files an earlier one exported.
#include "game/scene/GraphicsLayer.h"

#include "game/display/GPU.h"
#include "game/display/GpuStage.h"
#include "helpers/air/FilesAirWrapper.h"
#include "support/DataFolderHome.h"
#include "support/LibraryClips.h"

#include "platform/files/Files.h"

#include "platform/core/Function.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace game::scene {
namespace {

using platform::Array;
using platform::Bag;
using platform::Ref;
using platform::Value;
using testsupport::rect;
using testsupport::registerClip;

// The frame loop is a shared singleton, so its clock does not restart for a new test. The tests
// therefore compare differences between two readings, and never a reading by itself.
double now() { return platform::FrameLoop::instance().millisecondsSinceStart(); }

// A layer over the classes, with what it reported, when.
struct LayerRun {
    // Stays null until create() has returned in the constructor. The handler reads the layer
    // through this field, so it relies on no event arriving before then.
    Ref<GraphicsLayer> layer;
    std::vector<std::string> captured;  // class names, in capture order
    std::vector<double> capture_ms;
    // Read as a capture begins, before that class counts as done, so the first entry is 0 and not
    // 1/3 in a run of three.
    std::vector<double> percent;
    std::vector<double> widths, heights;
    int captures = 0;
    // Negative means the ready event has not been heard. runUntilReady() loops on that sign, and
    // the destroy test checks that it stays negative.
    double ready_ms = -1;

    // The handler keeps a pointer to this object, so a LayerRun has to stay where it was built for
    // as long as its layer can report events.
    explicit LayerRun(const Ref<Bag>& settings) {
        auto handler = platform::Function::of([this](platform::Notice*) {
            const std::string& what = layer->event();
            if (what == GraphicsLayer::EVENT_CAPTURE_INSTANCE_CREATED) {
                // The name comes from the layer's own list at its current index, which records the
                // order the layer worked in and not the order the settings gave.
                captured.push_back(layer->items_to_capture->at(layer->capture_index).asString());
                capture_ms.push_back(now());
                percent.push_back(layer->percent_entity_manager_captured());
            } else if (what == GraphicsLayer::EVENT_CAPTURE) {
                ++captures;
                // Sizes are taken while the instance still exists; after the run capture_instance
                // is null. Without an instance the event is still counted, so captures can exceed
                // widths.size().
                if (layer->capture_instance) {
                    widths.push_back(layer->capture_instance->width());
                    heights.push_back(layer->capture_instance->height());
                }
            } else if (what == application::Async::EVENT_READY) {
                ready_ms = now();
            }
        });
        layer = tool::MultiEvent::create<GraphicsLayer>(handler, settings, "layer");
    }
    // Steps the loop by hand, so a run depends on frames and not on real time. It gives up after
    // cap frames and returns false, which turns a layer that never finishes into a failed
    // assertion instead of a hang. If ready was already heard, no frame is run.
    bool runUntilReady(int cap = 600) {
        for (int i = 0; i < cap && ready_ms < 0; ++i) platform::FrameLoop::instance().runFrame();
        return ready_ms >= 0;
    }
};

Ref<Array> names(std::initializer_list<const char*> list) {
    auto a = platform::make<Array>();
    for (const char* n : list) a->push(Value(n));
    return a;
}

class GraphicsLayerTest : public testsupport::GpuStageTest {};

// The numbers in the symbols are areas: 20 x 20 = 400, 25 x 10 = 250, 10 x 10 = 100. The 25-wide
// clip is the widest yet is expected second, so the order goes by area and not by width. The list
// is passed in a different order to show that the layer sorts it.
TEST_F(GraphicsLayerTest, CapturesLargestFirstOneEveryTwentiethOfASecond) {
    registerClip("cap_a100", rect(10, 10));
    registerClip("cap_a400", rect(20, 20));
    registerClip("cap_a250", rect(25, 10));
    LayerRun run(Bag::of({{"items_to_capture", Value(names({"cap_a100", "cap_a400", "cap_a250"}))}}));
    ASSERT_TRUE(run.runUntilReady());

    EXPECT_EQ(run.captured, (std::vector<std::string>{"cap_a400", "cap_a250", "cap_a100"}));
    // A capture can only happen on a frame, so a gap is 50 ms rounded up to a frame. With 20 ms
    // frames, for example, it would be 60 ms, inside the range from 50 to 70. The 1e-9 absorbs
    // floating-point error in the summed clock.
    const double frame = platform::FrameLoop::instance().frameMs();
    ASSERT_EQ(run.capture_ms.size(), 3u);
    for (size_t i = 1; i < run.capture_ms.size(); ++i) {
        const double gap = run.capture_ms[i] - run.capture_ms[i - 1];
        EXPECT_GE(gap, 50 - 1e-9) << "capture " << i;
        EXPECT_LT(gap, 50 + frame) << "capture " << i << " waits no longer than the first frame past 0.05 s";
    }
    // Ready does not come with the last capture: the usual wait passes first, and then at least
    // one more frame.
    EXPECT_GE(run.ready_ms - run.capture_ms.back(), 50 + frame - 1e-9);
    EXPECT_EQ(run.percent, (std::vector<double>{0, 1.0 / 3, 2.0 / 3}));
    EXPECT_TRUE(run.layer->all_entity_manager_captured());

    // The capture's entities are cleared; its atlases stay.
    EntityManager* scene = run.layer->entity_manager();
    EXPECT_TRUE(scene->entity_dump_vector().empty());
    EXPECT_EQ(run.layer->texture_manager->_atlases->length(), 3);
    run.layer->destroy();
}

TEST_F(GraphicsLayerTest, WidthIsRoundedToAnEvenWholeNumberAndHeightFollows) {
    struct Case {
        const char* symbol;
        double width;
        double expected;
    };
    // An odd whole number goes up to the next even one: 299 becomes 300. 300.6 must give 302,
    // though 300 is the nearest even number, because it counts as 301 before it is made even.
    for (const Case& c : {Case{"w_3014", 301.4, 302}, Case{"w_3006", 300.6, 302}, Case{"w_2995", 299.5, 300},
                          Case{"w_2990", 299.0, 300}}) {
        registerClip(c.symbol, rect(c.width, 100));
        LayerRun run(Bag::of({{"items_to_capture", Value(names({c.symbol}))}}));
        ASSERT_TRUE(run.runUntilReady()) << c.symbol;
        ASSERT_EQ(run.widths.size(), 1u) << c.symbol;
        EXPECT_DOUBLE_EQ(run.widths[0], c.expected) << c.symbol;
        // The height is scaled by the same factor as the width, so the proportions hold: 301.4 x
        // 100 becomes 302 wide and about 100.199 high.
        EXPECT_NEAR(run.heights[0], 100 * c.expected / c.width, 1e-9) << c.symbol;
        run.layer->destroy();
    }
}

TEST_F(GraphicsLayerTest, AnExceptionScaleReplacesTheLayerScaleUnlessZero) {
    registerClip("ex_square", rect(10, 10));
    struct Case {
        double exception;
        double expected;
    };
    // With 0 the exception is ignored and the layer's scale applies: 10 * 2 * 2 = 40. With 3 it
    // takes that scale's place but not the additional factor's: 10 * 3 * 2 = 60. Both results are
    // even already, so the evening of widths does not blur them.
    for (const Case& c : {Case{0, 40}, Case{3, 60}}) {
        auto exceptions = Bag::of({{"ex_square", Value(Bag::of({{"scale", c.exception}}))}});
        LayerRun run(Bag::of({{"items_to_capture", Value(names({"ex_square"}))},
                              {"scale", 2},
                              {"additional_element_scale", 2},
                              {"exceptions", Value(exceptions)}}));
        ASSERT_TRUE(run.runUntilReady());
        ASSERT_EQ(run.widths.size(), 1u);
        // The scale in force times the additional factor, on a 10-wide square.
        EXPECT_DOUBLE_EQ(run.widths[0], c.expected) << c.exception;
        run.layer->destroy();
    }
}

TEST_F(GraphicsLayerTest, WithoutOrWithAnEmptyListTheLayerIsReadyWithoutCaptures) {
    // A null list and an empty array must end the same way: ready is still reported, so code
    // waiting for that event is not left hanging.
    for (Value list : {Value::null(), Value(platform::make<Array>())}) {
        LayerRun run(Bag::of({{"items_to_capture", list}}));
        ASSERT_TRUE(run.runUntilReady());
        EXPECT_EQ(run.captures, 0);
        EXPECT_TRUE(run.layer->ready);
        run.layer->destroy();
    }
}

TEST_F(GraphicsLayerTest, ThePoolKeepsEarlierInstancesButNotTheTornDownLast) {
    registerClip("pool_big", rect(30, 30));
    registerClip("pool_small", rect(10, 10));
    for (bool pool : {true, false}) {
        // The big clip is captured first although it is listed second, which makes pool_small the
        // last instance in both rounds. The checks below depend on that order.
        LayerRun run(Bag::of({{"items_to_capture", Value(names({"pool_small", "pool_big"}))}, {"pool", pool}}));
        ASSERT_TRUE(run.runUntilReady());
        // A reference into the entity manager, so it must not be used after destroy(), which takes
        // the manager away from the layer.
        const Ref<Bag>& clips = run.layer->entity_manager()->clip_pool;
        EXPECT_EQ(clips->has("pool_big"), pool) << "the first capture stays pooled only with pool on";
        EXPECT_FALSE(clips->has("pool_small")) << "the last instance is torn down, so it leaves the pool";
        EXPECT_EQ(run.layer->capture_instance, nullptr);
        run.layer->destroy();
    }
}

TEST_F(GraphicsLayerTest, AGroupClassLeavesItsStructureAfterTheEntitiesAreCleared) {
    registerClip("grp_clip", "<g id=\"mc_a\">" + rect(10, 10) + "</g><g id=\"mc_b\" transform=\"translate(20,0)\">" +
                                 rect(10, 10, "#00ff00") + "</g>");
    // Listing the class under group_items as well has it captured as a group. The structure is
    // then kept by the group builder and not by the scene, which is why it outlives the cleared
    // entities.
    LayerRun run(
        Bag::of({{"items_to_capture", Value(names({"grp_clip"}))}, {"group_items", Value(names({"grp_clip"}))}}));
    ASSERT_TRUE(run.runUntilReady());
    EXPECT_TRUE(run.layer->entity_manager()->entity_dump_vector().empty());
    EXPECT_NE(run.layer->group_builder()->getGroupStructureFromAtlas("grp_clip"), nullptr);
    run.layer->destroy();
}

TEST_F(GraphicsLayerTest, ADestroyedLayerDoesNothingMore) {
    registerClip("gone_a", rect(30, 30));
    registerClip("gone_b", rect(20, 20));
    registerClip("gone_c", rect(10, 10));
    // Destroyed before its first frame, and destroyed between two captures.
    for (int capturesBeforeDestroy : {0, 1}) {
        LayerRun run(Bag::of({{"items_to_capture", Value(names({"gone_a", "gone_b", "gone_c"}))}}));
        // For 0 the condition fails at once and no frame runs, so the layer is destroyed
        // untouched. For 1 the loop stops right after the first capture, with two classes still
        // waiting.
        for (int i = 0; i < 600 && run.captures < capturesBeforeDestroy; ++i)
            platform::FrameLoop::instance().runFrame();
        ASSERT_EQ(run.captures, capturesBeforeDestroy);
        run.layer->destroy();
        // These frames give the remaining captures a chance to happen if destroy() had left the
        // capture running. Both the count and ready_ms must stay as they were.
        platform::FrameLoop::instance().runFrames(120);
        EXPECT_EQ(run.captures, capturesBeforeDestroy);
        EXPECT_LT(run.ready_ms, 0);
        EXPECT_EQ(run.layer->entity_manager(), nullptr);
    }
}

// Each uploaded sheet is heard of as bytes: saved as a raw sheet file when
// textures are exported, and followed by a collection hint either way.
TEST_F(GraphicsLayerTest, EachSheetsBytesAreSavedWhenTexturesAreExported) {
    registerClip("sheet_bytes", rect(30, 20));
    for (bool exported : {true, false}) {
        // A new data folder for each round, so a sheet saved in the exporting round cannot be
        // found in the round that must save nothing.
        testsupport::DataFolderHome home("layerbytes");
        // This is static state shared by the whole program. It is set before the layer is built
        // and put back to null at the end of the round, so that later tests do not inherit it.
        helpers::air::FilesAirWrapper::files_air_class = platform::make<platform::Files>();
        platform::LogCapture log;
        LayerRun run(Bag::of({{"items_to_capture", Value(names({"sheet_bytes"}))}, {"export_textures", exported}}));
        ASSERT_TRUE(run.runUntilReady()) << exported;
        ASSERT_EQ(run.layer->texture_manager->textureSizes().size(), 1u) << exported;
        const platform::Rectangle& size = *run.layer->texture_manager->textureSizes()[0];
        std::vector<std::filesystem::path> saved;
        const std::filesystem::path folder = home.dataFolder() / "atlases";
        // Without an export the folder may not exist, and iterating over a missing directory
        // throws, hence the check first.
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().extension() == ".tex") saved.push_back(entry.path());
        if (exported) {
            ASSERT_EQ(saved.size(), 1u);
            // The file holds raw pixels at four bytes each and nothing else: a 64 x 32 sheet would
            // take exactly 8192 bytes.
            EXPECT_EQ(std::filesystem::file_size(saved[0]), static_cast<uintmax_t>(size.width * size.height * 4));
        } else {
            EXPECT_TRUE(saved.empty());
        }
        EXPECT_EQ(log.count("Misc - GC"), 1u) << exported;
        run.layer->destroy();
        helpers::air::FilesAirWrapper::files_air_class = nullptr;
    }
}

// The cached path: what one layer exported (sheets, atlases, group
// structures) a second layer of the same name reads back instead of
// capturing, its group structure included.
TEST_F(GraphicsLayerTest, AnExportedLayerComesBackFromItsFilesWithItsGroupStructures) {
    testsupport::DataFolderHome home("layercache");
    helpers::air::FilesAirWrapper::files_air_class = platform::make<platform::Files>();
    registerClip("cached_grp", "<g id=\"mc_a\">" + rect(10, 10) + "</g><g id=\"mc_b\" transform=\"translate(20,0)\">" +
                                   rect(10, 10, "#00ff00") + "</g>");
    // Both runs use the same settings apart from use_cached, so the second layer looks for just
    // what the first one exported.
    auto settings = [](bool cached) {
        return Bag::of({{"items_to_capture", Value(names({"cached_grp"}))},
                        {"group_items", Value(names({"cached_grp"}))},
                        {"export_all", true},
                        {"use_cached", cached},
                        {"texture_props", Value(Bag::of({{"export_own_spritesheets", true}}))}});
    };
    {
        // The inner scope ends the first run completely before the second layer is built. Whatever
        // the second one knows about the group must then come from the files.
        LayerRun first(settings(false));
        ASSERT_TRUE(first.runUntilReady());
        EXPECT_EQ(first.captured, std::vector<std::string>{"cached_grp"});
        first.layer->destroy();
    }
    LayerRun second(settings(true));
    // Checked before any frame has run: the search for the cache belongs to building the layer,
    // not to its capture loop.
    ASSERT_TRUE(second.layer->cache_exists) << "the exported atlas file is found";
    ASSERT_TRUE(second.runUntilReady());
    EXPECT_TRUE(second.captured.empty()) << "nothing is captured again";
    Ref<platform::XML> structure = second.layer->group_builder()->getGroupStructureFromAtlas("cached_grp");
    ASSERT_NE(structure, nullptr) << "the group file is read back into the structure store";
    EXPECT_EQ(structure->localName(), "EntityGroup");
    second.layer->destroy();
    helpers::air::FilesAirWrapper::files_air_class = nullptr;
}

}  // namespace
}  // namespace game::scene
