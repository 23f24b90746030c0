#pragma once
// Private to the platform layer: styled text (characters with per-character
// formats), its line layout, the HTML subset, and drawing with cairo.

#include "platform/core/Ref.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {
class TextFormat;
}

namespace platform::text {

class SizedFont;

// Every setting of a character, all set. The paragraph settings (align,
// leading, margins, indent) of a paragraph are those of its first character.
struct CharFormat {
    std::string font = "Times New Roman";
    double size = 12;
    uint32_t color = 0;
    bool bold = false, italic = false, underline = false;
    std::string align = "left";
    double leading = 0, letterSpacing = 0, leftMargin = 0, rightMargin = 0, indent = 0;

    bool operator==(const CharFormat&) const = default;
    size_t hash() const;
    // Takes the properties the format sets.
    void apply(const TextFormat& f);
    Ref<TextFormat> toFormat() const;
    const SizedFont* sizedFont() const;
};

// Line breaks are stored as '\r'.
struct StyledText {
    std::u32string chars;
    std::vector<uint32_t> fmt;  // per character, an index into formats
    std::vector<CharFormat> formats;
    std::unordered_multimap<size_t, uint32_t> formatIndex;  // formats by hash, for intern

    uint32_t intern(const CharFormat& f);
    void clear();
    void append(std::u32string_view s, const CharFormat& f);
    // Puts s, in format f, in place of the characters [begin, end).
    void replace(size_t begin, size_t end, std::u32string_view s, const CharFormat& f);
    const CharFormat& at(size_t i) const { return formats[fmt[i]]; }
    size_t size() const { return chars.size(); }
    // Gives the range [begin, end) the properties the format sets.
    void applyFormat(const TextFormat& f, size_t begin, size_t end);
};

struct Glyph {
    uint32_t index;  // glyph in the character's face
    double x;        // from the line's start
    double advance;
    size_t ch;  // the character it shows
};

struct Line {
    size_t start = 0, end = 0;  // characters, the break excluded
    double x = 0;               // left edge of the text in the field's box
    double top = 0, baseline = 0;
    double width = 0;  // trailing blanks excluded
    double ascent = 0, descent = 0, leading = 0;
    std::vector<Glyph> glyphs;
};

struct Layout {
    std::vector<Line> lines;
    double textWidth = 0, textHeight = 0;
};

// The gutter between a field's box and its text, on each side.
inline constexpr double kGutter = 2;

// Lays the text out in a box of that width; with word wrap, lines break at
// blanks (inside a word when one word is wider than the box). `empty` gives
// the metrics of an empty field's one line.
Layout layoutText(const StyledText& text, const CharFormat& empty, double boxWidth, bool wordWrap);

// Draws the laid-out text; the context's origin is the field's box corner.
// CAIRO_ANTIALIAS_NONE draws the glyphs without anti-aliasing (quality "low").
void drawLayout(cairo_t* cr, const StyledText& text, const Layout& layout,
                cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT);

// The HTML subset of text fields: <b>, <i>, <u>, <font face size color>,
// <p align>, <br> and character entities. Other tags are dropped with their
// content kept; a '<' that opens no tag is text.
void parseHtml(std::string_view html, const CharFormat& base, StyledText& out);
std::string toHtml(const StyledText& text);

std::u32string toUtf32(std::string_view s);
std::string toUtf8(std::u32string_view s);

}  // namespace platform::text
