// The modules of the platform layer stand in layers: a file under
// platform/<module>/ includes its own module and lower layers only, and never
// the system's code above the platform. These tests read the include lines
// of the tree itself, so a new include that runs up the layers fails here.
#include "TestPaths.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first. Modules on one line are independent of each other.
const std::vector<std::vector<std::string>> kLayers = {
    {"core"},
    {"geom"},
    {"loop"},
    {"text", "xml", "store", "date"},
    {"audio", "display"},
    {"tween", "net", "gpu"},
    {"runtime", "files"},
};

// The index into kLayers serves as the height: "core" gives 0, "xml" and "store" both give 3,
// "gpu" gives 5. A name that is not listed gives -1, which callers must test before they compare
// heights.
int layerOf(const std::string& module) {
    for (size_t i = 0; i < kLayers.size(); ++i)
        for (const auto& m : kLayers[i])
            if (m == module) return static_cast<int>(i);
    return -1;
}

// Every include under `platformDir` that breaks the layers, as
// "<file>: <include> (<why>)", with the file relative to `platformDir`.
std::vector<std::string> layerViolations(const fs::path& platformDir) {
    std::vector<std::string> out;
    // Only quoted includes match, so <vector> is never judged. The backslash before the last quote
    // keeps the raw string open: a bare )" there would end the literal early.
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& entry : fs::recursive_directory_iterator(platformDir)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), platformDir);
        std::string ext = rel.extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::string module = rel.begin()->string();
        int from = layerOf(module);
        // For a file directly under `platformDir` the first path component is its own name, so
        // Loose.cpp looks up "Loose.cpp" and is reported even when it is empty.
        if (from < 0 || std::next(rel.begin()) == rel.end()) {
            out.push_back(rel.string() + ": not in a module of the layer order");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include)) continue;
            std::string target = m[1];
            std::string why;
            // With position 0, rfind tests the prefix alone. A neighbour included by its bare
            // name, such as "Shape.h", is reported here too, so includes inside a module also need
            // their full path.
            if (target.rfind("platform/", 0) != 0) {
                why = "outside the platform layer";
            } else {
                // 9 is the length of "platform/". In "platform/display/Bitmap.h" the next slash is
                // at 16, so 7 characters are taken: "display". Without a second slash the rest of
                // the target is taken and is then looked up as a module.
                std::string to = target.substr(9, target.find('/', 9) - 9);
                int layer = layerOf(to);
                // This test has to come first: -1 is below every valid `from`, so an unknown
                // module would otherwise pass as a lower layer.
                if (layer < 0)
                    why = "no such module";
                else if (layer > from)
                    why = "a higher layer";
                else if (layer == from && to != module)
                    why = "a module beside it";
            }
            if (!why.empty()) out.push_back(rel.string() + ": " + target + " (" + why + ")");
        }
    }
    // The entries follow the directory walk, whose order is unspecified, so an exact comparison is
    // dependable only within one file.
    return out;
}

// Here root_ stands in for the platform folder, and cases name their files relative to it.
class LayersFixture : public testsupport::ScratchTree {
protected:
    LayersFixture() : ScratchTree("layers") {}
};

// Only the text of the one written file is read, so the headers it names need not exist.
TEST_F(LayersFixture, OnlyIncludesDownTheLayersPass) {
    struct Case {
        const char* file;
        const char* text;
        bool allowed;
    } cases[] = {
        {"display/Shape.cpp", "#include \"platform/display/Graphics.h\"\n", true},
        {"display/Shape.cpp", "#include \"platform/core/Object.h\"\n#include <vector>\n", true},
        {"net/Loader.cpp", "#include \"platform/display/Bitmap.h\"\n", true},
        {"runtime/Shell.cpp", "#include \"platform/gpu/GpuSlot.h\"\n", true},
        {"display/Stage.cpp", "#include \"platform/runtime/Shell.h\"\n", false},
        {"audio/Sound.cpp", "#include \"platform/net/SoundDownload.h\"\n", false},
        {"loop/FrameLoop.cpp", "  #  include \"platform/display/DisplayObject.h\"\n", false},
        {"display/svg/ClipLibrary.cpp", "#include \"platform/gpu/GpuSlot.h\"\n", false},
        {"text/RegExp.cpp", "#include \"platform/xml/XML.h\"\n", false},
        {"core/Log.cpp", "#include \"platform/unknown/Thing.h\"\n", false},
        {"tween/Tweener.cpp", "#include \"helpers/Misc.h\"\n", false},
        {"newmodule/Thing.cpp", "#include \"platform/core/Object.h\"\n", false},
        {"Loose.cpp", "", false},
    };
    for (const auto& c : cases) {
        // A violation left from an earlier case would let a later forbidden include seem caught
        // when it was not.
        clear();
        write(c.file, c.text);
        EXPECT_EQ(layerViolations(root_).empty(), c.allowed) << c.file << ": " << c.text;
    }
}

TEST_F(LayersFixture, EachViolationNamesItsFileAndInclude) {
    // Audio is at 4: core at 0 is allowed, net at 5 is not, so exactly one entry is expected.
    write("audio/Sound.cpp", "#include \"platform/core/Log.h\"\n#include \"platform/net/SoundDownload.h\"\n");
    EXPECT_EQ(layerViolations(root_),
              std::vector<std::string>{"audio/Sound.cpp: platform/net/SoundDownload.h (a higher layer)"});
}

TEST(Layers, ThePlatformTreeKeepsItsLayers) {
    fs::path dir = fs::path(HALVORINE_SOURCE_DIR) / "platform";
    // Stops here because the directory iterators throw when the folder is missing.
    ASSERT_TRUE(fs::is_directory(dir));
    std::vector<std::string> found = layerViolations(dir);
    std::string listing;
    for (const auto& v : found) listing += "\n  " + v;
    EXPECT_TRUE(found.empty()) << "includes against the layer order:" << listing;
    // Every module of the tree is placed in the order.
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_directory()) {
            // A folder without .h or .cpp files yields no violation above, so its name is checked
            // here.
            EXPECT_GE(layerOf(entry.path().filename().string()), 0) << entry.path();
        }
    }
}

}  // namespace
