/*
 * Keeps one shared font object per font class in a process-wide registry keyed by the class's
 * qualified name. Asking for an instance, family name or boldness registers the class when needed,
 * while lookups by name and the existence tests only read.
 */
#include "helpers/Fonts.h"

#include "helpers/Misc.h"
#include "tool/NamedArrayFast.h"

namespace helpers {

using platform::Font;
using platform::Ref;

namespace {

tool::NamedArrayFast& fonts() {
    static Ref<tool::NamedArrayFast> registry = tool::NamedArrayFast::create(&Font::staticClass());
    return *registry;
}

}  // namespace

std::string Fonts::addFont(const platform::ClassInfo& fontClass) {
    Ref<Font> object = fontClass.create ? platform::cast<Font>(fontClass.create()) : nullptr;
    std::string name = Misc::name(fontClass);
    // The name is returned even when nothing was registered, so it is no proof of success;
    // fontExistsFromClassName tells.
    if (object && !fonts().exists(name)) fonts().add(name, platform::Value(object));
    return name;
}

Ref<Font> Fonts::fontInstance(const platform::ClassInfo& fontClass) {
    std::string name = Misc::name(fontClass);
    // A class that cannot make a font stays unregistered, so each call tries to create it again
    // and then gets null.
    if (!fonts().exists(name)) addFont(fontClass);
    return font(name);
}

Ref<Font> Fonts::font(const std::string& className) { return fonts().getAs<Font>(className); }

std::string Fonts::fontName(const platform::ClassInfo& fontClass) {
    Ref<Font> f = fontInstance(fontClass);
    return f ? f->fontName() : std::string();
}

bool Fonts::isBold(const platform::ClassInfo& fontClass) {
    Ref<Font> f = fontInstance(fontClass);
    return f && f->fontStyle() == "bold";
}

bool Fonts::fontExistsFromClassName(const std::string& className) { return fonts().exists(className); }

bool Fonts::fontExists(const platform::ClassInfo& fontClass) { return fontExistsFromClassName(Misc::name(fontClass)); }

}  // namespace helpers
