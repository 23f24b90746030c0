/*
 * Holds text as code points with a format index for each, breaks it into positioned lines, and
 * draws them with cairo. StyledText keeps two parallel arrays, characters and indices into a table
 * of distinct formats, and its edits must keep both the same length. layoutText() measures the
 * characters and places glyphs that refer back to them by index, so drawLayout() must get the
 * same, unchanged text the layout was made from. Positions are worked out without the drawing
 * transform. The UTF-8 conversions at the end turn malformed input into U+FFFD instead of failing.
 */
#include "platform/display/text/TextLayout.h"

#include "platform/display/TextFormat.h"
#include "platform/display/text/FontLibrary.h"
#include "platform/text/Utf16.h"

#include <algorithm>
#include <cmath>

namespace platform::text {

// ---------------------------------------------------------------------------
// Formats

void CharFormat::apply(const TextFormat& f) {
    // A null or undefined property means "not specified" and leaves the current value alone, so a
    // partial format can be laid over a full one.
    auto num = [](const Value& v, double& out) {
        if (!v.isNullish()) out = toNumber(v);
    };
    auto flag = [](const Value& v, bool& out) {
        if (!v.isNullish()) out = toBoolean(v);
    };
    if (!f.font().isNullish()) font = toText(f.font());
    num(f.size(), size);
    if (!f.color().isNullish()) color = toUint32(f.color()) & 0xFFFFFFu;
    flag(f.bold(), bold);
    flag(f.italic(), italic);
    flag(f.underline(), underline);
    if (!f.align().isNullish()) align = toText(f.align());
    num(f.leading(), leading);
    num(f.letterSpacing(), letterSpacing);
    num(f.leftMargin(), leftMargin);
    num(f.rightMargin(), rightMargin);
    num(f.indent(), indent);
}

Ref<TextFormat> CharFormat::toFormat() const {
    auto f = make<TextFormat>(Value(font), Value(size), Value(color), Value(bold), Value(italic), Value(underline),
                              Value(align), Value(leftMargin), Value(rightMargin), Value(indent), Value(leading));
    f->setLetterSpacing(Value(letterSpacing));
    return f;
}

// Null when no face could be loaded; callers test for it. The face and size lookups each take the
// font lock in turn, so this must not be called with that lock held.
const SizedFont* CharFormat::sizedFont() const {
    FontLibrary& lib = FontLibrary::instance();
    return lib.sized(lib.face(font, bold, italic), size);
}

// Formats that compare equal must hash alike, or intern() would store them twice. Unequal formats
// may collide, because intern() compares them in full.
size_t CharFormat::hash() const {
    size_t h = std::hash<std::string>()(font);
    auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<double>()(size));
    mix(color);
    // Packs the flags into separate bits: bold with underline gives 1 + 4 = 5.
    mix(size_t(bold) | size_t(italic) << 1 | size_t(underline) << 2);
    mix(std::hash<std::string>()(align));
    for (double d : {leading, letterSpacing, leftMargin, rightMargin, indent}) mix(std::hash<double>()(d));
    return h;
}

// Returns the index of an equal format, adding it if there is none. Indices hold until clear() or
// until applyFormat() renumbers the table.
uint32_t StyledText::intern(const CharFormat& f) {
    // Looked up by hash: a text of many formats (markup from outside) would
    // otherwise cost the square of their number.
    size_t h = f.hash();
    auto [first, last] = formatIndex.equal_range(h);
    for (auto it = first; it != last; ++it)
        if (formats[it->second] == f) return it->second;
    formats.push_back(f);
    auto i = static_cast<uint32_t>(formats.size() - 1);
    formatIndex.emplace(h, i);
    return i;
}

void StyledText::clear() {
    chars.clear();
    fmt.clear();
    formats.clear();
    formatIndex.clear();
}

void StyledText::append(std::u32string_view s, const CharFormat& f) {
    uint32_t idx = intern(f);
    chars.append(s);
    fmt.insert(fmt.end(), s.size(), idx);
}

// Replaces the half-open range [begin, end), clamped to the text. On five characters, a range of 7
// to 9 becomes 5 to 5, so the new text is appended.
void StyledText::replace(size_t begin, size_t end, std::u32string_view s, const CharFormat& f) {
    end = std::min(end, chars.size());
    begin = std::min(begin, end);
    uint32_t idx = intern(f);
    chars.replace(begin, end - begin, s);
    fmt.erase(fmt.begin() + static_cast<std::ptrdiff_t>(begin), fmt.begin() + static_cast<std::ptrdiff_t>(end));
    fmt.insert(fmt.begin() + static_cast<std::ptrdiff_t>(begin), s.size(), idx);
}

void StyledText::applyFormat(const TextFormat& f, size_t begin, size_t end) {
    end = std::min(end, chars.size());
    for (size_t i = begin; i < end; ++i) {
        // A copy is needed: the change must not reach other characters that share the table entry,
        // and intern() may reallocate the table.
        CharFormat c = at(i);
        c.apply(f);
        fmt[i] = intern(c);
    }
    // Drop formats no character uses any more, so the table stays small.
    std::vector<uint32_t> remap(formats.size(), UINT32_MAX);
    std::vector<CharFormat> kept;
    for (uint32_t& i : fmt) {
        // Formats are renumbered in order of first use. With formats A, B, C and indices 2, 0, 2,
        // the table becomes C, A and the indices 0, 1, 0.
        if (remap[i] == UINT32_MAX) {
            remap[i] = static_cast<uint32_t>(kept.size());
            kept.push_back(formats[i]);
        }
        i = remap[i];
    }
    formats = std::move(kept);
    // The hash index still holds the old numbers, so it is rebuilt after the table has been
    // replaced.
    formatIndex.clear();
    for (uint32_t i = 0; i < formats.size(); ++i) formatIndex.emplace(formats[i].hash(), i);
}

// ---------------------------------------------------------------------------
// Layout

namespace {

// A no-break space counts as a blank here, so lines may break after it and justification widens it
// like an ordinary space.
bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0; }

struct Measured {
    uint32_t glyph;
    double advance;
};

}  // namespace

// Measures all characters first, then takes the text paragraph by paragraph, split at '\r', and
// emits lines downwards from the top gutter. Without word wrap each paragraph is one line, but
// boxWidth still matters for centre and right alignment.
Layout layoutText(const StyledText& text, const CharFormat& empty, double boxWidth, bool wordWrap) {
    Layout out;
    const size_t n = text.size();
    std::vector<const SizedFont*> fonts(text.formats.size());
    for (size_t i = 0; i < fonts.size(); ++i) fonts[i] = text.formats[i].sizedFont();

    std::vector<Measured> m(n);
    for (size_t i = 0; i < n; ++i) {
        const SizedFont* sf = fonts[text.fmt[i]];
        char32_t c = text.chars[i];
        // The entry is still filled in, so m can be indexed by character position; a character
        // without a font takes no room.
        if (c == U'\r' || !sf) {
            m[i] = {0, 0};
            continue;
        }
        if (c == U'\t' || c == 0xA0) c = U' ';
        uint32_t g = sf->face().glyphIndex(c);
        m[i] = {g, sf->advance(g) + text.at(i).letterSpacing};
    }

    // The top of the next line; emitLine moves it down as lines are added, so lines must be
    // emitted in reading order.
    double y = kGutter;
    auto emitLine = [&](size_t start, size_t end, const CharFormat& pf, bool firstOfParagraph, bool lastOfParagraph,
                        double avail) {
        Line line;
        line.start = start;
        line.end = end;
        const SizedFont* pfFont = pf.sizedFont();
        line.ascent = pfFont ? pfFont->ascent() : 0;
        line.descent = pfFont ? pfFont->descent() : 0;
        line.leading = pf.leading;
        // A line with characters takes the maximum over them, not the paragraph format's values.
        // Leading may be negative, so its maximum starts far below zero; starting at 0 would lose
        // a leading of -2.
        if (end > start) {
            line.ascent = line.descent = 0;
            line.leading = -1e300;
        }
        double x = 0;
        size_t lastInk = start;
        for (size_t i = start; i < end; ++i) {
            if (const SizedFont* sf = fonts[text.fmt[i]]) {
                line.ascent = std::max(line.ascent, sf->ascent());
                line.descent = std::max(line.descent, sf->descent());
            }
            line.leading = std::max(line.leading, text.at(i).leading);
            line.glyphs.push_back({m[i].glyph, x, m[i].advance, i});
            x += m[i].advance;
            // The width ends at the last character that is not blank, so trailing blanks do not
            // affect alignment, though they still get glyphs.
            if (!isBlank(text.chars[i])) {
                line.width = x;
                lastInk = i + 1;
            }
        }
        double indent = firstOfParagraph ? pf.indent : 0;
        double offset = 0;
        double extra = avail - line.width;
        if (pf.align == "center")
            offset = std::max(0.0, extra / 2);
        else if (pf.align == "right")
            offset = std::max(0.0, extra);
        else if (pf.align == "justify" && wordWrap && !lastOfParagraph && extra > 0) {
            // Only blanks before the last visible character share the free space. With 100
            // available, a width of 88 and three blanks, each blank adds 4, so the word after the
            // second blank moves by 8. The shift grows after a blank is placed, so it moves what
            // follows and not the blank itself.
            int blanks = 0;
            for (size_t i = start; i < lastInk; ++i)
                if (isBlank(text.chars[i])) ++blanks;
            if (blanks > 0) {
                double share = extra / blanks, shift = 0;
                for (Glyph& g : line.glyphs) {
                    g.x += shift;
                    if (g.ch < lastInk && isBlank(text.chars[g.ch])) shift += share;
                }
            }
        }
        // The offset is never negative, so a line wider than its room starts at the left margin
        // and runs over on the right.
        line.x = kGutter + pf.leftMargin + indent + offset;
        line.top = y;
        line.baseline = y + line.ascent;
        y += line.ascent + line.descent + line.leading;
        out.textWidth = std::max(out.textWidth, pf.leftMargin + indent + line.width + pf.rightMargin);
        out.lines.push_back(std::move(line));
    };

    size_t ps = 0;
    while (true) {
        size_t pe = ps;
        while (pe < n && text.chars[pe] != U'\r') ++pe;
        // The paragraph's first character decides margins, indent and alignment; for an empty
        // paragraph that is its own '\r'. An empty paragraph at the very end takes the last
        // character's format, and an empty text takes the format passed in.
        const CharFormat& pf = ps < n ? text.at(ps) : (n > 0 ? text.at(n - 1) : empty);
        double inner = boxWidth - 2 * kGutter - pf.leftMargin - pf.rightMargin;
        size_t lineStart = ps;
        bool first = true;
        if (wordWrap) {
            double x = 0;
            size_t wordStart = SIZE_MAX;  // first character of the latest word after a blank
            for (size_t i = ps; i < pe; ++i) {
                // Blanks never start a new line; they may hang past the edge, and the next visible
                // character is the one that wraps.
                if (!isBlank(text.chars[i])) {
                    if (i > lineStart && isBlank(text.chars[i - 1])) wordStart = i;
                    double avail = inner - (first ? pf.indent : 0);
                    // The second condition keeps at least one character on a line, so a box
                    // narrower than a glyph still makes progress.
                    if (x + m[i].advance > avail && i > lineStart) {
                        // Breaks before the latest word if it began on this line, else inside the
                        // word. With advances of 10 and room for 35, "ab cd" splits before "c",
                        // while "abcd" splits before "d".
                        size_t cut = (wordStart != SIZE_MAX && wordStart > lineStart) ? wordStart : i;
                        emitLine(lineStart, cut, pf, first, false, avail);
                        first = false;
                        lineStart = cut;
                        wordStart = SIZE_MAX;
                        x = 0;
                        // The characters from the cut up to i have moved to the new line, so their
                        // widths are counted again; i itself is added below.
                        for (size_t k = lineStart; k < i; ++k) x += m[k].advance;
                    }
                }
                x += m[i].advance;
            }
        }
        emitLine(lineStart, pe, pf, first, true, inner - (first ? pf.indent : 0));
        // Tested after emitting, so a text ending in '\r' gets a last empty line: "a\r" makes two
        // lines.
        if (pe >= n) break;
        ps = pe + 1;
    }

    // An empty text still has one line in the layout, but its measured size is zero.
    if (n == 0) {
        out.textWidth = 0;
        out.textHeight = 0;
    } else {
        // Leading lies between lines, so the last one's is taken off. Two lines of 14 with leading
        // 2 measure 14 + 2 + 14 = 30.
        out.textHeight = y - kGutter - out.lines.back().leading;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Drawing

void drawLayout(cairo_t* cr, const StyledText& text, const Layout& layout, cairo_antialias_t antialias) {
    cairo_font_options_t* options = cairo_font_options_copy(textFontOptions());
    if (antialias == CAIRO_ANTIALIAS_NONE) cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    std::vector<cairo_glyph_t> run;
    for (const Line& line : layout.lines) {
        size_t g = 0;
        while (g < line.glyphs.size()) {
            // Glyphs are drawn in runs of one format index, so colour, font and underline are set
            // once per run. The format table must be the one the layout was made with.
            uint32_t f = text.fmt[line.glyphs[g].ch];
            size_t e = g;
            run.clear();
            while (e < line.glyphs.size() && text.fmt[line.glyphs[e].ch] == f) {
                const Glyph& gl = line.glyphs[e];
                // Blanks draw nothing, but they stay in the run so that the underline below passes
                // beneath them.
                if (!isBlank(text.chars[gl.ch])) run.push_back({gl.index, line.x + gl.x, line.baseline});
                ++e;
            }
            const CharFormat& cf = text.formats[f];
            const SizedFont* sf = cf.sizedFont();
            if (sf) {
                cairo_set_source_rgb(cr, ((cf.color >> 16) & 0xFF) / 255.0, ((cf.color >> 8) & 0xFF) / 255.0,
                                     (cf.color & 0xFF) / 255.0);
                cairo_set_font_face(cr, sf->face().cairoFace());
                cairo_set_font_size(cr, sf->size());
                cairo_set_font_options(cr, options);
                if (!run.empty()) cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
                if (cf.underline) {
                    // From the first glyph's left edge to the end of the last glyph's advance,
                    // which includes its letter spacing.
                    double x0 = line.x + line.glyphs[g].x;
                    double x1 = line.x + line.glyphs[e - 1].x + line.glyphs[e - 1].advance;
                    cairo_rectangle(cr, x0, line.baseline + sf->underlinePosition(), x1 - x0, sf->underlineThickness());
                    cairo_fill(cr);
                }
            }
            g = e;
        }
    }
    cairo_font_options_destroy(options);
}

// ---------------------------------------------------------------------------
// UTF-8

std::u32string toUtf32(std::string_view s) {
    // The reservation is enough because each code point uses up at least one byte.
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        // The lead byte gives the length and the top bits of the value. For C3 A9 the length is 2
        // and the value starts at 3; the second byte then makes it 3 * 64 + 41 = 0xE9. A stray
        // continuation byte matches no case and gets length 0.
        if (c < 0x80)
            cp = c;
        else if ((c >> 5) == 6)
            len = 2, cp = c & 0x1F;
        else if ((c >> 4) == 14)
            len = 3, cp = c & 0x0F;
        else if ((c >> 3) == 30)
            len = 4, cp = c & 0x07;
        else
            len = 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: C3 41
        // gives U+FFFD and then "A".
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Overlong forms, surrogates and values past U+10FFFF are one U+FFFD, as toUtf16 has them.
        static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table holds the smallest value that needs each length. C0 80 decodes to 0, below
        // 0x80, so both bytes together become a single U+FFFD.
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string toUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s) appendUtf8(out, cp);
    return out;
}

}  // namespace platform::text
