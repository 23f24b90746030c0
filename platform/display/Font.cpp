#include "platform/display/Font.h"

#include "platform/display/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>
#include <vector>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Font, "platform.display", "Font",
    b.property<&Font::fontName>("fontName");
    b.property<&Font::fontStyle>("fontStyle");
    b.property<&Font::fontType>("fontType");
    b.method<&Font::hasGlyphs>("hasGlyphs");
)

PLATFORM_DEFINE_CLASS(font_1, "", )
PLATFORM_DEFINE_CLASS(font_2, "", )

namespace {
std::string styleName(bool bold, bool italic) {
    if (bold && italic) return "boldItalic";
    if (bold) return "bold";
    if (italic) return "italic";
    return "regular";
}

Ref<Font> appFont(std::string_view className) {
    FontMatch m = resolveFont(className, false, false);
    return make<Font>(m.family, styleName(m.bold, m.italic), "embedded");
}

std::vector<std::string>& registeredFonts() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

font_1::font_1() {
    Ref<Font> f = appFont("font_1");
    fontName_ = f->fontName();
    fontStyle_ = f->fontStyle();
}

font_2::font_2() {
    Ref<Font> f = appFont("font_2");
    fontName_ = f->fontName();
    fontStyle_ = f->fontStyle();
}

bool Font::hasGlyphs(const std::string& textUtf8) const {
    bool bold = fontStyle_ == "bold" || fontStyle_ == "boldItalic";
    bool italic = fontStyle_ == "italic" || fontStyle_ == "boldItalic";
    const text::FontFace* face = text::FontLibrary::instance().face(fontName_, bold, italic);
    if (!face) return false;
    const auto* s = reinterpret_cast<const FcChar8*>(textUtf8.data());
    int left = static_cast<int>(textUtf8.size());
    while (left > 0) {
        FcChar32 cp = 0;
        int n = FcUtf8ToUcs4(s, &cp, left);
        if (n <= 0) return false;
        if (face->glyphIndex(cp) == 0) return false;
        s += n;
        left -= n;
    }
    return true;
}

bool Font::registerFont(std::string_view className) {
    const ClassInfo* info = ClassRegistry::instance().find(className);
    if (!info || !info->create || !info->isA(Font::staticClass())) return false;
    auto& names = registeredFonts();
    if (std::find(names.begin(), names.end(), info->qualifiedName) == names.end())
        names.push_back(info->qualifiedName);
    return true;
}

Ref<Array> Font::enumerateFonts(bool enumerateDeviceFonts) {
    auto out = make<Array>();
    for (const std::string& name : registeredFonts())
        if (Ref<Object> o = ClassRegistry::instance().create(name)) out->push(Value(o));
    if (enumerateDeviceFonts) {
        FcInit();
        FcPattern* pat = FcPatternCreate();
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(nullptr, pat, os);
        std::set<std::string> families;
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* fam = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch && fam)
                families.insert(reinterpret_cast<const char*>(fam));
        }
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
        for (const std::string& f : families) out->push(Value(make<Font>(f, "regular", "device")));
    }
    return out;
}

void Font::registerAppFonts() {
    ClassRegistry::instance().add<font_1>();
    ClassRegistry::instance().add<font_2>();
}

}  // namespace platform
