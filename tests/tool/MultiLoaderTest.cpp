/*
 * Runs two series loaders, mostly against a loopback server, and checks which requests go out,
 * what gets stored and which events are heard. A test sets the server's answers, starts a loader,
 * then pumps frames and transfers until the awaited event arrives, because loading only advances
 * while it is pumped. Heard collects the event names of either loader. Further tests cover failed
 * items, destruction halfway through a series, and addresses that are refused before any transfer.
 */
#include "tool/MultiImageLoader.h"
#include "tool/MultiLoader.h"

#include "helpers/Bitmaps.h"
#include "platform/core/ByteArray.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/PixelBuffer.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/LoopbackServer.h"
#include "platform/net/Pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;
using testnet::Answer;
using testnet::LoopbackServer;
using testnet::pumpUntil;
using tool::MultiImageLoader;
using tool::MultiLoader;

namespace {

// The events a loader sent on its generic channel, in order.
struct Heard {
    std::vector<std::string> names;
    // The listener captures this, so a Heard must stay at its address for as long as the loader
    // may send. The name comes from the sender's event(), since the generic notice does not carry
    // it; a sender of another class is logged as "?".
    template <class L>
    void watch(L& loader) {
        loader.listen(Function::of([this](Notice* n) {
            auto* sender = dynamic_cast<tool::MultiEvent*>(n->target());
            names.push_back(sender ? sender->event() : "?");
        }));
    }
    bool has(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
};

// One colour throughout, so reading a single pixel is enough to recognise the picture after it has
// been encoded, served and decoded.
Ref<PixelBuffer> picture(uint32_t colour, int w = 4, int h = 3) { return make<PixelBuffer>(w, h, true, colour); }

// PNG data contains zero bytes, so the string is built from the byte range and not from a C
// string. A failed encode marks the test as failed but still returns whatever bytes there are.
std::string pngOf(const PixelBuffer& p) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(p.encodePNG(bytes));
    return std::string(bytes.begin(), bytes.end());
}

Ref<Array> paths(std::initializer_list<const char*> list) {
    auto a = make<Array>();
    for (const char* p : list) a->push(Value(p));
    return a;
}

// Lists the requested paths in order of arrival without their query part. When there is no '?',
// find returns npos and substr keeps the whole target.
std::vector<std::string> targets(const LoopbackServer& server) {
    std::vector<std::string> out;
    for (auto& s : server.seen()) out.push_back(s.target.substr(0, s.target.find('?')));
    return out;
}

TEST(MultiLoader, KindsFollowTheTextAfterTheLastDot) {
    struct Row {
        const char* path;
        // Compared by address with the loader's own tables; nullptr stands for a path of no known
        // kind.
        const MultiLoader::Extensions* kind;
    };
    // Case does not matter, so "JPG" counts as an image. A query is not cut off: for "p.png?v=2"
    // the text after the last dot is "png?v=2", which matches no table.
    for (Row r : {Row{"a/b.JPG", &MultiLoader::IMAGE_EXTENSIONS}, Row{"x.swf", &MultiLoader::MOVIECLIP_EXTENSIONS},
                  Row{"notes.Txt", &MultiLoader::TEXT_EXTENSIONS}, Row{"v.mp4", &MultiLoader::VIDEO_EXTENSIONS},
                  Row{"s.mp3", &MultiLoader::SOUND_EXTENSIONS}, Row{"d.xml", &MultiLoader::XML_EXTENSIONS},
                  Row{"sheet.tex", nullptr}, Row{"p.png?v=2", nullptr}, Row{"noextension", nullptr}}) {
        EXPECT_EQ(MultiLoader::getType(r.path), r.kind) << r.path;
        EXPECT_EQ(MultiLoader::isValidType(r.path), r.kind != nullptr) << r.path;
    }
    EXPECT_EQ(MultiLoader::getExtension("A.B.PNG"), "png");
    EXPECT_EQ(MultiLoader::getExtension("NoDot"), "nodot");
    auto all = MultiLoader::valid_extensions();
    // Pins the order as well as the count, so adding an extension or reordering the kinds means
    // updating these numbers.
    ASSERT_EQ(all.size(), 18u);
    EXPECT_EQ(all.front(), "jpg");
    EXPECT_EQ(all[4], "swf");
    EXPECT_EQ(all.back(), "xml");
}

TEST(MultiLoader, AnEmptyListCompletesAfterTheWaitOrAtOnce) {
    for (bool between : {true, false}) {
        auto loader = MultiLoader::create(make<Array>(), nullptr, "", Bag::of({{"frame_between_load", between}}));
        Heard heard;
        // Has to be attached before load, because without the wait "complete" is sent from inside
        // that call.
        heard.watch(*loader);
        LogCapture log;
        loader->load();
        if (between) {
            EXPECT_TRUE(heard.names.empty());
            FrameLoop::instance().runFrames(5);
            EXPECT_TRUE(heard.names.empty());
            FrameLoop::instance().runFrames(2);  // 0.1 s is six frames; the wait ends on the frame after
        }
        EXPECT_EQ(heard.names, std::vector<std::string>{"complete"}) << between;
        EXPECT_EQ(loader->length(), 0);
        EXPECT_TRUE(log.contains("MULTI LOADER - ALL LOADED"));
    }
}

class MultiLoaderSeries : public ::testing::Test {
protected:
    void SetUp() override {
        server.answer("/pic.png", Answer{200, "image/png", pngOf(*picture(0xFF336699))});
        // The explicit length keeps the zero byte in the body; without it the string would end
        // after three bytes.
        server.answer("/sheet.tex", Answer{200, "application/octet-stream", std::string("\x01\x02\x03\x00\x05", 5)});
    }
    LoopbackServer server;
};

TEST_F(MultiLoaderSeries, LoadsEachKindInTurnAndGoesOnAfterAFailedItem) {
    // Items are stored under the full address, so the lookups below put this prefix before the
    // path given to the loader.
    const std::string prefix = server.url("");
    // Good and missing paths alternate: indexes 0 and 2 load, 1 and 3 fail. The ".tex" file
    // belongs to no known kind and arrives as raw bytes.
    auto list = paths({"/pic.png", "/missing.png", "/sheet.tex", "/missing.mp3"});
    bool completed = false;
    LogCapture log;
    auto loader = MultiLoader::create(list, Function::of([&] { completed = true; }), prefix);
    Heard heard;
    heard.watch(*loader);
    EXPECT_EQ(loader->load_index, -1);
    loader->load();
    ASSERT_TRUE(pumpUntil([&] { return completed; }));
    EXPECT_EQ(heard.names.back(), "complete");
    // Progress events are dropped from the comparison, since their number depends on how the
    // transfers happen to run.
    std::vector<std::string> outcomes;
    for (auto& n : heard.names)
        if (n != MultiLoader::EVENT_PROGRESS) outcomes.push_back(n);
    EXPECT_EQ(outcomes,
              (std::vector<std::string>{"event_item_loaded", "error", "event_item_loaded", "error", "complete"}));
    // Error indexes are positions in the path list, whereas length and getAt count loaded items
    // only. "/sheet.tex" is path 2 but item 1.
    EXPECT_EQ(loader->error_indexes, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(targets(server), (std::vector<std::string>{"/pic.png", "/missing.png", "/sheet.tex", "/missing.mp3"}));
    ASSERT_EQ(loader->length(), 2);
    // Held by a reference because it is inspected again after the loader has been destroyed.
    Ref<Bitmap> bitmap(dynamic_cast<Bitmap*>(loader->get(prefix + "/pic.png").asObject()));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->bitmapData()->getPixel32(1, 1), 0xFF336699u);
    // A plain pointer that relies on the loader keeping the item, so it is used only before
    // destroy.
    auto* bytes = dynamic_cast<ByteArray*>(loader->get(prefix + "/sheet.tex").asObject());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->length()),
              std::string("\x01\x02\x03\x00\x05", 5));
    EXPECT_EQ(loader->getAt(1).asObject(), bytes);
    EXPECT_TRUE(loader->get(prefix + "/missing.png").isNullish());
    EXPECT_TRUE(log.contains("MULTILOADER - item loaded: " + prefix + "/pic.png"));
    EXPECT_TRUE(log.contains("MultiLoader - error loading: " + prefix + "/missing.png"));
    EXPECT_TRUE(log.contains("MULTI LOADER - ALL LOADED"));
    EXPECT_FALSE(loader->has_more_items_to_load());
    EXPECT_TRUE(loader->last_request_made());
    EXPECT_TRUE(heard.has(MultiLoader::EVENT_PROGRESS));

    loader->destroy();
    EXPECT_EQ(list->length(), 0);  // the caller's own list is emptied
    EXPECT_EQ(loader->count(), 0);
    EXPECT_EQ(bitmap->bitmapData(), nullptr);  // items still held are torn down
}

TEST_F(MultiLoaderSeries, TwoEqualPathsKeepOneEntryWithTheLaterItem) {
    auto loader = MultiLoader::create(paths({"/sheet.tex", "/sheet.tex"}), nullptr, server.url(""),
                                      Bag::of({{"frame_between_load", false}}));
    // The addresses are compared and never followed, as the first item may be gone once the second
    // has taken its place.
    std::vector<Object*> arrived;
    // Reads slot 0 at each arrival: both items are announced, though the second replaces the first
    // under the same address and the length stays 1.
    loader->listenFor(MultiLoader::EVENT_ITEM_LOADED,
                      Function::of([&] { arrived.push_back(loader->getAt(0).asObject()); }));
    Heard heard;
    heard.watch(*loader);
    loader->load();
    ASSERT_TRUE(pumpUntil([&] { return heard.has("complete"); }));
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_NE(arrived[0], arrived[1]);
    EXPECT_EQ(loader->length(), 1);
    EXPECT_EQ(loader->get(server.url("/sheet.tex")).asObject(), arrived[1]);
}

TEST_F(MultiLoaderSeries, ABagCanTurnAutoLoadOn) {
    // The last argument turns automatic loading off and the bag turns it on; the bag wins.
    // Listening after create is still early enough, since nothing completes until frames are
    // pumped.
    auto loader =
        MultiLoader::create(paths({"/sheet.tex"}), nullptr, server.url(""), Bag::of({{"auto_load", true}}), false);
    Heard heard;
    heard.watch(*loader);
    EXPECT_TRUE(loader->auto_load);
    ASSERT_TRUE(pumpUntil([&] { return heard.has("complete"); }));
    EXPECT_EQ(loader->length(), 1);
}

TEST_F(MultiLoaderSeries, DestroyCancelsThePendingWaitAndTheRequestUnderWay) {
    server.answer("/slow.tex", Answer{200, "application/octet-stream", "", 1, 0, true});
    // Destroyed during the wait before the first request: no request is made.
    auto waiting = MultiLoader::create(paths({"/sheet.tex"}), nullptr, server.url(""));
    Heard heardWaiting;
    heardWaiting.watch(*waiting);
    waiting->load();
    // Fewer frames than the wait lasts, so destroy falls inside it.
    FrameLoop::instance().runFrames(2);
    waiting->destroy();
    // Destroyed while the server holds the request.
    auto loading = MultiLoader::create(paths({"/slow.tex", "/sheet.tex"}), nullptr, server.url(""),
                                       Bag::of({{"frame_between_load", false}}));
    Heard heardLoading;
    heardLoading.watch(*loading);
    loading->load();
    // Makes sure the request has reached the server; otherwise destroy might only cancel a request
    // that was not yet sent.
    ASSERT_TRUE(pumpUntil([&] { return !server.seen().empty(); }));
    loading->destroy();
    // Gives a leftover timer far more than the six frames of a wait in which to fire, so that the
    // checks below would notice it.
    FrameLoop::instance().runFrames(30);
    EXPECT_TRUE(pumpUntil([] { return net::runningTransfers() == 0; }));
    // "/sheet.tex" is absent, which covers both loaders: the first never sent its request and the
    // second did not move on to its next path.
    EXPECT_EQ(targets(server), std::vector<std::string>{"/slow.tex"});
    EXPECT_TRUE(heardWaiting.names.empty());
    EXPECT_TRUE(heardLoading.names.empty());
}

class MultiImages : public ::testing::Test {
protected:
    // Each image has a colour that follows from its number, p2 being 0xFF222222, so a pixel tells
    // which file landed in which slot.
    void SetUp() override {
        for (int i = 0; i <= 3; ++i)
            server.answer("/img/p" + std::to_string(i) + ".png",
                          Answer{200, "image/png", pngOf(*picture(0xFF000000u | static_cast<uint32_t>(i * 0x111111)))});
    }
    // Ends in the middle of a file name; the loader appends the number and the extension, as in
    // "/img/p" + "2" + ".png".
    std::string prefix() const { return server.url("/img/p"); }
    LoopbackServer server;
};

TEST_F(MultiImages, AsksForTheNumberedSeriesInTurn) {
    for (bool zeroBased : {false, true}) {
        auto loader =
            MultiImageLoader::create(prefix(), 3, "png", nullptr, nullptr, false, Bag::of({{"zero_based", zeroBased}}));
        Heard heard;
        heard.watch(*loader);
        // The path of the first image is known before load is called.
        EXPECT_EQ(loader->load_image_path(), prefix() + (zeroBased ? "0" : "1") + ".png");
        loader->load();
        ASSERT_TRUE(pumpUntil([&] { return heard.has("complete"); }));
        ASSERT_EQ(loader->length(), 3);
        for (int i = 0; i < 3; ++i) {
            auto* b = dynamic_cast<Bitmap*>(loader->images()->at(static_cast<size_t>(i)).asObject());
            ASSERT_NE(b, nullptr);
            // Turns the slot into the file number: slot 0 holds p1 when counting from one and p0
            // when counting from zero.
            const uint32_t n = static_cast<uint32_t>(i + (zeroBased ? 0 : 1));
            EXPECT_EQ(b->bitmapData()->getPixel32(0, 0), 0xFF000000u | n * 0x111111) << i;
        }
    }
    // The server's record spans both rounds, so the zero-based requests follow the one-based ones.
    EXPECT_EQ(targets(server), (std::vector<std::string>{"/img/p1.png", "/img/p2.png", "/img/p3.png", "/img/p0.png",
                                                         "/img/p1.png", "/img/p2.png"}));
}

TEST_F(MultiImages, AFailedImageBecomesATitledPlaceholder) {
    // Replaces the answer from SetUp for this one path; p1 and p3 still load.
    server.answer("/img/p2.png", Answer{404, "text/plain", "gone"});
    auto loader = MultiImageLoader::create(prefix(), 3, "png", nullptr, nullptr, true);
    Heard heard;
    heard.watch(*loader);
    ASSERT_TRUE(pumpUntil([&] { return heard.has("complete"); }));
    // Without a fail callback an error does not end the run, and the placeholder takes the failed
    // image's slot, so later images keep their positions.
    EXPECT_FALSE(heard.has("fail"));
    ASSERT_EQ(loader->length(), 3);
    auto* placeholder = dynamic_cast<Bitmap*>(loader->images()->at(1).asObject());
    ASSERT_NE(placeholder, nullptr);
    ASSERT_NE(placeholder->bitmapData(), nullptr);
    // The same picture as a placeholder made with that title (a title wider
    // than the placeholder widens the picture).
    auto expected = helpers::Bitmaps::dummy(300, 400, "2: " + prefix() + "2.png", false);
    // The title starts with the number in the file name and not with the slot, hence "2: " for
    // slot 1.
    EXPECT_EQ(placeholder->bitmapData()->height(), 400);
    EXPECT_GE(placeholder->bitmapData()->width(), 300);
    ASSERT_EQ(placeholder->bitmapData()->width(), expected->bitmapData()->width());
    bool same = true;
    // Every third pixel in each direction is enough to compare two pictures that should be equal.
    for (int y = 0; y < 400 && same; y += 3)
        for (int x = 0; x < 300 && same; x += 3)
            same = placeholder->bitmapData()->getPixel32(x, y) == expected->bitmapData()->getPixel32(x, y);
    EXPECT_TRUE(same);
    // A counter-check: if titles were not drawn, the comparison above would pass for any
    // placeholder.
    auto other = helpers::Bitmaps::dummy(300, 400, "9: elsewhere", false);
    bool differs = false;
    // Looks at every pixel up to the first difference, because thin strokes of text could fall
    // between sampled points.
    for (int y = 0; y < 400 && !differs; ++y)
        for (int x = 0; x < 300 && !differs; ++x)
            differs = placeholder->bitmapData()->getPixel32(x, y) != other->bitmapData()->getPixel32(x, y);
    EXPECT_TRUE(differs);
}

TEST_F(MultiImages, WithAFailCallbackTheFirstErrorEndsTheRun) {
    server.answer("/img/p2.png", Answer{404, "text/plain", "gone"});
    int fails = 0;
    bool completed = false;
    auto loader = MultiImageLoader::create(prefix(), 3, "png", Function::of([&] { completed = true; }),
                                           Function::of([&] { ++fails; }), true);
    // Passing a fail callback is what switches this off; no bag is given here.
    EXPECT_FALSE(loader->continue_on_error);
    ASSERT_TRUE(pumpUntil([&] { return fails > 0; }));
    // The counts are read after this step, so they describe the state the run came to rest in and
    // not just the moment of the callback.
    EXPECT_TRUE(testnet::settle(server));
    EXPECT_EQ(fails, 1);
    EXPECT_FALSE(completed);
    // Only p1 is stored: the failed p2 gets no placeholder and p3 is never requested.
    EXPECT_EQ(loader->length(), 1);
    EXPECT_EQ(targets(server), (std::vector<std::string>{"/img/p1.png", "/img/p2.png"}));
}

TEST_F(MultiImages, ABagTurnsContinuingBackOnAndPixelBuffersCanBeKept) {
    server.answer("/img/p1.png", Answer{404, "text/plain", "gone"});
    int fails = 0;
    // The bag overrides the effect of the fail callback, so the run continues and the callback is
    // not called at all.
    auto loader = MultiImageLoader::create(
        prefix(), 2, "png", nullptr, Function::of([&] { ++fails; }), true,
        Bag::of(
            {{"continue_on_error", true}, {"store_bitmapdata", true}, {"default_width", 500}, {"default_height", 60}}));
    Heard heard;
    heard.watch(*loader);
    ASSERT_TRUE(pumpUntil([&] { return heard.has("complete"); }));
    EXPECT_EQ(fails, 0);
    ASSERT_EQ(loader->length(), 2);
    // With store_bitmapdata the list holds the pixel buffers themselves, not bitmaps around them.
    // This one is the placeholder for the failed p1, in the size given by the bag.
    auto* first = dynamic_cast<PixelBuffer*>(loader->images()->at(0).asObject());
    auto* second = dynamic_cast<PixelBuffer*>(loader->images()->at(1).asObject());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->width(), 500);
    EXPECT_EQ(first->height(), 60);
    EXPECT_EQ(second->getPixel32(0, 0), 0xFF222222u);
}

TEST_F(MultiImages, DestroyLeavesTheImagesAloneAndClosesTheRequest) {
    server.answer("/img/p2.png", Answer{200, "image/png", "", 1, 0, true});
    auto loader = MultiImageLoader::create(prefix(), 3, "png", nullptr, nullptr, true);
    Heard heard;
    heard.watch(*loader);
    // Images are requested one at a time, so a second request means that the first image is
    // already stored.
    ASSERT_TRUE(pumpUntil([&] { return server.seen().size() >= 2; }));
    // destroy drops the image list, so the test needs a reference of its own.
    Ref<Object> first(loader->images()->at(0).asObject());
    loader->destroy();
    FrameLoop::instance().runFrames(30);
    EXPECT_TRUE(pumpUntil([] { return net::runningTransfers() == 0; }));
    EXPECT_EQ(loader->images(), nullptr);
    auto* bitmap = dynamic_cast<Bitmap*>(first.get());
    ASSERT_NE(bitmap, nullptr);
    // Unlike MultiLoader, whose destroy clears the bitmaps it still holds, this loader leaves
    // their pixel data in place.
    EXPECT_NE(bitmap->bitmapData(), nullptr);
    // One image had arrived by then, yet no event was heard for it.
    EXPECT_TRUE(heard.names.empty());
    EXPECT_EQ(server.seen().size(), 2u);
}

}  // namespace

namespace {

// Runs frames until the condition holds, at most `frames`.
bool framesUntil(const std::function<bool()>& done, int frames = 200) {
    for (int i = 0; i < frames && !done(); ++i) FrameLoop::instance().runFrame();
    return done();
}

TEST(RefusedAddresses, NeitherSeriesStallsOnAPictureAddressTheLoaderRefuses) {
    // Refused picture addresses: another scheme, and a local file outside the data folder.
    bool completed = false;
    // Starts capturing before the loader is made, since that loader begins by itself.
    LogCapture log;
    auto series = MultiLoader::create(paths({"ftp://example.com/a.png", "file:///etc/b.png"}),
                                      Function::of([&] { completed = true; }), "", nullptr, true);
    ASSERT_TRUE(framesUntil([&] { return completed; }));
    // Both refusals count as ordinary failed items, so the series still reaches its completion
    // callback.
    EXPECT_EQ(series->error_indexes, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(log.contains("MultiLoader - error loading: file:///etc/b.png"));
    series->destroy();

    auto images = MultiImageLoader::create("file:///etc/p", 2, "png", nullptr, nullptr, true);
    Heard heard;
    heard.watch(*images);
    ASSERT_TRUE(framesUntil([&] { return heard.has("complete"); }));
    // Neither image could be loaded, so both slots are filled by placeholders.
    ASSERT_EQ(images->length(), 2);
    auto* placeholder = dynamic_cast<Bitmap*>(images->images()->at(0).asObject());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->bitmapData()->height(), 400);
    images->destroy();
}

}  // namespace
