/*
 * Holds styled text, lays it out as lines in a box, and scrolls, selects, edits and draws it with
 * Cairo. Changes to the text or its formats go through changed(), which lays out again before it
 * reports new content; settings that affect just the painting skip the layout. Drawing, hit
 * testing and caret movement read the same layout, whose glyphs carry character indices into the
 * text, so layout and text must agree. Typed text is filtered, announced by a notice that can be
 * cancelled, and then inserted by replaceTyped(), where deletions by key also end. Selection and
 * scroll position are limited again when read, because the text may have shrunk since they were
 * set.
 */
#include "platform/display/TextField.h"

#include "platform/core/Log.h"
#include "platform/display/RenderContext.h"
#include "platform/display/TextNotice.h"
#include "platform/display/text/FontLibrary.h"
#include "platform/display/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(TextField, "platform.display", "TextField")

void TextField::bindMembers(ClassBuilder<TextField>& b) {
    // Entries bound with a getter alone, such as numLines or caretIndex, are worked out from the
    // text, the layout or the selection.
    b.property<&TextField::text, &TextField::setText>("text");
    b.property<&TextField::htmlText, &TextField::setHtmlText>("htmlText");
    b.property<&TextField::length>("length");
    b.property<&TextField::numLines>("numLines");
    b.property<&TextField::defaultTextFormat, &TextField::setDefaultTextFormat>("defaultTextFormat");
    b.method<&TextField::setTextFormat>("setTextFormat");
    b.method<&TextField::getTextFormat>("getTextFormat");
    b.property<&TextField::autoSize, &TextField::setAutoSize>("autoSize");
    b.property<&TextField::wordWrap, &TextField::setWordWrap>("wordWrap");
    b.property<&TextField::multiline, &TextField::setMultiline>("multiline");
    b.property<&TextField::selectable, &TextField::setSelectable>("selectable");
    b.property<&TextField::type, &TextField::setType>("type");
    b.property<&TextField::embedFonts, &TextField::setEmbedFonts>("embedFonts");
    b.property<&TextField::antiAliasType, &TextField::setAntiAliasType>("antiAliasType");
    b.property<&TextField::sharpness, &TextField::setSharpness>("sharpness");
    b.property<&TextField::thickness, &TextField::setThickness>("thickness");
    b.property<&TextField::maxChars, &TextField::setMaxChars>("maxChars");
    b.property<&TextField::restrict, &TextField::setRestrict>("restrict");
    b.property<&TextField::displayAsPassword, &TextField::setDisplayAsPassword>("displayAsPassword");
    b.property<&TextField::background, &TextField::setBackground>("background");
    b.property<&TextField::backgroundColor, &TextField::setBackgroundColor>("backgroundColor");
    b.property<&TextField::border, &TextField::setBorder>("border");
    b.property<&TextField::borderColor, &TextField::setBorderColor>("borderColor");
    b.property<&TextField::textColor, &TextField::setTextColor>("textColor");
    b.property<&TextField::width, &TextField::setWidth>("width");
    b.property<&TextField::height, &TextField::setHeight>("height");
    b.property<&TextField::textWidth>("textWidth");
    b.property<&TextField::textHeight>("textHeight");
    b.property<&TextField::scrollV, &TextField::setScrollV>("scrollV");
    b.property<&TextField::maxScrollV>("maxScrollV");
    b.property<&TextField::bottomScrollV>("bottomScrollV");
    b.property<&TextField::selectionBeginIndex>("selectionBeginIndex");
    b.property<&TextField::selectionEndIndex>("selectionEndIndex");
    b.property<&TextField::caretIndex>("caretIndex");
    b.method<&TextField::setSelection>("setSelection");
    b.property<&TextField::alwaysShowSelection, &TextField::setAlwaysShowSelection>("alwaysShowSelection");
    b.method<&TextField::getCharIndexAtPoint>("getCharIndexAtPoint");
    b.method<&TextField::getCharBoundaries>("getCharBoundaries");
}

PLATFORM_DEFINE_CLASS_NAMED_NO_MEMBERS(StaticText, "platform.display", "StaticText")

namespace {
// NaN has to be caught before std::clamp, which would hand it through because comparisons with NaN
// are false.
double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

// The other methods dereference these three without a check. They are made here and kept for the
// object's life; later changes replace their contents.
TextField::TextField()
    : text_(std::make_unique<text::StyledText>()),
      default_(std::make_unique<text::CharFormat>()),
      layout_(std::make_unique<text::Layout>()) {
    relayout();
}

// Defined where the text types are complete, as deleting them through unique_ptr requires.
TextField::~TextField() = default;

StaticText::StaticText() { setSelectable(false); }

// ---------------------------------------------------------------------------
// Content

void TextField::setStyledFromPlain(const std::string& t) {
    // Breaks are stored as a lone '\r', the mark that the paragraph search and the password mask
    // look for.
    std::u32string s = text::toUtf32(t);
    std::u32string norm;
    norm.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The '\r' of a pair is dropped and its '\n' then becomes '\r': "a\r\nb\nc", six
        // characters, is stored as the five of "a\rb\rc".
        if (s[i] == U'\r' && i + 1 < s.size() && s[i + 1] == U'\n') continue;
        norm.push_back(s[i] == U'\n' ? U'\r' : s[i]);
    }
    text_->clear();
    text_->append(norm, *default_);
}

std::string TextField::text() const { return text::toUtf8(text_->chars); }

// Selection and scroll position stay as stored; their getters fit them to the new text.
void TextField::setText(const std::string& t) {
    setStyledFromPlain(t);
    changed();
}

std::string TextField::htmlText() const { return text::toHtml(*text_); }

void TextField::setHtmlText(const std::string& html) {
    text::parseHtml(html, *default_, *text_);
    changed();
}

int TextField::length() const { return static_cast<int>(text_->size()); }

int TextField::numLines() const { return static_cast<int>(layout_->lines.size()); }

Ref<TextFormat> TextField::defaultTextFormat() const { return default_->toFormat(); }

void TextField::setDefaultTextFormat(const Ref<TextFormat>& f) {
    if (f) default_->apply(*f);
    // Characters already present carry their own formats, so a new default calls for a layout here
    // just when the field is empty.
    if (text_->size() == 0) relayout();
}

void TextField::setTextFormat(const Ref<TextFormat>& f, int begin, int end) {
    if (!f) return;
    int n = length();
    // A negative begin means the whole text, whatever end is; a negative end alone means one
    // character. With five characters, (-1, 3) covers 0 to 5 and (2, -1) covers 2 to 3, end
    // exclusive.
    if (begin < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    begin = std::clamp(begin, 0, n);
    // Using begin as the lower limit keeps the range from running backwards: (4, 2) becomes the
    // empty range 4 to 4.
    end = std::clamp(end, begin, n);
    text_->applyFormat(*f, static_cast<size_t>(begin), static_cast<size_t>(end));
    // Paragraph settings go to every paragraph the range touches, its break included.
    auto para = make<TextFormat>();
    para->setAlign(f->align());
    para->setLeading(f->leading());
    para->setLeftMargin(f->leftMargin());
    para->setRightMargin(f->rightMargin());
    para->setIndent(f->indent());
    bool anyPara = !(para->align().isNull() && para->leading().isNull() && para->leftMargin().isNull() &&
                     para->rightMargin().isNull() && para->indent().isNull());
    if (anyPara && end > begin) {
        const std::u32string& c = text_->chars;
        // Widens the range to whole paragraphs. In "ab\rcd\ref" the range 4 to 5, the "d", gets ps
        // = 3, just after the first break, and pe = 5, which the step below moves to 6 to take in
        // the second break.
        size_t ps = static_cast<size_t>(begin), pe = static_cast<size_t>(end);
        while (ps > 0 && c[ps - 1] != U'\r') --ps;
        while (pe > 0 && pe < c.size() && c[pe - 1] != U'\r' && c[pe] != U'\r') ++pe;
        if (pe < c.size() && c[pe] == U'\r') ++pe;
        text_->applyFormat(*para, ps, pe);
    }
    changed();
}

Ref<TextFormat> TextField::getTextFormat(int begin, int end) const {
    int n = length();
    // With no characters there is no first one to compare against, so the default format answers.
    if (n == 0) return default_->toFormat();
    if (begin < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    // Unlike in setTextFormat(), the range is held to at least one character, since the first is
    // read unconditionally: (9, 9) in a text of five reads character 4.
    begin = std::clamp(begin, 0, n - 1);
    end = std::clamp(end, begin + 1, n);
    const text::CharFormat& first = text_->at(static_cast<size_t>(begin));
    Ref<TextFormat> f = first.toFormat();
    // A setting that differs anywhere in the range comes back null. Comparing with the first
    // character is enough, as characters that all equal it equal each other, and nothing sets a
    // value again once it is null.
    for (int i = begin + 1; i < end; ++i) {
        const text::CharFormat& c = text_->at(static_cast<size_t>(i));
        if (c.font != first.font) f->setFont(Value::null());
        if (c.size != first.size) f->setSize(Value::null());
        if (c.color != first.color) f->setColor(Value::null());
        if (c.bold != first.bold) f->setBold(Value::null());
        if (c.italic != first.italic) f->setItalic(Value::null());
        if (c.underline != first.underline) f->setUnderline(Value::null());
        if (c.align != first.align) f->setAlign(Value::null());
        if (c.leading != first.leading) f->setLeading(Value::null());
        if (c.letterSpacing != first.letterSpacing) f->setLetterSpacing(Value::null());
        if (c.leftMargin != first.leftMargin) f->setLeftMargin(Value::null());
        if (c.rightMargin != first.rightMargin) f->setRightMargin(Value::null());
        if (c.indent != first.indent) f->setIndent(Value::null());
    }
    return f;
}

// ---------------------------------------------------------------------------
// Settings

void TextField::setAutoSize(const std::string& mode) {
    // An unknown mode leaves the old one in place, so relayout() can take whatever is not "none",
    // "center" or "right" to be "left".
    if (mode != "none" && mode != "left" && mode != "center" && mode != "right") {
        logLine("TextField: unknown autoSize \"" + mode + "\"");
        return;
    }
    autoSize_ = mode;
    changed();
}

void TextField::setWordWrap(bool v) {
    wordWrap_ = v;
    changed();
}

void TextField::setDisplayAsPassword(bool v) {
    // Setting the same value again must not reach changed(): with auto-size on, that would measure
    // over a width set by code.
    if (v == displayAsPassword_) return;
    displayAsPassword_ = v;
    changed();
}

void TextField::setType(const std::string& t) {
    if (t != "dynamic" && t != "input") {
        logLine("TextField: unknown type \"" + t + "\"");
        return;
    }
    type_ = t;
}

void TextField::setAntiAliasType(const std::string& t) {
    if (t != "normal" && t != "advanced") {
        logLine("TextField: unknown antiAliasType \"" + t + "\"");
        return;
    }
    antiAliasType_ = t;
}

// The ranges the language gives these hints.
void TextField::setSharpness(double v) { sharpness_ = std::clamp(finiteOr(v, 0), -400.0, 400.0); }
void TextField::setThickness(double v) { thickness_ = std::clamp(finiteOr(v, 0), -200.0, 200.0); }

void TextField::setBackground(bool v) {
    background_ = v;
    contentChanged();
}
void TextField::setBackgroundColor(uint32_t c) {
    // Just the low 24 bits are kept: 0xFF336699 becomes 0x336699.
    backgroundColor_ = c & 0xFFFFFFu;
    contentChanged();
}
void TextField::setBorder(bool v) {
    border_ = v;
    contentChanged();
}
void TextField::setBorderColor(uint32_t c) {
    borderColor_ = c & 0xFFFFFFu;
    contentChanged();
}

// The first character answers for the whole text, even when later ones have other colours.
uint32_t TextField::textColor() const { return text_->size() ? text_->at(0).color : default_->color; }

void TextField::setTextColor(uint32_t c) {
    auto f = make<TextFormat>();
    f->setColor(Value(c));
    // The default takes the colour too, so text set later has it and textColor() gives the same
    // answer once the field is emptied.
    default_->apply(*f);
    text_->applyFormat(*f, 0, text_->size());
    changed();
}

double TextField::width() const { return DisplayObject::width(); }

// A size set by code holds until the text or its format changes: only then
// does auto-size measure again.
void TextField::setWidth(double w) {
    double s = std::fabs(scaleX());
    if (!std::isfinite(w) || s == 0) return;
    // The box is measured before scaling: at scaleX -2 a width of 200 makes it 100 wide. The
    // layout is then made directly, because relayout() would auto-size and could replace the width
    // just asked for.
    boxW_ = std::max(0.0, w / s);
    *layout_ = text::layoutText(shown(), *default_, boxW_, wordWrap_);
    contentChanged();
}

double TextField::height() const { return DisplayObject::height(); }

void TextField::setHeight(double h) {
    double s = std::fabs(scaleY());
    if (!std::isfinite(h) || s == 0) return;
    // Lines do not depend on the height, so no layout is needed. The scroll limits follow by
    // themselves, being computed from boxH_ when read.
    boxH_ = std::max(0.0, h / s);
    contentChanged();
}

double TextField::textWidth() const { return layout_->textWidth; }
double TextField::textHeight() const { return layout_->textHeight; }
double TextField::firstBaseline() const { return layout_->lines.empty() ? 0 : layout_->lines.front().baseline; }

const text::Layout& TextField::layout() const { return *layout_; }

// ---------------------------------------------------------------------------
// Layout

void TextField::changed() {
    // The layout comes first, so that whatever contentChanged() prompts finds the new lines and
    // box.
    relayout();
    contentChanged();
}

// What is laid out and drawn. text(), length() and the editing methods work on text_ itself, so
// the mask never gets into the content.
const text::StyledText& TextField::shown() const { return displayAsPassword_ && masked_ ? *masked_ : *text_; }

void TextField::relayout() {
    if (displayAsPassword_) {
        if (!masked_) masked_ = std::make_unique<text::StyledText>();
        *masked_ = *text_;
        // One '*' stands for each character and breaks stay, so "ab\rc" turns into "**\r*". Equal
        // length and equal breaks let glyph indices from the masked layout serve as indices into
        // text_.
        for (char32_t& c : masked_->chars)
            if (c != U'\r') c = U'*';
    } else {
        masked_.reset();
    }
    *layout_ = text::layoutText(shown(), *default_, boxW_, wordWrap_);
    if (autoSize_ == "none") return;
    // A wrapped field keeps its width and fits just its height; otherwise the box takes the text's
    // width plus a gutter on both sides.
    double newW = wordWrap_ ? boxW_ : layout_->textWidth + 2 * text::kGutter;
    double newH = layout_->textHeight + 2 * text::kGutter;
    if (newW != boxW_) {
        // Growing from 100 to 140, "center" gives dx = -20 and "right" gives -40, which hold the
        // middle or the right edge in place; "left" leaves x alone.
        double dx = 0;
        if (autoSize_ == "center")
            dx = (boxW_ - newW) / 2;
        else if (autoSize_ == "right")
            dx = boxW_ - newW;
        // The kept edge is a point of the box; it moves with the object's scale.
        if (dx != 0) setX(x() + dx * scaleX());
        // Stored after dx is worked out, which needs the old width.
        boxW_ = newW;
        // Alignment inside the line depends on the box, so lay out again at the new width.
        *layout_ = text::layoutText(shown(), *default_, boxW_, wordWrap_);
    }
    boxH_ = newH;
}

// ---------------------------------------------------------------------------
// Scrolling, selection and hit testing of characters

namespace {
// Leading is left out, so the gap under a last line does not count as content to scroll to.
double lineBottom(const text::Line& l) { return l.top + l.ascent + l.descent; }
}  // namespace

int TextField::maxScrollV() const {
    const auto& lines = layout_->lines;
    if (lines.empty()) return 1;
    double visible = boxH_ - 2 * text::kGutter;
    double end = lineBottom(lines.back());
    for (size_t k = 0; k < lines.size(); ++k)
        if (end - lines[k].top <= visible) return static_cast<int>(k) + 1;
    // Not even the last line fits the box, so scrolling may go as far as that line.
    return static_cast<int>(lines.size());
}

// Kept as asked and limited when read, so that a later layout that makes
// room again does not lose the position.
int TextField::scrollV() const { return std::clamp(scrollV_, 1, maxScrollV()); }

void TextField::setScrollV(int line) {
    // Limited here against the present layout, and again in scrollV() because later text or a
    // taller box can lower the maximum.
    scrollV_ = std::clamp(line, 1, maxScrollV());
    contentChanged();
}

int TextField::bottomScrollV() const {
    const auto& lines = layout_->lines;
    int first = scrollV();
    if (lines.empty()) return first;
    double visible = boxH_ - 2 * text::kGutter;
    // scrollV() lies between 1 and the number of lines, so the index is valid once an empty layout
    // has been ruled out.
    double top = lines[static_cast<size_t>(first - 1)].top;
    int last = first;
    for (size_t j = static_cast<size_t>(first); j < lines.size() && lineBottom(lines[j]) - top <= visible; ++j)
        last = static_cast<int>(j) + 1;
    return last;
}

double TextField::scrollOffset() const {
    const auto& lines = layout_->lines;
    if (lines.empty()) return 0;
    // Taken from the first line's top, so that scrollV 1 gives 0 wherever the layout puts that
    // line. Drawing subtracts this offset from y and point lookups add it.
    return lines[static_cast<size_t>(scrollV() - 1)].top - lines.front().top;
}

// A shorter text can leave stored indices beyond its end. Callers use these getters to index
// text_, so reading the fields directly would skip that limit.
int TextField::selectionBeginIndex() const { return std::min(selBegin_, length()); }
int TextField::selectionEndIndex() const { return std::min(selEnd_, length()); }
int TextField::caretIndex() const { return std::min(caret_, length()); }

void TextField::setSelection(int begin, int end) {
    int n = length();
    begin = std::clamp(begin, 0, n);
    end = std::clamp(end, 0, n);
    selBegin_ = std::min(begin, end);
    selEnd_ = std::max(begin, end);
    // The caret lands on the higher end whichever way the arguments came; moveCaret() corrects it
    // after extending backwards.
    caret_ = selEnd_;
    contentChanged();
}

int TextField::getCharIndexAtPoint(double x, double y) const {
    const auto& lines = layout_->lines;
    double ty = y + scrollOffset();
    for (size_t i = 0; i < lines.size(); ++i) {
        const text::Line& l = lines[i];
        // A line's band reaches down to the next line's top, so the leading between them belongs
        // to the upper line.
        double next = i + 1 < lines.size() ? lines[i + 1].top : lineBottom(l) + l.leading;
        if (ty < l.top || ty >= next) continue;
        for (const text::Glyph& g : l.glyphs)
            if (x >= l.x + g.x && x < l.x + g.x + g.advance) return static_cast<int>(g.ch);
        // The point is level with this line but on none of its glyphs. caretIndexAtPoint() picks
        // the nearest place instead.
        return -1;
    }
    return -1;
}

Ref<Rectangle> TextField::getCharBoundaries(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    // The rectangle is given as scrolled, so a character above the first visible line has a top
    // less than that line's.
    double dy = scrollOffset();
    auto ch = static_cast<size_t>(index);
    for (const text::Line& l : layout_->lines) {
        if (ch < l.start || ch >= l.end) continue;
        for (const text::Glyph& g : l.glyphs)
            if (g.ch == ch) return Rectangle::of(l.x + g.x, l.top - dy, g.advance, l.ascent + l.descent);
    }
    // Reached for a character that has no glyph in the layout.
    return nullptr;
}

// ---------------------------------------------------------------------------
// Editing

bool TextField::allowsTyped(char32_t c) const {
    // An empty list restricts nothing, and r[0] below needs a first character.
    if (restrict_.empty()) return true;
    std::u32string r = text::toUtf32(restrict_);
    // The last part of the list that names the character decides; before
    // any, a list that starts with '^' lets it through.
    bool allowed = r[0] == U'^';
    // Each '^' switches between letting through and shutting out. In "A-Z^Q" the range allows Q
    // and the part after '^' then refuses it; "^0-9" starts out allowing everything and refuses
    // digits.
    bool including = true;
    for (size_t i = 0; i < r.size(); ++i) {
        char32_t lo = r[i];
        if (lo == U'^') {
            including = !including;
            continue;
        }
        // A backslash makes the next character literal, so '^', '-' and the backslash itself can
        // be listed. One at the very end stands for itself.
        if (lo == U'\\' && i + 1 < r.size()) lo = r[++i];
        char32_t hi = lo;
        // A '-' makes a range when a character follows it; in "a-" it is read on the next pass as
        // a plain '-'.
        if (i + 2 < r.size() && r[i + 1] == U'-') {
            hi = r[i + 2];
            if (hi == U'\\' && i + 3 < r.size()) ++i, hi = r[i + 2];
            // Stops on the last character of the range, as the loop steps past it. An escaped
            // upper end has already moved i by one for its backslash.
            i += 2;
        }
        if (c >= lo && c <= hi) allowed = including;
    }
    return allowed;
}

void TextField::typeText(const std::string& utf8) {
    std::u32string typed;
    for (char32_t c : text::toUtf32(utf8)) {
        if (c == U'\n') c = U'\r';
        // Breaks pass in a multiline field; other control characters, tab among them, are dropped
        // before the restrict list is asked.
        if (c == U'\r' ? !multiline_ : (c < 0x20 || c == 0x7F)) continue;
        if (allowsTyped(c)) typed.push_back(c);
    }
    int begin = selectionBeginIndex(), end = selectionEndIndex();
    if (maxChars_ > 0) {
        // Selected characters are about to be replaced and do not count: with a limit of 10, a
        // length of 8 and 3 selected, there is room for 5. Text already over the limit leaves 0,
        // not a negative size.
        int room = std::max(0, maxChars_ - (length() - (end - begin)));
        if (static_cast<int>(typed.size()) > room) typed.resize(static_cast<size_t>(room));
    }
    if (typed.empty()) return;
    auto n = make<TextNotice>("textInput");
    n->text = text::toUtf8(typed);
    // Sent while the text is still unchanged, so preventing it leaves text and selection as they
    // were. What goes in is `typed`; a listener's change to n->text has no effect.
    dispatchEvent(n);
    if (n->defaultPrevented()) return;
    // A listener may have changed the text or the selection meanwhile.
    replaceTyped(selectionBeginIndex(), selectionEndIndex(), typed);
}

void TextField::replaceTyped(int begin, int end, const std::u32string& s) {
    // New characters take the format of the one before them, as typing goes on.
    const text::CharFormat& f = begin > 0 ? text_->at(static_cast<size_t>(begin - 1)) : *default_;
    // Copied because f may refer into text_, which replace() is about to change.
    text::CharFormat format = f;
    text_->replace(static_cast<size_t>(begin), static_cast<size_t>(end), s, format);
    int caret = begin + static_cast<int>(s.size());
    // Set before changed() and the "change" notice, so that listeners already see the caret behind
    // the new characters.
    selBegin_ = selEnd_ = caret_ = caret;
    changed();
    restartBlink();
    dispatchEvent(make<Notice>("change", true));
}

void TextField::moveCaret(int to, bool extend) {
    to = std::clamp(to, 0, length());
    // The end away from the caret stays fixed while extending. With 2 to 5 selected and the caret
    // at 2, moving to 1 keeps 5 and selects 1 to 5.
    int anchor = caretIndex() == selectionBeginIndex() ? selectionEndIndex() : selectionBeginIndex();
    setSelection(extend ? anchor : to, to);
    // setSelection() has put the caret at the higher end; extending backwards needs it at the
    // lower one.
    caret_ = to;
    restartBlink();
}

// True means the key was dealt with, even where it had nothing to do, such as up on the first line
// or backspace at the start.
bool TextField::editKey(uint32_t keyCode, bool shift) {
    int begin = selectionBeginIndex(), end = selectionEndIndex(), caret = caretIndex();
    bool collapsed = begin == end;
    switch (keyCode) {
        case 37:  // left
            // Without shift, a selected range collapses to its near edge instead of moving a
            // character. Going below 0 or past the end is cut off in moveCaret().
            moveCaret(shift || collapsed ? caret - 1 : begin, shift);
            return true;
        case 39:  // right
            moveCaret(shift || collapsed ? caret + 1 : end, shift);
            return true;
        case 38:    // up
        case 40: {  // down: the nearest place at the same x on the line above or below
            double x = 0;
            const text::Line* l = caretLine(caret, x);
            const auto& lines = layout_->lines;
            if (!l) return true;
            // caretLine() returns a pointer into this same vector, so the difference is the line's
            // index.
            auto i = static_cast<size_t>(l - lines.data());
            if (keyCode == 38 ? i == 0 : i + 1 >= lines.size()) return true;
            const text::Line& to = lines[keyCode == 38 ? i - 1 : i + 1];
            // Aims at the middle of the target line's height. The scroll offset is taken off
            // because caretIndexAtPoint() adds it again.
            moveCaret(caretIndexAtPoint(x, to.top + (to.ascent + to.descent) / 2 - scrollOffset()), shift);
            return true;
        }
        case 36:    // home
        case 35: {  // end
            double x = 0;
            const text::Line* l = caretLine(caret, x);
            int to = keyCode == 36 ? 0 : length();
            // Home and end go by the line as laid out, so in wrapped text they stop at the wrap
            // and not at the paragraph's edge.
            if (l) to = static_cast<int>(keyCode == 36 ? l->start : l->end);
            moveCaret(to, shift);
            return true;
        }
        case 8:   // backspace
        case 46:  // delete
            if (collapsed) {
                if (keyCode == 8 ? caret == 0 : caret == length()) return true;
                // Backspace removes the character before the caret, delete the one after it; the
                // check above makes sure there is one.
                begin = keyCode == 8 ? caret - 1 : caret;
                end = begin + 1;
            }
            replaceTyped(begin, end, U"");
            return true;
        case 13:
            if (!multiline_) return false;
            // Goes the way of typed text, so the restrict list, maxChars and the "textInput"
            // notice apply to a break as well.
            typeText("\r");
            return true;
        default:
            return false;
    }
}

const text::Line* TextField::caretLine(int index, double& x) const {
    const auto& lines = layout_->lines;
    auto ch = static_cast<size_t>(std::max(0, index));
    for (size_t i = 0; i < lines.size(); ++i) {
        const text::Line& l = lines[i];
        // A caret at a wrapped line's end stands at the start of the next one.
        bool last = i + 1 == lines.size() || lines[i + 1].start > l.end;
        if (ch < l.start || ch > l.end || (ch == l.end && !last && lines[i + 1].start == ch)) continue;
        x = l.x;
        for (const text::Glyph& g : l.glyphs) {
            if (g.ch == ch) {
                x = l.x + g.x;
                return &l;
            }
            // Glyphs before the caret push x to their right edge, so a caret with no glyph of its
            // own stands behind the last one.
            if (g.ch < ch) x = l.x + g.x + g.advance;
        }
        return &l;
    }
    // No line holds the index: the left edge of the last line serves, and null is left for a
    // layout without lines.
    if (lines.empty()) return nullptr;
    x = lines.back().x;
    return &lines.back();
}

int TextField::caretIndexAtPoint(double x, double y) const {
    const auto& lines = layout_->lines;
    if (lines.empty()) return 0;
    double ty = y + scrollOffset();
    // A point above the first line counts as on it, and one below the last as on the last, so a
    // click anywhere gives a place.
    size_t i = 0;
    while (i + 1 < lines.size() && ty >= lines[i + 1].top) ++i;
    const text::Line& l = lines[i];
    // The glyph's middle decides the side: for one at 10 with an advance of 8, x = 13 puts the
    // caret before it and x = 15 goes on to the next.
    for (const text::Glyph& g : l.glyphs)
        if (x < l.x + g.x + g.advance / 2) return static_cast<int>(g.ch);
    return static_cast<int>(l.end);
}

void TextField::setFocused(bool focused, double nowMs) {
    if (focused == focused_) return;
    focused_ = focused;
    // restartBlink() starts the cycle from this time, so it has to be set first, on the same clock
    // that blink() is given.
    lastBlinkMs_ = nowMs;
    restartBlink();
    contentChanged();
}

void TextField::restartBlink() {
    // Edits and caret moves have no time at hand; the last one passed in stands for now.
    blinkFrom_ = lastBlinkMs_;
    if (!caretOn_) contentChanged();
    caretOn_ = true;
}

void TextField::blink(double nowMs) {
    lastBlinkMs_ = nowMs;
    if (!focused_) return;
    // On for the first half of each cycle: 1.5 times kBlinkMs after the start it is off, at 2.5
    // times on again. A clock behind the start counts as zero.
    bool on = std::fmod(std::max(0.0, nowMs - blinkFrom_), 2 * kBlinkMs) < kBlinkMs;
    if (on == caretOn_) return;
    caretOn_ = on;
    // The phase is kept for other types too, but they are not redrawn for it.
    if (type_ == "input") contentChanged();
}

// ---------------------------------------------------------------------------
// Drawing and measuring

namespace {
void setSource(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}
}  // namespace

void TextField::drawSelection(cairo_t* cr) const {
    int begin = selectionBeginIndex(), end = selectionEndIndex();
    if (begin == end || !selectable_ || !(focused_ || alwaysShowSelection_)) return;
    // Focused, the selection is the system's highlight; shown without the
    // focus, a quieter grey.
    setSource(cr, focused_ ? kSelectionColor : kUnfocusedSelectionColor);
    for (const text::Line& l : layout_->lines) {
        for (const text::Glyph& g : l.glyphs)
            if (g.ch >= static_cast<size_t>(begin) && g.ch < static_cast<size_t>(end))
                cairo_rectangle(cr, l.x + g.x, l.top, g.advance, l.ascent + l.descent);
    }
    // The rectangles form one path and are filled together, underneath the glyphs, which are drawn
    // afterwards.
    cairo_fill(cr);
}

void TextField::drawCaret(cairo_t* cr) const {
    if (!caretShown() || selectionBeginIndex() != selectionEndIndex()) return;
    double x = 0;
    const text::Line* l = caretLine(caretIndex(), x);
    // Without any line the caret stands at the gutter, as tall as the default font size.
    double top = l ? l->top : text::kGutter;
    double h = l ? l->ascent + l->descent : default_->size;
    // The colour of the character before the caret, the same one whose format replaceTyped() gives
    // to new text.
    const text::CharFormat& f = caretIndex() > 0 ? text_->at(static_cast<size_t>(caretIndex() - 1)) : *default_;
    setSource(cr, f.color);
    // One pixel wide, on whole pixels so it stays sharp.
    cairo_rectangle(cr, std::floor(x), std::floor(top), 1, std::ceil(h));
    cairo_fill(cr);
}

Box TextField::contentBounds(bool) const { return Box::of(0, 0, boxW_, boxH_); }

// The whole box takes the hit, text or not; the right and bottom edges lie outside.
bool TextField::hitSelf(double localX, double localY, bool) const {
    return localX >= 0 && localY >= 0 && localX < boxW_ && localY < boxH_;
}

void TextField::renderSelf(RenderContext& ctx) {
    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    ctx.useObjectSpace();
    cairo_set_antialias(cr, ctx.antialias);
    if (background_) {
        cairo_set_source_rgb(cr, ((backgroundColor_ >> 16) & 0xFF) / 255.0, ((backgroundColor_ >> 8) & 0xFF) / 255.0,
                             (backgroundColor_ & 0xFF) / 255.0);
        cairo_rectangle(cr, 0, 0, boxW_, boxH_);
        cairo_fill(cr);
    }
    // Text outside the box is cut off, as the box is all the field shows.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, boxW_, boxH_);
    cairo_clip(cr);
    // Comes after the clip, which therefore stays on the box while selection, text and caret move
    // with the scroll in layout coordinates.
    cairo_translate(cr, 0, -scrollOffset());
    drawSelection(cr);
    text::drawLayout(cr, shown(), *layout_, ctx.antialias);
    drawCaret(cr);
    // Ends the clip and the scroll shift, so the border is drawn at the box itself.
    cairo_restore(cr);
    if (border_) {
        cairo_set_source_rgb(cr, ((borderColor_ >> 16) & 0xFF) / 255.0, ((borderColor_ >> 8) & 0xFF) / 255.0,
                             (borderColor_ & 0xFF) / 255.0);
        // Half a unit in, a line one unit wide lies wholly inside the box: for a width of 100 it
        // runs from 0.5 to 99.5 and covers 0 to 100.
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, boxW_ - 1), std::max(0.0, boxH_ - 1));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace platform
