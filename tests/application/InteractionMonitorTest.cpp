// The pointer monitor: input injected into a stage, a proximity grid filled
// as a render leaves it, and the callbacks each frame calls, in order.
#include "application/InteractionMonitor.h"

#include "application/global/E.h"
#include "game/entity/Entity.h"

#include "platform/core/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/RuntimeOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace application {
namespace {

using game::entity::Entity;
using game::proximity::Proximity;
using global::E;
using platform::Function;
using platform::make;
using platform::Rectangle;
using platform::Ref;

// Gives the monitor a layout whose grid the tests fill by hand, since cycle() does nothing here.
// The monitor is created on a stage and this scene; presses, moves and touches go into the stage
// at once, but callbacks run when the frame loop runs a frame. The recorders append what they hear
// to one string, with a bar after each frame, so a single comparison checks the calls, their order
// and the frame they fell in. fresh() rebuilds all of it, and a test that needs options or touch
// support must set them up before or through that call.
struct TestScene : game::display::ITexturedLayout {
    void cycle(double, bool) override {}
};

// Three buttons as a render leaves them in the grid: A, then C overlapping
// A's right end, and B below them. Every case starts from fresh().
struct MonitorTest : ::testing::Test {
    // The monitor is given raw pointers to the stage and the scene, so both live in the fixture
    // beside it and end() destroys the monitor before they are replaced.
    Ref<platform::Stage> stage;
    TestScene scene;
    Ref<Entity> a, b, c;
    // Entity ids change with each fresh(), so expectations are written with letters and this map
    // turns the ids back into them.
    std::map<int32_t, std::string> names;
    // A spans x 100 to 300 and C spans 220 to 320, so x 150 hits A alone while 250 lies in both.
    // "none" is outside the three boxes, on the stage; "origin" is the stage's corner.
    const std::map<std::string, std::pair<double, double>> places = {
        {"A", {150, 150}}, {"B", {150, 450}}, {"AC", {250, 150}}, {"none", {600, 1000}}, {"origin", {0, 0}}};
    // The transcript: "down A up A | " is two calls in one frame, and "| " alone is a frame
    // without calls.
    std::string calls;
    Ref<InteractionMonitor> monitor;
    Ref<platform::Sprite> block;

    void SetUp() override { fresh(false); }
    // Touch support and the device option are process-wide, so they are put back here; otherwise a
    // touch test would change how later tests run.
    void TearDown() override {
        end();
        platform::Stage::setSupportsTouchEvents(false);
        platform::runtimeOptions().device = false;
        E::reset();
    }

    // A new stage, grid and monitor; `device` makes the platform a phone.
    void fresh(bool device, const Ref<platform::Bag>& props = nullptr) {
        // The old monitor goes first, while the stage it listens on still exists, because the
        // assignments below may release that stage.
        end();
        platform::FrameLoop::instance().reset();
        platform::runtimeOptions().device = device;
        E::reset();
        stage = make<platform::Stage>();
        stage->setSize(1080, 1920);
        E::stage = stage;
        scene.proximity = make<Proximity>();
        a = Entity::create();
        b = Entity::create();
        c = Entity::create();
        names = {{a->id, "A"}, {b->id, "B"}, {c->id, "C"}};
        // The grid is filled before the monitor is made, so the first injected input already has
        // entities to find.
        render(100, 100);
        calls.clear();
        monitor = InteractionMonitor::create(stage.get(), &scene, props);
        // Registers a separate recorder for each entity and event, so one input on overlapping
        // entities leaves one entry per entity.
        for (Entity* e : {a.get(), b.get(), c.get()}) {
            monitor->down(e, recorder("down"));
            monitor->up(e, recorder("up"));
            monitor->click(e, recorder("click"));
            monitor->enter(e, recorder("enter"));
            monitor->leave(e, recorder("leave"));
        }
    }
    // Destroys whatever monitor is current and forgets it, so calling this twice does no harm. A
    // test may also have destroyed the monitor itself, so destroy() has to bear a second call.
    void end() {
        if (monitor) monitor->destroy();
        monitor = nullptr;
    }

    // The grid as a render leaves it, under a new stamp, with A's corner at (ax, ay).
    void render(double ax, double ay) {
        // The new stamp comes before the zones: entries added after it belong to this render. That
        // is how "shift" moves A, since the same id is simply added again elsewhere.
        scene.proximity->updateTimestamp();
        scene.proximity->addToZones(a->id, *Rectangle::of(ax, ay, 200, 100));
        // C goes in before B, and A before both; the expected "down A down C" relies on this
        // order.
        scene.proximity->addToZones(c->id, *Rectangle::of(220, 120, 100, 60));
        scene.proximity->addToZones(b->id, *Rectangle::of(100, 400, 200, 100));
    }

    Ref<Function> recorder(const std::string& what) {
        // The letter is looked up when the call arrives, not when the recorder is made. An id that
        // is not in the map would show as a call with an empty name.
        return Function::of([this, what](int32_t id) { calls += what + " " + names[id] + " "; });
    }
    void frame() {
        // The bar is added only after the frame returns; if a callback throws, no bar is written.
        platform::FrameLoop::instance().runFrame();
        calls += "| ";
    }

    // A script of steps separated by ';': "down A", "up B", "move A",
    // "frame", "off", "on", "block", "unblock", "shift" (A moves away).
    void run(const std::string& script) {
        std::stringstream steps(script);
        std::string step;
        while (std::getline(steps, step, ';')) {
            // Reading by words drops the space after each ';', and leaves the place empty for
            // steps such as "frame".
            std::stringstream words(step);
            std::string verb, where;
            words >> verb >> where;
            // A step without a place gets (0, 0), which those verbs ignore. A misspelt place makes
            // at() throw, so it cannot pass as a miss.
            auto [x, y] = where.empty() ? std::pair<double, double>{0, 0} : places.at(where);
            if (verb == "down")
                stage->pointerDown(x, y);
            else if (verb == "up")
                stage->pointerUp(x, y);
            else if (verb == "move")
                stage->pointerMove(x, y);
            else if (verb == "frame")
                frame();
            else if (verb == "off")
                monitor->setActive(false);
            else if (verb == "on")
                monitor->setActive(true);
            else if (verb == "block")
                addBlock();
            else if (verb == "unblock")
                stage->removeChild(block.get());
            else if (verb == "shift")
                render(700, 1500);
            else
                FAIL() << "unknown step " << verb;
        }
    }
    // A full-stage block under a dialog, as the chrome lays one over the pages.
    void addBlock() {
        // Kept in a member because "unblock" needs the same sprite to take it off the stage again,
        // so "block" must come earlier in the script.
        block = make<platform::Sprite>();
        block->graphics()->beginFill(0x222222, 0.9);
        block->graphics()->drawRect(0, 0, 1080, 1920);
        stage->addChild(block);
    }
};

struct Case {
    const char* what;
    const char* script;
    const char* calls;
};

TEST_F(MonitorTest, PressesReleasesAndClicksReachTheEntitiesUnderThePointer) {
    const Case cases[] = {
        {"press and release on one entity", "down A; frame; up A; frame", "down A | up A click A | "},
        {"press on A, release on B", "down A; frame; up B; frame", "down A | up B | "},
        {"press and release between two updates", "down A; up A; frame", "down A up A click A | "},
        {"moving away and back between press and release", "down A; frame; move none; frame; up A; frame",
         "down A | | up A click A | "},
        {"two overlapping entities, in the grid's order", "down AC; up AC; frame",
         "down A down C up A up C click A click C | "},
        {"a second release clicks nothing: the press was used up", "down A; up A; frame; up A; frame",
         "down A up A click A | up A | "},
        {"a press while off is dropped, not replayed", "off; down A; on; frame; up A; frame", "| up A | "},
        {"the press in hand is forgotten when the monitor is switched", "down A; frame; off; on; up A; frame",
         "down A | up A | "},
        {"a press not yet dispatched when the monitor goes off is dropped", "down A; off; frame; on; frame", "| | "},
        {"the point where the pointer starts finds nothing before it moves", "down origin; up origin; frame", "| "},
        {"a dialog's block keeps presses and releases from the entities", "block; down A; up A; frame", "| "},
        {"a release on a block that came up during the press ends the press", "down A; frame; block; up A; frame",
         "down A | | "},
        {"presses reach the entities again once the block is gone",
         "block; down A; up A; frame; unblock; down A; up A; frame", "| down A up A click A | "},
        {"the lists stay as they were while the pointer rests", "move A; frame; shift; down A; up A; frame",
         "| down A up A click A | "},
        {"and are worked out again when it moves", "move A; frame; shift; down AC; up AC; frame",
         "| down C up C click C | "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh(true);  // on a phone: enter and leave have their own test
        // Each case starts from a new stage and transcript, so an earlier case's press cannot
        // complete a click here.
        run(k.script);
        EXPECT_EQ(calls, k.calls);
    }
}

// Hover is worked out from where the pointer stands at the frame, not from each move. In "move AC;
// move A; frame" the pointer crosses C and comes back before the frame, so C is neither entered
// nor left. When it jumps to B, the enter is sent before the two leaves.
TEST_F(MonitorTest, EnterAndLeaveGoOutOnceWhenThePointerComesOntoOrLeavesAnEntity) {
    const Case cases[] = {
        {"onto A, resting, off again, resting", "move A; frame; frame; move none; frame; frame",
         "enter A | | leave A | | "},
        {"from A onto the overlap, then onto B", "move A; frame; move AC; frame; move B; frame",
         "enter A | enter C | enter B leave A leave C | "},
        {"moving within A", "move A; frame; move AC; move A; frame", "enter A | | "},
        {"a press on an entity the pointer rests on", "move A; frame; down A; frame", "enter A | down A | "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh(false);
        run(k.script);
        EXPECT_EQ(calls, k.calls);
        // A phone has no pointer resting over anything.
        fresh(true);
        // The same script runs on a phone, and the expected text is derived from the first one
        // instead of being written out twice.
        run(k.script);
        std::string withoutHover = k.calls;
        // Each hover entry is eight characters: a six-character word with its space, the letter,
        // and a space. Erasing them turns "enter A | down A | " into "| down A | ". Longer entity
        // names would break this count.
        for (const char* word : {"enter ", "leave "})
            for (size_t at; (at = withoutHover.find(word)) != std::string::npos;) withoutHover.erase(at, 8);
        // The bars must survive the erasing, so this also checks that the number of frames is
        // unchanged.
        EXPECT_EQ(calls, withoutHover);
    }
}

TEST_F(MonitorTest, EachFunctionIsCalledWithItsIdOncePerRegistration) {
    fresh(true);
    std::vector<int32_t> got;
    auto fn = Function::of([&](int32_t id) { got.push_back(id); });
    // These come on top of the recorders from fresh(), which is why calls still shows the presses
    // while got counts only this function.
    monitor->down(a.get(), fn);
    monitor->down(a.get(), fn);  // the same function is kept once
    // With false as the last argument the repeated registration is kept, so one press on B reaches
    // the function twice. That accounts for the two b ids below, against one a id.
    monitor->listenTo(b.get(), InteractionMonitor::EVENT_DOWN, fn, false);
    monitor->listenTo(b.get(), InteractionMonitor::EVENT_DOWN, fn, false);
    monitor->listenTo(a.get(), "event_press", fn);  // not an event: ignored
    run("down A; frame; down B; frame");
    EXPECT_EQ(got, (std::vector<int32_t>{a->id, b->id, b->id}));
    EXPECT_EQ(calls, "down A | down B | ");

    got.clear();
    // Removes the recorders of A as well as the function added here. The transcript is not
    // emptied, so the silent frame shows as one more bar at its end.
    monitor->removeAll(a.get());
    run("down A; up A; frame");
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(calls, "down A | down B | | ");
    // The registers still name A: it is only that nothing is listening.
    EXPECT_EQ(*monitor->triggered(InteractionMonitor::EVENT_CLICK), (std::vector<int32_t>{a->id}));
    // A known event that nothing set off gives an empty list, while an unknown name gives null, so
    // a caller must check before following the pointer.
    EXPECT_TRUE(monitor->triggered(InteractionMonitor::EVENT_TOUCH_DOWN)->empty());
    EXPECT_EQ(monitor->triggered("event_press"), nullptr);
}

// The point lies in both A and C. The limit applies to each event separately, so down, up and
// click each still go out once, for A, the first in the grid's order.
TEST_F(MonitorTest, OnlyTheFirstIdOfEachEventWithSendOneItemOnly) {
    auto props = make<platform::Bag>();
    props->set("send_one_item_only", platform::Value(true));
    fresh(true, props);
    run("down AC; up AC; frame");
    EXPECT_EQ(calls, "down A up A click A | ");
}

TEST_F(MonitorTest, ThePointerIsTakenThroughTheOffsetsAndScale) {
    auto props = make<platform::Bag>();
    props->set("offset_x", platform::Value(50));
    props->set("offset_y", platform::Value(-100));
    props->set("scale", platform::Value(0.5));
    fresh(true, props);
    stage->pointerDown(350, 200);  // (350 - 50) / 2, (200 + 100) / 2 lies in A
    frame();
    EXPECT_EQ(calls, "down A | ");
    // The offset comes off before the scale is applied: (350 - 50) x 0.5 is 150, whereas scaling
    // first would give 350 x 0.5 - 50, or 125.
    EXPECT_DOUBLE_EQ(monitor->default_interaction_x(), 150);
    EXPECT_DOUBLE_EQ(monitor->default_interaction_y(), 150);
}

TEST_F(MonitorTest, ACallbackThatFailsDoesNotLeaveItsPressToComeAgain) {
    fresh(true);
    // Added after the recorder from fresh(), so the transcript may already hold an entry when this
    // throws; it is emptied before the second frame.
    monitor->down(a.get(), Function::of([] { throw std::runtime_error("broken button"); }));
    stage->pointerDown(150, 150);
    // The exception travels out through the frame loop to the caller. The press must be taken off
    // the pending input before its callbacks run, or the next frame would send it again.
    EXPECT_THROW(platform::FrameLoop::instance().runFrame(), std::runtime_error);
    calls.clear();
    frame();
    EXPECT_EQ(calls, "| ");
}

// A callback may change the monitor while it is still sending. The up and click waiting in the
// same frame are then dropped, and after destroy() later presses reach nothing. The recorder's
// "down A" remains because it was registered first.
TEST_F(MonitorTest, ACallbackMaySwitchOffOrDestroyTheMonitor) {
    fresh(true);
    monitor->down(a.get(), Function::of([this] { monitor->setActive(false); }));
    run("down A; up A; frame");
    EXPECT_EQ(calls, "down A | ");  // nothing after the switch

    fresh(true);
    monitor->down(a.get(), Function::of([this] { monitor->destroy(); }));
    run("down A; up A; frame; down A; frame");
    EXPECT_EQ(calls, "down A | | ");
}

TEST_F(MonitorTest, TouchesAreKeptByIdAndReportedAsNotices) {
    // Switched on before fresh(), so that touch support is already there when the monitor is
    // created.
    platform::Stage::setSupportsTouchEvents(true);
    fresh(true);
    std::vector<std::string> notices;
    // Collects the monitor's current event name at each notice, which shows the order of notices
    // but not how many touches each one covers.
    monitor->listen(Function::of([&] { notices.push_back(monitor->event()); }));
    auto ids = [](const std::vector<InteractionMonitor::Touch>& list) {
        std::vector<int> out;
        for (auto& t : list) out.push_back(t->touchPointID);
        return out;
    };

    stage->touchBegin(7, 150, 150);
    stage->touchBegin(9, 150, 450);
    frame();
    // Two touches began before this frame, yet one notice goes out; listeners read the points from
    // the list.
    EXPECT_EQ(notices, (std::vector<std::string>{"event_touch_down"}));
    EXPECT_EQ(ids(monitor->touch_points), (std::vector<int>{7, 9}));
    // The box is B's, and touch 9 at (150, 450) lies inside it; one touch within is enough, since
    // touch 7 is over A.
    EXPECT_TRUE(monitor->isWithin(*Rectangle::of(100, 400, 200, 100)));
    EXPECT_EQ(monitor->last_touch()->touchPointID, 9);

    notices.clear();
    stage->touchMove(9, 160, 460);
    stage->touchEnd(7, 150, 150);
    std::vector<int> movesSeen, endSeen;
    // The move list and the end record are copied inside the callback because they are emptied
    // once the update is over. Seeing the move of 9 here also shows that both stay readable until
    // the up notice.
    monitor->listenFor(InteractionMonitor::EVENT_TOUCH_UP, Function::of([&] {
                           movesSeen = ids(monitor->touch_move_points);
                           endSeen = {monitor->touch_end_record->touchPointID};
                       }));
    frame();
    EXPECT_EQ(notices, (std::vector<std::string>{"event_touch_move", "event_touch_up"}));
    EXPECT_EQ(movesSeen, (std::vector<int>{9}));
    EXPECT_EQ(endSeen, (std::vector<int>{7}));
    EXPECT_EQ(ids(monitor->touch_points), (std::vector<int>{9}));
    EXPECT_TRUE(monitor->touch_move_points.empty());  // read during the update only
    EXPECT_EQ(monitor->touch_end_record, nullptr);

    // An end while off still lets its touch go, and is reported once the
    // monitor is on again.
    notices.clear();
    monitor->setActive(false);
    stage->touchEnd(9, 150, 450);
    // The touch is gone at once, before a frame has run; only the notice waits.
    EXPECT_FALSE(monitor->is_touching());
    frame();
    EXPECT_TRUE(notices.empty());
    monitor->setActive(true);
    frame();
    EXPECT_EQ(notices, (std::vector<std::string>{"event_touch_up"}));

    // A touch on a dialog's block is not taken, nor are its moves.
    notices.clear();
    addBlock();
    stage->touchBegin(3, 150, 150);
    stage->touchMove(3, 160, 160);
    // Touch 3 starts over A's box but on the block, so the monitor never takes it up, and its move
    // has no known touch to belong to.
    frame();
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(monitor->is_touching());
}

TEST_F(MonitorTest, ListensOnTheStageUntilDestroyed) {
    end();
    platform::Stage::setSupportsTouchEvents(true);
    fresh(true);
    const char* types[] = {"mouseDown", "mouseUp", "enterFrame", "touchBegin", "touchEnd", "touchMove"};
    // Exactly one listener of each type: two would double the input, and one left after destroy()
    // would call into a dead monitor.
    for (const char* type : types) EXPECT_EQ(stage->listenerCount(type), 1u) << type;
    // The display tree over the GPU layer keeps its own pointer input.
    EXPECT_TRUE(stage->mouseChildren());
    monitor->destroy();
    for (const char* type : types) EXPECT_EQ(stage->listenerCount(type), 0u) << type;
}

TEST_F(MonitorTest, TheHitListsAreWrittenToTheDebugLog) {
    fresh(true);
    // Capturing starts after fresh(), so lines logged while the fixture is built are not counted.
    platform::LogCapture log;
    run("down AC; frame; up none; frame");
    std::string within = "InteractionMonitor - WITHIN: " + std::to_string(a->id) + "," + std::to_string(c->id);
    EXPECT_EQ(log.count(within), 2u);  // once for each id in it
    EXPECT_EQ(log.count("INteractionMonitor - STAGE UP"), 1u);
}

}  // namespace
}  // namespace application
