// The embedded-font registry: first registration wins, lookups by name never
// register, the family and boldness come from the registered object.
#include "helpers/Fonts.h"

#include "platform/display/Font.h"
#include "platform/geom/Rectangle.h"

#include <gtest/gtest.h>

using helpers::Fonts;
using platform::Font;

namespace {

class CountedFont : public Font {
    PLATFORM_CLASS(CountedFont, Font)
public:
    // Counts constructions, so a test can tell a reused object from a new one.
    static inline int made = 0;
    CountedFont() : Font("Counted Sans", "regular", "embedded") { ++made; }
};

// Registrations outlast a single test, and FirstUseRegisters expects this class to be unregistered
// when it starts, so no other test should register it.
class LateFont : public Font {
    PLATFORM_CLASS(LateFont, Font)
public:
    LateFont() : Font("Late Serif", "bold", "embedded") {}
};

class SlantedBoldFont : public Font {
    PLATFORM_CLASS(SlantedBoldFont, Font)
public:
    SlantedBoldFont() : Font("Slanted", "boldItalic", "embedded") {}
};

// Only ever looked up by name.
class UnusedFont : public Font {
    PLATFORM_CLASS(UnusedFont, Font)
public:
    UnusedFont() : Font("Unused", "regular", "embedded") {}
};

}  // namespace

// The package given here becomes the front of the registry key, as in "test.fonts::CountedFont".
PLATFORM_DEFINE_CLASS_NO_MEMBERS(UnusedFont, "test.fonts")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(CountedFont, "test.fonts")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(LateFont, "test.fonts")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(SlantedBoldFont, "test.fonts")

TEST(Fonts, AddingTwiceKeepsTheFirstObject) {
    // The counter is static and another test may already have made an instance, so the checks
    // compare against this starting value.
    const int before = CountedFont::made;
    std::string first = Fonts::addFont(CountedFont::staticClass());
    EXPECT_EQ(first, "test.fonts::CountedFont");
    platform::Ref<Font> kept = Fonts::font(first);
    ASSERT_TRUE(kept);
    // A repeated add still returns the key, so the return value does not tell whether the new
    // object was kept.
    EXPECT_EQ(Fonts::addFont(CountedFont::staticClass()), first);
    EXPECT_EQ(CountedFont::made, before + 2) << "the second object is made, then dropped";
    EXPECT_EQ(Fonts::font(first).get(), kept.get());
    EXPECT_EQ(Fonts::fontInstance(CountedFont::staticClass()).get(), kept.get());
    EXPECT_EQ(CountedFont::made, before + 2) << "an instance lookup makes nothing new";
}

TEST(Fonts, FirstUseRegisters) {
    EXPECT_FALSE(Fonts::fontExists(LateFont::staticClass()));
    // Asking for the name by class registers the font as a side effect, which is why fontExists()
    // turns from false to true around this line.
    EXPECT_EQ(Fonts::fontName(LateFont::staticClass()), "Late Serif");
    EXPECT_TRUE(Fonts::fontExists(LateFont::staticClass()));
    EXPECT_TRUE(Fonts::fontExistsFromClassName("test.fonts::LateFont"));
    EXPECT_TRUE(Fonts::isBold(LateFont::staticClass()));
}

TEST(Fonts, LookupsByNameNeverRegister) {
    // The class is defined, yet a lookup by name returns null instead of making an instance.
    EXPECT_FALSE(Fonts::font("test.fonts::UnusedFont"));
    EXPECT_FALSE(Fonts::fontExistsFromClassName("test.fonts::UnusedFont"));
    EXPECT_FALSE(Fonts::fontExists(UnusedFont::staticClass()));
    EXPECT_FALSE(Fonts::font("test.fonts::UnusedFont")) << "still not registered";
    EXPECT_FALSE(Fonts::font("no.such::Font"));
}

TEST(Fonts, OnlyPlainBoldIsBold) {
    // The style is compared as a whole, so "boldItalic" does not count as bold.
    EXPECT_FALSE(Fonts::isBold(SlantedBoldFont::staticClass()));
    EXPECT_EQ(Fonts::fontInstance(SlantedBoldFont::staticClass())->fontStyle(), "boldItalic");
    EXPECT_FALSE(Fonts::isBold(CountedFont::staticClass()));
}

TEST(Fonts, AppFontsReportTheirInstalledFaces) {
    EXPECT_EQ(Fonts::fontName(platform::font_1::staticClass()), "DejaVu Sans");
    EXPECT_FALSE(Fonts::isBold(platform::font_1::staticClass()));
    // Both classes report the same family, so only the bold flag tells them apart.
    EXPECT_EQ(Fonts::fontName(platform::font_2::staticClass()), "DejaVu Sans");
    EXPECT_TRUE(Fonts::isBold(platform::font_2::staticClass()));
    // This class has no package, so its key is the bare class name without "::".
    EXPECT_TRUE(Fonts::fontExistsFromClassName("font_1"));
}

TEST(Fonts, AClassThatMakesNoFontIsNeverRegistered) {
    const platform::ClassInfo& notAFont = platform::Rectangle::staticClass();
    // The qualified name comes back even though nothing was stored; a caller has to check
    // fontExists() or fontInstance() to learn that.
    EXPECT_EQ(Fonts::addFont(notAFont), notAFont.qualifiedName);
    EXPECT_FALSE(Fonts::fontExists(notAFont));
    EXPECT_FALSE(Fonts::fontInstance(notAFont));
    // Without a font the queries fall back to an empty name and false instead of failing.
    EXPECT_EQ(Fonts::fontName(notAFont), "");
    EXPECT_FALSE(Fonts::isBold(notAFont));
}
