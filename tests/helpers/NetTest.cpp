#include "helpers/Net.h"

#include "Tools/EventManager.h"
#include "Tools/SWFLoader.h"
#include "helpers/Listen.h"
#include "platform/core/ByteArray.h"
#include "platform/core/Log.h"
#include "platform/display/PixelBuffer.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/LoopbackServer.h"
#include "platform/net/NetNotices.h"
#include "platform/net/Pump.h"
#include "support/StandInBrowser.h"

#include <gtest/gtest.h>

#include <utility>

using helpers::Net;
using namespace platform;
using testnet::Answer;
using testnet::LoopbackServer;
using testnet::pumpUntil;

namespace {

// Which callbacks ran, in order.
struct Heard {
    // Each entry is the tag, a space and the notice type, such as "ok complete" or "error
    // ioError", so one comparison shows which callback ran and why.
    std::vector<std::string> calls;
    Ref<Function> on(const std::string& tag) {
        // The callback captures this, so the Heard object has to outlive every load that was given
        // one of its callbacks.
        return Function::of([this, tag](Notice* n) { calls.push_back(tag + " " + (n ? n->type : "?")); });
    }
    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

class NetRequests : public ::testing::Test {
protected:
    void SetUp() override {
        // Paths left out here, such as "/missing" and "/none.png", are what the tests use to
        // provoke an ioError.
        for (const char* p : {"/r", "/r?keep=1", "/bin", "/x.xml"}) server.answer(p, Answer{200, "text/plain", "ok"});
    }
    testnet::Seen lastSeen() {
        auto seen = server.seen();
        // Before the first request there is no last entry to read, so a default record comes back
        // and a comparison fails instead of reading past the list.
        return seen.empty() ? testnet::Seen{} : seen.back();
    }
    // Counts arrivals at the server, for calls such as send() and canLink() that take no callbacks
    // to wait on.
    bool waitFor(size_t requests) {
        return pumpUntil([&] { return server.seen().size() >= requests; });
    }
    // Until n requests made with ok() and error() callbacks have ended.
    bool ended(size_t n) {
        // The total runs from the start of the test: a third request is awaited with ended(3), not
        // ended(1). Success and error count alike.
        return pumpUntil([&] { return heard.calls.size() >= n; });
    }
    Ref<Function> ok() { return heard.on("ok"); }
    Ref<Function> error() { return heard.on("error"); }
    LoopbackServer server;
    Heard heard;
};

TEST_F(NetRequests, BagsAreSentFormEncodedInTheBodyOrTheQuery) {
    // The third value holds the separators themselves: "&d=e f" must travel as %26d%3De%20f, one
    // value under the key c.
    auto bag = Bag::of({{"a", 1}, {"b", "x"}, {"c", "&d=e f"}});
    Net::post(server.url("/r"), Value(bag), heard.on("ok"), heard.on("error"));
    ASSERT_TRUE(pumpUntil([&] { return !heard.calls.empty(); }));
    EXPECT_EQ(heard.calls, std::vector<std::string>{"ok complete"});
    EXPECT_EQ(lastSeen().method, "POST");
    // Caller text never adds pairs of its own.
    EXPECT_EQ(lastSeen().body, "a=1&b=x&c=%26d%3De%20f");

    Net::get(server.url("/r"), Value(bag), ok(), error());
    ASSERT_TRUE(ended(2));
    EXPECT_EQ(lastSeen().method, "GET");
    EXPECT_EQ(lastSeen().target, "/r?a=1&b=x&c=%26d%3De%20f");
    EXPECT_EQ(lastSeen().body, "");

    Net::options(server.url("/r"), Value::null(), ok(), error());
    ASSERT_TRUE(ended(3));
    EXPECT_EQ(lastSeen().method, "OPTIONS");
}

TEST_F(NetRequests, OtherDataGoesUnchangedAndGivenRequestsKeepOrLoseTheirData) {
    Net::post(server.url("/r"), Value("raw text"), ok(), error());
    ASSERT_TRUE(ended(1));
    EXPECT_EQ(lastSeen().body, "raw text");

    // A list's positions are its keys; a bag without keys goes as it is.
    Net::post(server.url("/r"), Value(Array::of({"x", "y z"})), ok(), error());
    ASSERT_TRUE(ended(2));
    EXPECT_EQ(lastSeen().body, "0=x&1=y%20z");

    // With a request object given, the address argument is left empty and the one inside the
    // request is used.
    auto request = make<URLRequest>(server.url("/r"));
    request->method = "POST";
    request->data = Value("kept");
    // post keeps data the request already has, so "ignored" is not sent. postOld below does the
    // reverse and overwrites "lost" with "replaced".
    Net::post("", Value("ignored"), ok(), error(), nullptr, nullptr, request);
    ASSERT_TRUE(ended(3));
    EXPECT_EQ(lastSeen().body, "kept");

    request->data = Value("lost");
    Net::postOld("", Value("replaced"), ok(), error(), nullptr, {}, request);
    ASSERT_TRUE(ended(4));
    EXPECT_EQ(lastSeen().body, "replaced");

    // A given "POST" request becomes a "GET" one.
    auto posted = make<URLRequest>(server.url("/r?keep=1"));
    posted->method = "POST";
    Net::get("", Value::null(), ok(), error(), nullptr, nullptr, posted);
    ASSERT_TRUE(ended(5));
    // The method is changed on the caller's own object, not on a copy, so a request that is used
    // again stays a GET.
    EXPECT_EQ(posted->method, "GET");
    EXPECT_EQ(lastSeen().method, "GET");
    // With null data the query already in the address goes out as it was written.
    EXPECT_EQ(lastSeen().target, "/r?keep=1");
}

TEST_F(NetRequests, HeadersFromABagAreSortedByName) {
    auto headers = Bag::of({{"X-B", "2"}, {"X-A", 1}});
    Net::Headers list = Net::headersFromObject(headers.get());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "X-A");
    EXPECT_EQ(list[0].value, "1");
    EXPECT_EQ(list[1].name, "X-B");
    // Passing false keeps the bag's own order, in which X-B was put first.
    EXPECT_EQ(Net::headersFromObject(headers.get(), false)[0].name, "X-B");

    auto request = make<URLRequest>(server.url("/r"));
    Net::post("", Value::null(), ok(), error(), nullptr, headers, request);
    ASSERT_EQ(request->requestHeaders.size(), 2u);
    EXPECT_EQ(request->requestHeaders[0].name, "X-A");
    ASSERT_TRUE(ended(1));
    // The server record is looked up by lower-case name, although the header was given as X-B.
    EXPECT_EQ(lastSeen().headers["x-b"], "2");
}

TEST_F(NetRequests, CallbacksGoThroughTheRegistry) {
    Net::Loader loader = Net::get(server.url("/missing"), Value::null(), heard.on("ok"), heard.on("error"));
    // Both loads fail with the same error, but the first has lost its listeners by then. Exactly
    // one entry therefore shows that the callbacks hang on the listener registry.
    helpers::Listen::killAllListeners(Value(loader));
    Net::Loader failing = Net::get(server.url("/missing"), Value::null(), heard.on("ok"), heard.on("error"));
    ASSERT_TRUE(pumpUntil([&] { return !heard.calls.empty(); }));
    // Settling comes before the comparison so that a late callback from the first load would still
    // be counted.
    ASSERT_TRUE(testnet::settle(server));
    EXPECT_EQ(heard.calls, std::vector<std::string>{"error ioError"});
}

TEST_F(NetRequests, BinaryLoadsAskForAFreshAddressEachTime) {
    std::vector<Ref<ByteArray>> got;
    auto complete = Function::of([&](Notice* n) {
        // The loaded bytes are reached through the notice's target; a notice from another kind of
        // object adds nothing to the list.
        if (auto* l = n ? dynamic_cast<URLLoader*>(n->target()) : nullptr) got.push_back(l->data.ref<ByteArray>());
    });
    Net::loadBinary(server.url("/bin"), complete);
    Net::loadBinary(server.url("/bin"), complete);
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 2; }));
    ASSERT_TRUE(got[0]);
    // The two bytes are the "ok" body set up by the fixture.
    EXPECT_EQ(got[0]->length(), 2u);
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 2u);
    // rfind with position 0 tests for a prefix. The part after it differs from load to load, so
    // the two whole targets are only compared with each other.
    EXPECT_EQ(seen[0].target.rfind("/bin?nocache=", 0), 0u) << seen[0].target;
    EXPECT_NE(seen[0].target, seen[1].target);

    Heard refused;
    // An address with a refused scheme ends in the last callback as securityError, not in the
    // error callback. Both are given here so that the record tells them apart.
    Net::loadZip("ftp://127.0.0.1/x", nullptr, refused.on("error"), nullptr, refused.on("fail"));
    ASSERT_TRUE(pumpUntil([&] { return !refused.calls.empty(); }));
    EXPECT_EQ(refused.calls, std::vector<std::string>{"fail securityError"});
}

TEST_F(NetRequests, TextAndSoundLoads) {
    std::string text;
    Net::loadXML(server.url("/x.xml"),
                 Function::of([&](Notice* n) { text = toText(static_cast<URLLoader*>(n->target())->data); }));
    // Waiting for a non-empty text works because the body is not empty; an empty body would look
    // the same as no answer.
    ASSERT_TRUE(pumpUntil([&] { return !text.empty(); }));
    EXPECT_EQ(text, "ok");

    // Without a decoder the sound fails; what matters here is the request and the callbacks.
    Ref<Sound> sound = Net::loadSound(server.url("/r"), heard.on("ok"), heard.on("error"));
    ASSERT_TRUE(pumpUntil([&] { return !heard.calls.empty(); }));
    EXPECT_EQ(heard.calls, std::vector<std::string>{"error ioError"});
}

TEST_F(NetRequests, ImagesLoadThroughTheDisplayLoader) {
    const auto pixelsRef = platform::make<PixelBuffer>(2, 2, true, 0xFF00FF00);
    PixelBuffer& pixels = *pixelsRef;
    std::vector<uint8_t> png;
    ASSERT_TRUE(pixels.encodePNG(png));
    // The string is built from the byte range, not from a C string, so zero bytes inside the PNG
    // do not cut it short.
    server.answer("/p.png", Answer{200, "image/png", std::string(png.begin(), png.end())});
    Ref<platform::Loader> loader = Net::loadFromURL(server.url("/p.png"), heard.on("ok"), heard.on("error"));
    ASSERT_TRUE(pumpUntil([&] { return !heard.calls.empty(); }));
    EXPECT_TRUE(heard.has("ok complete"));
    ASSERT_TRUE(loader->content());
    Net::loadFromURL(server.url("/none.png"), heard.on("ok"), heard.on("error"));
    // The first load already left one entry, so the second is done when there are two.
    ASSERT_TRUE(pumpUntil([&] { return heard.calls.size() >= 2; }));
    EXPECT_EQ(heard.calls.back(), "error ioError");
}

TEST_F(NetRequests, FireAndForgetAndCanLink) {
    Net::send(server.url("/r?keep=1"));
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(lastSeen().method, "GET");

    // The address is a static shared by the whole program, so it is saved here and put back at the
    // end.
    std::string saved = Net::wickerlane_url;
    Net::wickerlane_url = server.url("/r");
    // canLink sends a request and returns without waiting for the answer; the arrival at the
    // server is awaited separately.
    EXPECT_TRUE(Net::canLink());
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(lastSeen().target, "/r");
    Net::wickerlane_url = server.url("/missing");
    EXPECT_TRUE(Net::canLink());  // answers nothing about reaching the site

    LogCapture cap;
    // An address that may not be requested at all is the case that gives false, together with a
    // log line.
    Net::wickerlane_url = "ftp://127.0.0.1/";
    EXPECT_FALSE(Net::canLink());
    EXPECT_TRUE(cap.contains("I was not allowed to access wickerlane"));
    Net::wickerlane_url = saved;
}

// A clip file can carry code: it is refused, reported to the error callback
// and never fetched.
TEST_F(NetRequests, ClipsFromOutsideAreRefused) {
    LogCapture cap;
    bool completed = false;
    Net::loadSWF(server.url("/clip.swf"), Function::of([&] { completed = true; }), heard.on("error"));
    EXPECT_TRUE(
        cap.contains("SWFLoader - refused: clips are not loaded from outside the app: " + server.url("/clip.swf")));
    // The refusal is logged during the call, but the error callback comes on a later turn of the
    // loop, as with a load that really fails.
    EXPECT_TRUE(heard.calls.empty());
    ASSERT_TRUE(pumpUntil([&] { return !heard.calls.empty(); }));
    EXPECT_EQ(heard.calls, std::vector<std::string>{"error ioError"});
    ASSERT_TRUE(testnet::settle(server));
    EXPECT_FALSE(completed);
    EXPECT_TRUE(server.seen().empty());
}

// Clip loads go through the hook its package sets at start-up; without it a
// load only says so, and no callback runs.
TEST(NetClips, WithoutAClipLoaderALoadIsOnlyReported) {
    LogCapture cap;
    // The hook is static, so it is taken out for this one load and put back before the results are
    // checked.
    auto previous = std::exchange(Net::clip_loader, nullptr);
    int called = 0;
    auto mark = Function::of([&] { ++called; });
    // The same counter is passed in all three callback places, so a call through any of them would
    // show.
    Net::loadSWF("clip.swf", mark, mark, mark);
    // A few frames are run because a callback could be deferred; checking at once would miss it.
    FrameLoop::instance().runFrames(3);
    Net::clip_loader = previous;
    EXPECT_TRUE(cap.contains("Net - no clip loader for clip.swf"));
    EXPECT_FALSE(cap.contains("SWFLoader"));
    EXPECT_EQ(called, 0);
}

class NetLinks : public testsupport::StandInBrowser {};

TEST_F(NetLinks, StoreAndWebAddressesReachTheOpenerWhole) {
    const std::string store = "market://details?id=air.com.example.app";
    const std::string web =
        "https://www.example.com/services/"
        "app-development?utm_source=halvorine_tag&utm_medium=banner&utm_campaign=tvl_ad";
    // The addresses must arrive unaltered, with the ?, & and = of their queries neither escaped
    // nor cut off.
    Net::link(store);
    ASSERT_EQ(opened(1), std::vector<std::string>{store});
    Net::link(web, "_blank");
    ASSERT_EQ(opened(2), (std::vector<std::string>{store, web}));

    LogCapture cap;
    Net::link("file:///etc/passwd");
    EXPECT_TRUE(cap.contains("navigateToURL - refused address: file:///etc/passwd"));
    Net::link("http://example.com/last");
    // The refused file address takes no place in the list: the third address opened is this one.
    EXPECT_EQ(opened(3).back(), "http://example.com/last");
}

}  // namespace
