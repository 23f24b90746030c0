// The app's constants from its descriptor: read in the descriptor's own
// namespace, once, at the first use.
#include "globals/C.h"

#include "platform/core/Log.h"
#include "platform/runtime/Runtime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using globals::C;
using platform::Runtime;

namespace {

// The process id in the file name keeps test processes that run at the same time from overwriting
// each other's descriptor.
struct Descriptor : ::testing::Test {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("halvorine-descriptor-" + std::to_string(::getpid()) + ".xml");
    void SetUp() override { C::reset(); }
    // C keeps what it has read for the whole process, so the path goes back to the default and the
    // kept values are dropped. Otherwise the next test would see this one's descriptor.
    void TearDown() override {
        Runtime::instance().setDescriptorPath("");
        C::reset();
        std::filesystem::remove(file);
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is set. The reset makes the next call on C read it.
    void use(const std::string& text) {
        std::ofstream(file) << text;
        Runtime::instance().setDescriptorPath(file.string());
        C::reset();
    }
};

TEST_F(Descriptor, TheAssetsDescriptorGivesTheIdAndTheVersion) {
    Runtime::instance().setDescriptorPath("");
    EXPECT_EQ(C::APP_ID(), "com.trevalon.halvorine");
    EXPECT_EQ(C::VERSION(), "1.0.4");
    EXPECT_EQ(C::ns(), "urn:trevalon:app-descriptor:1.0");
    ASSERT_TRUE(C::DESCRIPTOR());
    EXPECT_EQ(C::DESCRIPTOR()->localName(), "application");
}

TEST_F(Descriptor, OnlyTheDescriptorsOwnNamespaceCounts) {
    struct Case {
        const char* text;
        const char* id;
        const char* version;
    } cases[] = {
        {R"(<application xmlns="urn:a"><id>com.example.one</id><versionNumber>2.3.4</versionNumber></application>)",
         "com.example.one", "2.3.4"},
        {R"(<application><id>com.example.plain</id><versionNumber>0.9</versionNumber></application>)",
         "com.example.plain", "0.9"},
        // A version element of a foreign namespace is not the descriptor's version.
        {R"(<application xmlns="urn:a" xmlns:x="urn:x"><id>com.example.two</id><x:versionNumber>9</x:versionNumber></application>)",
         "com.example.two", ""},
        {R"(<application xmlns="urn:a"><versionNumber xmlns="urn:b">5</versionNumber></application>)", "", ""},
    };
    // In the last case the version element declares a default namespace of its own, so it is
    // foreign although it has no prefix, and both texts stay empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        use(c.text);
        EXPECT_EQ(C::APP_ID(), c.id);
        EXPECT_EQ(C::VERSION(), c.version);
    }
}

TEST_F(Descriptor, AMissingOrBrokenDescriptorGivesEmptyTexts) {
    platform::LogCapture cap;
    Runtime::instance().setDescriptorPath("/nonexistent/app.xml");
    EXPECT_EQ(C::APP_ID(), "");
    EXPECT_EQ(C::VERSION(), "");
    EXPECT_FALSE(C::DESCRIPTOR());
    EXPECT_TRUE(cap.contains("Runtime: no app descriptor at /nonexistent/app.xml"));

    // The id element is not closed, so the text does not parse. The outcome is the same as for a
    // missing file: empty texts and a null descriptor.
    use("<application><id>unclosed</application>");
    EXPECT_EQ(C::APP_ID(), "");
    EXPECT_FALSE(C::DESCRIPTOR());
}

TEST_F(Descriptor, ReadOnceAtTheFirstUse) {
    use(R"(<application xmlns="urn:a"><id>com.example.first</id><versionNumber>1</versionNumber></application>)");
    EXPECT_EQ(C::APP_ID(), "com.example.first");
    // The file is written by hand because use() would also reset C, and the point is that a
    // changed file alone has no effect.
    std::ofstream(file) << R"(<application xmlns="urn:a"><id>com.example.later</id></application>)";
    Runtime::instance().setDescriptorPath(file.string());
    EXPECT_EQ(C::APP_ID(), "com.example.first");
    // The version is first asked for after the file changed, and the new file has none. Getting 1
    // shows that the first call on APP_ID had already fixed the version too.
    EXPECT_EQ(C::VERSION(), "1");
}

}  // namespace
