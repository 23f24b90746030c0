/*
 * Drives URLLoader, sendToURL and URLVariables, mostly against a LoopbackServer, and checks both
 * ends: the notices and data on the loader, and the request the server recorded. Loads advance
 * only as the test runs frames, so the usual course is to start a load, attach a Recorder, pump
 * until an ending notice arrives and then compare. A loader made with a request starts at once,
 * yet a Recorder attached right after it misses nothing, because delivery waits for a frame. The
 * count of running transfers is shared by all tests, so one that leaves a load open has to close
 * it.
 */
#include "platform/net/URLLoader.h"

#include "LoopbackServer.h"
#include "Pump.h"
#include "platform/core/ByteArray.h"
#include "platform/core/Core.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/NetNotices.h"
#include "platform/net/Transfers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace platform;
using testnet::Answer;
using testnet::LoopbackServer;
using testnet::pumpUntil;

namespace {

// Every notice a loader sent, in order, as "type" or "type detail".
struct Recorder {
    std::vector<std::string> notices;
    // Kept apart from notices because the number of progress notices depends on timing, which
    // would spoil exact comparisons.
    std::vector<double> progress;
    void watch(URLLoader& l) {
        for (const char* type : {"complete", "ioError", "securityError", "httpStatus", "progress"}) {
            // The listener keeps a pointer to this recorder, which must therefore stay in place
            // for as long as frames can deliver to it.
            l.addEventListener(type, Function::of([this](Notice* n) {
                                   if (auto* p = dynamic_cast<ProgressNotice*>(n)) {
                                       progress.push_back(p->bytesLoaded);
                                       return;
                                   }
                                   std::string line = n->type;
                                   if (auto* s = dynamic_cast<HTTPStatusNotice*>(n))
                                       line += " " + std::to_string(s->status);
                                   // Adds the number and then the text. An HTTP failure has the
                                   // status as its number, as in "ioError 404 HTTP status 404:
                                   // ...", while a failure without an answer has 0.
                                   if (auto* e = dynamic_cast<ErrorNotice*>(n))
                                       line += " " + std::to_string(e->errorID) + " " + e->text;
                                   notices.push_back(line);
                               }));
        }
    }
    // An httpStatus notice does not end a load, since "complete" or an error still follows it.
    // Errors are matched by their beginning because their lines carry details.
    bool ended() const {
        for (auto& n : notices)
            if (n == "complete" || n.starts_with("ioError") || n.starts_with("securityError")) return true;
        return false;
    }
};

// The second value holds characters that must be escaped: spaces, the two separators & and =, and
// a letter that takes two bytes in UTF-8.
Ref<URLVariables> sampleVariables() {
    auto v = make<URLVariables>();
    v->set("a", "1");
    v->set("b", "two words & more=é");
    return v;
}

TEST(URLLoader, GetWithVariablesInTheQuery) {
    LoopbackServer server;
    server.answer("/text", Answer{200, "text/plain", "hello world"});
    auto req = make<URLRequest>(server.url("/text"));
    // With GET the variables become the query of the address and the body stays empty.
    req->data = Value(sampleVariables());
    auto loader = make<URLLoader>();
    Recorder rec;
    rec.watch(*loader);
    EXPECT_TRUE(loader->load(req));
    EXPECT_TRUE(rec.notices.empty());  // nothing arrives inside load()
    ASSERT_TRUE(pumpUntil([&] { return rec.ended(); }));
    EXPECT_EQ(rec.notices, (std::vector<std::string>{"httpStatus 200", "complete"}));
    EXPECT_EQ(loader->data.asString(), "hello world");
    EXPECT_EQ(loader->bytesLoaded, 11);
    EXPECT_EQ(loader->bytesTotal, 11);
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    // A space becomes %20, & becomes %26, = becomes %3D and é becomes its two bytes %C3%A9. Only
    // the separators between the pairs stay plain.
    EXPECT_EQ(seen[0].target, "/text?a=1&b=two%20words%20%26%20more%3D%C3%A9");
    EXPECT_EQ(seen[0].body, "");
}

TEST(URLLoader, PostSendsAFormEncodedBodyAndHeaders) {
    LoopbackServer server;
    server.answer("/form", Answer{200, "text/plain", "ok"});
    // With POST the address keeps its own query and the variables go into the body instead.
    auto req = make<URLRequest>(server.url("/form?keep=1"));
    req->method = "POST";
    req->data = Value(sampleVariables());
    // The last value contains a line break, which would start a header of its own on the wire.
    // That header is dropped whole, while the request and its other headers still go out.
    req->requestHeaders = {{"X-Alpha", "1"}, {"X-Beta", "two"}, {"X-Evil", "a\r\nInjected: yes"}};
    // Opened before the loader, which starts its request on construction, so that the log line
    // about the refused header is caught.
    LogCapture cap;
    auto loader = make<URLLoader>(req);
    Recorder rec;
    rec.watch(*loader);
    ASSERT_TRUE(pumpUntil([&] { return rec.ended(); }));
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/form?keep=1");
    EXPECT_EQ(seen[0].body, "a=1&b=two%20words%20%26%20more%3D%C3%A9");
    EXPECT_EQ(seen[0].headers["content-type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].headers["x-alpha"], "1");
    EXPECT_EQ(seen[0].headers["x-beta"], "two");
    // Uses count because reading with [] would give an empty string both for a missing header and
    // for an empty one.
    EXPECT_EQ(seen[0].headers.count("x-evil"), 0u);
    EXPECT_EQ(seen[0].headers.count("injected"), 0u);
    EXPECT_TRUE(cap.contains("URLRequest - header refused: X-Evil"));
}

TEST(URLLoader, RawBodiesGoUnchanged) {
    LoopbackServer server;
    server.answer("/raw", Answer{200, "text/plain", "ok"});
    auto text = make<URLRequest>(server.url("/raw"));
    text->method = "POST";
    text->contentType = "application/json";
    text->data = Value("{\"a\": 1}");
    auto bytes = make<ByteArray>();
    // Zero, 255 and the two line-break bytes are the ones that string handling or newline
    // conversion would be likely to change.
    const uint8_t raw[] = {0, 1, 2, 255, 10, 13};
    bytes->writeRaw(raw, sizeof raw);
    auto binary = make<URLRequest>(server.url("/raw"));
    binary->method = "POST";
    binary->contentType = "application/octet-stream";
    binary->data = Value(bytes);
    auto a = make<URLLoader>(text);
    auto b = make<URLLoader>(binary);
    // Without a recorder, loading() turning false is the sign that a load is over, whether it went
    // well or not.
    ASSERT_TRUE(pumpUntil([&] { return !a->loading() && !b->loading(); }));
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 2u);
    std::map<std::string, std::string> bodies;
    // The two requests may reach the server in either order, so the bodies are looked up by
    // content type and not by position.
    for (auto& s : seen) bodies[s.headers["content-type"]] = s.body;
    EXPECT_EQ(bodies["application/json"], "{\"a\": 1}");
    EXPECT_EQ(bodies["application/octet-stream"], std::string(reinterpret_cast<const char*>(raw), sizeof raw));
}

TEST(URLLoader, OptionsRequest) {
    LoopbackServer server;
    server.answer("/opt", Answer{204, "text/plain", ""});
    auto req = make<URLRequest>(server.url("/opt"));
    req->method = "OPTIONS";
    auto loader = make<URLLoader>(req);
    Recorder rec;
    rec.watch(*loader);
    ASSERT_TRUE(pumpUntil([&] { return rec.ended(); }));
    // A 204 without a body is still a success: the load ends in "complete" and not in an error.
    EXPECT_EQ(rec.notices, (std::vector<std::string>{"httpStatus 204", "complete"}));
    EXPECT_EQ(server.seen().at(0).method, "OPTIONS");
}

TEST(URLLoader, BinaryAndVariablesAnswers) {
    LoopbackServer server;
    std::string all;
    // Each byte value once, which is not valid UTF-8, so decoding it as text on the way would
    // show.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    server.answer("/bin", Answer{200, "application/octet-stream", all});
    // Covers a plus sign read as a space, an escaped two-byte letter, and a name that has no
    // equals sign.
    server.answer("/vars", Answer{200, "text/plain", "a=1&b=two+words&c=%C3%A9&d"});
    auto bin = make<URLLoader>();
    bin->dataFormat = "binary";
    bin->load(make<URLRequest>(server.url("/bin")));
    auto vars = make<URLLoader>();
    vars->dataFormat = "variables";
    vars->load(make<URLRequest>(server.url("/vars")));
    ASSERT_TRUE(pumpUntil([&] { return !bin->loading() && !vars->loading(); }));
    auto* bytes = bin->data.as<ByteArray>();
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->length(), 256u);
    // The array is handed over rewound, so a reader starts at the first byte.
    EXPECT_EQ(bytes->position(), 0u);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(bytes->data()[i], i);
    auto* v = vars->data.as<URLVariables>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->get("a"), "1");
    EXPECT_EQ(v->get("b"), "two words");
    EXPECT_EQ(v->get("c"), "é");
    // Asks whether the name exists, because "d" came without a value and the point is that it is
    // not lost.
    EXPECT_TRUE(v->hasDynamic("d"));
    // The decoded values can also be reached as members of the object, not just through get().
    EXPECT_EQ(toText(getMember(*v, "b")), "two words");
}

TEST(URLLoader, FailuresArriveAsIoErrors) {
    LoopbackServer server;
    // No answer is registered for this path, so the server replies with its own 404. The status
    // notice comes first and the ioError follows.
    auto missing = make<URLLoader>(make<URLRequest>(server.url("/missing")));
    Recorder a;
    a.watch(*missing);
    auto closed =
        make<URLLoader>(make<URLRequest>("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/x"));
    Recorder b;
    b.watch(*closed);
    ASSERT_TRUE(pumpUntil([&] { return a.ended() && b.ended(); }));
    EXPECT_EQ(a.notices,
              (std::vector<std::string>{"httpStatus 404", "ioError 404 HTTP status 404: " + server.url("/missing")}));
    ASSERT_EQ(b.notices.size(), 1u);
    // The text for a refused connection is left open and only its beginning is compared. There is
    // no httpStatus before it, since no answer came.
    EXPECT_TRUE(b.notices[0].starts_with("ioError 0 ")) << b.notices[0];
    EXPECT_TRUE(closed->data.isUndefined());
}

TEST(URLLoader, IdleTimeOut) {
    LoopbackServer server;
    Answer silent;
    // The server handles one connection at a time and stays with the first it reads, so the other
    // waits unaccepted. The client hears nothing in both cases.
    silent.hang = true;
    server.answer("/hang", silent);
    // A request that waits the default half a minute, beside one that waits 150 ms.
    auto patient = make<URLLoader>(make<URLRequest>(server.url("/hang?patient")));
    Recorder patientRec;
    patientRec.watch(*patient);
    auto req = make<URLRequest>(server.url("/hang"));
    // In milliseconds, and set before the loader is made, because that is when the request starts.
    req->idleTimeout = 150;
    auto loader = make<URLLoader>(req);
    Recorder rec;
    rec.watch(*loader);
    ASSERT_TRUE(pumpUntil([&] { return rec.ended(); }));
    EXPECT_EQ(rec.notices, (std::vector<std::string>{"ioError 0 idle time-out after 150 ms: " + server.url("/hang")}));
    // Each request keeps its own time-out: the patient one still waits.
    EXPECT_TRUE(patientRec.notices.empty());
    // The timed-out transfer has left the count and only the patient one remains. It is closed
    // next so that it does not reach into later tests.
    EXPECT_EQ(net::runningTransfers(), 1u);
    patient->close();
    EXPECT_EQ(URLRequest::defaultIdleTimeout(), 30000);
}

TEST(URLLoader, ProgressWhileASlowAnswerArrives) {
    LoopbackServer server;
    Answer slow;
    slow.body = std::string(40000, 'x');
    // Four parts of 10000 bytes, each sent after a pause of 40 ms, so frames run while the body is
    // still incomplete.
    slow.chunks = 4;
    slow.chunkDelayMs = 40;
    server.answer("/slow", slow);
    auto loader = make<URLLoader>(make<URLRequest>(server.url("/slow")));
    Recorder rec;
    rec.watch(*loader);
    std::vector<double> totals;
    loader->addEventListener(
        "progress", Function::of([&](Notice* n) { totals.push_back(static_cast<ProgressNotice*>(n)->bytesTotal); }));
    ASSERT_TRUE(pumpUntil([&] { return rec.ended(); }));
    EXPECT_EQ(rec.notices.back(), "complete");
    // Asks for at least two notices, not four, because parts that arrive close together may be
    // reported as one.
    ASSERT_GE(rec.progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(rec.progress.begin(), rec.progress.end()));
    // A first value below the full size shows that progress was reported on the way and not only
    // at the end.
    EXPECT_LT(rec.progress.front(), 40000);
    EXPECT_EQ(rec.progress.back(), 40000);
    EXPECT_EQ(totals.back(), 40000);
}

TEST(URLLoader, RefusedSchemesAndClosing) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "relative/path.xml", "javascript:alert(1)"}) {
        auto loader = make<URLLoader>();
        Recorder rec;
        rec.watch(*loader);
        // The refusal is known at once through the return value, but the notice waits for the next
        // frame, as with any other outcome.
        EXPECT_FALSE(loader->load(make<URLRequest>(url))) << url;
        EXPECT_TRUE(rec.notices.empty());
        FrameLoop::instance().runFrame();
        ASSERT_EQ(rec.notices.size(), 1u) << url;
        EXPECT_EQ(rec.notices[0], std::string("securityError 0 only http and https addresses are loaded: ") + url);
    }
    auto odd = make<URLRequest>("http://127.0.0.1:1/x");
    // Spaces and line breaks in the method would let it write request lines of its own, so it is
    // refused before it can be sent.
    odd->method = "GET / HTTP/1.1\r\nX-Injected: 1\r\n";
    auto oddLoader = make<URLLoader>();
    Recorder oddRec;
    oddRec.watch(*oddLoader);
    EXPECT_FALSE(oddLoader->load(odd));
    FrameLoop::instance().runFrame();
    ASSERT_EQ(oddRec.notices.size(), 1u);
    EXPECT_TRUE(oddRec.notices[0].starts_with("securityError 0 not a method: GET / HTTP/1.1"));

    LoopbackServer server;
    // Two parts of 500 bytes, each after 200 ms, which leaves time to close the load in between.
    Answer slow{200, "text/plain", std::string(1000, 'y'), 2, 200};
    server.answer("/slow", slow);
    auto loader = make<URLLoader>(make<URLRequest>(server.url("/slow")));
    Recorder rec;
    rec.watch(*loader);
    // The server records a request before it replies, so at this point the load is under way and
    // its body has yet to come.
    ASSERT_TRUE(pumpUntil([&] { return server.seen().size() == 1; }));
    loader->close();
    // close() takes the transfer off the count itself, with no frame needed.
    EXPECT_EQ(net::runningTransfers(), 0u);
    // Lets the server finish with the connection, so a late answer would have had its chance to
    // arrive before the silence is checked.
    ASSERT_TRUE(testnet::settle(server));
    EXPECT_TRUE(rec.notices.empty());
}

TEST(URLLoader, FireAndForgetOutlivesItsCaller) {
    LoopbackServer server;
    server.answer("/ping", Answer{200, "text/plain", "pong"});
    EXPECT_TRUE(sendToURL(make<URLRequest>(server.url("/ping?n=1"))));
    EXPECT_FALSE(sendToURL(make<URLRequest>("mailto:someone@example.com")));
    {
        // A loader nobody holds finishes its work all the same.
        make<URLLoader>(make<URLRequest>(server.url("/ping?n=2")));
    }
    // Both conditions are needed: the server sees a request before its answer is back, and the
    // count falls to 0 only when both transfers are done.
    ASSERT_TRUE(pumpUntil([&] { return server.seen().size() == 2 && net::runningTransfers() == 0; }));
    std::vector<std::string> targets;
    for (auto& s : server.seen()) targets.push_back(s.target);
    // Sorted because the order in which the two requests arrive is not fixed.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"/ping?n=1", "/ping?n=2"}));
}

TEST(URLVariables, EncodeAndDecode) {
    const auto vRef = platform::make<URLVariables>();
    URLVariables& v = *vRef;
    v.set("key with space", "a+b=c&d");
    v.set("empty", "");
    setMember(v, "n", Value(3));
    // Names and values are both escaped, and the pairs keep the order in which they were set. The
    // plus becomes %2B, or decoding would read it as a space. An empty value keeps its equals
    // sign, and the number 3 is written as text.
    EXPECT_EQ(v.toText(), "key%20with%20space=a%2Bb%3Dc%26d&empty=&n=3");
    const auto backRef = platform::make<URLVariables>(v.toText());
    URLVariables& back = *backRef;
    // Comparing the pairs shows that decoding undoes the encoding, including the order and the
    // empty value.
    EXPECT_EQ(back.pairs, v.pairs);
    // Malformed input is kept, not rejected: "%zz" and the cut-off "%4" stay as they are, and "=v"
    // gives a pair with an empty name. The empty part between the two & signs does not disturb the
    // pair after it.
    const auto oddRef = platform::make<URLVariables>("x=%zz&=v&&y=%4");
    URLVariables& odd = *oddRef;
    EXPECT_EQ(odd.get("x"), "%zz");
    EXPECT_EQ(odd.get(""), "v");
    EXPECT_EQ(odd.get("y"), "%4");
}

}  // namespace
