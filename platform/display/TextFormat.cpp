/*
 * Stores each text setting either as null or converted to one kind of value: text, number, boolean
 * or 24-bit colour. The constructor and the bound properties both go through the setters, so a
 * value is converted the same way whichever way it arrives. Copying skips the setters, because the
 * stored values are already converted.
 */
#include "platform/display/TextFormat.h"

#include "platform/core/Log.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(TextFormat, "platform.display", "TextFormat")

void TextFormat::bindMembers(ClassBuilder<TextFormat>& b) {
    b.property<&TextFormat::font, &TextFormat::setFont>("font");
    b.property<&TextFormat::size, &TextFormat::setSize>("size");
    b.property<&TextFormat::color, &TextFormat::setColor>("color");
    b.property<&TextFormat::bold, &TextFormat::setBold>("bold");
    b.property<&TextFormat::italic, &TextFormat::setItalic>("italic");
    b.property<&TextFormat::underline, &TextFormat::setUnderline>("underline");
    b.property<&TextFormat::align, &TextFormat::setAlign>("align");
    b.property<&TextFormat::leading, &TextFormat::setLeading>("leading");
    b.property<&TextFormat::letterSpacing, &TextFormat::setLetterSpacing>("letterSpacing");
    b.property<&TextFormat::leftMargin, &TextFormat::setLeftMargin>("leftMargin");
    b.property<&TextFormat::rightMargin, &TextFormat::setRightMargin>("rightMargin");
    b.property<&TextFormat::indent, &TextFormat::setIndent>("indent");
    b.method<&TextFormat::clone>("clone");
}

TextFormat::TextFormat(const Value& font, const Value& size, const Value& color, const Value& bold, const Value& italic,
                       const Value& underline, const Value& align, const Value& leftMargin, const Value& rightMargin,
                       const Value& indent, const Value& leading) {
    // Omitted arguments become null here. Letter spacing has no parameter, so it stays null until
    // its own setter runs.
    setFont(font);
    setSize(size);
    setColor(color);
    setBold(bold);
    setItalic(italic);
    setUnderline(underline);
    setAlign(align);
    setLeftMargin(leftMargin);
    setRightMargin(rightMargin);
    setIndent(indent);
    setLeading(leading);
}

Value TextFormat::number(const Value& v) { return v.isNullish() ? Value::null() : Value(toNumber(v)); }

// The nullish test comes first so that "not set" stays distinct from false, which turns the style
// off when applied.
Value TextFormat::flag(const Value& v) { return v.isNullish() ? Value::null() : Value(toBoolean(v)); }

void TextFormat::setFont(const Value& v) { font_ = v.isNullish() ? Value::null() : Value(platform::toText(v)); }

// The mask keeps the low 24 bits: 0xFF3399FF is stored as 0x3399FF.
void TextFormat::setColor(const Value& v) { color_ = v.isNullish() ? Value::null() : Value(toUint32(v) & 0xFFFFFFu); }

void TextFormat::setAlign(const Value& v) {
    if (v.isNullish()) {
        align_ = Value::null();
        return;
    }
    std::string a = platform::toText(v);
    // The match is exact, so "Center" is refused and a previous "right" stays; in the constructor
    // a refused name leaves null.
    if (a == "left" || a == "center" || a == "right" || a == "justify") {
        align_ = Value(a);
        return;
    }
    logLine("TextFormat: unknown align \"" + a + "\"");
}

Ref<TextFormat> TextFormat::clone() const {
    // A new setting must be added to this list too, or copies silently carry null for it.
    auto f = make<TextFormat>();
    f->font_ = font_;
    f->size_ = size_;
    f->color_ = color_;
    f->bold_ = bold_;
    f->italic_ = italic_;
    f->underline_ = underline_;
    f->align_ = align_;
    f->leading_ = leading_;
    f->letterSpacing_ = letterSpacing_;
    f->leftMargin_ = leftMargin_;
    f->rightMargin_ = rightMargin_;
    f->indent_ = indent_;
    return f;
}

}  // namespace platform
