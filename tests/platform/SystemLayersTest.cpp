// The folders of the system's code stand in layers above the platform: a file
// under src/<folder>/ includes its own folder, lower layers and the platform
// only. These tests read the include lines of the tree itself, so a new
// include that runs up the layers fails here. The few upward includes that
// remain are named one by one below; none can be added without naming it.
#include "TestPaths.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first; "" is the top of the tree (the app's entry and application
// classes). Folders on one line are independent of each other. A package's
// own RegisterClasses.cpp may include every folder under its package.
const std::vector<std::vector<std::string>> kLayers = {
    {"application/global", "base", "helpers/air"},
    {"styles"},
    {"helpers"},
    {"tool"},
    {"draw"},
    {"Tools"},
    {"mp3", "units"},
    {"ui/form"},
    {"game/entity/components/interfaces"},
    {"game/entity/components"},
    {"game/physics"},
    {"game/entity"},
    {"game/proximity"},
    {"game/display"},
    {"application"},
    {"application/air"},
    {"game/scene"},
    {"game/behaviour", "game/parallax"},
    {"game"},
    {"ui"},
    {"globals", "integrations", "integrations/analytics"},
    {"view/templates", "view/templates/page", "view/templates/screen"},
    {"view/dialogs"},
    {"view/chrome", "view/pages/context", "view/pages/home/screens", "view/pages/record/screens"},
    {"view/pages/home", "view/pages/record"},
    {"view"},
    {""},
};

// Upward includes kept: where two classes call each other by design, or
// where the layout puts a class in a folder below one it is built on (its
// base, or a member that the system names and reaches).
const std::set<std::string> kKept = {
    // The application object moves between pages and runs their transitions;
    // every page reaches its application and chrome. The GPU application
    // names the GPU page as the one after the context page and shows its
    // capture on the load bar.
    "application/Application.cpp: ui/Page.h",
    "application/ApplicationGPU.cpp: ui/PageGPU.h",
    // The context page is a page; the layout keeps it with the GPU
    // application it starts.
    "application/PageContext.h: ui/Page.h",
    // An entity keeps its position and speeds in its physics record, whose
    // step keeps the entity above the ground and between the walls.
    "game/physics/PhysicsBase.cpp: game/entity/Entity.h",
    // The textured display component writes its quads from its clip's atlas;
    // the batched renderer draws each entity through that component.
    "game/entity/components/DisplayTexture.h: game/display/AnimationAtlas.h",
    // The record screen traces its page's microphone level; the page makes and
    // reveals the screen.
    "view/pages/record/screens/ScreenRecord.cpp: view/pages/record/PageRecord.h",
    // The progress bar's name is a text unit (`name_field`) that it builds,
    // updates and tears down; the layout puts the bar in Tools, under the units.
    "Tools/PowerBar.cpp: units/UnitTextSimple.h",
    "Tools/PowerBar.h: units/UnitTextSimple.h",
    // The microphone is an event-base object; the layout puts it with the
    // sound facade in helpers, under the event base.
    "helpers/Mic.h: tool/MultiEvent.h",
    // The named collection is built on the pools, listeners and object
    // helpers, and those keep their own registries in it (the children of a
    // clip, the fonts, the custom pools) or tear it down (a slow teardown
    // passes on to its items).
    "helpers/Clip.h: tool/NamedArrayFast.h",
    "helpers/Fonts.cpp: tool/NamedArrayFast.h",
    "helpers/Pool.cpp: tool/NamedArrayFast.h",
    "helpers/Listen.cpp: tool/NamedArrayFast.h",
    // The listener helpers add and remove every listener through the
    // listener registry, which the layout puts in Tools.
    "helpers/Listen.cpp: Tools/EventManager.h",
    // The sound facade plays through the sound registry (its records are the
    // facade's own type), and the registry fades and listens through the helpers.
    "helpers/S.h: Tools/Sounds.h",
    // Every tint and colour adjustment of the colour helpers is computed by
    // the colour transform and colour matrix of Tools.
    "helpers/Colours.cpp: Tools/Color.h",
    "helpers/Colours.cpp: Tools/ColorMatrix.h",
    // The tick widget is drawn with the vector plotter, which computes with
    // the number and angle helpers and pools its points.
    "helpers/CreateControls.cpp: draw/Plotter.h",
    // Every style reads and writes its bag through the reflection helpers,
    // while the style helpers make style objects over the styles' presets.
    "styles/StyleBase.cpp: helpers/Misc.h",
    "styles/StyleBase.cpp: helpers/Objects.h",
    // A pulse runs on its own tween timeline (`tweens`), which is an
    // event-base object itself.
    "tool/Pulse.h: Tools/Tweens.h",
};

// Upward includes still to remove; the list may only shrink. The dialog
// manager makes, moves and reads the dialogs it shows (its results are the
// dialogs themselves), which the layout puts in ui/ with the pages.
const std::set<std::string> kStillToRemove = {
    "application/DialogManager.h: ui/Dialog.h",
};

int layerOf(const std::string& folder) {
    for (size_t i = 0; i < kLayers.size(); ++i)
        for (const auto& f : kLayers[i])
            if (f == folder) return static_cast<int>(i);
    return -1;
}

bool within(const std::string& folder, const std::string& package) {
    return folder == package || folder.rfind(package + "/", 0) == 0;
}

// Every include under `srcDir` that breaks the layers, as
// "<file>: <include> (<why>)", with the file relative to `srcDir`.
std::vector<std::string> layerViolations(const fs::path& srcDir) {
    std::vector<std::string> out;
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& entry : fs::recursive_directory_iterator(srcDir)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), srcDir);
        std::string ext = rel.extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::string folder = rel.parent_path().generic_string();
        int from = layerOf(folder);
        if (from < 0) {
            out.push_back(rel.generic_string() + ": not in a folder of the layer order");
            continue;
        }
        std::string package = rel.begin()->string();
        bool registration = rel.filename() == "RegisterClasses.cpp" && folder == package;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include)) continue;
            std::string target = m[1];
            if (target.rfind("platform/", 0) == 0) continue;
            std::string to = fs::path(target).parent_path().generic_string();
            std::string why;
            int layer = layerOf(to);
            if (layer < 0)
                why = "no such folder";
            else if (registration && within(to, package))
                why = "";
            else if (layer > from)
                why = "a higher layer";
            else if (layer == from && to != folder)
                why = "a folder beside it";
            if (!why.empty()) out.push_back(rel.generic_string() + ": " + target + " (" + why + ")");
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

class SystemLayersFixture : public testsupport::ScratchTree {
protected:
    SystemLayersFixture() : ScratchTree("system-layers") {}
};

TEST_F(SystemLayersFixture, OnlyIncludesDownTheLayersPass) {
    struct Case {
        const char* file;
        const char* text;
        bool allowed;
    } cases[] = {
        {"tool/Pulse.cpp", "#include \"helpers/Misc.h\"\n#include \"platform/core/Object.h\"\n", true},
        {"helpers/Misc.cpp", "#include \"application/global/E.h\"\n#include <vector>\n", true},
        {"helpers/Misc.cpp", "#include \"helpers/Objects.h\"\n", true},
        {"ui/Page.cpp", "#include \"application/Application.h\"\n", true},
        {"view/pages/home/PageHome.cpp", "#include \"view/pages/home/screens/ScreenInfo.h\"\n", true},
        {"MainCustom.cpp", "#include \"view/chrome/ChromeCustom.h\"\n", true},
        {"game/RegisterClasses.cpp", "#include \"game/scene/Scene.h\"\n", true},
        {"game/scene/GraphicsLayer.h", "#include \"application/Async.h\"\n", true},
        {"helpers/CreateStyle.cpp", "#include \"styles/Containers.h\"\n", true},
        {"game/display/GPU.cpp", "#include \"game/entity/Entity.h\"\n", true},
        {"helpers/ClipCopies.cpp", "#include \"game/display/BitmapText.h\"\n", false},
        {"units/UnitBase.h", "  #  include \"ui/Scroll.h\"\n", false},
        {"application/global/E.cpp", "#include \"helpers/Misc.h\"\n", false},
        {"styles/StyleBase.cpp", "#include \"draw/Plotter.h\"\n", false},
        {"styles/StyleBase.cpp", "#include \"helpers/Misc.h\"\n", false},
        {"view/pages/home/PageHome.cpp", "#include \"ApplicationCustom.h\"\n", false},
        {"game/scene/Scene.cpp", "#include \"game/behaviour/Move.h\"\n", false},
        {"game/scene/RegisterClasses.cpp", "#include \"game/behaviour/Move.h\"\n", false},
        {"application/Chrome.cpp", "#include \"game/scene/EntityManager.h\"\n", false},
        {"game/entity/Entity.cpp", "#include \"game/display/GPU.h\"\n", false},
        {"helpers/RegisterClasses.cpp", "#include \"ui/Page.h\"\n", false},
        {"tool/Pulse.cpp", "#include \"nowhere/Thing.h\"\n", false},
        {"newfolder/Thing.cpp", "#include \"platform/core/Object.h\"\n", false},
    };
    for (const auto& c : cases) {
        clear();
        write(c.file, c.text);
        EXPECT_EQ(layerViolations(root_).empty(), c.allowed) << c.file << ": " << c.text;
    }
}

TEST_F(SystemLayersFixture, EachViolationNamesItsFileAndInclude) {
    write("units/UnitBase.h", "#include \"helpers/Misc.h\"\n#include \"ui/Scroll.h\"\n");
    write("view/chrome/ChromeCustom.cpp", "#include \"view/pages/context/PageContextCustom.h\"\n");
    EXPECT_EQ(layerViolations(root_),
              (std::vector<std::string>{
                  "units/UnitBase.h: ui/Scroll.h (a higher layer)",
                  "view/chrome/ChromeCustom.cpp: view/pages/context/PageContextCustom.h (a folder beside it)"}));
}

// The part of a violation the lists name: "<file>: <include>".
std::string withoutReason(const std::string& violation) { return violation.substr(0, violation.rfind(" (")); }

TEST(SystemLayers, TheSourceTreeKeepsItsLayers) {
    fs::path dir = fs::path(HALVORINE_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(dir));
    std::set<std::string> seen;
    std::string listing;
    for (const auto& v : layerViolations(dir)) {
        std::string key = withoutReason(v);
        seen.insert(key);
        if (!kKept.count(key) && !kStillToRemove.count(key)) listing += "\n  " + v;
    }
    EXPECT_TRUE(listing.empty()) << "includes against the layer order:" << listing;
    // Every file's folder is placed in the order (a file outside it is a
    // violation). A removed include leaves the lists too, so that it cannot
    // come back.
    for (const auto* list : {&kKept, &kStillToRemove})
        for (const auto& named : *list) EXPECT_TRUE(seen.count(named)) << "no longer in the tree: " << named;
}

}  // namespace
