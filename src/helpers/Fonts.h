#pragma once
// The registry of embedded fonts: one font object per font class, made on
// first use and kept for the life of the process under the class's qualified
// name, so that text formats can name the font by its family.
//
// A font class is given by its ClassInfo; it must be creatable without
// arguments and make a platform::Font. A class that does not is never
// registered: its lookups answer none, its family name "" and bold false.

#include "platform/core/ClassInfo.h"
#include "platform/display/Font.h"

#include <string>

namespace helpers {

class Fonts {
public:
    // Registers an object of the class unless its name is registered
    // already (the first object stays); returns the qualified name.
    static std::string addFont(const platform::ClassInfo& fontClass);
    // The registered object, registering the class first when needed.
    static platform::Ref<platform::Font> fontInstance(const platform::ClassInfo& fontClass);
    // Null when nothing is registered under the name; never registers.
    static platform::Ref<platform::Font> font(const std::string& className);
    static std::string fontName(const platform::ClassInfo& fontClass);
    // Plain bold only: a bold italic face is not bold here.
    static bool isBold(const platform::ClassInfo& fontClass);
    static bool fontExistsFromClassName(const std::string& className);
    static bool fontExists(const platform::ClassInfo& fontClass);

    Fonts() = delete;
};

}  // namespace helpers
