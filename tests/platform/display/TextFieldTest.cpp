// Text fields measured and drawn with the installed DejaVu faces. The pinned
// numbers come from the fonts' own metrics with hinting of metrics off.
#include "platform/core/Log.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace platform {
namespace {

// Builds a field that already fits its text. The default format goes in before the text because it
// reaches only text set afterwards; in the other order the text would be measured in the field's
// initial font. Auto-size is also on first, so setting the text fits the box.
Ref<TextField> field(const std::string& font, double size, const std::string& text,
                     const std::string& autoSize = "left") {
    auto tf = make<TextField>();
    tf->setDefaultTextFormat(make<TextFormat>(Value(font), Value(size)));
    tf->setAutoSize(autoSize);
    tf->setText(text);
    return tf;
}

// Gives the bare advance width of a single line, without the gutter. Callers that turn it into a
// box width add 4 themselves.
double widthOf(const std::string& text, double size = 20, const std::string& font = "Arial") {
    return field(font, size, text)->textWidth();
}

// Bounding box of pixels with any alpha.
struct Ink {
    // The box starts inside out, so the first pixel found sets all four sides through min and max.
    // Both ends are inclusive: one pixel at (3, 4) gives x0 = x1 = 3. With no pixel x1 stays -1,
    // which is what any() tests, so check any() before using the coordinates.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool any() const { return x1 >= 0; }
};

// Scans from the start corner up to, but not including, toX and toY; a negative end stands for the
// buffer's own edge. The result is in buffer coordinates, not relative to the start corner, so
// boxes from different scans can be compared directly.
Ink inkOf(const PixelBuffer& b, int fromX = 0, int fromY = 0, int toX = -1, int toY = -1) {
    Ink ink;
    if (toX < 0) toX = b.width();
    if (toY < 0) toY = b.height();
    // The top byte of a 32-bit pixel is its alpha, so even faint anti-aliased edge pixels count as
    // ink.
    for (int y = fromY; y < toY; ++y)
        for (int x = fromX; x < toX; ++x)
            if (b.getPixel32(x, y) >> 24) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
            }
    return ink;
}

// Draws the object as a child of a holder, so that its own x and y place it in the picture. The
// buffer starts fully transparent, which lets inkOf see just what was drawn. An object may be
// passed again: each call puts it in a new holder.
Ref<PixelBuffer> drawn(const Ref<DisplayObject>& o, int w, int h) {
    auto holder = make<Sprite>();
    holder->addChild(o);
    auto b = make<PixelBuffer>(w, h, true, 0);
    b->draw(holder);
    return b;
}

// --- metrics ----------------------------------------------------------------

TEST(TextFieldMetrics, MeasuresTheRealFontWithTheGutter) {
    // DejaVu Sans at 32 px: advance 195.031 for this text, ascent 29.703, descent 7.547.
    auto tf = field("Arial", 32, "Hello, World");
    EXPECT_NEAR(tf->textWidth(), 195.03, 0.05);
    // Ascent plus descent: 29.703 + 7.547 = 37.25 for the one line.
    EXPECT_NEAR(tf->textHeight(), 37.25, 0.05);
    // The box adds a gutter of 2 pixels on each side of the text, so 195.03 becomes 199.03.
    EXPECT_NEAR(tf->width(), tf->textWidth() + 4, 1e-9);
    EXPECT_NEAR(tf->height(), tf->textHeight() + 4, 1e-9);
    EXPECT_EQ(tf->numLines(), 1);
    // Counts characters, blank and comma included: 5 + 1 + 1 + 5 = 12.
    EXPECT_EQ(tf->length(), 12);
    // The measure does not depend on where or how large the field is drawn.
    tf->setScaleX(3);
    EXPECT_NEAR(tf->textWidth(), 195.03, 0.05);
    // The scale multiplies the whole box, gutter included: 3 * 199.03 is about 597.1, while
    // textWidth stays in unscaled units.
    EXPECT_NEAR(tf->width(), 3 * (tf->textWidth() + 4), 1e-6);
}

TEST(TextFieldMetrics, ScalesWithSizeAndGrowsWithSpacingAndMargins) {
    double w20 = widthOf("Halvorine", 20), w40 = widthOf("Halvorine", 40);
    // Advances are not rounded to whole pixels, so doubling the size doubles the width almost
    // exactly. Rounding each glyph's advance would break this tight tolerance.
    EXPECT_NEAR(w40, 2 * w20, 1e-6);

    auto spaced = field("Arial", 20, "Halvorine");
    // A format made without arguments has null in its unset members, and setTextFormat leaves
    // those alone. Font and size therefore stay as they were, and the expected width can build on
    // w20.
    auto fmt = make<TextFormat>();
    fmt->setLetterSpacing(Value(3));
    spaced->setTextFormat(fmt);
    // Spacing is added after each of the nine letters, the last one too: 9 * 3 = 27, not 8 * 3 =
    // 24.
    EXPECT_NEAR(spaced->textWidth(), w20 + 9 * 3, 1e-6);

    auto margins = field("Arial", 20, "Halvorine");
    auto m = make<TextFormat>();
    m->setLeftMargin(Value(10));
    m->setRightMargin(Value(5));
    m->setIndent(Value(7));
    margins->setTextFormat(m);
    // Margins and indent count as part of the text width: 10 + 5 + 7 = 22. The indent shows here
    // because the only line is also the paragraph's first.
    EXPECT_NEAR(margins->textWidth(), w20 + 22, 1e-6);
}

TEST(TextFieldMetrics, BoldFaceOfTheSecondAppFontIsWider) {
    // Both app font names must resolve to installed faces. If the two fell back to the same face,
    // the widths would be equal and the 5 percent check below would fail.
    double regular = widthOf("Won't be a minute", 48, "font_1");
    double second = widthOf("Won't be a minute", 48, "font_2");
    auto explicitBold = make<TextField>();
    // The fourth argument asks for bold; the third is left null so that the field's own setting is
    // kept.
    explicitBold->setDefaultTextFormat(make<TextFormat>(Value("Arial"), Value(48), Value(), Value(true)));
    explicitBold->setAutoSize("left");
    explicitBold->setText("Won't be a minute");
    EXPECT_GT(second, regular * 1.05);
    // Equal widths for the same string show that font_2 and bold Arial lead to the same face
    // metrics.
    EXPECT_NEAR(second, explicitBold->textWidth(), 1e-6);
}

TEST(TextFieldMetrics, EmptyFieldMeasuresNothing) {
    auto tf = field("Arial", 20, "");
    EXPECT_EQ(tf->textWidth(), 0);
    EXPECT_EQ(tf->textHeight(), 0);
    // With no text, just the gutter is left, 2 + 2 in each direction. The line count is still 1,
    // so code that divides by numLines has no zero to meet.
    EXPECT_EQ(tf->width(), 4);
    EXPECT_EQ(tf->height(), 4);
    EXPECT_EQ(tf->numLines(), 1);
}

// --- auto-size ----------------------------------------------------------------

TEST(TextFieldAutoSize, KeepsTheEdgeItNames) {
    // The box starts from x 100 to 400. If the text needed a width of 220, the 80 lost would put x
    // at 100 for left, 140 for center and 180 for right, which keeps the left edge, the middle or
    // the right edge in place.
    struct Case {
        const char* mode;
        double expectX;  // as a share of the width lost: 0 left, 0.5 centre, 1 right
        bool resizes;
    } cases[] = {{"left", 0, true}, {"center", 0.5, true}, {"right", 1, true}, {"none", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto tf = make<TextField>();
        tf->setDefaultTextFormat(make<TextFormat>(Value("Arial"), Value(20)));
        tf->setX(100);
        tf->setWidth(300);
        tf->setHeight(50);
        tf->setAutoSize(c.mode);
        // The text comes last, so the fit to it is the final change to the box before the checks.
        tf->setText("Tell us what you think!");
        double newW = tf->textWidth() + 4;
        if (c.resizes) {
            EXPECT_NEAR(tf->width(), newW, 1e-9);
            EXPECT_NEAR(tf->height(), tf->textHeight() + 4, 1e-9);
            EXPECT_NEAR(tf->x(), 100 + c.expectX * (300 - newW), 1e-9);
        } else {
            // Without auto-size the box is the caller's alone: neither the text's width nor its
            // height moves it.
            EXPECT_EQ(tf->width(), 300);
            EXPECT_EQ(tf->height(), 50);
            EXPECT_EQ(tf->x(), 100);
        }
    }
}

TEST(TextFieldAutoSize, FollowsEveryChangeAndKeepsWidthWhenWrapping) {
    auto tf = make<TextField>();
    tf->setDefaultTextFormat(make<TextFormat>(Value("Arial"), Value(20)));
    tf->setAutoSize("right");
    tf->setX(500);
    tf->setText("abc");
    // The edge is taken after the first text, when the box already fits. From here on, each growth
    // in width must move x left by the same amount.
    double right = tf->x() + tf->width();
    tf->setText("a much longer line of text");
    EXPECT_NEAR(tf->x() + tf->width(), right, 1e-9);
    auto bigger = make<TextFormat>();
    // Only the size is set, so the text doubles in place. A change of format has to refit the box
    // just as a change of text does.
    bigger->setSize(Value(40));
    tf->setTextFormat(bigger);
    EXPECT_NEAR(tf->x() + tf->width(), right, 1e-9);
    EXPECT_NEAR(tf->width(), tf->textWidth() + 4, 1e-9);

    auto wrap = make<TextField>();
    wrap->setDefaultTextFormat(make<TextFormat>(Value("Arial"), Value(20)));
    wrap->setWidth(120);
    // With word wrap the width belongs to the caller, and auto-size adjusts only the height. No
    // width is lost or gained, so even "center" has no reason to move x.
    wrap->setWordWrap(true);
    wrap->setAutoSize("center");
    wrap->setX(10);
    wrap->setText("We'd love to hear what you think about this app.");
    EXPECT_EQ(wrap->width(), 120);
    EXPECT_EQ(wrap->x(), 10);
    EXPECT_GT(wrap->numLines(), 2);
    EXPECT_NEAR(wrap->height(), wrap->textHeight() + 4, 1e-9);
}

TEST(TextFieldAutoSize, SizesSetByCodeHoldUntilTheTextChanges) {
    // As the framework's builders make fields: auto-size first, then a small box, then the text.
    auto start = [] {
        // Returns an empty field whose 5 by 5 box was set after auto-size was turned on. The sizes
        // must hold at that point, since no text has come to replace them.
        auto tf = make<TextField>();
        tf->setDefaultTextFormat(make<TextFormat>(Value("Arial"), Value(20)));
        tf->setAutoSize("left");
        tf->setWidth(5);
        tf->setHeight(5);
        return tf;
    };
    auto tf = start();
    EXPECT_EQ(tf->width(), 5);
    EXPECT_EQ(tf->height(), 5);
    // A width given: word wrap at that width, and the height follows the text.
    tf->setWidth(200);
    tf->setWordWrap(true);
    tf->setText("We'd love to hear what you think about this app.");
    EXPECT_EQ(tf->width(), 200);
    EXPECT_GT(tf->numLines(), 1);
    EXPECT_NEAR(tf->height(), tf->textHeight() + 4, 1e-9);
    // A height only: the text wraps in the 5-wide column, a character a line.
    auto column = start();
    // The 5-wide box leaves 1 pixel inside the gutter, too little for a glyph. A line still takes
    // at least one character, otherwise the layout could not advance, so "abc" makes three lines.
    // The height of 300 gives way to the text's height once the text is set.
    column->setHeight(300);
    column->setWordWrap(true);
    column->setText("abc");
    EXPECT_EQ(column->width(), 5);
    EXPECT_EQ(column->numLines(), 3);
    EXPECT_NEAR(column->height(), column->textHeight() + 4, 1e-9);
}

TEST(TextFieldAutoSize, RefusesUnknownModes) {
    // The capture has to exist before the refused call, because it is asked afterwards for the
    // message logged in between.
    LogCapture cap;
    auto tf = make<TextField>();
    tf->setAutoSize("center");
    tf->setAutoSize("middle");
    // A refused mode leaves the last valid one in force instead of going back to a default.
    EXPECT_EQ(tf->autoSize(), "center");
    EXPECT_TRUE(cap.contains("TextField: unknown autoSize \"middle\""));
}

// --- line breaking ----------------------------------------------------------

TEST(TextFieldWrap, BreaksAtTheLastBlankThatFits) {
    // Both widths are measured on single lines without the gutter, to serve as limits for the
    // wrapped field below.
    double two = widthOf("The quick"), three = widthOf("The quick brown");
    auto tf = make<TextField>();
    tf->setDefaultTextFormat(make<TextFormat>(Value("Arial"), Value(20)));
    tf->setWordWrap(true);
    tf->setWidth(three + 4 - 1);  // "brown" no longer fits on the first line
    tf->setAutoSize("left");
    tf->setText("The quick brown fox");
    EXPECT_EQ(tf->numLines(), 2);
    // The blank at the break counts for neither line: the first measures as "The quick" without
    // its trailing blank, and the result is the wider of the two lines.
    EXPECT_NEAR(tf->textWidth(), std::max(two, widthOf("brown fox")), 1e-6);
    // Wide enough: one line.
    tf->setWidth(widthOf("The quick brown fox") + 4);
    // A new width breaks the same text again at once; the text does not have to be set anew for
    // numLines to be right.
    EXPECT_EQ(tf->numLines(), 1);
    // Without word wrap the box never breaks lines.
    tf->setWordWrap(false);
    // Auto-size goes off first, so that nothing refits the box and the width of 20 stands against
    // a far wider line.
    tf->setAutoSize("none");
    tf->setWidth(20);
    EXPECT_EQ(tf->numLines(), 1);
}

TEST(TextFieldWrap, CutsAWordWiderThanTheBoxAndKeepsExplicitBreaks) {
    auto tf = make<TextField>();
    tf->setDefaultTextFormat(make<TextFormat>(Value("Arial"), Value(20)));
    tf->setWordWrap(true);
    tf->setWidth(40);
    tf->setAutoSize("left");
    tf->setText("abcdefghijklmnop");
    EXPECT_GT(tf->numLines(), 2);
    // The box is 40 wide and the gutter takes 4, so no piece of the cut word may pass 36. The
    // small allowance is for floating-point sums.
    EXPECT_LE(tf->textWidth(), 36 + 1e-9);
    EXPECT_EQ(tf->text(), "abcdefghijklmnop");  // breaks made by the layout are not in the text

    auto lines = make<TextField>();
    // The pair "\r\n" is one break, not two, and each kind of break is stored as a single '\r'.
    // The length is then 3 + 3 + 5 + 4 letters plus 3 breaks, 18 in all.
    lines->setText("one\ntwo\r\nthree\rfour");
    EXPECT_EQ(lines->numLines(), 4);
    EXPECT_EQ(lines->text(), "one\rtwo\rthree\rfour");
    EXPECT_EQ(lines->length(), 18);
}

TEST(TextFieldWrap, LineHeightsAddUpWithLeading) {
    auto one = field("Arial", 20, "x");
    // A line's height comes from the font's ascent and descent, not from the glyphs on it, so "y"
    // with its tail is no taller than "x".
    auto three = field("Arial", 20, "x\ry\rz");
    EXPECT_NEAR(three->textHeight(), 3 * one->textHeight(), 1e-6);
    auto fmt = make<TextFormat>();
    // Three lines have two gaps between them, so a leading of 5 adds 10 in total.
    fmt->setLeading(Value(5));
    three->setTextFormat(fmt);
    // Leading goes between lines, not after the last one.
    EXPECT_NEAR(three->textHeight(), 3 * one->textHeight() + 10, 1e-6);
}

// --- formats ------------------------------------------------------------------

TEST(TextFieldFormat, RangesAndMixedReads) {
    // Indexes used below: "Rate" is 0 to 3, the blank is 4 and "now!" is 5 to 8. The end index of
    // a range is exclusive, so (0, 4) covers exactly "Rate", and a single index means that one
    // character.
    auto tf = field("Arial", 20, "Rate now!");
    auto red = make<TextFormat>();
    red->setColor(Value(0xFF0000));
    red->setBold(Value(true));
    tf->setTextFormat(red, 0, 4);
    EXPECT_TRUE(toBoolean(tf->getTextFormat(0, 4)->bold()));
    EXPECT_EQ(toUint32(tf->getTextFormat(1)->color()), 0xFF0000u);
    EXPECT_EQ(toUint32(tf->getTextFormat(5, 9)->color()), 0u);
    // Read over a range, a member is null where the characters disagree. Colour and bold differ
    // between "Rate" and the rest, while size and font are the same throughout and come back with
    // their values.
    Ref<TextFormat> all = tf->getTextFormat();
    EXPECT_TRUE(all->color().isNull());
    EXPECT_TRUE(all->bold().isNull());
    EXPECT_EQ(toNumber(all->size()), 20);
    EXPECT_EQ(toText(all->font()), "Arial");
    // Ranges past the end are cut to the text.
    tf->setTextFormat(red, 5, 500);
    // The end of 500 is cut to the length of 9, which makes character 8 the last one coloured.
    EXPECT_EQ(toUint32(tf->getTextFormat(8)->color()), 0xFF0000u);
    // The default format is a copy and applies to text set afterwards only.
    Ref<TextFormat> def = tf->defaultTextFormat();
    def->setSize(Value(99));
    // Changing the returned object does nothing to the field until it is handed back with
    // setDefaultTextFormat.
    EXPECT_EQ(toNumber(tf->defaultTextFormat()->size()), 20);
    tf->setDefaultTextFormat(def);
    // The new default leaves the present characters at 20; setting the text again below is what
    // brings in 99.
    EXPECT_EQ(toNumber(tf->getTextFormat(0)->size()), 20);
    tf->setText("new");
    EXPECT_EQ(toNumber(tf->getTextFormat(0)->size()), 99);
}

TEST(TextFieldFormat, ParagraphSettingsCoverWholeParagraphs) {
    // The breaks divide the indexes into paragraphs: "one" is 0 to 2, "two three" is 4 to 12 and
    // "four" is 14 to 17, with breaks at 3 and 13.
    auto tf = field("Arial", 20, "one\rtwo three\rfour");
    auto centre = make<TextFormat>();
    centre->setAlign(Value("center"));
    centre->setBold(Value(true));
    tf->setTextFormat(centre, 6, 7);  // inside "two three"
    // Reading the whole paragraph gives "center" and not null, which shows that all of its
    // characters agree although the range named just one.
    EXPECT_EQ(toText(tf->getTextFormat(4, 13)->align()), "center");
    EXPECT_EQ(toText(tf->getTextFormat(0)->align()), "left");
    EXPECT_EQ(toText(tf->getTextFormat(14)->align()), "left");
    EXPECT_TRUE(toBoolean(tf->getTextFormat(6)->bold()));  // character settings stay in the range
    EXPECT_FALSE(toBoolean(tf->getTextFormat(5)->bold()));
    auto indent = make<TextFormat>();
    indent->setIndent(Value(12));
    double before = tf->textWidth();
    tf->setTextFormat(indent, 0);  // the first character only: its whole paragraph
    EXPECT_EQ(toNumber(tf->getTextFormat(0, 3)->indent()), 12);
    EXPECT_EQ(toNumber(tf->getTextFormat(4)->indent()), 0);
    // The 12 pixels of indent widen just the line "one", which remains shorter than "two three",
    // and textWidth reports the widest line.
    EXPECT_NEAR(tf->textWidth(), before, 1e-9);  // "one" is short: the widest line is unchanged
}

TEST(TextFieldFormat, TextColorColoursEverythingAndByName) {
    auto tf = field("Arial", 20, "ab");
    // Sets the colour on the characters present and also on the default format, which is why text
    // set later still has it.
    tf->setTextColor(0x019ACD);
    EXPECT_EQ(tf->textColor(), 0x019ACDu);
    EXPECT_EQ(toUint32(tf->getTextFormat()->color()), 0x019ACDu);
    tf->setText("new text");
    EXPECT_EQ(tf->textColor(), 0x019ACDu);
    // Members by name, as property bags set them.
    EXPECT_EQ(setMember(*tf, "textColor", Value(0xFFFFFF)), SetResult::Ok);
    EXPECT_EQ(toUint32(getMember(*tf, "textColor")), 0xFFFFFFu);
    // The string is converted to the member's boolean type, so values that arrive as text can be
    // used directly.
    EXPECT_EQ(setMember(*tf, "wordWrap", Value("true")), SetResult::Ok);
    EXPECT_TRUE(tf->wordWrap());
    // textWidth is a measured result with no setter; the write reports ReadOnly instead of being
    // silently ignored.
    EXPECT_EQ(setMember(*tf, "textWidth", Value(3)), SetResult::ReadOnly);
    auto fmt = make<TextFormat>();
    EXPECT_EQ(setMember(*fmt, "align", Value("right")), SetResult::Ok);
    EXPECT_EQ(toText(getMember(*fmt, "align")), "right");
    // A member that was not set reads as null, not 0. That is how a format tells "leave alone"
    // from "set to zero".
    EXPECT_TRUE(getMember(*fmt, "leading").isNull());
}

TEST(TextFieldFormat, RefusesUnknownAlignments) {
    LogCapture cap;
    const auto fRef = platform::make<TextFormat>();
    // The reference is just a shorthand; fRef owns the format and has to stay alive while f is
    // used.
    TextFormat& f = *fRef;
    f.setAlign(Value("center"));
    f.setAlign(Value("middle"));
    EXPECT_EQ(toText(f.align()), "center");
    EXPECT_TRUE(cap.contains("TextFormat: unknown align \"middle\""));
}

TEST(TextFieldFormat, HintsAreKeptWithinTheirRanges) {
    auto tf = make<TextField>();
    tf->setAntiAliasType("advanced");
    tf->setSharpness(1000);
    tf->setThickness(-1000);
    EXPECT_EQ(tf->antiAliasType(), "advanced");
    // Out-of-range numbers are moved to the nearest limit rather than refused: 1000 becomes 400,
    // and the thickness of -1000 becomes -200.
    EXPECT_EQ(tf->sharpness(), 400);
    EXPECT_EQ(tf->thickness(), -200);
    // NaN compares false with both limits, so plain clamping could let it through. It needs its
    // own answer, which is 0.
    tf->setSharpness(NAN);
    EXPECT_EQ(tf->sharpness(), 0);
    LogCapture cap;
    tf->setType("password");
    // An unknown type leaves the field at its initial "dynamic".
    EXPECT_EQ(tf->type(), "dynamic");
    tf->setType("input");
    EXPECT_EQ(tf->type(), "input");
    tf->setMaxChars(-5);
    // A negative limit becomes 0, which for typing means no limit at all.
    EXPECT_EQ(tf->maxChars(), 0);
}

// --- HTML -----------------------------------------------------------------------

TEST(TextFieldHtml, ReadsTheSubset) {
    // The field starts with Arial 20, which is what the markup falls back to outside its tags. The
    // resulting indexes are "Bold" 0 to 3, "it" 5 and 6, "un" 8 and 9, "red" 11 to 13, the break
    // from <br> at 14, and "x" at 15.
    auto tf = field("Arial", 20, "");
    tf->setHtmlText(
        "<b>Bold</b> <i>it</i> <u>un</u> <font face=\"font_2\" size=\"30\" color=\"#FF0000\">red</font>"
        "<br>x &amp; &lt;y&gt; &quot;&#65;&#x42;&nbsp;");
    // Entities come out as characters: decimal 65 is A, hexadecimal 42 is B, and &nbsp; is U+00A0,
    // which takes the two bytes C2 A0 in UTF-8.
    EXPECT_EQ(tf->text(), "Bold it un red\rx & <y> \"AB\xC2\xA0");
    EXPECT_TRUE(toBoolean(tf->getTextFormat(0, 4)->bold()));
    EXPECT_FALSE(toBoolean(tf->getTextFormat(4)->bold()));
    EXPECT_TRUE(toBoolean(tf->getTextFormat(5, 7)->italic()));
    EXPECT_TRUE(toBoolean(tf->getTextFormat(8, 10)->underline()));
    Ref<TextFormat> red = tf->getTextFormat(11, 14);
    EXPECT_EQ(toText(red->font()), "font_2");
    EXPECT_EQ(toNumber(red->size()), 30);
    EXPECT_EQ(toUint32(red->color()), 0xFF0000u);
    EXPECT_EQ(toNumber(tf->getTextFormat(15)->size()), 20);  // back to the default after </font>
    EXPECT_EQ(tf->numLines(), 2);
}

TEST(TextFieldHtml, ParagraphsAlignAndRelativeSizes) {
    auto tf = field("Arial", 20, "");
    tf->setHtmlText("<p align=\"center\">one</p><p align=\"right\"><font size=\"+4\">two</font></p><p>three</p>");
    // Breaks stand between paragraphs, and the last </p> adds none. "two" therefore starts at
    // index 4 and "three" at 8.
    EXPECT_EQ(tf->text(), "one\rtwo\rthree");
    EXPECT_EQ(toText(tf->getTextFormat(0)->align()), "center");
    EXPECT_EQ(toText(tf->getTextFormat(4)->align()), "right");
    // A size with a sign is added to the size in force: 20 + 4 = 24.
    EXPECT_EQ(toNumber(tf->getTextFormat(4)->size()), 24);
    // An alignment ends with its paragraph: the third <p> names none and gets the default, not the
    // "right" before it.
    EXPECT_EQ(toText(tf->getTextFormat(8)->align()), "left");
}

TEST(TextFieldHtml, AnythingElseIsDroppedOrShownSafely) {
    // Unknown tags vanish but the text between them stays; entities that are unknown or give no
    // valid character stay as typed. In <font face="a<b>x</b> the second '<' ends the attempt to
    // read a tag, so what came before is plain text, and <b> and </b> are then read as tags.
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<script>alert(1)</script><blink>x</blink>", "alert(1)x"},
        {"a < b and c > d", "a < b and c > d"},
        {"<b>never closed", "never closed"},
        {"stray </i></b> closers", "stray  closers"},
        {"&bogus; &#0; &#xFFFFFFFF; &", "&bogus; &#0; &#xFFFFFFFF; &"},
        {"<font size=\"1e308\" color=\"red\">s</font>", "s"},
        {"<img src=\"x.png\"/>pic", "pic"},
        {"<p", "<p"},
        {"<font face='unterminated>x", "<font face='unterminated>x"},
        {"<font face=\"a<b>x</b>", "<font face=\"ax"},  // a tag holds no '<'
        {"<y and <b>x</b>", "<y and x"},
        // A surrogate, an overlong '/' and a cut sequence: each a replacement character.
        {"a\xED\xBC\xBC\xC0\xAF\xE2\x82z", "a\uFFFD\uFFFD\uFFFD\uFFFDz"},
        {"line\nbreak", "line\rbreak"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        auto tf = field("Arial", 20, "");
        tf->setHtmlText(c.html);
        EXPECT_EQ(tf->text(), c.text);
    }
    // Sizes out of reason are clamped, not taken.
    auto huge = field("Arial", 20, "");
    // 1e308 is still a finite double, so a test for infinity would let it pass; an upper limit is
    // needed to stop it.
    huge->setHtmlText("<font size=\"1e308\">s</font>");
    EXPECT_LE(toNumber(huge->getTextFormat(0)->size()), 1000);
    // Deep nesting neither crashes nor loses the text.
    std::string deep;
    // Leaves 10000 tags open and closes none of them. A reader that called itself once for each
    // open tag would need a stack that deep.
    for (int i = 0; i < 5000; ++i) deep += "<b><i>";
    deep += "deep";
    auto d = field("Arial", 20, "");
    d->setHtmlText(deep);
    EXPECT_EQ(d->text(), "deep");
    EXPECT_TRUE(toBoolean(d->getTextFormat(0)->bold()));
}

TEST(TextFieldHtml, TextThatOpensNothingReadsInLinearTime) {
    // Each of these once took seconds: every '<' read on to the end looking
    // for its '>', every '&' for its ';'. Now they are shown as typed at once.
    struct Case {
        // The unit is repeated into one long input. For a million '&', reading on to the end from
        // each one would take about 5 * 10^11 steps.
        const char* unit;
        size_t times;
    } cases[] = {{"<a ", 100000 / 3}, {"<a x=\"", 100000 / 6}, {"&", 1000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        std::string html;
        for (size_t i = 0; i < c.times; ++i) html += c.unit;
        auto tf = field("Arial", 20, "");
        tf->setHtmlText(html);
        // As no tag or entity is completed, each typed character must show, including the quotes
        // and the blanks.
        EXPECT_EQ(tf->text(), html);
    }
    // Twenty thousand formats, each new one once compared with all before it.
    std::string html;
    // One tag takes 30 characters and the terminating zero, which fits in 40.
    char tag[40];
    // The counter is the colour, so no two characters share a format and neighbours cannot be
    // merged into one run.
    for (int i = 0; i < 20000; ++i) {
        std::snprintf(tag, sizeof tag, "<font color=\"#%06X\">a</font>", i);
        html += tag;
    }
    auto tf = field("Arial", 20, "");
    tf->setHtmlText(html);
    EXPECT_EQ(tf->text(), std::string(20000, 'a'));
    // The last character must have the last colour, which shows that the formats kept their order
    // and their places.
    EXPECT_EQ(toUint32(tf->getTextFormat(19999)->color()), 19999u);
}

TEST(TextFieldHtml, EmptyParagraphsAreEmptyLines) {
    // The texts put empty lines at the start, in the middle and at the end, and two consist of
    // breaks alone. Each must survive being written as HTML and read again; "\r\r\r" is four empty
    // lines and must not shrink.
    for (const char* text : {"one\r\rtwo", "\rone", "one\r", "\r", "\r\r\r", "a\r\r\rb\r\r"}) {
        SCOPED_TRACE(text);
        auto a = field("Arial", 20, text);
        auto b = field("Arial", 20, "");
        b->setHtmlText(a->htmlText());
        EXPECT_EQ(b->text(), a->text());
    }
    auto tf = field("Arial", 20, "");
    tf->setHtmlText("<p>one</p><p></p><p>two</p>");
    // The empty paragraph keeps a line of its own, so two breaks stand between the words instead
    // of one.
    EXPECT_EQ(tf->text(), "one\r\rtwo");
}

TEST(TextFieldHtml, WhatItWritesReadsBackTheSame) {
    auto a = field("Arial", 20, "");
    a->setHtmlText("<p align=\"right\"><b>x &amp; y</b></p><p><font color=\"#00FF00\" size=\"12\">z</font></p>");
    // This field starts with another font and size on purpose. The two can agree only if the
    // written HTML names its font and size instead of relying on the reader's defaults.
    auto b = field("Verdana", 10, "");
    b->setHtmlText(a->htmlText());
    EXPECT_EQ(b->text(), a->text());
    // Comparing the HTML as well covers all formats that htmlText writes, which comparing the
    // plain text would not.
    EXPECT_EQ(b->htmlText(), a->htmlText());
    EXPECT_EQ(toText(b->getTextFormat(0)->align()), "right");
    // "x & y" takes 0 to 4 and the break 5, so "z" is character 6.
    EXPECT_EQ(toUint32(b->getTextFormat(6)->color()), 0x00FF00u);
    EXPECT_EQ(toText(b->getTextFormat(6)->font()), "Arial");
}

// --- drawing ------------------------------------------------------------------

TEST(TextFieldDraw, InkLiesInsideTheTextAndFollowsAlignment) {
    auto tf = field("Arial", 40, "HH");
    tf->setX(10);
    tf->setY(20);
    auto b = drawn(tf, 200, 100);
    Ink ink = inkOf(*b);
    ASSERT_TRUE(ink.any());
    // firstBaseline counts from the top of the field, so the field's y of 20 is added to get a row
    // in the picture.
    double baseline = 20 + tf->firstBaseline();
    // "H" stands on the baseline and reaches the cap height (0.73 em in DejaVu Sans).
    EXPECT_NEAR(ink.y1, baseline - 1, 1.5);
    // The cap height is 0.73 * 40 = 29.2 pixels above the baseline; the 1.5 allows for rows that
    // the edge only partly covers.
    EXPECT_NEAR(ink.y0, baseline - 0.73 * 40, 1.5);
    // The text begins at the field's x plus the gutter: 10 + 2 = 12.
    EXPECT_GE(ink.x0, 12);
    EXPECT_LE(ink.x1, 12 + tf->textWidth());
    // The ink stops short of the full advance by the blank space at the right of the last "H". The
    // 8 pixels allow for it while still proving that the second letter was drawn.
    EXPECT_GT(ink.x1, 12 + tf->textWidth() - 8);
    // Ink is the format's colour.
    EXPECT_EQ(b->getPixel32((ink.x0 + 2), (ink.y0 + ink.y1) / 2) & 0xFFFFFF, 0u);

    // Centred in a fixed box: the ink's middle is the box's middle.
    auto c = make<TextField>();
    auto fmt = make<TextFormat>(Value("Arial"), Value(30));
    fmt->setAlign(Value("center"));
    c->setDefaultTextFormat(fmt);
    c->setWidth(200);
    c->setHeight(60);
    c->setText("I");
    Ink ci = inkOf(*drawn(c, 200, 60));
    ASSERT_TRUE(ci.any());
    // The box is 200 wide, so its middle is 100. The 2 pixels allow for the glyph's side spaces
    // and for whole-pixel edges.
    EXPECT_NEAR((ci.x0 + ci.x1) / 2.0, 100, 2);
}

TEST(TextFieldDraw, JustifiedLinesReachTheRightEdgeButTheLastDoesNot) {
    // The local name hides platform::make, and a variable declared with auto cannot be used in its
    // own initializer, so the calls inside are written in full.
    auto make = [](const char* align) {
        auto tf = platform::make<TextField>();
        auto fmt = platform::make<TextFormat>(Value("Arial"), Value(20));
        fmt->setAlign(Value(align));
        tf->setDefaultTextFormat(fmt);
        tf->setWordWrap(true);
        tf->setWidth(204);
        tf->setHeight(100);
        tf->setText("Tell us what extra features you would like");
        return tf;
    };
    auto left = make("left"), justified = make("justify");
    // The last line of a paragraph is not spread, so with just one line there would be nothing to
    // compare.
    ASSERT_GE(justified->numLines(), 2);
    EXPECT_EQ(justified->numLines(), left->numLines());
    EXPECT_EQ(justified->textWidth(), left->textWidth());  // spreading words is not measured
    // The scan ends just below the first baseline, which keeps the second line's letters out of
    // the first line's ink.
    int lineBottom = static_cast<int>(justified->firstBaseline()) + 1;
    Ink firstLeft = inkOf(*drawn(left, 204, 100), 0, 0, 204, lineBottom);
    Ink firstJustified = inkOf(*drawn(justified, 204, 100), 0, 0, 204, lineBottom);
    // The text area ends at 204 - 2 = 202; the rest of the way to 199 allows for the space at the
    // right of the last glyph.
    EXPECT_GE(firstJustified.x1, 199);
    EXPECT_LT(firstLeft.x1, firstJustified.x1);
    // Only the blanks are widened, so the first word stays where left alignment puts it.
    EXPECT_EQ(firstLeft.x0, firstJustified.x0);
    // The paragraph's last line stays at the left.
    double lineHeight = justified->textHeight() / justified->numLines();
    // The last line starts below the top gutter and all the lines before it. With two lines of
    // about 23.3 pixels this gives 2 + 23.3, cut to 25, plus 1 = row 26.
    int lastTop = static_cast<int>(2 + (justified->numLines() - 1) * lineHeight) + 1;
    Ink lastLeft = inkOf(*drawn(left, 204, 100), 0, lastTop, 204, 100);
    Ink lastJustified = inkOf(*drawn(justified, 204, 100), 0, lastTop, 204, 100);
    ASSERT_TRUE(lastLeft.any());
    EXPECT_EQ(lastLeft.x1, lastJustified.x1);
}

TEST(TextFieldDraw, BackgroundBorderUnderlineAndColour) {
    auto tf = field("Arial", 20, "u");
    tf->setBackground(true);
    tf->setBackgroundColor(0x00FF00);
    tf->setBorder(true);
    tf->setBorderColor(0x0000FF);
    auto b = drawn(tf, 100, 60);
    // The fitted box has fractional sides, so they are rounded up before choosing a pixel that
    // must lie outside.
    int w = static_cast<int>(std::ceil(tf->width())), h = static_cast<int>(std::ceil(tf->height()));
    EXPECT_EQ(b->getPixel32(0, h / 2), 0xFF0000FFu);   // border
    EXPECT_EQ(b->getPixel32(2, 2), 0xFF00FF00u);       // background
    EXPECT_EQ(b->getPixel32(w + 2, h / 2) >> 24, 0u);  // nothing outside the box
    auto under = field("Arial", 20, "u");
    auto red = make<TextFormat>();
    red->setUnderline(Value(true));
    red->setColor(Value(0xFF0000));
    under->setTextFormat(red);
    auto plain = drawn(field("Arial", 20, "u"), 100, 60);
    auto lined = drawn(under, 100, 60);
    // "u" has no part below the baseline, so the plain picture is empty there and any ink in the
    // lined one comes from the underline.
    int baseline = static_cast<int>(under->firstBaseline());
    // Below the baseline only the underline has ink.
    EXPECT_FALSE(inkOf(*plain, 0, baseline + 2, 100, 60).any());
    Ink line = inkOf(*lined, 0, baseline + 2, 100, 60);
    ASSERT_TRUE(line.any());
    EXPECT_LE(line.y1, baseline + 5);
    uint32_t px = lined->getPixel32((line.x0 + line.x1) / 2, line.y0);
    // The low 16 bits hold green and blue; both must be zero for the line to have the format's red
    // and not the default black.
    EXPECT_EQ(px & 0xFFFF, 0u);
    EXPECT_GT((px >> 16) & 0xFF, 0x80u);
}

TEST(TextFieldDraw, LowQualityDrawsWithoutAntiAliasing) {
    // Counts the pixels whose alpha is neither 0 nor 255, the mark of anti-aliasing, and returns
    // that number for the given quality.
    auto countPartial = [](const std::string& quality) {
        auto tf = field("Arial", 30, "Sow");
        auto b = make<PixelBuffer>(100, 50, true, 0);
        b->draw(tf, nullptr, nullptr, "normal", nullptr, false, quality);
        int partial = 0, ink = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x) {
                uint32_t a = b->getPixel32(x, y) >> 24;
                if (a) ++ink;
                if (a && a != 255) ++partial;
            }
        // Guards the "low" case: a picture without ink would also have no partial pixels and would
        // pass for the wrong reason.
        EXPECT_GT(ink, 100);
        return partial;
    };
    EXPECT_GT(countPartial("best"), 20);
    EXPECT_EQ(countPartial("low"), 0);
}

TEST(TextFieldDraw, TextOutsideTheBoxIsCutAndBoundsAreTheBox) {
    auto tf = make<TextField>();
    tf->setDefaultTextFormat(make<TextFormat>(Value("Arial"), Value(40)));
    tf->setWidth(30);
    tf->setHeight(20);
    tf->setText("WWWWWW");
    Ink ink = inkOf(*drawn(tf, 300, 100));
    ASSERT_TRUE(ink.any());
    EXPECT_LE(ink.x1, 30);
    EXPECT_LE(ink.y1, 20);
    Ref<Rectangle> r = tf->getBounds(tf.get());
    // The bounds are the box as set, in the field's own coordinates, even though the six letters
    // at size 40 are much wider than 30.
    EXPECT_EQ(r->width, 30);
    EXPECT_EQ(r->height, 20);
}

}  // namespace
}  // namespace platform
