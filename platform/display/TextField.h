#pragma once
// Text fields: styled text laid out in a box with a 2-pixel gutter on each
// side, measured from the real fonts.
//
// Sizes: width and height are the box (scaled by the object's scale when
// read); textWidth and textHeight measure the laid-out text without the
// gutter. With autoSize other than "none" the box follows the text whenever
// the text, a format, autoSize or wordWrap changes: without word wrap its
// width becomes textWidth + 4, keeping the left edge ("left"), the centre
// ("center") or the right edge ("right"); with word wrap the width stays. The
// height becomes textHeight + 4 in every auto-size mode. A width or height
// set by code holds until then.
//
// Text: line breaks read back as "\r" ("\n" and "\r\n" are stored as "\r").
// Setting text or htmlText formats the new text with defaultTextFormat.
//
// Positions (selection, caret, character indices) count characters; every
// character of the Basic Multilingual Plane is one, as in the language's
// 16-bit strings.

#include "platform/display/DisplayObject.h"
#include "platform/display/TextFormat.h"

#include <memory>
#include <string>

struct _cairo;

namespace platform {

namespace text {
struct StyledText;
struct Layout;
struct Line;
struct CharFormat;
}  // namespace text

class TextField : public DisplayObject {
    PLATFORM_CLASS(TextField, DisplayObject)
public:
    TextField();
    ~TextField() override;

    std::string text() const;
    void setText(const std::string& t);
    // The HTML subset: <b>, <i>, <u>, <font face size color>, <p align>, <br>
    // and character entities; other tags are dropped and their text kept.
    std::string htmlText() const;
    void setHtmlText(const std::string& html);
    int length() const;
    int numLines() const;

    // A copy; changing it changes nothing until set again.
    Ref<TextFormat> defaultTextFormat() const;
    void setDefaultTextFormat(const Ref<TextFormat>& f);
    // The properties the format sets, on characters [begin, end): the whole
    // text when begin is -1; one character when only begin is given. The
    // paragraph settings (align, leading, margins, indent) go to the whole of
    // every paragraph the range touches.
    void setTextFormat(const Ref<TextFormat>& f, int begin = -1, int end = -1);
    // The settings shared by every character of the range (null where they differ).
    Ref<TextFormat> getTextFormat(int begin = -1, int end = -1) const;

    // "none", "left", "center", "right"; other names are refused with a log line.
    const std::string& autoSize() const { return autoSize_; }
    void setAutoSize(const std::string& mode);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    bool multiline() const { return multiline_; }
    void setMultiline(bool v) { multiline_ = v; }
    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }
    // "dynamic" or "input".
    const std::string& type() const { return type_; }
    void setType(const std::string& t);
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v) { embedFonts_ = v; }
    // Rendering hints kept for the code that reads them back; text is drawn
    // with the same grey-scale anti-aliasing whatever they say.
    const std::string& antiAliasType() const { return antiAliasType_; }
    void setAntiAliasType(const std::string& t);
    double sharpness() const { return sharpness_; }
    void setSharpness(double v);
    double thickness() const { return thickness_; }
    void setThickness(double v);
    // Limits what the user may type (0: no limit); text set by code is not cut.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int v) { maxChars_ = v < 0 ? 0 : v; }
    // The characters the user may type, as a list of characters and ranges
    // ("0-9", "a-zA-Z"); a '^' excludes what follows it (and includes again
    // at the next '^'; leading, it starts from every character); a backslash
    // takes the next character as itself. Empty: every character. Text set
    // by code is not checked.
    const std::string& restrict() const { return restrict_; }
    void setRestrict(const std::string& r) { restrict_ = r; }
    bool allowsTyped(char32_t c) const;
    // Shows every character as '*'; text reads back as it is.
    bool displayAsPassword() const { return displayAsPassword_; }
    void setDisplayAsPassword(bool v);

    bool background() const { return background_; }
    void setBackground(bool v);
    uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(uint32_t c);
    bool border() const { return border_; }
    void setBorder(bool v);
    uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(uint32_t c);
    // The colour of the first character (the default format's when empty);
    // setting colours every character and the default format.
    uint32_t textColor() const;
    void setTextColor(uint32_t c);

    // Reading gives the box in the parent's space (as any display object's
    // size); writing sets the box, so the text is not stretched.
    double width() const;
    void setWidth(double w);
    double height() const;
    void setHeight(double h);
    // The unscaled box.
    double boxWidth() const { return boxW_; }
    double boxHeight() const { return boxH_; }
    double textWidth() const;
    double textHeight() const;
    // The first line's baseline below the box's top (gutter included).
    double firstBaseline() const;

    Box contentBounds(bool withStrokes) const override;
    void renderSelf(RenderContext& ctx) override;
    bool hitSelf(double localX, double localY, bool shapeFlag) const override;

    // Vertical scrolling by whole lines, counted from 1: scrollV is the first
    // line shown, kept within 1..maxScrollV (the first line from which the
    // rest of the text fits the box); bottomScrollV is the last line shown
    // whole (at least scrollV).
    int scrollV() const;
    void setScrollV(int line);
    int maxScrollV() const;
    int bottomScrollV() const;

    // The selection [begin, end), kept within the text; an empty one is the
    // caret. The caret stands at the selection's end, but at its moving end
    // while the user extends it with shift and the arrow keys.
    int selectionBeginIndex() const;
    int selectionEndIndex() const;
    int caretIndex() const;
    void setSelection(int begin, int end);
    bool alwaysShowSelection() const { return alwaysShowSelection_; }
    void setAlwaysShowSelection(bool v) { alwaysShowSelection_ = v; }

    // In the field's own space as shown (scrolling applied): the character
    // whose box holds the point (-1 when none does), and a character's box
    // (null for an index outside the text or a line break).
    int getCharIndexAtPoint(double x, double y) const;
    Ref<Rectangle> getCharBoundaries(int index) const;

    // Editing, as the stage hands the keyboard to an input field that has
    // its focus. typeText puts the text in place of the selection: characters
    // the field does not allow (restrict, line breaks in a single-line field,
    // control characters) are dropped and the rest cut to maxChars; what is
    // left goes out in a cancelable "textInput" first, then a "change".
    void typeText(const std::string& utf8);
    // Left and right, up and down (to the same place on the next line),
    // Home and End (of the caret's line), all extending the selection with
    // shift; Backspace and Delete (the selection, else one
    // character; "change" when the text changed), Enter (a line break in a
    // multi-line field). False for keys that do not edit.
    bool editKey(uint32_t keyCode, bool shift);
    // The caret position nearest a point of the field's own space.
    int caretIndexAtPoint(double x, double y) const;
    // Focus, as the stage tells it: the caret shows (on for 500 ms, off for
    // 500 ms from the moment given, milliseconds on the frame clock) and the
    // selection is drawn while the field has it.
    void setFocused(bool focused, double nowMs);
    bool focused() const { return focused_; }
    // Called every frame with the frame clock; redraws when the caret turns
    // on or off. Every edit shows the caret again from that moment.
    void blink(double nowMs);
    bool caretShown() const { return focused_ && caretOn_ && type_ == "input"; }
    static constexpr double kBlinkMs = 500;
    static constexpr uint32_t kSelectionColor = 0x3399FF;
    static constexpr uint32_t kUnfocusedSelectionColor = 0xD4D4D4;

    // The laid-out lines and the styled characters, for the platform layer's
    // own drawing and capture code (the types are private to it).
    const text::Layout& layout() const;
    const text::StyledText& styled() const { return *text_; }

protected:
    bool tabEnabledByDefault() const override { return type_ == "input"; }

private:
    void setStyledFromPlain(const std::string& t);
    // The characters as drawn: the text, or its mask.
    const text::StyledText& shown() const;
    // Replaces [begin, end) with typed characters, caret after them; "change".
    void replaceTyped(int begin, int end, const std::u32string& s);
    void moveCaret(int to, bool extend);
    void restartBlink();
    void drawSelection(_cairo* cr) const;
    void drawCaret(_cairo* cr) const;
    // The caret's line and its x in the box (before scrolling).
    const text::Line* caretLine(int index, double& x) const;
    void relayout();
    void changed();
    // How far the text is drawn up for scrolling.
    double scrollOffset() const;
    std::unique_ptr<text::StyledText> text_;
    std::unique_ptr<text::CharFormat> default_;
    std::unique_ptr<text::Layout> layout_;
    std::unique_ptr<text::StyledText> masked_;
    std::string autoSize_ = "none";
    std::string type_ = "dynamic";
    std::string antiAliasType_ = "normal";
    double sharpness_ = 0, thickness_ = 0;
    double boxW_ = 100, boxH_ = 100;
    bool wordWrap_ = false, multiline_ = false, selectable_ = true, embedFonts_ = false;
    bool background_ = false, border_ = false;
    uint32_t backgroundColor_ = 0xFFFFFF, borderColor_ = 0;
    int maxChars_ = 0;
    int scrollV_ = 1;
    int selBegin_ = 0, selEnd_ = 0;
    int caret_ = 0;
    bool alwaysShowSelection_ = false;
    std::string restrict_;
    bool displayAsPassword_ = false;
    bool focused_ = false, caretOn_ = false;
    double blinkFrom_ = 0, lastBlinkMs_ = 0;
};

// Text that an authored clip shows but code does not change; drawn and
// measured as a text field, not selectable.
class StaticText : public TextField {
    PLATFORM_CLASS(StaticText, TextField)
public:
    StaticText();
};

}  // namespace platform
