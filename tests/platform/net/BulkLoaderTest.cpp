/*
 * Checks the bulk loader from its registry of names to the end of a whole batch. A test creates a
 * loader under a name, hangs a Watch on it, adds addresses and starts it; a loopback server
 * answers, and pumpUntil runs until the loader has sent its complete notice. Results are then read
 * from contents by address, or from the state of an item. Listeners are attached before start, so
 * no notice can pass unheard.
 */
#include "platform/net/BulkLoader.h"

#include "platform/core/ByteArray.h"
#include "platform/display/Bitmap.h"
#include "platform/net/LoopbackServer.h"
#include "platform/net/NetNotices.h"
#include "platform/net/Pump.h"

#include <gtest/gtest.h>

using namespace platform;
using testnet::pumpUntil;

namespace {

// Counts complete notices and keeps each progress pair in order of arrival. The listeners hold a
// pointer to this object, so it must neither move nor go away while the loader can still send
// notices.
struct Watch {
    int completes = 0;
    std::vector<std::pair<double, double>> progress;
    void on(BulkLoader& l) {
        l.addEventListener("complete", Function::of([this] { ++completes; }));
        l.addEventListener("progress", Function::of([this](Notice* n) {
                               auto* p = dynamic_cast<BulkProgressNotice*>(n);
                               if (p) progress.emplace_back(p->bytesFraction, p->itemsFraction);
                           }));
    }
};

// The fill is opaque, alpha 0xFF, so the colour comes back from the PNG unchanged as 0x336699 once
// alpha is left out.
std::string pngBytes(int w, int h) {
    const auto pixelsRef = platform::make<PixelBuffer>(w, h, true, 0xFF336699);
    PixelBuffer& pixels = *pixelsRef;
    std::vector<uint8_t> out;
    EXPECT_TRUE(pixels.encodePNG(out));
    return std::string(out.begin(), out.end());
}

TEST(BulkLoader, NamedLoadersAreFoundRemovedAndReplaced) {
    Ref<BulkLoader> a = BulkLoader::create("a");
    Ref<BulkLoader> b = BulkLoader::create("b");
    EXPECT_EQ(BulkLoader::getLoader("a"), a.get());
    EXPECT_EQ(BulkLoader::getLoader("b"), b.get());
    EXPECT_EQ(BulkLoader::getLoader("c"), nullptr);
    // Creating a loader under a name in use removes the earlier one and takes its place. The Ref
    // held in a keeps the old object alive, so it can still be asked whether it was removed.
    Ref<BulkLoader> again = BulkLoader::create("a");
    EXPECT_TRUE(a->removed());
    EXPECT_EQ(BulkLoader::getLoader("a"), again.get());
    BulkLoader::removeAll();
    EXPECT_EQ(BulkLoader::loaderCount(), 0u);
    EXPECT_TRUE(b->removed());
}

TEST(BulkLoader, ItemsByAddressWithTheirOptions) {
    Ref<BulkLoader> l = BulkLoader::create("items");
    auto options = Bag::of({{"path", "x"}, {"priority", 3}});
    Ref<BulkItem> item = l->add("http://127.0.0.1:1/x.txt", options);
    // Adding an address a second time gives back the item already there, and its first options
    // stay. The loader is never started, so nothing connects to this address.
    EXPECT_EQ(l->add("http://127.0.0.1:1/x.txt").get(), item.get());
    EXPECT_EQ(l->get("http://127.0.0.1:1/x.txt").get(), item.get());
    EXPECT_EQ(item->options.get(), options.get());
    EXPECT_FALSE(l->get("nope"));
    EXPECT_EQ(l->items().size(), 1u);
}

TEST(BulkLoader, LoadsTextBytesAndImagesThenCompletesOnce) {
    testnet::LoopbackServer server;
    server.answer("/t.xml", {200, "text/xml", "<a/>"});
    server.answer("/d.dat", {200, "application/octet-stream", "1234"});
    server.answer("/p.png", {200, "image/png", pngBytes(3, 2)});
    server.answer("/forced", {200, "text/plain", "as text"});
    Ref<BulkLoader> l = BulkLoader::create("mixed");
    Watch w;
    w.on(*l);
    l->add(server.url("/t.xml"));
    l->add(server.url("/d.dat"));
    l->add(server.url("/p.png"));
    // The path has no file extension, so the type is named through the options.
    l->add(server.url("/forced"), Bag::of({{"type", "text"}}));
    l->start();
    EXPECT_EQ(w.completes, 0);
    ASSERT_TRUE(pumpUntil([&] { return w.completes > 0; }));
    // A few more frames after the first complete would bring a repeated one to light.
    FrameLoop::instance().runFrames(3);
    EXPECT_EQ(w.completes, 1);

    Ref<Bag> contents = l->contents();
    EXPECT_EQ(contents->get(server.url("/t.xml")).asString(), "<a/>");
    EXPECT_EQ(contents->get(server.url("/forced")).asString(), "as text");
    // The cast gives null when the content has another type, so it is checked before use.
    auto* bytes = contents->get(server.url("/d.dat")).as<ByteArray>();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->length(), 4u);
    auto* bitmap = contents->get(server.url("/p.png")).as<Bitmap>();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->bitmapData()->width(), 3);
    EXPECT_EQ(bitmap->bitmapData()->getPixel(1, 1), 0x336699u);

    // Must stop the test when it fails, since back() on an empty vector is undefined.
    ASSERT_FALSE(w.progress.empty());
    EXPECT_DOUBLE_EQ(w.progress.back().first, 1.0);
    EXPECT_DOUBLE_EQ(w.progress.back().second, 1.0);
    // Only the fraction of items is required never to fall; the fraction of bytes is checked at
    // its end value alone.
    for (size_t i = 1; i < w.progress.size(); ++i) EXPECT_GE(w.progress[i].second, w.progress[i - 1].second);
}

TEST(BulkLoader, AFailedItemSendsItsErrorAndTheLoaderStillCompletes) {
    testnet::LoopbackServer server;
    server.answer("/bad.png", {200, "image/png", "not a png"});
    Ref<BulkLoader> l = BulkLoader::create("fail");
    Watch w;
    w.on(*l);
    std::vector<std::string> errors;
    // Listens on the item that add returns, before start. Even the ftp address, which is refused,
    // has its error heard this way, so add itself must not send it.
    auto listen = [&](const Ref<BulkItem>& item) {
        item->addEventListener("error", Function::of([&](Notice* n) {
                                   auto* e = dynamic_cast<ErrorNotice*>(n);
                                   errors.push_back(e ? e->text : "?");
                               }));
    };
    // Three different ways to fail: a path the server has no answer for, a good answer whose body
    // is no image, and a scheme that is refused.
    listen(l->add(server.url("/missing")));
    listen(l->add(server.url("/bad.png")));
    listen(l->add("ftp://127.0.0.1/refused"));
    l->start();
    ASSERT_TRUE(pumpUntil([&] { return w.completes > 0; }));
    // Exactly three means one error for each item. None of them leaves an entry in contents, yet
    // complete still comes.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(l->contents()->size(), 0u);
    EXPECT_EQ(l->get(server.url("/bad.png"))->state, BulkItem::State::Failed);
}

TEST(BulkLoader, PausedAndRemovedLoadersDoNotComplete) {
    testnet::LoopbackServer server;
    server.answer("/a.txt", {200, "text/plain", "a"});
    Ref<BulkLoader> paused = BulkLoader::create("p");
    Ref<BulkLoader> removed = BulkLoader::create("r");
    Watch wp, wr;
    wp.on(*paused);
    wr.on(*removed);
    paused->add(server.url("/a.txt"));
    removed->add(server.url("/a.txt"));
    paused->start();
    removed->start();
    // Both loaders are already started here, so pausing and removing have to hold back work under
    // way, not just prevent a start.
    BulkLoader::pauseAll();
    removed->remove();
    ASSERT_TRUE(testnet::settle(server));
    EXPECT_EQ(wp.completes, 0);
    EXPECT_EQ(wr.completes, 0);
    // The interrupted item goes back to Waiting instead of Failed, which lets a later start load
    // it.
    EXPECT_EQ(paused->get(server.url("/a.txt"))->state, BulkItem::State::Waiting);
    // A paused loader picks up where it stopped.
    paused->start();
    ASSERT_TRUE(pumpUntil([&] { return wp.completes > 0; }));
    EXPECT_EQ(paused->contents()->get(server.url("/a.txt")).asString(), "a");
    // Checked again after the paused loader has finished, as the frames run meanwhile could also
    // have brought a late complete from the removed one.
    EXPECT_EQ(wr.completes, 0);
}

TEST(BulkLoader, AnEmptyLoaderCompletesInTheNextFrameNotInsideStart) {
    Ref<BulkLoader> l = BulkLoader::create("empty");
    Watch w;
    w.on(*l);
    // No item will ever end here, so complete cannot follow from a transfer. It has to come by
    // itself, after start has returned and within a single frame.
    l->start();
    EXPECT_EQ(w.completes, 0);
    FrameLoop::instance().runFrame();
    EXPECT_EQ(w.completes, 1);
}

}  // namespace
