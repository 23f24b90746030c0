/*
 * Checks that a font name with bold and italic flags leads to an existing face file, and that font
 * classes can be created by name, read and registered. The two tests that go through class names
 * call registerClasses first, because creation and registration look the classes up by name.
 */
#include "platform/display/Font.h"

#include "platform/runtime/PlatformClasses.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform {
namespace {

struct MappingCase {
    const char* name;
    bool bold, italic;
    const char* file;  // the face file the name must land on
};

TEST(FontTest, NamesResolveToInstalledFaces) {
    // Unknown names and the empty name fall back to the plain sans face, so a lookup still ends at
    // a file that can be loaded.
    const MappingCase cases[] = {
        {"font_1", false, false, "DejaVuSans.ttf"},
        {"font_2", false, false, "DejaVuSans-Bold.ttf"},  // the app's second font only has a bold face
        {"font_2", false, true, "DejaVuSans-BoldOblique.ttf"},
        {"Arial", false, false, "DejaVuSans.ttf"},
        {"Arial", true, false, "DejaVuSans-Bold.ttf"},
        {"_sans", false, true, "DejaVuSans-Oblique.ttf"},
        {"Verdana", true, true, "DejaVuSans-BoldOblique.ttf"},
        {"No Such Family 123", false, false, "DejaVuSans.ttf"},
        {"", false, false, "DejaVuSans.ttf"},
        {"DejaVu Serif", false, false, "DejaVuSerif.ttf"},
        {"_typewriter", false, false, "DejaVuSansMono.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FontMatch m = resolveFont(c.name, c.bold, c.italic);
        // Just the file name is compared, as the folder can differ between machines; the next
        // check covers the full path.
        EXPECT_EQ(std::filesystem::path(m.file).filename().string(), c.file);
        EXPECT_TRUE(std::filesystem::exists(m.file));
    }
}

TEST(FontTest, AppFontClassesAreCreatableAndReportTheirStyle) {
    // Both tests that need the classes make this call, so either can run alone and a repeated call
    // must be harmless.
    platform::registerClasses();
    auto f1 = cast<Font>(ClassRegistry::instance().create("font_1"));
    auto f2 = cast<Font>(ClassRegistry::instance().create("font_2"));
    ASSERT_TRUE(f1);
    ASSERT_TRUE(f2);
    // Both classes report the same family, so the style is what tells them apart.
    EXPECT_EQ(f1->fontName(), "DejaVu Sans");
    EXPECT_EQ(f1->fontStyle(), "regular");
    EXPECT_EQ(f2->fontName(), "DejaVu Sans");
    EXPECT_EQ(f2->fontStyle(), "bold");
    EXPECT_EQ(f2->fontType(), "embedded");
    // Read by name, as the framework's font registry does.
    EXPECT_EQ(toText(getMember(*f2, "fontStyle")), "bold");
    EXPECT_EQ(f1->classInfo().qualifiedName, "font_1");
}

TEST(FontTest, RegistryListsRegisteredClassesOnce) {
    platform::registerClasses();
    EXPECT_TRUE(Font::registerFont("font_1"));
    // Registering a class again succeeds but adds no second entry, which is why the list below has
    // two fonts after three accepted calls.
    EXPECT_TRUE(Font::registerFont("font_1"));
    EXPECT_TRUE(Font::registerFont("font_2"));
    EXPECT_FALSE(Font::registerFont("no_such_font_class"));
    EXPECT_FALSE(Font::registerFont("platform.display::TextFormat"));  // creatable, but no font
    Ref<Array> list = Font::enumerateFonts();
    // This one must stop the test, because the next lines use entries 0 and 1.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(0).as<Font>()->classInfo().name, "font_1");
    EXPECT_EQ(list->at(1).as<Font>()->fontStyle(), "bold");
}

}  // namespace
}  // namespace platform
