/*
 * Exposes font objects by name and keeps a process-wide list of registered font classes. The two
 * embedded fonts fill their family and style from what resolveFont finds, while registerFont
 * stores class names that enumerateFonts later turns into objects.
 */
#include "platform/display/Font.h"

#include <algorithm>
#include <vector>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Font, "platform.display", "Font")

void Font::bindMembers(ClassBuilder<Font>& b) {
    b.property<&Font::fontName>("fontName");
    b.property<&Font::fontStyle>("fontStyle");
    b.property<&Font::fontType>("fontType");
}

PLATFORM_DEFINE_CLASS_NO_MEMBERS(font_1, "")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(font_2, "")

namespace {
std::string styleName(bool bold, bool italic) {
    if (bold && italic) return "boldItalic";
    if (bold) return "bold";
    if (italic) return "italic";
    return "regular";
}

// The style comes from the resolved face, not from the request, so a name that resolves to a bold
// face reports "bold".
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

bool Font::registerFont(std::string_view className) {
    const ClassInfo* info = ClassRegistry::instance().find(className);
    if (!info || !info->create || !info->isA(Font::staticClass())) return false;
    auto& names = registeredFonts();
    // The qualified name is the key, so registering a class twice still succeeds but lists it
    // once.
    if (std::find(names.begin(), names.end(), info->qualifiedName) == names.end()) names.push_back(info->qualifiedName);
    return true;
}

Ref<Array> Font::enumerateFonts() {
    auto out = make<Array>();
    // Objects are created afresh on each call; a class whose creation yields null is left out.
    for (const std::string& name : registeredFonts())
        if (Ref<Object> o = ClassRegistry::instance().create(name)) out->push(Value(o));
    return out;
}

}  // namespace platform
