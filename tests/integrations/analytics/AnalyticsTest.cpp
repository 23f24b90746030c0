// The analytics facade, its integration and the platform's client, against
// the in-process test server.
#include "integrations/analytics/Analytics.h"

#include "integrations/analytics/Google.h"
#include "platform/core/Log.h"
#include "platform/core/SecureRandom.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/Pump.h"
#include "platform/net/URLRequest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

using integrations::analytics::Analytics;
using integrations::analytics::AnalyticsSystem;
using integrations::analytics::Google;
using platform::AnalyticsFields;

namespace {

// Checks analytics reports end to end: a report enters at the facade, goes to the integration the
// facade points at, and the resulting hit is read back from a loopback server as ordered key and
// value pairs. Facade and integration keep their settings in static members, so the fixture aims
// both collect addresses at its server before a test and puts the statics back afterwards. Hits
// are read once the server has settled, so requests still under way are counted too. The
// identifier tests need no server and run outside the fixture.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::FrameLoop::instance().reset();
        Google::reset();
        Google::tracker_collect_url = server.url("/collect");
        Google::COLLECT_URL = server.url("/collect");
        server.answer("/collect", {});
    }
    void TearDown() override {
        Google::reset();
        Google::tracker_collect_url = platform::AnalyticsConfiguration::DEFAULT_COLLECT_URL;
        Google::COLLECT_URL = platform::AnalyticsConfiguration::DEFAULT_COLLECT_URL;
        Analytics::active = true;
        // One test points this at a recorder on its own stack, so the pointer has to be put back
        // before anything reports again.
        Analytics::system = &Analytics::GOOGLE;
        Analytics::CLIENT_ID.clear();
    }
    // The query of every hit the server saw, as ordered key and value pairs.
    std::vector<AnalyticsFields> hits() {
        EXPECT_TRUE(testnet::settle(server));
        std::vector<AnalyticsFields> out;
        for (const auto& s : server.seen()) {
            EXPECT_EQ(s.method, "GET");
            size_t q = s.target.find('?');
            EXPECT_EQ(s.target.substr(0, q), "/collect");
            // Without a '?' the search gives npos, so the path check above sees the whole target
            // and an empty query is parsed here. The pairs stay in arrival order, which makes the
            // comparisons in the tests sensitive to order.
            out.push_back(
                platform::make<platform::URLVariables>(q == std::string::npos ? "" : s.target.substr(q + 1))->pairs);
        }
        return out;
    }
    testnet::LoopbackServer server;
};

AnalyticsFields pairsOf(std::initializer_list<std::pair<std::string, std::string>> l) { return AnalyticsFields(l); }

// What an integration was handed.
struct Calls {
    // The recorder is built from static functions, which have no object to write to, so the log is
    // shared and a test must clear it before reporting.
    static inline std::vector<std::string> log;
    static void screen(const std::string& n, const AnalyticsFields& extra) {
        log.push_back("screen " + n + " " + std::to_string(extra.size()));
    }
    static void event(const std::string& c, const std::string& a, const std::string& n, double v) {
        // The cast cuts the fraction off instead of rounding, so a recorded number says nothing
        // about how an integration rounds.
        log.push_back("event " + c + "|" + a + "|" + n + "|" + std::to_string(int(v)));
    }
    static void time(const std::string& c, const std::string& e, double ms) {
        log.push_back("time " + c + "|" + e + "|" + std::to_string(int(ms)));
    }
};

}  // namespace

// Byte 6 keeps its low four bits under a high digit of 4, and byte 8 keeps its low six bits under
// the top bits 10. With 0x5A, byte 6 becomes 0x4A, and byte 8 becomes 0x1A | 0x80 = 0x9A.
TEST(UuidTest, VersionAndVariantBitsAreSetOverAnyBytes) {
    struct Case {
        uint8_t fill;
        const char* text;
    } cases[] = {
        {0x00, "00000000-0000-4000-8000-000000000000"},
        {0xFF, "ffffffff-ffff-4fff-bfff-ffffffffffff"},
        {0x5A, "5a5a5a5a-5a5a-4a5a-9a5a-5a5a5a5a5a5a"},
    };
    for (const auto& c : cases) {
        uint8_t bytes[16];
        std::fill(std::begin(bytes), std::end(bytes), c.fill);
        EXPECT_EQ(platform::uuid4Text(bytes), c.text);
    }
    // Sixteen different bytes also show that the order is kept: only 06 and 08 change, to 46 and
    // 88.
    const uint8_t counting[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(platform::uuid4Text(counting), "00010203-0405-4607-8809-0a0b0c0d0e0f");
}

TEST(UuidTest, GeneratedIdentifiersAreFreshVersion4Texts) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        std::string id = Analytics::generateUUID();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        // A set drops duplicates, so the size of 64 checked below means that no identifier came
        // twice.
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 64u);
    // Without an argument init makes an identifier of its own; a given one is kept as it is, even
    // when it has not the UUID form.
    Analytics::init();
    EXPECT_TRUE(std::regex_match(Analytics::CLIENT_ID, form));
    Analytics::init("given");
    EXPECT_EQ(Analytics::CLIENT_ID, "given");
}

TEST_F(AnalyticsTest, TheFacadeForwardsEachReportWithItsDefaults) {
    const AnalyticsSystem recorder{&Calls::screen, &Calls::event, &Calls::time};
    Analytics::system = &recorder;
    Calls::log.clear();
    Analytics::button("Info", "visit");
    Analytics::event("Game", "start");
    Analytics::screen("home", pairsOf({{"cd1", "x"}}));
    Analytics::time("App", "load", 250.7);
    Analytics::active = false;
    Analytics::button("Info", "rate");
    // The list must match in full, so the press made after active was cleared would show up as a
    // fifth entry.
    EXPECT_THAT(Calls::log, ::testing::ElementsAre("event Button|Info|visit|-1", "event Game|start||-1",
                                                   "screen home 1", "time App|load|250"));
}

// SetUp has reset the integration and init is not called, so there is no tracker. Reports, page
// views and settings must then vanish without a request and without a line in the log.
TEST_F(AnalyticsTest, NothingIsSentWhileTheIntegrationIsUnstarted) {
    platform::LogCapture log;
    Analytics::button("Info", "visit");
    Analytics::button("Info", "rate");
    Analytics::screen("home");
    Analytics::time("App", "load", 10);
    Google::page("/home");
    Google::set("appName", "x");
    EXPECT_FALSE(Google::tracker());
    EXPECT_TRUE(hits().empty());
    EXPECT_TRUE(log.lines().empty());
}

// The first argument of init does not become the client id: the tracker has a 36-character one of
// its own, which the expected hits then use.
TEST_F(AnalyticsTest, AStartedIntegrationSendsTheHitsOfEachReport) {
    Google::init("ignored", "halvorine", "2.1.0");
    ASSERT_TRUE(Google::tracker());
    const std::string cid = Google::tracker()->clientId();
    ASSERT_EQ(cid.size(), 36u);
    EXPECT_NE(cid, "ignored");
    platform::LogCapture log;
    Analytics::button("Info", "visit");
    // The value is rounded, 12.6 to "13", as is the 99.4 ms below to "99". The empty label leaves
    // out "el", and the button press above, which has no value, leaves out "ev".
    Analytics::event("Game", "score", "", 12.6);
    Analytics::screen("home", pairsOf({{"cd1", "blue"}}));
    Analytics::time("App", "load", 99.4);
    // A custom field set here joins the page view that follows, ahead of its path, while the "cd1"
    // handed to the screen report stays with that one hit.
    Google::setCustom("cd2", "late");
    Google::page("/a b", "Title");
    Analytics::active = false;
    Analytics::button("Info", "rate");  // dropped at the facade

    auto common = [&](const char* type) {
        return pairsOf(
            {{"v", "1"}, {"tid", Google::API_KEY}, {"cid", cid}, {"t", type}, {"an", "halvorine"}, {"av", "2.1.0"}});
    };
    auto with = [](AnalyticsFields a, const AnalyticsFields& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto got = hits();
    // Six reports were made and the last was dropped. Stopping here on a wrong count keeps the
    // indexing below in range.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], with(common("event"), pairsOf({{"ec", "Button"}, {"ea", "Info"}, {"el", "visit"}})));
    EXPECT_EQ(got[1], with(common("event"), pairsOf({{"ec", "Game"}, {"ea", "score"}, {"ev", "13"}})));
    EXPECT_EQ(got[2], with(common("screenview"), pairsOf({{"cd", "home"}, {"cd1", "blue"}})));
    EXPECT_EQ(got[3], with(common("timing"), pairsOf({{"utc", "App"}, {"utv", "load"}, {"utt", "99"}})));
    EXPECT_EQ(got[4], with(common("pageview"), pairsOf({{"cd2", "late"}, {"dp", "/a b"}, {"dt", "Title"}})));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(cid), std::string::npos) << line;
        EXPECT_EQ(line.find(Google::API_KEY), std::string::npos) << line;
    }
}

// The trackers differ in their first argument and share the configuration with its store name, so
// the client id must not depend on the former.
TEST_F(AnalyticsTest, TheClientKeepsItsIdAcrossTrackers) {
    auto config = platform::make<platform::AnalyticsConfiguration>();
    config->store_name = "analytics_client_test";
    auto first = platform::make<platform::AnalyticsTracker>("XX-1", config);
    auto second = platform::make<platform::AnalyticsTracker>("XX-2", config);
    EXPECT_EQ(first->clientId().size(), 36u);
    EXPECT_EQ(first->clientId(), second->clientId());
}

// This path takes its client id from Google::CLIENT_ID and works without init having been called.
// A page view without a title has no "dt" pair at all, not an empty one.
TEST_F(AnalyticsTest, SendPageviewBuildsItsQueryInOrderAndLogsNoIds) {
    Google::CLIENT_ID = "client-7";
    platform::LogCapture log;
    Google::sendPageview("/home page");
    // The ampersand has to be escaped in the query, or the server would split the title into two
    // pairs.
    Google::sendPageview("/x", "A & B");
    auto got = hits();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(
        got[0],
        pairsOf({{"v", "1"}, {"tid", Google::API_KEY}, {"cid", "client-7"}, {"t", "pageview"}, {"dp", "/home page"}}));
    EXPECT_EQ(got[1], pairsOf({{"v", "1"},
                               {"tid", Google::API_KEY},
                               {"cid", "client-7"},
                               {"t", "pageview"},
                               {"dp", "/x"},
                               {"dt", "A & B"}}));
    EXPECT_EQ(log.count("sendPageview()"), 2u);
    // The logged address leaves out "tid" and "cid", though the request itself carried both. It
    // also shows the escaping: "/" as %2F and the space as %20.
    EXPECT_TRUE(log.contains("request is: " + Google::COLLECT_URL + "?v=1&t=pageview&dp=%2Fhome%20page"));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("client-7"), std::string::npos) << line;
        EXPECT_EQ(line.find(Google::API_KEY), std::string::npos) << line;
    }
}

TEST_F(AnalyticsTest, HitsGoOnlyToSecureAddresses) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://analytics.example/collect", true}, {"http://analytics.example/collect", false},
        {"http://127.0.0.1:8080/collect", true},     {"http://localhost/collect", true},
        {"http://127.0.0.1.example/collect", false}, {"http://user@127.0.0.2/collect", false},
        {"ftp://analytics.example/collect", false},  {"https:///collect", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::analyticsAddressAllowed(c.url), c.allowed) << c.url;

    // The tracker and sendPageview have separate addresses and refuse with separate messages, so
    // both are set to a plain http address.
    Google::tracker_collect_url = "http://analytics.example/collect";
    Google::COLLECT_URL = "http://analytics.example/collect";
    Google::init("", "halvorine");
    platform::LogCapture log;
    EXPECT_FALSE(Google::tracker()->event("Button", "Info"));
    Google::sendPageview("/home");
    EXPECT_TRUE(log.contains("Analytics - refused: hits go only to secure addresses"));
    EXPECT_TRUE(log.contains("unable to load requested page: not a secure address"));
    // Nothing may even have been started: an empty hit list alone would not show a request sent to
    // some other host.
    EXPECT_EQ(platform::net::runningTransfers(), 0u);
    EXPECT_TRUE(hits().empty());
}
