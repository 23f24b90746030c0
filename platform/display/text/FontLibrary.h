#pragma once
// Private to the platform layer: font faces found through fontconfig, loaded
// with FreeType and wrapped for cairo, with per-size glyph advances. Metrics
// are taken with hinting of metrics off, so layout does not depend on the
// resolution or the transform the text is later drawn with.

#include "platform/display/Font.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::text {

// One loaded face: the file, its FreeType handle and cairo's face.
class FontFace {
public:
    ~FontFace();
    const FontMatch& match() const { return match_; }
    cairo_font_face_t* cairoFace() const { return cairo_; }
    // The glyph index of a code point (0, the missing-glyph box, when the face has none).
    uint32_t glyphIndex(char32_t cp) const;

private:
    friend class FontLibrary;
    FontFace() = default;
    FontMatch match_;
    void* ftFace_ = nullptr;  // FT_Face
    cairo_font_face_t* cairo_ = nullptr;
};

// A face at one size: ascent, descent and advances in pixels.
class SizedFont {
public:
    ~SizedFont();
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    double underlinePosition() const { return underlinePos_; }
    double underlineThickness() const { return underlineThick_; }
    double size() const { return size_; }
    const FontFace& face() const { return *face_; }
    double advance(uint32_t glyph) const;
    cairo_scaled_font_t* scaled() const { return scaled_; }

private:
    friend class FontLibrary;
    SizedFont() = default;
    const FontFace* face_ = nullptr;
    cairo_scaled_font_t* scaled_ = nullptr;
    double size_ = 0, ascent_ = 0, descent_ = 0, underlinePos_ = 0, underlineThick_ = 1;
    mutable std::unordered_map<uint32_t, double> advances_;
};

// The font options every text measure and draw uses.
cairo_font_options_t* textFontOptions();

class FontLibrary {
public:
    static FontLibrary& instance();
    ~FontLibrary();

    // The face for a format's font name and style; never null while the
    // default family is installed.
    const FontFace* face(std::string_view name, bool bold, bool italic);
    const SizedFont* sized(const FontFace* face, double size);

private:
    FontLibrary();
    const FontFace* load(const FontMatch& m);
    void* ft_ = nullptr;  // FT_Library
    std::unordered_map<std::string, std::unique_ptr<FontFace>> byFile_;
    std::unordered_map<std::string, const FontFace*> byRequest_;
    std::unordered_map<std::string, std::unique_ptr<SizedFont>> bySize_;
};

}  // namespace platform::text
