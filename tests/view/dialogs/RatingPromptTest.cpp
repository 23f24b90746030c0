// The rating prompt on a fresh store: every tenth record press and every
// tenth home arrival, until the user chooses to rate; the store link goes
// through the system opener.
#include "view/dialogs/RatingPrompt.h"

#include "CustomDialogs.h"
#include "helpers/Clip.h"

#include <gtest/gtest.h>

#include <vector>

using application::global::E;
using platform::Ref;
using platform::Value;
using view::dialogs::RatingPrompt;

namespace {

struct Prompt : dialogstest::CustomDialogs {
    // The prompt is up with its texts and its two buttons, and nothing else.
    void expectPrompt(const Ref<ui::Dialog>& d, const std::string& message) {
        // A fatal check leaves this helper only, not the calling test; it keeps an empty dialog
        // from being used below.
        ASSERT_TRUE(d);
        // Holds while the dialog is still being revealed, so call this before settle; afterwards
        // the manager gives the dialog as last().
        EXPECT_EQ(manager->new_dialog(), d.get());
        EXPECT_EQ(d->title_field()->text(), "Tell us what you think!");
        EXPECT_EQ(d->message_field()->text(), message);
        auto label = [](platform::DisplayObject* button) {
            auto* c = dynamic_cast<platform::DisplayContainer*>(button);
            // A button that is no container yields "?", which fails the comparison instead of
            // using a null pointer.
            return c ? helpers::Clip::field(c, "txt_title")->text() : std::string("?");
        };
        EXPECT_EQ(label(d->ok()), "Rate now!");
        EXPECT_EQ(label(d->cancel()), "Not just now");
        EXPECT_TRUE(d->ok()->visible());
        EXPECT_TRUE(d->cancel()->visible());
        EXPECT_FALSE(d->close()->visible()) << "no close cross";
        EXPECT_TRUE(d->mouse_block) << "the pointer is blocked behind it";
    }
};

TEST_F(Prompt, TheTenthRecordPressPromptsUntilTheUserRates) {
    for (int press = 1; press <= 9; ++press) {
        EXPECT_FALSE(RatingPrompt::countRecordPress(*manager)) << press;
        // Presses that do not prompt are stored too, one at a time.
        EXPECT_EQ(E::getCountSO("record_count"), press);
    }
    EXPECT_FALSE(manager->has_new_dialog());

    Ref<ui::Dialog> tenth = RatingPrompt::countRecordPress(*manager);
    // The prompting press is itself counted: the store holds 10, not 9 or a count started over.
    EXPECT_EQ(E::getSO("record_count"), Value(10));
    expectPrompt(tenth, RatingPrompt::RECORD_MESSAGE);
    settle();
    ASSERT_EQ(manager->last(), tenth.get());

    // "Not just now" hides it and stores nothing.
    press(tenth->cancel());
    settle();
    EXPECT_TRUE(tenth->destroyed());
    EXPECT_FALSE(manager->has_dialogs());
    EXPECT_TRUE(E::getSO("rate_button_pressed").isUndefined());
    EXPECT_EQ(E::getCountSO("home_count"), 0) << "record presses never move the home count";

    EXPECT_FALSE(RatingPrompt::countRecordPress(*manager)) << "the 11th press records";
    for (int press = 12; press <= 19; ++press) EXPECT_FALSE(RatingPrompt::countRecordPress(*manager)) << press;
    // Cancelling does not start the count over, so the next prompt comes at the next multiple of
    // ten, 20.
    Ref<ui::Dialog> twentieth = RatingPrompt::countRecordPress(*manager);
    expectPrompt(twentieth, RatingPrompt::RECORD_MESSAGE);
    settle();

    press(twentieth->ok());
    // Checked before any frame runs, so the choice does not depend on the dialog's removal being
    // completed.
    EXPECT_EQ(E::getSO("rate_button_pressed"), Value(true)) << "stored at the press";
    EXPECT_EQ(opened(1), std::vector<std::string>{"market://details?id=com.trevalon.halvorine"})
        << "the store page, opened once, and nothing for the earlier cancel";
    settle();
    EXPECT_TRUE(twentieth->destroyed());
    EXPECT_FALSE(manager->has_dialogs());

    // From now on neither page prompts, while both counters go on.
    for (int n = 21; n <= 40; ++n) {
        EXPECT_FALSE(RatingPrompt::countRecordPress(*manager)) << n;
        EXPECT_FALSE(RatingPrompt::countHomeArrival(*manager)) << n;
    }
    EXPECT_EQ(E::getCountSO("record_count"), 40);
    EXPECT_EQ(E::getCountSO("home_count"), 20);
    EXPECT_FALSE(manager->has_new_dialog());
}

TEST_F(Prompt, TheTenthHomeArrivalPromptsWithTheHomeText) {
    // The home count starts at zero in the fresh store, whatever the record tests did.
    for (int arrival = 1; arrival <= 9; ++arrival) EXPECT_FALSE(RatingPrompt::countHomeArrival(*manager)) << arrival;
    Ref<ui::Dialog> d = RatingPrompt::countHomeArrival(*manager);
    expectPrompt(d, RatingPrompt::HOME_MESSAGE);
    EXPECT_EQ(E::getSO("home_count"), Value(10));
    EXPECT_EQ(E::getCountSO("record_count"), 0) << "arrivals never move the record count";
}

// 2147483647 is the largest signed 32-bit value. Its successor ends in 8 and does not prompt;
// 2147483649 goes on to 2147483650, a multiple of ten, and does. Wrapped to 32 bits that would be
// -2147483646, and no prompt. A negative stored value counts as zero, so the next is 1.
TEST_F(Prompt, ACounterPastThe32BitRangeGoesOnCounting) {
    struct Case {
        double stored;
        double next;
        bool prompt;
    } cases[] = {{2147483647, 2147483648.0, false}, {2147483649.0, 2147483650.0, true}, {-2147483648.0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        E::setSO("record_count", c.stored);
        Ref<ui::Dialog> d = RatingPrompt::countRecordPress(*manager);
        EXPECT_EQ(bool(d), c.prompt);
        E::reset();  // the value survives a restart as it was written
        EXPECT_EQ(platform::toNumber(E::getSO("record_count")), c.next);
        // The reset above cleared the shared globals, so the stage is set again for the removal
        // below and the next case.
        E::stage = stage;
        if (d) {
            // Removed here so that the next case starts without a dialog left over.
            d->destroy();
            settle();
        }
    }
}

}  // namespace
