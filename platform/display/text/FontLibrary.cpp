/*
 * Turns a requested font name and style into a FreeType face wrapped for cairo, then into that
 * face at a pixel size. A request passes through the alias table and fontconfig to a file and
 * index, and load() opens that file once. Three caches hold the results: by file, by request and
 * by face with size; the request cache borrows pointers that the file cache owns. One mutex guards
 * the lookups and is taken in the public entry points, so the helpers below them run with it held.
 */
#include "platform/display/text/FontLibrary.h"

#include "platform/core/Log.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

namespace platform {

namespace {

// Not recursive: code that holds it must call resolveLocked(), since resolveFont() would lock it
// again and hang.
std::mutex& fontMutex() {
    static std::mutex m;
    return m;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The name is compared with a lowered request, so it must be written in lower case here. forceBold
// can add bold but not remove it: "font_2" asked for as regular still resolves to bold.
struct Alias {
    const char* name;
    const char* family;
    bool forceBold;
};

// Names that never reach fontconfig as they are: the app's embedded fonts and
// the device names whose real faces are not installed.
constexpr Alias kAliases[] = {
    {"font_1", kDefaultFontFamily, false},  {"font_2", kDefaultFontFamily, true},
    {"_sans", kDefaultFontFamily, false},   {"arial", kDefaultFontFamily, false},
    {"verdana", kDefaultFontFamily, false}, {"helvetica", kDefaultFontFamily, false},
    {"_serif", "DejaVu Serif", false},      {"_typewriter", "DejaVu Sans Mono", false},
};

// The string fontconfig hands out belongs to the pattern, so it is copied before the caller
// destroys the pattern. A missing property gives an empty string.
std::string patternString(FcPattern* p, const char* object) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, 0, &s) == FcResultMatch && s) return reinterpret_cast<const char*>(s);
    return {};
}

// Lists fonts instead of matching them: FcFontMatch answers an unknown family with its nearest
// font, so it cannot tell whether the family exists.
bool familyInstalled(const std::string& family) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pat, os);
    bool found = set && set->nfont > 0;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return found;
}

// The result's family is the one asked for, even when fontconfig picks a file of another. Its bold
// and italic describe the file found, not the request.
FontMatch matchFamily(const std::string& family, bool bold, bool italic) {
    FontMatch out;
    out.family = family;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pat, FC_WIDTH, FC_WIDTH_NORMAL);
    // Both substitutions must come before FcFontMatch: they apply the configuration's rules and
    // fill in the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pat, &res);
    if (found) {
        out.file = patternString(found, FC_FILE);
        out.style = patternString(found, FC_STYLE);
        int index = 0, weight = 0, slant = 0;
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
        // A semibold face (weight 180) is below FC_WEIGHT_BOLD (200) and so is reported as not
        // bold, while an oblique slant counts as italic on the next line.
        if (FcPatternGetInteger(found, FC_WEIGHT, 0, &weight) == FcResultMatch) out.bold = weight >= FC_WEIGHT_BOLD;
        if (FcPatternGetInteger(found, FC_SLANT, 0, &slant) == FcResultMatch) out.italic = slant != FC_SLANT_ROMAN;
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return out;
}

// Needs fontMutex() held. An alias wins over an installed font of the same name; an empty or
// uninstalled name falls back to the default family, keeping the style asked for.
FontMatch resolveLocked(std::string_view name, bool bold, bool italic) {
    static bool fcReady = FcInit();
    (void)fcReady;
    std::string key = lower(name);
    std::string family;
    for (const Alias& a : kAliases) {
        if (key == a.name) {
            family = a.family;
            bold = bold || a.forceBold;
            break;
        }
    }
    if (family.empty()) {
        family = std::string(name);
        if (family.empty() || !familyInstalled(family)) family = kDefaultFontFamily;
    }
    return matchFamily(family, bold, italic);
}

}  // namespace

FontMatch resolveFont(std::string_view name, bool bold, bool italic) {
    std::lock_guard lock(fontMutex());
    return resolveLocked(name, bold, italic);
}

namespace text {

// One shared object, built on first use and kept. Code that needs other settings must change a
// copy, as drawLayout() does, or cached measures and later drawing would no longer agree.
cairo_font_options_t* textFontOptions() {
    static cairo_font_options_t* opts = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        return o;
    }();
    return opts;
}

namespace {
// Cairo identifies user data by the address of the key, so this must be a single object with
// static lifetime; its contents do not matter.
cairo_user_data_key_t ftFaceKey;
void doneFtFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }
}  // namespace

// Cairo may hold its face past ours; the FreeType face goes with cairo's last reference.
FontFace::~FontFace() {
    if (cairo_) cairo_font_face_destroy(cairo_);
}

uint32_t FontFace::glyphIndex(char32_t cp) const {
    return ftFace_ ? FT_Get_Char_Index(static_cast<FT_Face>(ftFace_), cp) : 0;
}

SizedFont::~SizedFont() {
    if (scaled_) cairo_scaled_font_destroy(scaled_);
}

// Measured once per glyph and then kept. The value may be fractional and holds no letter spacing,
// which layoutText() adds for each character.
double SizedFont::advance(uint32_t glyph) const {
    auto it = advances_.find(glyph);
    if (it != advances_.end()) return it->second;
    cairo_glyph_t g{glyph, 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(scaled_, &g, 1, &ext);
    advances_.emplace(glyph, ext.x_advance);
    return ext.x_advance;
}

// Kept for the whole run: cairo's caches may refer to its faces until exit.
FontLibrary& FontLibrary::instance() {
    static FontLibrary* lib = new FontLibrary();
    return *lib;
}

FontLibrary::FontLibrary() {
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) != 0) logLine("Fonts: FreeType could not start");
    ft_ = ft;
}

FontLibrary::~FontLibrary() = default;

// Needs fontMutex() held. The index is part of the key because one font file can hold several
// faces. Failures are not stored here, but face() remembers a null result for its request.
const FontFace* FontLibrary::load(const FontMatch& m) {
    std::string key = m.file + "#" + std::to_string(m.index);
    auto it = byFile_.find(key);
    if (it != byFile_.end()) return it->second.get();
    FT_Face ftFace = nullptr;
    if (!ft_ || m.file.empty() || FT_New_Face(static_cast<FT_Library>(ft_), m.file.c_str(), m.index, &ftFace) != 0) {
        logLine("Fonts: cannot load font file \"" + m.file + "\"");
        return nullptr;
    }
    std::unique_ptr<FontFace> f(new FontFace());
    f->match_ = m;
    f->ftFace_ = ftFace;
    f->cairo_ = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    // Hands the FreeType face to cairo, which calls doneFtFace when the cairo face is finally
    // freed. This is why ~FontFace() does not release ftFace_ itself.
    if (cairo_font_face_set_user_data(f->cairo_, &ftFaceKey, ftFace, doneFtFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(f->cairo_);
        FT_Done_Face(ftFace);
        logLine("Fonts: cannot load font file \"" + m.file + "\"");
        return nullptr;
    }
    // Taken before the move empties f. The object lives on the heap, so the pointer stays good
    // when the map rehashes.
    const FontFace* out = f.get();
    byFile_.emplace(key, std::move(f));
    return out;
}

const FontFace* FontLibrary::face(std::string_view name, bool bold, bool italic) {
    std::lock_guard lock(fontMutex());
    // Bold italic "Arial" becomes "arial|bi". The '|' keeps the style letters apart from the name.
    std::string key = lower(name) + (bold ? "|b" : "|") + (italic ? "i" : "");
    auto it = byRequest_.find(key);
    if (it != byRequest_.end()) return it->second;
    const FontFace* f = load(resolveLocked(name, bold, italic));
    if (!f) f = load(matchFamily(kDefaultFontFamily, bold, italic));
    // A null is stored too, so a request that failed is neither tried nor logged again.
    byRequest_.emplace(key, f);
    return f;
}

const SizedFont* FontLibrary::sized(const FontFace* face, double size) {
    if (!face) return nullptr;
    // Written as a negated test so that NaN is caught along with zero and negative sizes; a zero
    // scale would make a matrix cairo cannot invert.
    if (!(size > 0)) size = 0.001;
    std::lock_guard lock(fontMutex());
    char buf[64];
    // Six significant digits decide what counts as the same size: 12 and 12.0000001 share one
    // entry, which keeps the size it was first made with.
    std::snprintf(buf, sizeof buf, "%p@%.6g", static_cast<const void*>(face), size);
    auto it = bySize_.find(buf);
    if (it != bySize_.end()) return it->second.get();
    std::unique_ptr<SizedFont> s(new SizedFont());
    s->face_ = face;
    s->size_ = size;
    cairo_matrix_t fm, ctm;
    cairo_matrix_init_scale(&fm, size, size);
    cairo_matrix_init_identity(&ctm);
    s->scaled_ = cairo_scaled_font_create(face->cairoFace(), &fm, &ctm, textFontOptions());
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(s->scaled_, &fe);
    s->ascent_ = fe.ascent;
    s->descent_ = fe.descent;
    FT_Face ftf = static_cast<FT_Face>(face->ftFace_);
    if (ftf && ftf->units_per_EM > 0) {
        // FreeType gives font units with y upwards, while drawing has y downwards, hence the
        // minus. With 2048 units per em, a position of -256 at size 16 lies 2 pixels below the
        // baseline. The thickness is at least one pixel.
        s->underlinePos_ = -static_cast<double>(ftf->underline_position) * size / ftf->units_per_EM;
        s->underlineThick_ = std::max(1.0, ftf->underline_thickness * size / ftf->units_per_EM);
    }
    const SizedFont* out = s.get();
    bySize_.emplace(buf, std::move(s));
    return out;
}

}  // namespace text
}  // namespace platform
