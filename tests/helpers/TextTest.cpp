// Text-field helpers, measured with the installed DejaVu Sans (a line of
// size s is s * (1901 + 483) / 2048 high; fields add a 2-pixel gutter each side).
#include "helpers/Text.h"

#include "platform/core/Containers.h"

#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace helpers {
namespace {

using platform::Function;
using platform::make;
using platform::Notice;
using platform::Ref;
using platform::TextField;
using platform::TextFormat;
using platform::Value;

// For size 20 this is 23.28125 pixels, for size 32 it is 37.25.
double lineHeight(double size) { return size * (1901.0 + 483.0) / 2048.0; }

// The format is set before the text, so the text is laid out at the requested size.
Ref<TextField> field(double size = 20, const std::string& text = "") {
    auto tf = make<TextField>();
    tf->setDefaultTextFormat(make<TextFormat>(Value("Arial"), Value(size)));
    tf->setText(text);
    return tf;
}

TEST(Text, ScrollToBottomShowsTheLastLineOfAWrappedText) {
    auto tf = field(20);
    tf->setWordWrap(true);
    tf->setWidth(150);
    // Room for two lines plus both gutters, 2 * 23.28125 + 4 = 50.5625, so a text of more than
    // five lines has something to scroll.
    tf->setHeight(2 * lineHeight(20) + 4);
    std::string words;
    for (int i = 0; i < 30; ++i) words += "wrapping ";
    tf->setText(words);
    ASSERT_GT(tf->numLines(), 5);
    // Scroll positions count lines from 1, so 1 means that the text is at its top.
    ASSERT_EQ(tf->scrollV(), 1);
    Text::scrollToBottom(tf.get());
    EXPECT_EQ(tf->scrollV(), tf->maxScrollV());
    // The last visible line is the last line of the text, not merely a later one than before.
    EXPECT_EQ(tf->bottomScrollV(), tf->numLines());
    EXPECT_GT(tf->scrollV(), 1);
}

// Each case puts a text into the band from y 100 to 300 and checks the height the field ends up
// with and its place in the middle of the band.
TEST(Text, VerticalCenteringSizesTheFieldToItsTextInTheBand) {
    const double one = lineHeight(32) + 4;  // 41.25
    struct Case {
        const char* autoSize;  // null: no bag
        const char* text;
        double height;
    } cases[] = {
        {nullptr, "Centred", one},
        {"center", "Centred", one},
        {"left", "aaaa bbbb cccc dddd", 2 * lineHeight(32) + 4},  // wraps at 300
        {"none", "Centred", 5},                                   // no auto-size: the height of 5 stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoSize ? c.autoSize : "no bag");
        // Every case starts 200 high, so a height left over from this setup could not pass for the
        // expected one.
        auto tf = field(32);  // laid out to wrap, as a designed field is
        tf->setWordWrap(true);
        tf->setWidth(300);
        tf->setHeight(200);
        Ref<platform::Bag> bag;
        if (c.autoSize) {
            bag = make<platform::Bag>();
            bag->set("autoSize", Value(c.autoSize));
            // The bag asks for no wrapping, yet the field is expected to wrap afterwards: its own
            // setting wins over the bag's.
            bag->set("wordWrap", Value(false));
        }
        Text::verticalCentering(tf.get(), c.text, 100, 300, bag);
        EXPECT_TRUE(tf->wordWrap());
        EXPECT_EQ(tf->text(), c.text);
        EXPECT_NEAR(tf->height(), c.height, 1e-6);
        // Half of the height left over in the band goes above the field: 41.25 gives 179.375, two
        // lines of 78.5 give 160.75, and the fixed 5 gives 197.5.
        EXPECT_NEAR(tf->y(), 100 + (200 - c.height) / 2, 1e-6);
    }
    // A line of 32 pixels in the band from 100 to 300 sits at 179.375.
    auto tf = field(32);
    tf->setWordWrap(true);
    Text::verticalCentering(tf.get(), "x", 100, 300);
    // Without a bag the field sizes itself to its text with the left edge kept.
    EXPECT_EQ(tf->autoSize(), "left");
    EXPECT_NEAR(tf->y(), 179.375, 1e-6);
}

TEST(Text, LeftFollowsTheAlignmentOfTheWholeText) {
    struct Case {
        const char* align;
        double share;  // of the spare width
    } cases[] = {{"center", 0.5}, {"right", 1}, {"left", 0}, {"justify", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        auto tf = field(20, "Some text");
        tf->setX(10);
        tf->setWidth(200);
        auto f = make<TextFormat>();
        f->setAlign(Value(c.align));
        tf->setTextFormat(f);
        // The spare width is what the text leaves free in the 200 pixels. A text 80 wide would
        // leave 120, and centring would put its left edge at 10 + 60 = 70.
        double spare = 200 - tf->textWidth();
        ASSERT_GT(spare, 50);
        EXPECT_NEAR(Text::left(tf.get()), 10 + spare * c.share, 1e-9);
    }
    // Mixed alignments count as none.
    auto tf = field(20, "one\ntwo");
    tf->setX(10);
    tf->setWidth(200);
    auto f = make<TextFormat>();
    f->setAlign(Value("center"));
    // Only the range from 0 to 1 gets the centred format, so the text as a whole has no single
    // alignment and left falls back to the field's x.
    tf->setTextFormat(f, 0, 1);
    EXPECT_EQ(Text::left(tf.get()), 10);
}

TEST(Text, BottomIsTheFieldsYPlusItsTextHeight) {
    auto tf = field(20, "one\ntwo");
    tf->setY(30);
    // Two lines of 23.28125 below y 30 give 76.5625; the gutter is not counted.
    EXPECT_NEAR(Text::bottom(tf.get()), 30 + 2 * lineHeight(20), 1e-9);
}

TEST(Text, SelectionAndCaret) {
    auto tf = field(20, "hello world");
    Text::selectAll(tf.get());
    EXPECT_EQ(tf->selectionBeginIndex(), 0);
    // The end index lies one past the last character, so selecting all 11 characters gives 0 to
    // 11.
    EXPECT_EQ(tf->selectionEndIndex(), 11);
    Text::setCarotIndex(tf.get(), 4);
    EXPECT_EQ(tf->selectionBeginIndex(), 4);
    EXPECT_EQ(tf->caretIndex(), 4);
    // Called without an index, it goes back to the start of the text.
    Text::setCarotIndex(tf.get());
    EXPECT_EQ(tf->caretIndex(), 0);
    Text::setCursorToEnd(tf.get());
    EXPECT_EQ(tf->selectionBeginIndex(), 11);
    EXPECT_EQ(tf->caretIndex(), 11);
}

// A field at (50, 40) on a stage, for the pointer.
struct TextOnStage : ::testing::Test {
    Ref<platform::Stage> stage = make<platform::Stage>();
    Ref<TextField> tf = field(20, "abcdef");
    // The field spans x 50 to 350 from y 40 down, so a pointer at (60, 50) lands 10 pixels inside
    // it on both axes.
    void SetUp() override {
        tf->setWidth(300);
        tf->setX(50);
        tf->setY(40);
        stage->addChild(tf);
    }
    // Two full presses at one spot, which the stage turns into a double click for a field that has
    // those enabled.
    void doubleClick() {
        for (int i = 0; i < 2; ++i) {
            stage->pointerDown(60, 50);
            stage->pointerUp(60, 50);
        }
    }
};

TEST_F(TextOnStage, CaretGoesUnderThePointerOrAfterTheText) {
    auto d = tf->getCharBoundaries(3);
    ASSERT_TRUE(d);
    // Character boundaries are relative to the field, so its position (50, 40) is added to aim at
    // the middle of the letter d.
    stage->pointerMove(50 + d->x + d->width / 2, 40 + d->y + d->height / 2);
    Text::setCursorToMousePos(tf.get());
    EXPECT_EQ(tf->caretIndex(), 3);
    EXPECT_EQ(tf->selectionBeginIndex(), 3);

    // The first spot is right of the six letters but within the field's width, the second lies
    // below the text. Both put the caret at 6, the text's length.
    for (auto [x, y] : {std::pair{340.0, 50.0}, std::pair{60.0, 200.0}}) {
        // Moves the caret away first, so that a 6 left from the previous spot cannot satisfy the
        // check.
        Text::setCarotIndex(tf.get(), 1);
        stage->pointerMove(x, y);
        Text::setCursorToMousePos(tf.get());
        EXPECT_EQ(tf->caretIndex(), 6) << x << "," << y;
    }
}

TEST_F(TextOnStage, EditableSwitchesToInputOnItsEventAndBackOnFocusLoss) {
    std::vector<std::string> seenByStart;
    auto start = Function::of([&](Notice* n) {
        // Records the type the field has while the handler runs, which shows whether it was called
        // before or after the switch to input.
        auto* f = dynamic_cast<TextField*>(n->currentTarget());
        seenByStart.push_back(f ? f->type() : "?");
    });
    // Starts as not selectable, so that both the switch on and the return to off can be seen.
    tf->setSelectable(false);
    Text::editable(tf.get(), start);
    EXPECT_TRUE(tf->doubleClickEnabled());

    // The second round proves that the starting listener survives an edit, while the focus
    // listener is added and removed once per edit.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        doubleClick();
        // The caller's handler ran first, on the still display-only field.
        ASSERT_EQ(seenByStart.size(), static_cast<size_t>(round + 1));
        EXPECT_EQ(seenByStart.back(), "dynamic");
        EXPECT_EQ(tf->type(), "input");
        EXPECT_TRUE(tf->selectable());
        EXPECT_TRUE(tf->alwaysShowSelection());
        EXPECT_EQ(stage->focus(), tf.get());
        EXPECT_EQ(tf->selectionBeginIndex(), 0);
        EXPECT_EQ(tf->selectionEndIndex(), 6);
        EXPECT_TRUE(tf->hasEventListener("focusOut"));

        // Dropping the focus ends the edit and must undo the type, selectability and shown
        // selection together.
        stage->setFocus(nullptr);
        EXPECT_EQ(tf->type(), "dynamic");
        EXPECT_FALSE(tf->selectable());
        EXPECT_FALSE(tf->alwaysShowSelection());
        EXPECT_FALSE(tf->hasEventListener("focusOut"));
    }
}

TEST_F(TextOnStage, EditableOnAnotherEventLeavesDoubleClicksOff) {
    // The start handler may be null; the field then just switches.
    Text::editable(tf.get(), nullptr, "click");
    EXPECT_FALSE(tf->doubleClickEnabled());
    stage->pointerDown(60, 50);
    // A click is complete only on release, so the press alone must leave the field as it was.
    EXPECT_EQ(tf->type(), "dynamic");
    stage->pointerUp(60, 50);
    EXPECT_EQ(tf->type(), "input");
    EXPECT_EQ(stage->focus(), tf.get());
    // Taking the focus elsewhere ends the edit as well.
    auto other = field(20, "other");
    stage->addChild(other);
    stage->setFocus(other);
    EXPECT_EQ(tf->type(), "dynamic");
}

}  // namespace
}  // namespace helpers
