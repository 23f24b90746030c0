// Typing into input fields through the stage: the field's rules for typed
// text, the editing keys, the drawn caret and selection, the focus order and
// the focus and soft-keyboard notices.
#include "platform/display/FocusNotice.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/SoftKeyboardNotice.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextNotice.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr uint32_t kLeft = 37, kRight = 39, kUp = 38, kDown = 40, kHome = 36, kEnd = 35, kBackspace = 8, kDelete = 46,
                   kTab = 9;

// Gives each field the same fixed box of 120 by 20. The pixel tests depend on it: a field at (10,
// 10) fills x 10 to 130 and y 10 to 30, the numbers they scan.
Ref<TextField> inputField(const char* name, double x, double y) {
    auto f = make<TextField>();
    f->setName(name);
    f->setType("input");
    f->setX(x);
    f->setY(y);
    f->setWidth(120);
    f->setHeight(20);
    return f;
}

// Records "<target>:<type>" with the details of each kind of notice.
struct Journal {
    // Lines are in the order the notices arrive, so comparing the whole list checks the order as
    // well as the content. Typical lines are `field:textInput "42"` and `b:focusIn a`.
    std::vector<std::string> lines;
    // The listener captures this, so a Journal must stay at its address and outlive the dispatches
    // it listens to; a copy would still write to the first one's lines.
    Ref<Function> listener = Function::of([this](Notice* n) {
        // The name comes from the object the listener sits on; a current target that is no display
        // object is shown as "?".
        auto* d = dynamic_cast<DisplayObject*>(n->currentTarget());
        std::string line = (d ? d->name() : "?") + ":" + n->type;
        // A focus notice may have no object on the other side, as with the first focus, so null is
        // written as "none".
        auto nameOf = [](const Ref<DisplayObject>& o) { return o ? o->name() : std::string("none"); };
        if (auto* t = dynamic_cast<TextNotice*>(n)) line += " \"" + t->text + "\"";
        if (auto* f = dynamic_cast<FocusNotice*>(n)) line += " " + nameOf(f->relatedObject);
        if (auto* k = dynamic_cast<SoftKeyboardNotice*>(n))
            line += " " + nameOf(k->relatedObject) + " " + std::to_string(static_cast<int>(k->keyboardHeight));
        lines.push_back(line);
    });
    void on(DisplayObject& o, std::initializer_list<const char*> types) {
        for (const char* t : types) o.addEventListener(t, listener);
    }
};

// A stage with one focused input field.
struct OneField {
    Ref<Stage> stage = make<Stage>();
    Ref<TextField> field = inputField("field", 10, 10);
    Journal j;
    // The field joins the stage before it takes the focus, since a field off the stage does not
    // edit. The journal listens only to the two typing notices, so the focus change made here
    // leaves no line.
    OneField() {
        stage->setSize(200, 60);
        stage->addChild(field);
        stage->setFocus(field);
        j.on(*field, {"textInput", "change"});
    }
    // The text goes in first because the selection's indexes refer to it. Equal indexes set a
    // caret without a selection. Text set by code sends no change notice, so the journal stays
    // empty until something is typed.
    void start(const std::string& text, int begin, int end) {
        field->setText(text);
        field->setSelection(begin, end);
    }
};

TEST(Typing, TypedTextKeepsToTheFieldsRules) {
    struct Case {
        const char* restrict;
        // 0 stands for no limit.
        int maxChars;
        bool multiline;
        const char* before;
        int begin, end;
        const char* typed;
        const char* after;
        // Counted in characters, not bytes: after the five bytes of the last case the caret is at
        // 2.
        int caret;
        const char* what;
    };
    // Worked case for the limit of 5: "abcde" with 1 to 3 selected keeps "ade", which leaves room
    // for 2, so "XY" of "XYZ" goes in and the caret ends at 1 + 2 = 3. For "0-9^5" the digits are
    // allowed first and 5 is then taken out, so "123456" becomes "12346".
    const Case cases[] = {
        {"", 0, false, "", 0, 0, "Ada", "Ada", 3, "plain typing"},
        {"", 0, false, "Aa", 1, 1, "d", "Ada", 2, "typing at the caret"},
        {"", 0, false, "abcd", 1, 3, "X", "aXd", 2, "typing replaces the selection"},
        {"0-9", 0, false, "", 0, 0, "12ab3", "123", 3, "digits only refuse letters"},
        {"0-9", 4, false, "", 0, 0, "123456", "1234", 4, "cut at maxChars"},
        {"", 5, false, "abcde", 1, 3, "XYZ", "aXYde", 3, "the selection makes room under maxChars"},
        {"", 3, false, "abc", 3, 3, "d", "abc", 3, "a full field takes nothing"},
        {"^0-9", 0, false, "", 0, 0, "a1b2", "ab", 2, "a leading caret excludes"},
        {"0-9^5", 0, false, "", 0, 0, "123456", "12346", 5, "a caret excludes from the list before it"},
        {"a-c\\-", 0, false, "", 0, 0, "abcd-x", "abc-", 4, "an escaped minus is itself"},
        {"\\^", 0, false, "", 0, 0, "a^b^", "^^", 2, "an escaped caret is itself"},
        {"0-9.", 0, false, "", 0, 0, "3.5e", "3.5", 3, "digits with a point"},
        {"", 0, false, "", 0, 0, "a\nb\tc", "abc", 3, "no line breaks or controls in a single line"},
        {"", 0, true, "", 0, 0, "a\nb", "a\rb", 3, "a multi-line field keeps the break"},
        {"", 2, false, "", 0, 0, "\xC3\xA9\xE2\x82\xAC\xC3\xA9", "\xC3\xA9\xE2\x82\xAC", 2,
         "maxChars counts characters"},
    };
    for (const auto& c : cases) {
        OneField t;
        t.field->setRestrict(c.restrict);
        t.field->setMaxChars(c.maxChars);
        t.field->setMultiline(c.multiline);
        t.start(c.before, c.begin, c.end);
        t.stage->textInput(c.typed);
        EXPECT_EQ(t.field->text(), c.after) << c.what;
        EXPECT_EQ(t.field->caretIndex(), c.caret) << c.what;
        // Typing leaves no selection behind: both ends must meet at the caret.
        EXPECT_EQ(t.field->selectionBeginIndex(), c.caret) << c.what;
        EXPECT_EQ(t.field->selectionEndIndex(), c.caret) << c.what;
        // Building a std::string makes this compare the characters; two char pointers would be
        // compared by address.
        bool changed = std::string(c.after) != c.before;
        if (changed) {
            // One call sends one textInput and one change, however many characters it carries. The
            // assert on the size also protects the index 1 used next.
            ASSERT_EQ(t.j.lines.size(), 2u) << c.what;
            EXPECT_EQ(t.j.lines[1], "field:change") << c.what;
        } else {
            // When the rules leave nothing of the typed text, not even the textInput notice goes
            // out.
            EXPECT_TRUE(t.j.lines.empty()) << c.what << ": nothing typed, nothing sent";
        }
    }
}

TEST(Typing, TheTextInputNoticeComesFirstAndCanKeepTheTextOut) {
    OneField t;
    t.field->setRestrict("0-9");
    std::string seenBefore;
    bool refuse = true;
    // The listener reads the field during the notice, which shows whether the text was already
    // changed by then. The refuse flag is captured by reference, so the same listener can let the
    // second text pass.
    t.field->addEventListener("textInput", Function::of([&](Notice* n) {
                                  seenBefore = t.field->text();
                                  if (refuse) n->preventDefault();
                              }));
    t.stage->textInput("4x2");
    EXPECT_EQ(t.field->text(), "");
    // "4x2" is filtered to "42" before the notice, so listeners see what would really go in. The
    // prevented default leaves no change line behind.
    EXPECT_EQ(t.j.lines, (std::vector<std::string>{"field:textInput \"42\""})) << "the allowed text, no change";
    refuse = false;
    t.stage->textInput("7");
    EXPECT_EQ(seenBefore, "") << "sent before the text goes in";
    EXPECT_EQ(t.field->text(), "7");
}

TEST(Typing, OnlyTheFocusedInputFieldTakesText) {
    OneField t;
    auto dynamicField = make<TextField>();
    dynamicField->setText("fixed");
    t.stage->addChild(dynamicField);
    // Code may give the focus to a dynamic field; what is missing is the editing. Both a typed
    // character and a key are tried, because they reach the field by different calls.
    t.stage->setFocus(dynamicField);
    t.stage->textInput("x");
    t.stage->keyDown(kBackspace);
    EXPECT_EQ(dynamicField->text(), "fixed");
    EXPECT_EQ(t.field->text(), "");
    // A field taken off the stage keeps the focus reference but no longer edits.
    t.stage->setFocus(t.field);
    // Removal takes place while the field has the focus, so the focus alone must not be enough for
    // text to go in.
    t.stage->removeChild(t.field.get());
    t.stage->textInput("y");
    EXPECT_EQ(t.field->text(), "");
}

TEST(Editing, KeysMoveTheCaretExtendTheSelectionAndDelete) {
    struct Key {
        uint32_t code;
        bool shift;
    };
    struct Case {
        const char* before;
        int begin, end;
        // The keys are pressed in turn on the same field, so a later key works on the selection
        // left by the earlier ones.
        std::vector<Key> keys;
        const char* after;
        // selBegin and selEnd are in text order, while caret is the end that moves. Two
        // shift-lefts from 3 give the selection 1 to 3 with the caret at 1; the other end, 3, is
        // the anchor. Changes counts journal lines: a deletion sends one change and no textInput,
        // and moving the caret sends nothing.
        int selBegin, selEnd, caret, changes;
        const char* what;
    };
    // In "ab\rcd" the break is character 2, so the first line's end is 2 and the second line runs
    // from 3 to 5. Down from 1, after "a", leads to 4, after "c". For the held anchor, shift-right
    // twice from 1 reaches 3 and shift-left comes back to 2, leaving 1 to 2 selected.
    const Case cases[] = {
        {"abc", 3, 3, {{kBackspace, false}}, "ab", 2, 2, 2, 1, "backspace before the caret"},
        {"abc", 0, 0, {{kBackspace, false}}, "abc", 0, 0, 0, 0, "backspace at the start"},
        {"abc", 1, 1, {{kDelete, false}}, "ac", 1, 1, 1, 1, "delete after the caret"},
        {"abc", 3, 3, {{kDelete, false}}, "abc", 3, 3, 3, 0, "delete at the end"},
        {"abcd", 1, 3, {{kBackspace, false}}, "ad", 1, 1, 1, 1, "backspace takes the selection"},
        {"abcd", 1, 3, {{kDelete, false}}, "ad", 1, 1, 1, 1, "delete takes the selection"},
        {"abc", 3, 3, {{kLeft, false}, {kLeft, false}}, "abc", 1, 1, 1, 0, "left twice"},
        {"abc", 0, 0, {{kLeft, false}}, "abc", 0, 0, 0, 0, "left stops at the start"},
        {"abc", 3, 3, {{kRight, false}}, "abc", 3, 3, 3, 0, "right stops at the end"},
        {"abc", 0, 3, {{kLeft, false}}, "abc", 0, 0, 0, 0, "left collapses to the selection's start"},
        {"abc", 0, 3, {{kRight, false}}, "abc", 3, 3, 3, 0, "right collapses to its end"},
        {"abc", 3, 3, {{kLeft, true}, {kLeft, true}}, "abc", 1, 3, 1, 0, "shift-left extends leftwards"},
        {"abcd", 1, 1, {{kRight, true}, {kRight, true}}, "abcd", 1, 3, 3, 0, "shift-right extends rightwards"},
        {"abc", 3, 3, {{kLeft, true}, {kRight, true}}, "abc", 3, 3, 3, 0, "shift back over the anchor"},
        {"abcd", 1, 1, {{kRight, true}, {kRight, true}, {kLeft, true}}, "abcd", 1, 2, 2, 0, "the anchor holds"},
        {"abc", 3, 3, {{kLeft, true}, {kLeft, true}, {kBackspace, false}}, "a", 1, 1, 1, 1, "select, then delete"},
        {"abc", 1, 1, {{kHome, false}}, "abc", 0, 0, 0, 0, "home"},
        {"abc", 1, 1, {{kEnd, false}}, "abc", 3, 3, 3, 0, "end"},
        {"abc", 2, 2, {{kHome, true}}, "abc", 0, 2, 0, 0, "shift-home"},
        {"abc", 1, 1, {{kEnd, true}}, "abc", 1, 3, 3, 0, "shift-end"},
        {"ab\rcd", 4, 4, {{kHome, false}}, "ab\rcd", 3, 3, 3, 0, "home of the caret's line"},
        {"ab\rcd", 1, 1, {{kEnd, false}}, "ab\rcd", 2, 2, 2, 0, "end of the caret's line"},
        {"ab\rcd", 1, 1, {{kDown, false}}, "ab\rcd", 4, 4, 4, 0, "down to the same place below"},
        {"ab\rcd", 5, 5, {{kUp, false}}, "ab\rcd", 2, 2, 2, 0, "up from a line's end"},
        {"ab\rcd", 1, 1, {{kUp, false}}, "ab\rcd", 1, 1, 1, 0, "up on the first line stays"},
        {"ab\rcd", 4, 4, {{kDown, false}}, "ab\rcd", 4, 4, 4, 0, "down on the last line stays"},
        {"ab\rcd", 1, 1, {{kDown, true}}, "ab\rcd", 1, 4, 4, 0, "shift-down selects"},
    };
    for (const auto& c : cases) {
        OneField t;
        // The vertical moves and the line-wise home and end need a field with several lines; the
        // other cases are not affected by it.
        t.field->setMultiline(true);
        t.start(c.before, c.begin, c.end);
        // The second argument is 0 because these keys are known by their code and carry no
        // character.
        for (const Key& k : c.keys) t.stage->keyDown(k.code, 0, k.shift);
        EXPECT_EQ(t.field->text(), c.after) << c.what;
        EXPECT_EQ(t.field->selectionBeginIndex(), c.selBegin) << c.what;
        EXPECT_EQ(t.field->selectionEndIndex(), c.selEnd) << c.what;
        EXPECT_EQ(t.field->caretIndex(), c.caret) << c.what;
        EXPECT_EQ(static_cast<int>(t.j.lines.size()), c.changes) << c.what;
    }
}

TEST(Editing, EnterBreaksOnlyAMultiLineFieldAndAPreventedKeyDoesNothing) {
    OneField t;
    t.start("ab", 1, 1);
    // 13 is the Enter key. In a single-line field it neither adds a break nor replaces anything.
    t.stage->keyDown(13);
    EXPECT_EQ(t.field->text(), "ab");
    t.field->setMultiline(true);
    t.stage->keyDown(13);
    EXPECT_EQ(t.field->text(), "a\rb");
    // The caret stands right after the break, so an unprevented backspace would join the lines
    // into "ab". Preventing the keyDown notice must stop the field's own editing.
    t.field->addEventListener("keyDown", Function::of([](Notice* n) { n->preventDefault(); }));
    t.stage->keyDown(kBackspace);
    EXPECT_EQ(t.field->text(), "a\rb");
}

// Pixels --------------------------------------------------------------------

// Dark pixels (the caret, text) inside a rectangle of the stage.
int darkPixels(const PixelBuffer& b, int x0, int y0, int x1, int y1) {
    // The end coordinates are exclusive. A pixel counts when its blue and green bytes are both
    // below 0x60, so softened edges of the caret can still count while light ones do not.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((b.getPixel32(x, y) & 0xFF) < 0x60 && ((b.getPixel32(x, y) >> 8) & 0xFF) < 0x60) ++n;
    return n;
}

int pixelsOf(const PixelBuffer& b, uint32_t rgb) {
    // Alpha is masked off and the colour must match exactly, so pixels blended with a glyph's edge
    // are not counted.
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if ((b.getPixel32(x, y) & 0xFFFFFF) == rgb) ++n;
    return n;
}

TEST(Caret, BlinksOnTheFrameClockAndEveryEditShowsItAgain) {
    OneField t;  // empty and focused: the caret is the only dark thing in the box
    Ref<PixelBuffer> shot;
    // Renders afresh at each call and counts in the field's whole box, 10 to 130 by 10 to 30, so
    // the result reflects the blink at that moment.
    auto caretPixels = [&] {
        t.stage->render(shot);
        return darkPixels(*shot, 10, 10, 130, 30);
    };
    // The first count is the reference for "on" in all later checks.
    int on = caretPixels();
    EXPECT_GE(on, 8) << "a caret one pixel wide and a line high";
    EXPECT_LE(on, 20);
    // 500 ms on, then 500 ms off, at 60 frames a second.
    FrameLoop& loop = FrameLoop::instance();
    // The clock moves only when frames are run. After 25 frames it stands at about 417 ms, on;
    // after 35 at 583 ms, off; after 65 at 1083 ms, on; after 95 at 1583 ms, off.
    loop.runFrames(25);
    EXPECT_EQ(caretPixels(), on);
    loop.runFrames(10);
    EXPECT_EQ(caretPixels(), 0) << "off after 500 ms";
    loop.runFrames(30);
    EXPECT_EQ(caretPixels(), on) << "on again after 1000 ms";
    loop.runFrames(30);
    ASSERT_EQ(caretPixels(), 0);
    // In an empty field this key changes neither the text nor the caret's place, so the caret can
    // come back only because the key restarts the blink.
    t.stage->keyDown(kLeft);
    EXPECT_EQ(caretPixels(), on) << "a key shows the caret at once";
    loop.runFrames(25);
    EXPECT_EQ(caretPixels(), on) << "and starts the blink again";
    // The painter only draws changed pictures: each turn of the caret is a change.
    Ref<PixelBuffer> painted;
    // The first call paints the present state, so the loop below counts just the later changes.
    t.stage->renderIfChanged(painted);
    int redraws = 0;
    for (int i = 0; i < 120; ++i) {
        loop.runFrame();
        if (t.stage->renderIfChanged(painted)) ++redraws;
    }
    // The blink was restarted 25 frames earlier, so the 120 frames run from about 417 to 2417 ms
    // and pass the turns at 500, 1000, 1500 and 2000 ms.
    EXPECT_EQ(redraws, 4) << "two seconds of blinking, turned four times";
    t.stage->setFocus(nullptr);
    EXPECT_EQ(caretPixels(), 0) << "no caret without the focus";
}

TEST(Caret, StandsAfterTheTextAndNotInADynamicField) {
    OneField t;
    t.stage->textInput("MM");
    Ref<PixelBuffer> shot;
    t.stage->render(shot);
    auto box = t.field->getCharBoundaries(1);
    ASSERT_TRUE(box);
    // The character's box is in the field's coordinates, so the field's x of 10 is added. The
    // right side of the last character is where the caret stands.
    int caretX = static_cast<int>(10 + box->x + box->width);
    EXPECT_GE(darkPixels(*shot, caretX, 10, caretX + 1, 30), 8) << "a column at the end of the text";
    // Starts two columns further on, so that the caret's own column and its neighbour are left
    // out.
    EXPECT_EQ(darkPixels(*shot, caretX + 2, 10, 130, 30), 0) << "nothing beyond it";
    // The field keeps the focus here; the change of type alone must take the caret away.
    t.field->setType("dynamic");
    t.stage->render(shot);
    EXPECT_EQ(darkPixels(*shot, caretX, 10, caretX + 1, 30), 0);
}

TEST(Selection, IsHighlightedWithTheFocusAndGreyWhenShownWithout) {
    OneField t;
    t.start("MMMM", 1, 3);
    Ref<PixelBuffer> shot;
    t.stage->render(shot);
    // The selection 1 to 3 covers characters 1 and 2, as its end is exclusive; these two boxes
    // give the expected area.
    auto a = t.field->getCharBoundaries(1), b = t.field->getCharBoundaries(2);
    int highlighted = pixelsOf(*shot, TextField::kSelectionColor);
    // Two characters' boxes, less the ink of the glyphs drawn over them.
    EXPECT_GT(highlighted, static_cast<int>((a->width + b->width) * a->height / 4));
    // The extra 2 in each direction allow for box edges rounded out to whole pixels.
    EXPECT_LE(highlighted, static_cast<int>((a->width + b->width + 2) * (a->height + 2)));
    EXPECT_EQ(pixelsOf(*shot, TextField::kSelectionColor) > 0 &&
                  (shot->getPixel32(static_cast<int>(10 + a->x + 1), static_cast<int>(10 + a->y + 1)) & 0xFFFFFF) ==
                      TextField::kSelectionColor,
              true)
        << "the highlight starts at the selection's first character";
    // Nothing is redone to the selection here. Turning on alwaysShowSelection below shows it in
    // grey, which proves that losing the focus only hid it.
    t.stage->setFocus(nullptr);
    t.stage->render(shot);
    EXPECT_EQ(pixelsOf(*shot, TextField::kSelectionColor), 0);
    EXPECT_EQ(pixelsOf(*shot, TextField::kUnfocusedSelectionColor), 0) << "hidden without the focus";
    t.field->setAlwaysShowSelection(true);
    t.stage->render(shot);
    EXPECT_GT(pixelsOf(*shot, TextField::kUnfocusedSelectionColor), 0);
}

// Whether two pictures agree inside the rectangle.
bool samePixels(const PixelBuffer& a, const PixelBuffer& b, int x0, int y0, int x1, int y1) {
    // The end coordinates are exclusive, and all four channels must match, alpha included.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.getPixel32(x, y) != b.getPixel32(x, y)) return false;
    return true;
}

TEST(Password, IsDrawnAsStarsFromTheFirstTypedCharacterAndReadsBackAsTyped) {
    // Types through the stage rather than setting the text, because the masking has to work on
    // typed characters. The field is gone when this returns, but the picture lives on through its
    // Ref.
    auto picture = [](const char* text, bool masked) {
        OneField t;
        t.field->setDisplayAsPassword(masked);
        t.stage->textInput(text);
        // The caret would otherwise add dark pixels to the pictures, and only the text is to be
        // compared.
        t.stage->setFocus(nullptr);  // no caret
        Ref<PixelBuffer> shot;
        t.stage->render(shot);
        EXPECT_EQ(t.field->text(), text);
        return shot;
    };
    auto masked = picture("s3cret", true);
    auto stars = picture("******", false);
    auto plain = picture("s3cret", false);
    EXPECT_TRUE(samePixels(*masked, *stars, 0, 0, 200, 60)) << "drawn as six stars";
    // Keeps the comparison above honest: if nothing were drawn at all, the masked picture and the
    // stars would match too.
    EXPECT_FALSE(samePixels(*masked, *plain, 0, 0, 200, 60)) << "not as the text";
    // Masking taken off shows the text again.
    OneField t;
    t.field->setDisplayAsPassword(true);
    t.stage->textInput("s3cret");
    // Masking concerns the drawing only. The field still holds the typed text, so its picture must
    // equal that of a field that was not masked.
    t.field->setDisplayAsPassword(false);
    t.stage->setFocus(nullptr);
    Ref<PixelBuffer> shown;
    t.stage->render(shown);
    EXPECT_TRUE(samePixels(*shown, *plain, 0, 0, 200, 60));
}

// Focus ---------------------------------------------------------------------

TEST(Focus, TabFollowsTheTreeOrderAmongWhatTakesPart) {
    auto stage = make<Stage>();
    auto a = inputField("a", 0, 0), b = inputField("b", 0, 30), c = inputField("c", 0, 60);
    auto shut = make<Sprite>();
    // Shuts out everything inside the sprite, so its input field stays out of the order although
    // it would qualify by itself.
    shut->setTabChildren(false);
    shut->addChild(inputField("insideShut", 0, 90));
    auto hidden = inputField("hidden", 0, 120);
    hidden->setVisible(false);
    auto off = inputField("off", 0, 150);
    off->setTabEnabled(false);
    auto label = make<TextField>();  // dynamic: not in the order
    auto button = make<SimpleButton>();
    button->setName("button");
    auto group = make<Sprite>();
    // The group itself takes no place in the order, but its children are visited where the group
    // stands: after "a" and before "c".
    group->addChild(b);
    group->addChild(button);
    for (const Ref<DisplayObject>& o : std::vector<Ref<DisplayObject>>{a, group, shut, hidden, off, label, c})
        stage->addChild(o);
    std::vector<std::string> names;
    for (DisplayObject* o : stage->tabOrder()) names.push_back(o->name());
    // No tabIndex is set, so the order is that of the tree. A button takes part as well as the
    // input fields.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "button", "c"}));
}

TEST(Focus, TabIndexOrdersAndTabAndShiftTabStepAndWrap) {
    auto stage = make<Stage>();
    auto a = inputField("a", 0, 0), b = inputField("b", 0, 30), c = inputField("c", 0, 60), d = inputField("d", 0, 90);
    // As soon as some fields have an index, the order follows the numbers and not the tree: c with
    // 1, a with 2, b with 3.
    a->setTabIndex(2);
    b->setTabIndex(3);
    c->setTabIndex(1);
    for (auto& f : {a, b, c, d}) stage->addChild(f);  // d keeps -1: not in an indexed order
    a->setText("filled");
    auto focusName = [&] { return stage->focus() ? stage->focus()->name() : std::string("none"); };
    std::vector<std::string> steps;
    auto press = [&](bool shift) {
        // Records the name after each press, so the whole walk can be compared in one go.
        stage->keyDown(kTab, kTab, shift);
        steps.push_back(focusName());
    };
    // Nothing has the focus yet, so the first Tab takes the start of the order, "c"; the second
    // goes to "a".
    press(false);
    press(false);
    EXPECT_EQ(a->selectionBeginIndex(), 0);
    EXPECT_EQ(a->selectionEndIndex(), 6) << "tabbing into a field selects its text";
    press(false);
    press(false);
    press(true);
    press(true);
    // The fourth press wraps from "b" to "c". The two shift-tabs then wrap back from "c" to "b"
    // and step on to "a".
    EXPECT_EQ(steps, (std::vector<std::string>{"c", "a", "b", "c", "b", "a"}));
    stage->setFocus(d);
    press(true);
    EXPECT_EQ(focusName(), "b") << "from outside the order, shift-tab takes the last";
    // A key listener that prevents the default keeps the focus where it is.
    stage->addEventListener("keyDown", Function::of([](Notice* n) { n->preventDefault(); }), true);
    // Without the listener this Tab would wrap from "b", the last in the order, to "c".
    press(false);
    EXPECT_EQ(focusName(), "b");
}

TEST(Focus, NoticesTheChangeAndTheSoftKeyboardWithItsHeight) {
    auto stage = make<Stage>();
    stage->setSize(300, 500);
    auto a = inputField("a", 0, 0), b = inputField("b", 0, 30);
    auto button = make<SimpleButton>();
    button->setName("button");
    for (const Ref<DisplayObject>& o : std::vector<Ref<DisplayObject>>{a, b, button}) stage->addChild(o);
    Journal j;
    // The casts give the three pointers one common type, which the braced list needs for its
    // elements.
    for (DisplayObject* o : {static_cast<DisplayObject*>(a.get()), static_cast<DisplayObject*>(b.get()),
                             static_cast<DisplayObject*>(button.get())})
        j.on(*o, {"focusIn", "focusOut", "softKeyboardActivate", "softKeyboardDeactivate"});
    stage->setFocus(a);
    // The notices are still sent without a keyboard on screen, with a height of 0, as the first
    // lines below show.
    EXPECT_EQ(stage->softKeyboardRect()->height, 0) << "no keyboard on a desktop";
    stage->keyDown(kTab);
    stage->keyDown(kTab);
    // On each change the old object hears first: focusOut and, for an input field,
    // softKeyboardDeactivate. Then the new one gets focusIn and, if it is an input field,
    // softKeyboardActivate. The name after the type is the object on the other side of the change.
    EXPECT_EQ(j.lines, (std::vector<std::string>{
                           "a:focusIn none", "a:softKeyboardActivate none 0",              // first focus
                           "a:focusOut b", "a:softKeyboardDeactivate b 0", "b:focusIn a",  // tab
                           "b:softKeyboardActivate a 0",                                   //
                           "b:focusOut button", "b:softKeyboardDeactivate button 0",       // a button:
                           "button:focusIn b",                                             // no keyboard
                       }));
    // Where the device shows a keyboard, its height comes with the notice.
    j.lines.clear();
    stage->setSoftKeyboardHeight(200);
    stage->setFocus(a);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"button:focusOut a", "a:focusIn button", "a:softKeyboardActivate button 200"}));
    auto r = stage->softKeyboardRect();
    // The keyboard covers the bottom of the stage over its full width: the top is 500 - 200 = 300,
    // and the width is the stage's 300.
    EXPECT_EQ((std::vector<double>{r->x, r->y, r->width, r->height}), (std::vector<double>{0, 300, 300, 200}));
}

TEST(Focus, APressOnAnInputFieldFocusesItWithTheCaretUnderThePointer) {
    auto stage = make<Stage>();
    stage->setSize(200, 100);
    auto field = inputField("field", 10, 10);
    field->setText("abcdef");
    auto label = make<TextField>();
    label->setText("label");
    label->setY(50);
    stage->addChild(field);
    stage->addChild(label);
    // The point is inside the field, which reaches to x 130, but beyond the six letters.
    stage->pointerDown(120, 20);
    stage->pointerUp(120, 20);
    EXPECT_EQ(stage->focus(), field.get());
    EXPECT_EQ(field->caretIndex(), 6) << "past the text: at its end";
    // Character 2 is "c". Its box is in field coordinates, so the presses below add the field's x
    // of 10 and then aim one pixel inside its left and right sides.
    auto c = field->getCharBoundaries(2);
    stage->pointerDown(10 + c->x + 1, 20);
    EXPECT_EQ(field->caretIndex(), 2) << "on the left half of a character: before it";
    stage->pointerDown(10 + c->x + c->width - 1, 20);
    // The caret goes to the nearer side of the character: position 2 from the left half, 3 from
    // the right half.
    EXPECT_EQ(field->caretIndex(), 3) << "on its right half: after it";
    // The label starts at y 50, so this press lands on it and not on the field. The focus is then
    // neither moved nor cleared.
    stage->pointerDown(5, 60);
    EXPECT_EQ(stage->focus(), field.get()) << "a dynamic field does not take the focus";
}

}  // namespace
