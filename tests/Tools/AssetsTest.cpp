/*
 * Runs batches through the static store and through stores of their own, and checks the ids,
 * callbacks and assets that come out. Calls collects what the callbacks report, entries() turns
 * paths into the list a batch takes, and a loopback server gives the network answers. Nothing
 * arrives until a test pumps or settles, so the state straight after loadBatch can be checked
 * first. The static store is shared by the tests, so the fixture resets it before and after each
 * one.
 */
#include "Tools/Assets.h"
#include "Tools/AssetsStatic.h"

#include "platform/core/ByteArray.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/display/Bitmap.h"
#include "platform/net/LoopbackServer.h"
#include "platform/net/Pump.h"

#include <gtest/gtest.h>

using namespace platform;
using Tools::Assets;
using Tools::AssetsStatic;

namespace {

// The closures capture this, so a Calls must stay in place and outlive every batch that can still
// report to it.
struct Calls {
    int ends = 0;
    std::vector<double> progress;
    std::vector<std::string> errors;
    Ref<Function> end() {
        return Function::of([this] { ++ends; });
    }
    Ref<Function> onProgress() {
        return Function::of([this](double f) { progress.push_back(f); });
    }
    Ref<Function> onError() {
        // A null notice is kept as the text "null", so a bad call shows up in the comparison
        // instead of crashing the test.
        return Function::of([this](Notice* n) { errors.push_back(n ? n->type : "null"); });
    }
};

Ref<Array> entries(std::initializer_list<std::string> paths) {
    auto list = make<Array>();
    for (auto& p : paths) list->push(Value(Bag::of({{"path", p}})));
    return list;
}

class AssetBatches : public ::testing::Test {
protected:
    // The id bands and loader counts checked below hold only when counting starts from a fresh
    // store.
    void SetUp() override { AssetsStatic::reset(); }
    void TearDown() override {
        // The random source is global too: a fixed one left behind would feed its number to later
        // tests.
        setRandomSource(nullptr);
        AssetsStatic::reset();
    }
};

TEST_F(AssetBatches, EmptyStaticBatchEndsInsideTheCallAndDrawsAnIdInItsBand) {
    // The first band starts at 0, so the id is 0.25 x 10000 = 2500.
    setRandomSource([] { return 0.25; });
    Calls calls;
    LogCapture cap;
    // An empty batch returns -1 instead of the id it drew, and its end callback has already run
    // when the call returns.
    int32_t result = AssetsStatic::loadBatch(make<Array>(), calls.end(), calls.onProgress());
    EXPECT_EQ(result, -1);
    EXPECT_EQ(calls.ends, 1);
    EXPECT_TRUE(calls.progress.empty());
    EXPECT_TRUE(cap.contains("ASSETS GET ID"));
    EXPECT_TRUE(cap.contains("MY ID  = 2500"));

    // The next batch draws from the next band of 10000; entries without a
    // usable path count as none.
    setRandomSource([] { return 0.9999; });
    auto pathless = make<Array>();
    pathless->push(Value(Bag::of({{"name", "x"}})));
    pathless->push(Value(Bag::of({{"path", ""}})));
    pathless->push(Value(Bag::of({{"path", nullptr}})));
    EXPECT_EQ(AssetsStatic::loadBatch(pathless, calls.end()), -1);
    EXPECT_EQ(calls.ends, 2);
    // The second band starts at 10000: 10000 + 0.9999 x 10000 = 19999, its last id.
    EXPECT_TRUE(cap.contains("MY ID  = 19999"));
    // Both batches used up a band although neither had anything to load, and neither left a loader
    // record.
    EXPECT_EQ(AssetsStatic::pDynamicId, 2);
    EXPECT_EQ(AssetsStatic::pLoaders->size(), 0u);
}

TEST_F(AssetBatches, InstanceBatchesCountPerStoreAndAnEmptyOneCallsNothing) {
    auto a = make<Assets>();
    auto b = make<Assets>("never", false);
    EXPECT_EQ(b->pSnapping, "never");
    EXPECT_FALSE(b->pSmoothing);
    EXPECT_TRUE(a->pAutoKill);
    Calls calls;
    LogCapture cap;
    // Unlike the static store, an instance leaves the end callback alone for an empty batch, so a
    // caller must go by the -1. The batch still counts: a's id moves to 1 while b's stays 0.
    EXPECT_EQ(a->loadBatch(make<Array>(), calls.end()), -1);
    EXPECT_EQ(calls.ends, 0);
    EXPECT_EQ(a->getId(), 1);
    EXPECT_EQ(b->getId(), 0);
    EXPECT_FALSE(cap.contains("ASSETS GET ID"));
}

TEST_F(AssetBatches, StoreLookupsAndPixels) {
    auto pixels = make<PixelBuffer>(4, 3);
    auto bitmap = make<Bitmap>(pixels, "never", false);
    AssetsStatic::storeAsset("a.png", Value(bitmap));
    AssetsStatic::storeAsset("b.txt", Value("text"));

    Ref<PixelBuffer> got = AssetsStatic::getData("a.png");
    EXPECT_EQ(got.get(), pixels.get());
    // The bitmap was made with "never" and no smoothing; going through the static store has
    // changed the bitmap itself, not a copy.
    EXPECT_EQ(bitmap->pixelSnapping(), "auto");
    EXPECT_TRUE(bitmap->smoothing());
    // Stored text has no pixels, so getData gives null for it just as for a path that was never
    // stored.
    EXPECT_FALSE(AssetsStatic::getData("b.txt"));
    EXPECT_FALSE(AssetsStatic::getData("missing"));
    EXPECT_TRUE(AssetsStatic::getAsset("missing").isNull());

    auto paths = Array::of({"a.png", "c.png", "b.txt"});
    // Being stored is what counts, not being a picture: b.txt is left out of the result although
    // getData gives null for it.
    Ref<Array> unstored = AssetsStatic::getUnstored(paths.get());
    ASSERT_EQ(unstored->size(), 1u);
    EXPECT_EQ(unstored->at(0).asString(), "c.png");

    // A later store under the same path replaces the asset.
    AssetsStatic::storeAsset("b.txt", Value("new"));
    EXPECT_EQ(AssetsStatic::getAsset("b.txt").asString(), "new");

    // Each store of its own.
    const auto ownRef = platform::make<Assets>();
    Assets& own = *ownRef;
    EXPECT_TRUE(own.getAsset("b.txt").isNull());
}

TEST_F(AssetBatches, ProgressFallsBackToTheItemFraction) {
    Calls calls;
    testnet::LoopbackServer server;
    server.answer("/item.txt", {200, "text/plain", "abc"});
    int32_t id = AssetsStatic::loadBatch(entries({server.url("/item.txt")}), calls.end(), calls.onProgress());
    ASSERT_GE(id, 0);
    BulkLoader* loader = AssetsStatic::getLoader(id);
    ASSERT_NE(loader, nullptr);
    // The first number is 0, so the second, 0.5, is reported. In the next notice the first is 0.25
    // and wins over 0.5.
    loader->dispatchEvent(make<BulkProgressNotice>("progress", 0, 0.5));
    loader->dispatchEvent(make<BulkProgressNotice>("progress", 0.25, 0.5));
    EXPECT_EQ(calls.progress, (std::vector<double>{0.5, 0.25}));
    AssetsStatic::killLoaders();
    EXPECT_EQ(AssetsStatic::getLoader(id), nullptr);
    // A removed loader never completes; its record stays.
    ASSERT_TRUE(testnet::settle(server));
    EXPECT_EQ(calls.ends, 0);
    EXPECT_EQ(AssetsStatic::pLoaders->size(), 1u);
}

TEST_F(AssetBatches, ABatchLoadsFromTheNetworkAndStoresByPath) {
    testnet::LoopbackServer server;
    server.answer("/a.txt", {200, "text/plain", "alpha"});
    server.answer("/b.bin", {200, "application/octet-stream", "\x01\x02\x03"});
    Calls calls;
    // The server has no answer for the third path, so one entry fails while the other two load.
    auto list = entries({server.url("/a.txt"), server.url("/b.bin"), server.url("/missing.txt")});
    int32_t id = AssetsStatic::loadBatch(list, calls.end(), calls.onProgress(), calls.onError());
    ASSERT_GE(id, 0);
    // A batch with something to load never ends inside the call here; the end comes only from
    // pumping.
    EXPECT_EQ(calls.ends, 0);
    ASSERT_TRUE(testnet::pumpUntil([&] { return calls.ends > 0; }));
    EXPECT_EQ(calls.ends, 1);
    // The failed entry is reported once and does not hold up the batch: the end still comes,
    // progress reaches 1 and the path stays unstored.
    EXPECT_EQ(calls.errors, std::vector<std::string>{"error"});
    EXPECT_EQ(AssetsStatic::getAsset(server.url("/a.txt")).asString(), "alpha");
    auto* bytes = AssetsStatic::getAsset(server.url("/b.bin")).as<ByteArray>();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->length(), 3u);
    EXPECT_TRUE(AssetsStatic::getAsset(server.url("/missing.txt")).isNull());
    ASSERT_FALSE(calls.progress.empty());
    EXPECT_DOUBLE_EQ(calls.progress.back(), 1.0);
    EXPECT_EQ(AssetsStatic::pLoaders->size(), 0u);
    // The batch lets go of its loader's notices once complete.
    ASSERT_NE(AssetsStatic::getLoader(id), nullptr);
    EXPECT_FALSE(AssetsStatic::getLoader(id)->hasEventListener("complete"));
    EXPECT_FALSE(AssetsStatic::getLoader(id)->hasEventListener("progress"));
}

TEST_F(AssetBatches, AnInstanceBatchKillsEveryOtherLoader) {
    testnet::LoopbackServer server;
    server.answer("/hang.txt", {200, "text/plain", "", 1, 0, true});
    server.answer("/ok.txt", {200, "text/plain", "ok"});
    Calls first, second;
    // Nothing is pumped before the second batch starts, so this loader is still at work when it is
    // removed.
    int32_t staticId = AssetsStatic::loadBatch(entries({server.url("/hang.txt")}), first.end());
    ASSERT_NE(AssetsStatic::getLoader(staticId), nullptr);
    auto store = make<Assets>();
    // An instance numbers its batches from 0, with no random band.
    EXPECT_EQ(store->loadBatch(entries({server.url("/ok.txt")}), second.end()), 0);
    EXPECT_EQ(AssetsStatic::getLoader(staticId), nullptr);
    ASSERT_TRUE(testnet::pumpUntil([&] { return second.ends > 0; }));
    EXPECT_EQ(store->getAsset(server.url("/ok.txt")).asString(), "ok");
    // The loaders are shared between the stores but the assets are not: the text is found only in
    // the store that asked for it.
    EXPECT_TRUE(AssetsStatic::getAsset(server.url("/ok.txt")).isNull());
    EXPECT_EQ(first.ends, 0);
}

}  // namespace
