// Scrolling, selection, character hit tests and focus notices of text fields,
// measured with the installed DejaVu Sans (its ascent is 0.928 and its
// descent 0.236 of the size, so a 20-pixel line is 23.28 high).
#include "platform/display/FocusNotice.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Works out to 23.28125. The ascent and descent are kept in font units, 2048 to the em, because
// the checks below allow an error of only 1e-6 and the rounded 23.28 would fail them.
constexpr double kLine20 = 20 * (1901.0 + 483.0) / 2048.0;

// A field of fixed box 200 x (lines shown * line + gutters), word-wrapped.
Ref<TextField> box(const std::string& text, int linesShown) {
    auto tf = make<TextField>();
    // The format asks for Arial, yet the expected sizes are those of DejaVu Sans, so these tests
    // need a system where the one stands in for the other.
    tf->setDefaultTextFormat(make<TextFormat>(Value("Arial"), Value(20)));
    tf->setWordWrap(true);
    tf->setMultiline(true);
    tf->setWidth(200);
    // The extra 4 is a gutter of 2 pixels above and 2 below the lines.
    tf->setHeight(linesShown * kLine20 + 4);
    tf->setText(text);
    return tf;
}

std::string lines(int n) {
    std::string s;
    // The break goes before every line but the first. There is none at the end, which would add an
    // empty line to the count.
    for (int i = 0; i < n; ++i) s += (i ? "\n" : "") + std::string("line ") + std::to_string(i + 1);
    return s;
}

TEST(TextFieldScroll, RangeFollowsLinesAndBox) {
    struct Case {
        // Scroll positions count from 1. The largest is lines - shown + 1, never below 1: 10 lines
        // with 3 shown give 8. At the top, the bottom line is the smaller of lines and shown.
        int lines, shown, maxScroll, bottom;
    } cases[] = {
        {10, 3, 8, 3},
        {3, 3, 1, 3},
        {1, 3, 1, 1},
        {4, 1, 4, 1},
    };
    for (const auto& c : cases) {
        auto tf = box(lines(c.lines), c.shown);
        SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.shown) + " shown");
        EXPECT_EQ(tf->numLines(), c.lines);
        EXPECT_EQ(tf->maxScrollV(), c.maxScroll);
        EXPECT_EQ(tf->scrollV(), 1);
        EXPECT_EQ(tf->bottomScrollV(), c.bottom);
    }
}

TEST(TextFieldScroll, ScrollVIsKeptInRangeAndMovesCharacters) {
    auto tf = box(lines(10), 3);
    tf->setScrollV(99);
    EXPECT_EQ(tf->scrollV(), 8);
    EXPECT_EQ(tf->bottomScrollV(), 10);
    tf->setScrollV(-3);
    EXPECT_EQ(tf->scrollV(), 1);

    // "line 2" starts at index 7; scrolled by one line it is the top line.
    auto before = tf->getCharBoundaries(7);
    tf->setScrollV(2);
    auto after = tf->getCharBoundaries(7);
    ASSERT_TRUE(before && after);
    EXPECT_NEAR(before->y - after->y, kLine20, 1e-6);
    EXPECT_NEAR(after->y, 2, 1e-6);
    EXPECT_EQ(tf->getCharIndexAtPoint(4, 5), 7);

    // Text that shrinks brings the position back within range.
    tf->setText(lines(2));
    EXPECT_EQ(tf->scrollV(), 1);
}

TEST(TextFieldScroll, WrappedTextScrollsToItsLastLine) {
    std::string words;
    for (int i = 0; i < 40; ++i) words += "word ";
    auto tf = box(words, 2);
    ASSERT_GT(tf->numLines(), 4);
    tf->setScrollV(tf->maxScrollV());
    EXPECT_EQ(tf->bottomScrollV(), tf->numLines());
    // With two lines shown, the last position is numLines - 2 + 1, which leaves the last two lines
    // in view.
    EXPECT_EQ(tf->scrollV(), tf->numLines() - 1);
}

TEST(TextFieldScroll, DrawsFromTheFirstLineShown) {
    auto picture = [](const Ref<TextField>& tf) {
        auto holder = make<Sprite>();
        holder->addChild(tf);
        // 40 rows are more than the field's height of about 27, so a line drawn outside the box
        // would show up in the comparison.
        auto b = make<PixelBuffer>(200, 40, true, 0);
        b->draw(holder);
        std::vector<uint32_t> px;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) px.push_back(b->getPixel32(x, y));
        return px;
    };
    auto scrolled = box("first\nsecond", 1);
    auto unscrolled = picture(scrolled);
    scrolled->setScrollV(2);
    auto second = picture(scrolled);
    // Guards the next check: if both lines gave the same picture, equality would prove nothing
    // about scrolling.
    EXPECT_NE(second, unscrolled);
    EXPECT_EQ(second, picture(box("second", 1)));
}

TEST(TextFieldSelection, IsOrderedAndKeptInsideTheText) {
    auto tf = box("hello", 1);
    struct Case {
        // Reversed ends are swapped, 4, 2 becoming 2, 4, and both are held between 0 and the
        // length of "hello", so -5, 99 becomes 0, 5. The caret is expected at the larger end even
        // when the ends were given in reverse.
        int begin, end, wantBegin, wantEnd;
    } cases[] = {{1, 3, 1, 3}, {4, 2, 2, 4}, {-5, 99, 0, 5}, {3, 3, 3, 3}};
    for (const auto& c : cases) {
        tf->setSelection(c.begin, c.end);
        EXPECT_EQ(tf->selectionBeginIndex(), c.wantBegin) << c.begin << "," << c.end;
        EXPECT_EQ(tf->selectionEndIndex(), c.wantEnd) << c.begin << "," << c.end;
        EXPECT_EQ(tf->caretIndex(), c.wantEnd);
    }
    tf->setSelection(0, 5);
    tf->setText("hi");
    EXPECT_EQ(tf->selectionEndIndex(), 2);
}

TEST(TextFieldCharacters, BoxesAndHitsAgree) {
    auto tf = box("ab\ncd", 3);
    // The line break takes index 2, so "c" is at 3 and the last valid index is 4.
    auto a = tf->getCharBoundaries(0), b = tf->getCharBoundaries(1), c = tf->getCharBoundaries(3);
    ASSERT_TRUE(a && b && c);
    EXPECT_NEAR(a->x, 2, 1e-6);
    EXPECT_NEAR(a->y, 2, 1e-6);
    EXPECT_NEAR(a->height, kLine20, 1e-6);
    EXPECT_NEAR(b->x, a->x + a->width, 1e-6);
    EXPECT_NEAR(c->y, 2 + kLine20, 1e-6);
    EXPECT_EQ(tf->getCharBoundaries(2), nullptr);  // the line break
    EXPECT_EQ(tf->getCharBoundaries(-1), nullptr);
    EXPECT_EQ(tf->getCharBoundaries(5), nullptr);

    EXPECT_EQ(tf->getCharIndexAtPoint(b->x + 1, b->y + 1), 1);
    EXPECT_EQ(tf->getCharIndexAtPoint(c->x + 1, c->y + kLine20 - 1), 3);
    EXPECT_EQ(tf->getCharIndexAtPoint(150, 5), -1);  // past the end of the line
    // The field has room for three lines and is about 74 high, but its two lines end at about
    // 48.6, so this point is in the field and still hits no character.
    EXPECT_EQ(tf->getCharIndexAtPoint(5, 60), -1);   // below the text
    EXPECT_EQ(tf->getCharIndexAtPoint(0.5, 5), -1);  // in the gutter
}

TEST(StageFocus, ChangesSendOutThenIn) {
    auto stage = make<Stage>();
    auto a = make<TextField>(), b = make<TextField>();
    stage->addChild(a);
    stage->addChild(b);
    std::vector<std::string> seen;
    auto log = [&](const char* who) {
        // Captures seen by reference and who by value, because the function outlives the call to
        // log() that made it.
        return Function::of([&seen, who](Notice* n) {
            auto* f = dynamic_cast<FocusNotice*>(n);
            // The sign tells whether the notice names another object: "+" when relatedObject is
            // set, "-" when it is null.
            seen.push_back(std::string(who) + " " + n->type + (f && f->relatedObject ? " +" : " -"));
        });
    };
    auto la = log("a"), lb = log("b");
    for (auto* o : {a.get(), b.get()}) {
        o->addEventListener("focusIn", o == a.get() ? la : lb);
        o->addEventListener("focusOut", o == a.get() ? la : lb);
    }
    stage->setFocus(a);
    stage->setFocus(a);  // no change, no notice
    stage->setFocus(b);
    stage->setFocus(nullptr);
    // Focus first comes from nowhere, hence "a focusIn -". The move from a to b tells a first and
    // then b, each with the other as related object, and clearing the focus sends b a focusOut
    // with none.
    EXPECT_EQ(seen, (std::vector<std::string>{"a focusIn -", "a focusOut +", "b focusIn +", "b focusOut -"}));
    EXPECT_EQ(stage->focus(), nullptr);
}

}  // namespace
}  // namespace platform
