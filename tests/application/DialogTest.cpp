// The dialog manager's step queue on counted frames, and the dialog box's
// layout, presses and look, on the recorder's 1080 x 1920 stage.
#include "application/Application.h"
#include "application/Chrome.h"
#include "application/DialogManager.h"
#include "application/RegisterClasses.h"
#include "application/air/MainAir.h"
#include "application/global/E.h"
#include "helpers/Clip.h"
#include "helpers/Cycle.h"
#include "platform/core/Log.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/Stage.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"
#include "platform/tween/Tweener.h"
#include "platform/xml/XML.h"
#include "ui/Dialog.h"

#include "DialogStage.h"
#include "FreshShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using application::DialogManager;
using application::global::E;
using platform::Bag;
using platform::Function;
using platform::make;
using platform::Ref;
using platform::Runtime;
using ui::Dialog;
constexpr double NaN = __builtin_nan("");

namespace {

using shelltest::Dialogs;

// What the queue has done so far, read once per frame.
struct Probe {
    // -1 means not seen yet. Each field keeps the number of the first frame, counted from 1, after
    // which its condition held.
    int block_added = -1, fade_started = -1, fade_done = -1, dialog_added = -1, slide_started = -1, slide_done = -1,
        cache_off = -1, revealed = -1;
};

// Samples the dialog after every frame and checks the distance between the steps. With the numbers
// filled in: block added on 1, fade seen on 3 and done on 11, dialog added on 12, slide seen on 13
// and done on 43, bitmap cache off on 44, reveal reported on 45.
TEST_F(Dialogs, RevealWithAnEmptyStackTakesItsStepsOnTheFramesOfTheQueue) {
    int revealed = 0;
    manager->listenFor(DialogManager::REVEAL_COMPLETE, count(revealed));
    Ref<Dialog> d = manager->message("Title", "Message");
    ASSERT_TRUE(d->mouse_block);
    EXPECT_EQ(d->mouse_block->name(), "dialog_cover");
    EXPECT_EQ(d->mouse_block->alpha(), 0);
    EXPECT_GT(d->clip()->x(), 1080) << "it waits beyond the right edge";
    EXPECT_TRUE(d->clip()->cacheAsBitmap());
    // Both positions are read before a frame runs, because the queue will move the clip from one
    // to the other.
    double startX = d->clip()->x();
    double restX = manager->getDialogAtDisplayPosition(d.get())->x;

    Probe p;
    // The cap of 60 leaves room after frame 45 and ends the loop if the queue gets stuck; the
    // steps not reached then stay at -1 and fail below.
    for (int f = 1; f <= 60 && p.revealed < 0; ++f) {
        frame();
        if (p.block_added < 0 && d->mouse_block->parent()) p.block_added = f;
        if (p.fade_started < 0 && d->mouse_block->alpha() > 0) p.fade_started = f;
        // The exact comparison relies on the tween finishing on its target value itself; an end
        // value merely close to 1 would never be recorded. The same holds for restX below.
        if (p.fade_done < 0 && d->mouse_block->alpha() == 1) p.fade_done = f;
        if (p.dialog_added < 0 && d->clip()->parent()) p.dialog_added = f;
        if (p.slide_started < 0 && d->clip()->x() != startX) p.slide_started = f;
        if (p.slide_done < 0 && d->clip()->x() == restX) p.slide_done = f;
        if (p.cache_off < 0 && !d->clip()->cacheAsBitmap()) p.cache_off = f;
        if (p.revealed < 0 && revealed) p.revealed = f;
    }
    // 0.15 s is 9 frames at 60 a second, 0.5 s is 30.
    EXPECT_EQ(p.block_added, 1);
    EXPECT_EQ(p.fade_started, 3) << "the fade starts on frame 2 and first moves the block on frame 3";
    EXPECT_EQ(p.fade_done, 2 + 9);
    EXPECT_EQ(p.dialog_added, p.fade_done + 1);
    EXPECT_EQ(p.slide_started, p.dialog_added + 1);
    // Unlike the fade, the slide has already changed x on the frame that starts it, so it is seen
    // on 13 and ends 30 frames after that, on 43.
    EXPECT_EQ(p.slide_done, p.dialog_added + 1 + 30);
    EXPECT_EQ(p.cache_off, p.slide_done + 1);
    EXPECT_EQ(p.revealed, p.cache_off + 1);
    EXPECT_EQ(revealed, 1);
    EXPECT_EQ(manager->last(), d.get());
    // Once the reveal is over the dialog has moved from being the new one to being the last one,
    // which is why other tests loop on has_new_dialog() to wait for a reveal.
    EXPECT_FALSE(manager->has_new_dialog());
    EXPECT_NEAR(d->clip()->y(), 960, 1e-9);
}

TEST_F(Dialogs, HideWithNothingShownCompletesOnTheFifthFrame) {
    int removed = 0, completed = 0;
    manager->listenFor(DialogManager::REMOVE_COMPLETE, count(removed));
    manager->hide(count(completed));
    std::vector<int> seen;
    for (int f = 1; f <= 8; ++f) {
        frame();
        // Two counters in one number: tens for the event, units for the callback. 11 from the
        // fifth entry on means both came on frame 5, and a repeat of either would show as 21 or
        // 12.
        seen.push_back(removed * 10 + completed);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 0, 11, 11, 11, 11}));
}

TEST_F(Dialogs, ASecondHideKeepsTheFirstCompletion) {
    int first = 0, second = 0, removed = 0;
    manager->listenFor(DialogManager::REMOVE_COMPLETE, count(removed));
    manager->hide(count(first));
    frame();
    // The first removal needs five frames and has had one, so this call lands in the middle of it.
    // Both callbacks must run, while the event is sent for a single removal.
    manager->hide(count(second));
    for (int f = 0; f < 8; ++f) frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(removed, 1) << "one removal ran to its end";
}

TEST_F(Dialogs, ReplacingAShownDialogSlidesItOutKeepsTheBlockAndSlidesTheNewOneIn) {
    Ref<Dialog> first = manager->message("First", "one");
    for (int f = 0; f < 60 && manager->has_new_dialog(); ++f) frame();
    ASSERT_EQ(manager->last(), first.get());
    // A reference of its own, since `first` loses its pointer to the block as soon as the next
    // message is made.
    Ref<platform::DisplayObject> block = first->mouse_block;

    Ref<Dialog> second = manager->message("Second", "two");
    EXPECT_EQ(second->mouse_block, block) << "the block is handed over";
    EXPECT_EQ(first->mouse_block, nullptr);
    double firstX = first->clip()->x();
    // Frame 1 caches the old dialog, frame 2 starts its 0.5 s slide out.
    frame();
    EXPECT_TRUE(first->clip()->cacheAsBitmap());
    EXPECT_EQ(first->clip()->x(), firstX);
    // One frame has already run above, so f starts at 1 and the frame run inside the loop body is
    // number f + 1.
    int f = 1, gone = -1, added = -1;
    for (; f < 120 && manager->has_new_dialog(); ++f) {
        frame();
        if (gone < 0 && first->destroyed()) gone = f + 1;
        if (added < 0 && second->clip()->parent()) added = f + 1;
        // Checked on every frame, because a block that was removed and faded in again would let
        // the page behind flash through between the two dialogs.
        EXPECT_EQ(block->alpha(), 1) << "the block stays on screen at frame " << f + 1;
        EXPECT_TRUE(block->parent());
    }
    // The slide starts on frame 2 and takes 30, ending on 32; the old dialog is destroyed on 33.
    // The new one is then added on 33 + 2 + 9 + 1 = 45, so the fade's 9 frames are waited out even
    // though the block is already opaque.
    EXPECT_EQ(gone, 2 + 30 + 1) << "destroyed the frame after its slide out";
    // The block is added again and its fade (already at 1) starts, 9 frames pass, one frame adds the dialog.
    EXPECT_EQ(added, gone + 2 + 9 + 1);
    EXPECT_EQ(manager->dialog_list().size(), 1u);
    EXPECT_EQ(manager->last(), second.get());
}

TEST_F(Dialogs, ShowDuringARevealDestroysTheOtherAndTakesItsBlockAtFullAlpha) {
    Ref<Dialog> first = manager->message("First");
    // Three frames in, the block has just begun to fade and the dialog itself would not be added
    // before frame 12, so the second message interrupts a reveal whose dialog has not been on
    // stage.
    for (int f = 0; f < 3; ++f) frame();
    ASSERT_FALSE(first->clip()->parent());
    Ref<platform::DisplayObject> block = first->mouse_block;
    Ref<Dialog> second = manager->message("Second");
    // No frame has run since the second message: the unfinished dialog is destroyed inside the
    // call and is not slid out.
    EXPECT_TRUE(first->destroyed());
    EXPECT_EQ(second->mouse_block, block);
    // The block was only partly faded in when it was taken over, so full alpha here means it was
    // set and not left where the fade had got to.
    EXPECT_EQ(block->alpha(), 1);
    EXPECT_FALSE(platform::toBoolean(second->props()->get("replace_current")));
}

TEST_F(Dialogs, ShowDuringARemovalStillRunsTheRemovalsCompletion) {
    manager->message("First");
    for (int f = 0; f < 60 && manager->has_new_dialog(); ++f) frame();
    int completed = 0, removed = 0;
    manager->listenFor(DialogManager::REMOVE_COMPLETE, count(removed));
    manager->hide(count(completed));
    // Two frames take the removal into its steps but not to its end, which needs five even with
    // nothing shown.
    frame();
    frame();
    manager->message("Second");
    for (int f = 0; f < 120 && manager->has_new_dialog(); ++f) frame();
    EXPECT_EQ(completed, 1) << "a removal abandoned for a reveal still calls back";
    // The event is not sent for an abandoned removal although its callback runs. Code that must
    // hear about the end in either case has to pass a function to hide().
    EXPECT_EQ(removed, 0);
}

TEST_F(Dialogs, ObjectsAddedAboveThePagesGoUnderTheTopDialogAndItsBlock) {
    application::Chrome* chrome = entry->app()->chrome();
    Ref<Dialog> d = manager->message("Up");
    for (int f = 0; f < 60 && manager->has_new_dialog(); ++f) frame();
    // The depths compared below mean something only while the block is on the display list.
    ASSERT_TRUE(d->mouse_block->stage());
    auto screen = make<platform::Sprite>();
    chrome->addToStage(screen.get(), true, true);
    EXPECT_EQ(screen->parent(), d->mouse_block->parent());
    EXPECT_EQ(helpers::Clip::depth(screen.get()) + 1, helpers::Clip::depth(d->mouse_block.get()))
        << "directly under the block";

    // A dialog that does not replace the current one takes its block and is stacked below it.
    Ref<platform::DisplayObject> block = d->mouse_block;
    Ref<Dialog> below = manager->show("Below", "", nullptr, nullptr, true, false, NaN, false);
    EXPECT_EQ(below->mouse_block, block);
    // The block has one holder at a time: the earlier dialog gives it up even though it stays on
    // screen.
    EXPECT_EQ(d->mouse_block, nullptr);
    for (int f = 0; f < 60 && manager->has_new_dialog(); ++f) frame();
    EXPECT_FALSE(d->destroyed());
    // last() follows the order in which dialogs were shown, not their depth: the newest is last
    // here and yet stands beneath the older one.
    EXPECT_EQ(manager->last(), below.get());
    EXPECT_LT(helpers::Clip::depth(below->clip()), helpers::Clip::depth(d->clip()));
    EXPECT_EQ(manager->dialog_list().size(), 2u);
}

TEST_F(Dialogs, ADialogThatDestroysItselfLeavesTheStack) {
    Ref<Dialog> d = manager->show("Question", "", Bag::of({{"close_ok", true}, {"ok_text", "OK"}}));
    for (int f = 0; f < 60 && manager->has_new_dialog(); ++f) frame();
    ASSERT_EQ(manager->last(), d.get());
    // With close_ok set, OK destroys the dialog within the call. The manager's list is already
    // empty on the next lines, without a frame having run.
    d->doOK();
    EXPECT_TRUE(d->destroyed());
    EXPECT_FALSE(manager->has_dialogs());
    int completed = 0;
    // Hiding must still complete when the dialog went away by itself; eight frames cover the five
    // that an empty removal takes.
    manager->hide(count(completed));
    for (int f = 0; f < 8; ++f) frame();
    EXPECT_EQ(completed, 1);
}

TEST_F(Dialogs, TheStyleFollowsTheDensityFrom150On) {
    // The first two cases fix the opposite style to the one expected, so a manager that ignored
    // the density would fail them. The third has a density that would give the high style, and
    // must keep the fixed one because adjusting is off.
    struct Case {
        double dpi;
        bool auto_adjust;
        const char* fixed;
        const char* expected;
    } cases[] = {{150, true, DialogManager::DPI_STANDARD, DialogManager::DPI_HIGH},
                 {149, true, DialogManager::DPI_HIGH, DialogManager::DPI_STANDARD},
                 {300, false, DialogManager::DPI_STANDARD, DialogManager::DPI_STANDARD}};
    // freshShell turns this off, and on a desktop the density given to setScreen is not the one
    // that counts. The flag is process-wide; the next freshShell puts it back.
    platform::runtimeOptions().device = true;
    for (const Case& c : cases) {
        Runtime::instance().setScreen(c.dpi, 1080, 1920);
        // The record is reset after the screen has changed, so that nothing worked out for the
        // previous case is used, and is then given its stage again.
        E::reset();
        E::stage = stage;
        manager->auto_adjust_for_dpi = c.auto_adjust;
        manager->dpi = c.fixed;
        EXPECT_EQ(manager->active_dpi(), c.expected) << c.dpi;
        auto bag = manager->dialog_props();
        bool high = std::string(c.expected) == DialogManager::DPI_HIGH;
        EXPECT_EQ(platform::toNumber(bag->get("min_width")), high ? 400 : 200);
        EXPECT_EQ(platform::toNumber(bag->get("max_width")), high ? 1030 : 600);
    }
}

TEST_F(Dialogs, WidthsFollowTheContentBetweenTheStyleBounds) {
    Ref<Dialog> small = standard("Hi", "Short");
    // `width` is the width asked of the content and can be smaller than the drawn box: it stays at
    // the minimum of 200 while the buttons push the background to 100 + 20 + 100 plus two margins
    // of 20, which is 260.
    EXPECT_EQ(small->width, 200);
    EXPECT_EQ(small->bg()->width(), 260) << "the two buttons of 100 need 220 and two margins";
    // Empty texts take the buttons out of the sum, which leaves the minimum width to decide.
    EXPECT_EQ(standard("Hi", "Short", {{"ok_text", ""}, {"cancel_text", ""}})->bg()->width(), 200);
    // Long enough to run past the upper bound, so the box stops at 600 and the field inside the
    // two margins gets 560.
    std::string longText(200, 'w');
    Ref<Dialog> wide = standard("Hi", longText);
    EXPECT_EQ(wide->width, 600);
    EXPECT_GT(wide->message_field()->numLines(), 1) << "the long message wraps";
    EXPECT_NEAR(wide->message_field()->width(), 600 - 2 * 20, 1e-9);
    // Centred on its own origin.
    EXPECT_NEAR(wide->holder()->x(), -wide->bg()->width() / 2, 1e-9);
    EXPECT_NEAR(wide->holder()->y(), -wide->bg()->height() / 2, 1e-9);
}

TEST_F(Dialogs, ButtonsSitSymmetricallyAndTheCrossIsFivePixelsIn) {
    Ref<Dialog> d = standard("Title", "A message long enough for a wide box to hold two buttons");
    auto* ok = d->ok();
    auto* cancel = d->cancel();
    double w = d->bg()->width();
    // Half the average button width plus half the gap of 20. For two buttons of 100 that is 50 +
    // 10 = 60, which puts their facing edges 10 to either side of the middle.
    double shift = (ok->width() + cancel->width()) / 4 + 20 / 2.0;
    // The centred position is cut to a whole pixel before the shift is applied; rounding after the
    // shift would give another result for odd widths.
    EXPECT_NEAR(ok->x(), std::trunc((w - ok->width()) / 2) - shift, 1e-9);
    EXPECT_NEAR(cancel->x(), std::trunc((w - cancel->width()) / 2) + shift, 1e-9);
    EXPECT_EQ(ok->y(), cancel->y());
    ASSERT_TRUE(d->close());
    EXPECT_TRUE(d->close()->visible());
    EXPECT_NEAR(d->close()->x(), w - 5 - d->close()->width(), 1e-9);
    EXPECT_EQ(d->close()->y(), 5);
    EXPECT_FALSE(standard("Title", "m", {{"close_button", false}})->close()->visible());

    // Buttons wider than the box widen it and move right by half the growth.
    Ref<Dialog> tight = standard("T", "m", {{"min_button_width", 150}, {"min_width", 0}});
    // Two buttons of 150 and the gap span 320, so with a margin of 20 on each side the box must be
    // 360 wide, more than its short texts need.
    double right = tight->cancel()->x() + tight->cancel()->width();
    double bw = tight->bg()->width();
    EXPECT_GT(bw, std::ceil(tight->content_width() + 40) + 1) << "the box grew for its buttons";
    EXPECT_NEAR(bw, right - tight->ok()->x() + 40, 1e-9);
    // A tolerance of a whole pixel, because centring cuts off fractions and the two margins may
    // differ by that much.
    EXPECT_NEAR(tight->ok()->x(), bw - right, 1) << "a margin on each side";
}

TEST_F(Dialogs, WithoutButtonsTheBoxEndsAMarginBelowTheMessage) {
    Ref<Dialog> d = standard("Title", "Message", {{"ok_text", ""}, {"cancel_text", ""}});
    EXPECT_FALSE(d->ok()->visible());
    EXPECT_FALSE(d->cancel()->visible());
    // No key here turns the cross off; clearing both button texts is enough to hide it.
    EXPECT_FALSE(d->close()->visible());
    auto* m = d->message_field();
    EXPECT_NEAR(d->bg()->height(), m->y() + m->height() + 20, 1e-9);
    Ref<Dialog> spaced = standard("Title", "Message", {{"title_space_below", 20}});
    Ref<Dialog> plain = standard("Title", "Message");
    EXPECT_NEAR(spaced->ok()->y() - plain->ok()->y(), 40, 1e-9)
        << "the space below the title counts above the message and again above the buttons";
}

TEST_F(Dialogs, ADialogHeldOnlyByItsManagerClosesItselfFromEachOfItsButtons) {
    for (const char* press : {"ok", "cancel", "close"}) {
        SCOPED_TRACE(press);
        Ref<Dialog> d = manager->show(
            "Question", "",
            Bag::of({{"close_ok", true}, {"cancel_ok", true}, {"ok_text", "OK"}, {"cancel_text", "Cancel"}}));
        for (int f = 0; f < 60 && manager->has_new_dialog(); ++f) frame();
        ASSERT_EQ(manager->last(), d.get());
        // A plain pointer, good for the press below because the manager still holds the dialog
        // after `d` is let go.
        platform::DisplayObject* target = std::string(press) == "ok"       ? d->ok()
                                          : std::string(press) == "cancel" ? d->cancel()
                                                                           : d->close();
        ASSERT_NE(target, nullptr);
        // Watches the dialog without keeping it alive, so the check after the press can tell
        // whether it was really freed.
        platform::Weak<Dialog> alive(d.get());
        d = nullptr;  // the press itself is what lets go of the last holder
        // The dialog is let go from inside its own button's handler, so something has to keep it
        // until the dispatch returns; freeing it earlier would pull the object away from running
        // code.
        target->dispatchEvent(make<platform::PointerNotice>("click"));
        EXPECT_FALSE(manager->has_dialogs());
        EXPECT_EQ(alive.get(), nullptr) << "the dialog is freed once its press returns";
        // Lets the manager's queue settle before the next button's dialog is shown.
        for (int f = 0; f < 8; ++f) frame();
    }
}

TEST_F(Dialogs, PressesSendTheirEventsInOrderAndOnlyOnce) {
    // The cross sends its own event first and then takes the same path as cancel, so its selection
    // is "cancel" too.
    struct Case {
        const char* press;
        std::vector<std::string> events;
        const char* selection;
    } cases[] = {{"ok", {"ok", "list_selection"}, "ok"},
                 {"cancel", {"cancel", "list_selection"}, "cancel"},
                 {"close", {"event_close_button", "cancel", "list_selection"}, "cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        int okCalls = 0, cancelCalls = 0;
        Ref<Dialog> d = standard("Title", "Message",
                                 {{"ok_function", platform::Value(count(okCalls))},
                                  {"cancel_function", platform::Value(count(cancelCalls))}});
        std::vector<std::string> seen;
        // One list takes the events of all four names, which records their order across names. The
        // name is captured by value because the loop variable changes.
        for (const char* name : {"ok", "cancel", "event_close_button", "list_selection"})
            d->addEventListener(name, Function::of([&seen, name] { seen.push_back(name); }));
        platform::DisplayObject* target = std::string(c.press) == "ok"       ? d->ok()
                                          : std::string(c.press) == "cancel" ? d->cancel()
                                                                             : d->close();
        // No manager shows this dialog, so the test puts it on the stage and later destroys it
        // itself.
        stage->addChild(Ref<platform::DisplayObject>(d->clip()));
        target->dispatchEvent(make<platform::PointerNotice>("click"));
        EXPECT_EQ(seen, c.events);
        EXPECT_EQ(d->selection(), c.selection);
        EXPECT_EQ(okCalls + cancelCalls, 1);
        EXPECT_FALSE(d->clip()->mouseEnabled());
        EXPECT_FALSE(d->clip()->mouseChildren()) << "no more presses reach the buttons";
        EXPECT_FALSE(d->destroyed()) << "it waits to be removed";
        d->destroy();
    }
}

TEST_F(Dialogs, PermissionWithBothFunctionsStaysUpAfterOK) {
    int okCalls = 0;
    Ref<Dialog> d = manager->permission("Rate", "Now?", count(okCalls), Function::of([] {}));
    for (int f = 0; f < 60 && manager->has_new_dialog(); ++f) frame();
    d->doOK();
    // A removal slides for 30 frames and destroys the dialog soon after, so had OK started one, it
    // would be over within these 60.
    for (int f = 0; f < 60; ++f) frame();
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(manager->last(), d.get());
    EXPECT_FALSE(d->destroyed());
}

TEST_F(Dialogs, ASelectionCarriesItsOptionsInOrderAndTakesOnlyItsOwnKeys) {
    int picked = 0;
    Ref<Dialog> d = manager->selection({"Red", "Blue"}, count(picked), "Pick", "",
                                       Bag::of({{"list_height", 10}, {"list_edit", 1}}));
    // The options travel as XML, one item for each string in the order given.
    auto* xml = d->props()->get("list_data").as<platform::XML>();
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->name(), "xml");
    ASSERT_EQ(xml->children().size(), 2u);
    EXPECT_EQ(xml->children()[0]->name(), "item");
    EXPECT_EQ(xml->children()[0]->toText(), "Red");
    EXPECT_EQ(xml->children()[1]->toText(), "Blue");
    // list_height is dropped on the way, whereas list_edit is kept and turned from the number 1
    // into a boolean.
    EXPECT_FALSE(d->props()->has("list_height"));
    EXPECT_EQ(d->props()->get("list_edit"), platform::Value(true));
    EXPECT_FALSE(d->ok()->visible());
    EXPECT_FALSE(d->cancel()->visible());
    EXPECT_FALSE(d->close()->visible());
}

TEST_F(Dialogs, AMessagesOKHidesItAndThenCallsBack) {
    int okCalls = 0;
    Ref<Dialog> d = manager->message("Saved", "", "OK", count(okCalls));
    for (int f = 0; f < 60 && manager->has_new_dialog(); ++f) frame();
    EXPECT_FALSE(d->cancel()->visible());
    EXPECT_FALSE(d->close()->visible());
    d->doOK();
    // This OK starts a removal through the queue, unlike close_ok, and the callback waits for that
    // removal to end.
    EXPECT_EQ(okCalls, 0);
    for (int f = 0; f < 60 && !d->destroyed(); ++f) frame();
    // Destroying the dialog and calling back are separate steps; the loop stops at the first, so
    // one more frame is needed for the second.
    frame();
    EXPECT_EQ(okCalls, 1);
    EXPECT_FALSE(manager->has_dialogs());
}

TEST_F(Dialogs, TheBoxIsRoundedAndTheButtonsAreDrawnOnIt) {
    Ref<Dialog> d =
        standard("Title", "Message", {{"bg_colour", 0x00FF00}, {"button_bg_colour", 0x0000FF}, {"corner_radius", 12}});
    double w = d->bg()->width(), h = d->bg()->height();
    // A pixel the box does not paint keeps alpha 0 here, which is how the cut corners are
    // recognised.
    auto buffer = make<platform::PixelBuffer>(static_cast<int>(w) + 2, static_cast<int>(h) + 2, true, 0);
    // The holder normally stands at minus half the box's size to centre it; at 0, 0 the box's
    // coordinates match the buffer's pixels.
    d->holder()->setX(0);
    d->holder()->setY(0);
    buffer->draw(Ref<platform::Object>(d->holder()));
    EXPECT_EQ(buffer->getPixel32(0, 0) >> 24, 0u) << "the corner is cut away";
    EXPECT_EQ(buffer->getPixel32(static_cast<int>(w) - 1, static_cast<int>(h) - 1) >> 24, 0u);
    // With a radius of 12 the corner's curve ends at x = 12, so this point lies under the straight
    // part of the top edge.
    EXPECT_EQ(buffer->getPixel32(12, 3), 0xFF00FF00u) << "inside the box, clear of the texts";
    auto* ok = d->ok();
    auto* cancel = d->cancel();
    // Close to a corner of the button, where its background shows and the label does not reach.
    EXPECT_EQ(buffer->getPixel32(static_cast<int>(ok->x() + 2), static_cast<int>(ok->y() + ok->height() - 2)),
              0xFF0000FFu);
    EXPECT_EQ(
        buffer->getPixel32(static_cast<int>(cancel->x() + cancel->width() - 3), static_cast<int>(cancel->y() + 2)),
        0xFF0000FFu);
    // Two pixels past the OK button is still well within the gap of 20 before the cancel button.
    EXPECT_EQ(
        buffer->getPixel32(static_cast<int>(ok->x() + ok->width() + 2), static_cast<int>(ok->y() + ok->height() / 2)),
        0xFF00FF00u)
        << "the box shows between the buttons";
}

}  // namespace
