/*
 * Loads small files from a scratch data folder as byte arrays, once spread over frames and once
 * all within the create() call, and checks the notices, the stored bytes and the items marked as
 * failed. The fixture installs a Files object rooted at that folder, which the loader reads
 * through. One file lies outside the root to test that paths leading there are refused.
 */
#include "tool/MultiByteLoader.h"

#include "helpers/air/FilesAirWrapper.h"
#include "platform/core/ByteArray.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using helpers::air::FilesAirWrapper;
using namespace platform;
using tool::MultiByteLoader;
namespace fs = std::filesystem;

namespace {

class ByteLoader : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = testsupport::freshScratchFolder("bytes");
        fs::create_directories(scratch / "data" / "atlases");
        fs::create_directories(scratch / "outside");
        // This file really exists, so a failure to load it comes from the refusal and not from a
        // missing file.
        std::ofstream(scratch / "outside" / "secret.tex") << "secret";
        std::ofstream(scratch / "data" / "atlases" / "texture_a_1.tex", std::ios::binary)
            << std::string("\x10\x00\x20", 3);
        std::ofstream(scratch / "data" / "atlases" / "texture_a_2.tex", std::ios::binary) << "two";
        FilesAirWrapper::files_air_class = make<Files>((scratch / "data").string());
        folder = (scratch / "data" / "atlases").string();
    }
    void TearDown() override {
        // The wrapper's Files object is static and would otherwise still point at a removed folder
        // in the next test.
        FilesAirWrapper::files_air_class = nullptr;
        fs::remove_all(scratch);
    }
    static Ref<Array> paths(std::initializer_list<const char*> list) {
        auto a = make<Array>();
        for (const char* p : list) a->push(Value(p));
        return a;
    }
    static std::string text(const Value& v) {
        auto* b = dynamic_cast<ByteArray*>(v.asObject());
        return b ? std::string(reinterpret_cast<const char*>(b->data()), b->length()) : "<none>";
    }
    fs::path scratch;
    std::string folder;
};

TEST_F(ByteLoader, MadeByNameItReadsEachFileOfTheFolderInTurn) {
    // Creating by name relies on the test entry having registered the classes before the tests
    // run.
    Ref<Object> made = ClassRegistry::instance().create("com.trevalon.tool.MultiByteLoader");
    Ref<MultiByteLoader> loader(dynamic_cast<MultiByteLoader*>(made.get()));
    ASSERT_TRUE(loader);
    std::vector<std::string> heard;
    loader->listen(Function::of([&](Notice* n) {
        auto* sender = dynamic_cast<tool::MultiLoader*>(n->target());
        heard.push_back(sender->event() + " " + sender->item_path());
    }));
    LogCapture log;
    loader->setUp(paths({"/texture_a_1.tex", "/texture_a_3.tex", "/texture_a_2.tex"}), nullptr, folder, nullptr, true);
    EXPECT_TRUE(heard.empty());  // the first read comes after the 0.1 s wait
    FrameLoop::instance().runFrames(30);
    // The missing second file does not stop the queue; its position, 1, goes into error_indexes,
    // and length() counts just the two that loaded. The completion has no item path, hence the
    // trailing space.
    EXPECT_EQ(heard, (std::vector<std::string>{"event_item_loaded /texture_a_1.tex", "error /texture_a_3.tex",
                                               "event_item_loaded /texture_a_2.tex", "complete "}));
    EXPECT_EQ(loader->error_indexes, std::vector<int32_t>{1});
    EXPECT_EQ(text(loader->get(folder + "/texture_a_1.tex")), std::string("\x10\x00\x20", 3));
    EXPECT_EQ(text(loader->get(folder + "/texture_a_2.tex")), "two");
    EXPECT_EQ(loader->length(), 2);
    EXPECT_TRUE(log.contains("MULTILOADER - item loaded: " + folder + "/texture_a_1.tex"));
    EXPECT_TRUE(log.contains("MultiLoader - error loading: " + folder + "/texture_a_3.tex"));
}

TEST_F(ByteLoader, PathsOutsideTheDataFolderAreFailedItems) {
    bool completed = false;
    LogCapture log;
    // From data/atlases, two steps up reach the scratch folder, so this path names the real file
    // in "outside".
    auto loader = MultiByteLoader::create(paths({"/../../outside/secret.tex", "/texture_a_2.tex"}),
                                          Function::of([&] { completed = true; }), folder,
                                          Bag::of({{"frame_between_load", false}}), true);
    // With frame_between_load off, everything finishes inside create(), and the failed item does
    // not hold back the completion.
    EXPECT_TRUE(completed);
    EXPECT_EQ(loader->error_indexes, std::vector<int32_t>{0});
    EXPECT_EQ(loader->length(), 1);
    EXPECT_TRUE(log.containsPart("FilesAir - refused a path outside the data folder"));
    // A prefix that is not a native path inside the folder is refused too.
    auto relative = MultiByteLoader::create(paths({"texture_a_2.tex"}), nullptr, "data/atlases/",
                                            Bag::of({{"frame_between_load", false}}), true);
    EXPECT_EQ(relative->error_indexes, std::vector<int32_t>{0});
}

}  // namespace
