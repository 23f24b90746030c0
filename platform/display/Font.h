#pragma once
// Fonts: how a format's font name becomes an installed face, and the font
// objects of embedded font classes ("font_1", "font_2") with their registry.

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"

#include <string>
#include <string_view>

namespace platform {

// The installed face a font name and style resolve to.
struct FontMatch {
    std::string family;  // "DejaVu Sans"
    std::string style;   // the face's own style name, "Bold"
    std::string file;    // absolute path of the font file
    int index = 0;       // face index inside the file
    bool bold = false;
    bool italic = false;
};

// The family every unknown name falls back to.
inline constexpr const char* kDefaultFontFamily = "DejaVu Sans";

// Resolves a font name as text fields do: the app's embedded names "font_1"
// and "font_2" (the latter always bold), the device names "_sans", "_serif",
// "_typewriter", "Arial", "Verdana", an installed family by its own name, and
// anything else as the default family.
FontMatch resolveFont(std::string_view name, bool bold, bool italic);

// A font object: family name, style ("regular", "bold", "italic",
// "boldItalic") and type ("embedded", "device").
class Font : public Object {
    PLATFORM_CLASS(Font, Object)
public:
    Font() = default;
    Font(std::string name, std::string style, std::string type)
        : fontName_(std::move(name)), fontStyle_(std::move(style)), fontType_(std::move(type)) {}

    const std::string& fontName() const { return fontName_; }
    const std::string& fontStyle() const { return fontStyle_; }
    const std::string& fontType() const { return fontType_; }

    // Registers a font class (by its qualified name) so enumerateFonts lists
    // an object of it; false when the name is not a creatable font class.
    static bool registerFont(std::string_view className);
    // One new object per registered class, in the order they were registered.
    static Ref<Array> enumerateFonts();

protected:
    std::string fontName_;
    std::string fontStyle_ = "regular";
    std::string fontType_ = "embedded";
};

// The app's embedded fonts, creatable by their bare class names.
class font_1 : public Font {
    PLATFORM_CLASS(font_1, Font)
public:
    font_1();
};

class font_2 : public Font {
    PLATFORM_CLASS(font_2, Font)
public:
    font_2();
};

}  // namespace platform
