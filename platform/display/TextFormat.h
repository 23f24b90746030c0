#pragma once
// A text format: character and paragraph settings of a text field. Every
// property may be null ("not set"): a format applied to text changes only the
// properties it sets, and a format read from mixed text is null where the
// characters differ.

#include "platform/core/ClassInfo.h"

namespace platform {

class TextFormat : public Object {
    PLATFORM_CLASS(TextFormat, Object)
public:
    TextFormat() = default;
    explicit TextFormat(const Value& font, const Value& size = Value(), const Value& color = Value(),
                        const Value& bold = Value(), const Value& italic = Value(), const Value& underline = Value(),
                        const Value& align = Value(), const Value& leftMargin = Value(),
                        const Value& rightMargin = Value(), const Value& indent = Value(),
                        const Value& leading = Value());

    // Text or null.
    const Value& font() const { return font_; }
    void setFont(const Value& v);
    // Numbers or null.
    const Value& size() const { return size_; }
    void setSize(const Value& v) { size_ = number(v); }
    const Value& color() const { return color_; }
    void setColor(const Value& v);
    const Value& leading() const { return leading_; }
    void setLeading(const Value& v) { leading_ = number(v); }
    const Value& letterSpacing() const { return letterSpacing_; }
    void setLetterSpacing(const Value& v) { letterSpacing_ = number(v); }
    const Value& leftMargin() const { return leftMargin_; }
    void setLeftMargin(const Value& v) { leftMargin_ = number(v); }
    const Value& rightMargin() const { return rightMargin_; }
    void setRightMargin(const Value& v) { rightMargin_ = number(v); }
    const Value& indent() const { return indent_; }
    void setIndent(const Value& v) { indent_ = number(v); }
    // Booleans or null.
    const Value& bold() const { return bold_; }
    void setBold(const Value& v) { bold_ = flag(v); }
    const Value& italic() const { return italic_; }
    void setItalic(const Value& v) { italic_ = flag(v); }
    const Value& underline() const { return underline_; }
    void setUnderline(const Value& v) { underline_ = flag(v); }
    // "left", "center", "right", "justify" or null; other texts are refused
    // with a log line and leave the alignment as it was.
    const Value& align() const { return align_; }
    void setAlign(const Value& v);

    Ref<TextFormat> clone() const;

private:
    static Value number(const Value& v);
    static Value flag(const Value& v);
    Value font_ = Value::null(), size_ = Value::null(), color_ = Value::null(), bold_ = Value::null(),
          italic_ = Value::null(), underline_ = Value::null(), align_ = Value::null(), leading_ = Value::null(),
          letterSpacing_ = Value::null(), leftMargin_ = Value::null(), rightMargin_ = Value::null(),
          indent_ = Value::null();
};

}  // namespace platform
