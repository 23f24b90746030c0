// Saving a capture and reading it back: the atlas file and raw sheets a
// manager writes, the importer rebuilding atlases and handing out sheets
// through each loader kind, and atlas or sheet files that lie about their
// sizes refused.
#include "game/display/SpritesheetImporter.h"

#include "game/display/TextureManager.h"
#include "helpers/air/FilesAirWrapper.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/gpu/GpuTexture.h"

#include "platform/loop/FrameLoop.h"
#include "support/DataFolderHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace game::display {
namespace {

using helpers::air::FilesAirWrapper;
using platform::make;
using platform::Ref;
using platform::Value;
namespace fs = std::filesystem;

// Builds a clip that holds one filled rectangle of w by h with its corner at the origin. The shape
// is added once, whatever the frame count, so a clip of two frames has the same content in both.
Ref<platform::Clip> boxClip(double w, double h, int frames = 1) {
    auto clip = make<platform::Clip>();
    clip->setTotalFrames(frames);
    auto s = make<platform::Shape>();
    // The picture test searches the loaded pixels for this same colour, so the two have to change
    // together.
    s->graphics()->beginFill(0x336699, 1);
    s->graphics()->drawRect(0, 0, w, h);
    s->graphics()->endFill();
    clip->addChild(s);
    return clip;
}

// Puts the four values in one string so that two rectangles held by different atlases compare by
// value, and a failed check prints both.
std::string text(const platform::Rectangle& r) {
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
           std::to_string(r.height);
}

// Gives each test its own data folder and one path, atlases, inside it. The helpers reach the same
// place by the folder name "atlases", so files put there by write or by exportMenu are the ones
// the importer reads.
class AtlasFiles : public ::testing::Test {
protected:
    // The sheets load by file:// address only from the app's own data folder,
    // so the test's folder stands in for it.
    void SetUp() override {
        // Has to come first: the atlases path below is taken from this home's data folder.
        home = std::make_unique<testsupport::DataFolderHome>("atlasfiles");
        FilesAirWrapper::files_air_class = make<platform::Files>();
        atlases = home->dataFolder() / "atlases";
    }
    void TearDown() override {
        // files_air_class is static and outlives the fixture, so it is cleared here rather than
        // left set for whichever test runs next.
        FilesAirWrapper::files_air_class = nullptr;
        home.reset();
    }
    // Makes an importer on the test folder for the atlas file of the given name. props carries
    // settings such as load_type and override_manager_id. The loader's own bag stays null here, so
    // the picture test, which needs one, calls create itself.
    Ref<SpritesheetImporter> importer(const std::string& name, const Ref<platform::Bag>& props = nullptr) {
        return tool::MultiEvent::create<SpritesheetImporter>(nullptr, nullptr, FilesAirWrapper::getFolder("atlases"),
                                                             name, props, nullptr);
    }
    // The folder is made first because an ofstream does not create directories. Binary mode keeps
    // the byte count exact, which the size checks rely on, and the temporary stream closes at the
    // end of the statement, so the file is complete before an importer opens it.
    void write(const std::string& file, const std::string& content) {
        fs::create_directories(atlases);
        std::ofstream(atlases / file, std::ios::binary) << content;
    }
    // Runs frames until the importer sends "event_complete", at most `frames`.
    static bool completes(SpritesheetImporter& in, int frames = 200) {
        bool done = false;
        // Only an event sent after this point counts. If completion had already been sent, the
        // loop would use up its frames and the result would be false.
        in.listenFor(SpritesheetImporter::EVENT_COMPLETE, platform::Function::of([&done] { done = true; }));
        for (int i = 0; i < frames && !done; ++i) platform::FrameLoop::instance().runFrame();
        return done;
    }
    std::unique_ptr<testsupport::DataFolderHome> home;
    fs::path atlases;
};

// A manager named menu fills two sheets, saves each raw sheet as the capture
// pipeline does and then its atlas file.
// With pictures, it also writes each sheet as a PNG.
Ref<TextureManager> exportMenu(bool pictures = false) {
    auto m = tool::MultiEvent::create<TextureManager>(nullptr, nullptr, std::string("menu"));
    // The id goes into the atlas file; the round trip test reads 3 back once its override is
    // switched off.
    m->id = 3;
    m->export_own_spritesheets = pictures;
    // Attached before the first upload so that neither sheet is missed. The file number is the
    // count of packers at that moment, which gives 1 for the first sheet and 2 for the second. The
    // lambda holds a plain pointer, because a Ref kept in the manager's own listener would have
    // the manager hold itself.
    m->listenFor(TextureManager::EVENT_EXPORT_READY_BYTES, platform::Function::of([m = m.get()] {
                     FilesAirWrapper::save(m->export_source_bytes,
                                           "texture_menu_" + std::to_string(m->packers.size()) + ".tex", "atlases");
                 }));
    m->buildAtlas(boxClip(996, 696).get(), "big");
    // Uploading here closes the first sheet with only the big box on it, so the small clip goes to
    // a second one.
    m->uploadCurrentBufferToTexture();
    m->buildAtlas(boxClip(20, 10, 2).get(), "small");
    // This clip gets an atlas in the file, but its frame has no raw vertex and the manager's
    // length does not count it.
    m->addVirtualClip(boxClip(40, 40).get(), "virtual");
    m->uploadCurrentBufferToTexture();
    // Comes after both uploads, so the file lists two textures.
    m->exportAtlases();
    return m;
}

// Follows one capture all the way round: export, a look at the files on disk, import, upload into
// a second manager, then a comparison of the rebuilt atlases with the first manager's, frame by
// frame.
TEST_F(AtlasFiles, AManagersSheetsAndAtlasesComeBackThroughTheByteLoader) {
    auto m = exportMenu();
    // An assert rather than an expect, since the lines below index both entries.
    ASSERT_EQ(m->textureSizes().size(), 2u);
    ASSERT_EQ(m->textureSizes()[0]->width, 1000);
    ASSERT_EQ(m->textureSizes()[0]->height, 700);
    // The raw file is pixels alone at four bytes each: 1000 * 700 * 4 = 2,800,000, with no room
    // for a header.
    EXPECT_EQ(fs::file_size(atlases / "texture_menu_1.tex"), 2'800'000u);
    const auto second = m->textureSizes()[1];
    EXPECT_EQ(fs::file_size(atlases / "texture_menu_2.tex"),
              static_cast<uintmax_t>(second->width * second->height * 4));

    auto root = platform::XML::parse(
        FilesAirWrapper::openString(FilesAirWrapper::getFile("atlas_menu.xml", FilesAirWrapper::getFolder("atlases"))));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "_atlases");
    EXPECT_EQ(root->attribute("texture_count"), "2");
    EXPECT_EQ(root->elements().back()->name(), "textures");
    EXPECT_EQ(root->child("textures")->elements("texture").size(), 2u);
    // Atlases stand in the file in the order they were built, so index 1 is the second clip.
    EXPECT_EQ(root->elements("AnimationAtlas")[1]->attribute("name"), "small");

    auto bag = make<platform::Bag>();
    // Differs from the saved id of 3, so finding 12 in the atlases shows that the override was
    // applied.
    bag->set("override_manager_id", Value(12));
    auto in = importer("menu", bag);
    ASSERT_TRUE(in->atlases_found());
    std::vector<std::string> heard;
    // Records each event by name. The comparison below is exact, so a repeated event, or a
    // completion sent before the last sheet, fails the test.
    in->listen(platform::Function::of([&](platform::Notice*) { heard.push_back(in->event()); }));
    platform::LogCapture log;
    in->loadAtlases();
    EXPECT_TRUE(log.contains("SPRITESHEER IMPOTER - INIT"));
    platform::FrameLoop::instance().runFrames(30);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"event_spritesheet_loaded", "event_spritesheet_loaded", "event_complete"}));
    EXPECT_EQ(in->percent_loaded(), 1);
    EXPECT_EQ(in->spritesheets()->length(), 2);

    // Uploaded in order into a fresh manager, as the capture pipeline does.
    auto fresh = tool::MultiEvent::create<TextureManager>(nullptr, nullptr, std::string("menu"));
    for (const auto& size : in->texture_sizes) {
        // Each call takes the next sheet out of the importer, which is why the collection is empty
        // after the loop. Sheets come in the order of texture_sizes, so each is paired with its
        // own size.
        Value sheet = in->next_spritesheet();
        ASSERT_TRUE(sheet.ref<platform::ByteArray>());
        fresh->uploadSpritesheet(sheet, size->width, size->height);
    }
    EXPECT_EQ(fresh->length(), 2);
    EXPECT_EQ(in->spritesheets()->length(), 0);

    auto rebuilt = in->atlases();
    ASSERT_EQ(rebuilt->length(), 3);
    for (const char* name : {"big", "small", "virtual"}) {
        auto atlas = rebuilt->getAs<AnimationAtlas>(name);
        ASSERT_TRUE(atlas) << name;
        EXPECT_EQ(atlas->manager_id, 12) << name;
        auto original = m->get(name);
        // The loop below indexes both lists by the same counter, so a difference in length has to
        // stop the test here.
        ASSERT_EQ(atlas->frames.size(), original->frames.size()) << name;
        for (size_t i = 0; i < atlas->frames.size(); ++i) {
            EXPECT_EQ(atlas->frames[i]->_raw_vertex, original->frames[i]->_raw_vertex) << name;
            EXPECT_EQ(atlas->frames[i]->_texture_index, original->frames[i]->_texture_index) << name;
            EXPECT_EQ(text(*atlas->frames[i]->_frame_rect), text(*original->frames[i]->_frame_rect)) << name;
        }
        EXPECT_EQ(atlas->cycles->length(), original->cycles->length()) << name;
        auto cycle = atlas->cycle("default");
        ASSERT_TRUE(cycle) << name;
        EXPECT_EQ(*cycle->sequence, *original->cycle("default")->sequence) << name;
        EXPECT_EQ(text(*cycle->hitter), text(*original->cycle("default")->hitter)) << name;
    }
    // The loop above only shows that both sides agree, which two empty values also do. These two
    // checks pin down which atlas has a vertex and which has none.
    EXPECT_FALSE(rebuilt->getAs<AnimationAtlas>("virtual")->frames[0]->_raw_vertex.has_value());
    EXPECT_TRUE(rebuilt->getAs<AnimationAtlas>("big")->frames[0]->_raw_vertex.has_value());
    // Each read is a new collection; -1 keeps the file's manager id.
    in->override_manager_id = -1;
    auto again = in->atlases();
    EXPECT_NE(again->getAs<AnimationAtlas>("big"), rebuilt->getAs<AnimationAtlas>("big"));
    EXPECT_EQ(again->getAs<AnimationAtlas>("big")->manager_id, 3);
    in->destroy();
}

// Reads a whole file unformatted, so bytes that look like whitespace are kept. A file that cannot
// be opened gives an empty vector.
std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns at the first matching pixel, so one is enough; a buffer with no pixels gives false.
bool holdsColour(const platform::PixelBuffer& pixels, uint32_t rgb) {
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.getPixel(x, y) == rgb) return true;
    return false;
}

TEST_F(AtlasFiles, TheBinaryKindLoadsTheRawSheetsByAddress) {
    auto m = exportMenu();
    auto bag = make<platform::Bag>();
    bag->set("load_type", Value(SpritesheetImporter::LOAD_TYPE_BINARY));
    auto in = importer("menu", bag);
    ASSERT_TRUE(in->atlases_found());
    platform::LogCapture log;
    in->loadAtlases();
    ASSERT_TRUE(completes(*in));
    EXPECT_TRUE(log.containsPart("SPRITESHEET LOADER - load time="));
    // Completion alone proves little, because the importer also completes when its sheets are
    // refused. The absence of this log line shows that the loads succeeded.
    EXPECT_FALSE(log.containsPart("MultiLoader - error loading"));
    ASSERT_EQ(in->spritesheets()->length(), 2);

    auto fresh = tool::MultiEvent::create<TextureManager>(nullptr, nullptr, std::string("menu"));
    for (int i = 0; i < 2; ++i) {
        auto bytes = in->next_spritesheet().ref<platform::ByteArray>();
        ASSERT_TRUE(bytes) << i;
        // Files are numbered from 1 and sheets are taken from 0. Comparing whole contents also
        // catches sheets handed out in the wrong order.
        const auto file = fileBytes(atlases / ("texture_menu_" + std::to_string(i + 1) + ".tex"));
        EXPECT_EQ(std::vector<uint8_t>(bytes->data(), bytes->data() + bytes->length()), file) << i;
        fresh->uploadSpritesheet(Value(bytes), in->texture_sizes[i]->width, in->texture_sizes[i]->height);
    }
    EXPECT_EQ(fresh->length(), 2);
    EXPECT_EQ(in->spritesheets()->length(), 0);
    EXPECT_EQ(in->atlases()->length(), m->length() + 1);  // the virtual clip's atlas too
    in->destroy();
}

TEST_F(AtlasFiles, TheImageKindLoadsTheExportedPictures) {
    exportMenu(true);
    ASSERT_TRUE(fs::exists(atlases / "texture_menu_2.png"));
    struct Case {
        const char* what;
        bool pixels;
    };
    // With store_bitmapdata false a sheet arrives as a Bitmap, and with true as a bare
    // PixelBuffer.
    for (const Case c : {Case{"as pictures", false}, Case{"as their pixels", true}}) {
        auto bag = make<platform::Bag>();
        bag->set("load_type", Value(SpritesheetImporter::LOAD_TYPE_IMAGE));
        auto loaderBag = make<platform::Bag>();
        loaderBag->set("store_bitmapdata", Value(c.pixels));
        auto in = tool::MultiEvent::create<SpritesheetImporter>(nullptr, nullptr, FilesAirWrapper::getFolder("atlases"),
                                                                std::string("menu"), bag, loaderBag);
        in->loadAtlases();
        ASSERT_TRUE(completes(*in)) << c.what;
        ASSERT_EQ(in->spritesheets()->length(), 2) << c.what;
        auto fresh = tool::MultiEvent::create<TextureManager>(nullptr, nullptr, std::string("menu"));
        for (int i = 0; i < 2; ++i) {
            Value sheet = in->next_spritesheet();
            // Null in the pass that hands out pixel buffers, where it is not used. In the other
            // pass a null leaves pixels empty and the assert below stops the test.
            auto* bitmap = dynamic_cast<platform::Bitmap*>(sheet.asObject());
            Ref<platform::PixelBuffer> pixels =
                c.pixels ? sheet.ref<platform::PixelBuffer>()
                         : Ref<platform::PixelBuffer>(bitmap ? bitmap->bitmapData() : nullptr);
            ASSERT_TRUE(pixels) << c.what << " " << i;
            EXPECT_EQ(pixels->width(), in->texture_sizes[i]->width) << c.what << " " << i;
            EXPECT_EQ(pixels->height(), in->texture_sizes[i]->height) << c.what << " " << i;
            // The boxes' colour came back, not the stand-in picture of a failed load.
            EXPECT_TRUE(holdsColour(*pixels, 0x336699)) << c.what << " " << i;
            if (c.pixels) fresh->uploadSpritesheet(sheet, pixels->width(), pixels->height());
        }
        if (c.pixels) {
            EXPECT_EQ(fresh->length(), 2);
        }
        EXPECT_EQ(in->spritesheets()->length(), 0) << c.what;
        in->destroy();
    }
}

TEST_F(AtlasFiles, SheetsOutsideTheDataFolderAreNotLoaded) {
    // The sheets in the export folder are links to copies outside the data
    // folder: neither kind follows them, and each goes on past the refusals.
    exportMenu(true);
    const fs::path copy = home->scratch() / "copy";
    // Copies before anything is removed, so each link made below points at a real file with the
    // right contents. A refusal then comes from where the file lies, not from a missing target.
    fs::copy(atlases, copy);
    for (const char* name : {"texture_menu_1.tex", "texture_menu_2.tex", "texture_menu_1.png", "texture_menu_2.png"}) {
        // A link cannot be created over an existing file. The atlas XML is not in the list and
        // stays a real file, so atlases_found still holds.
        fs::remove(atlases / name);
        fs::create_symlink(copy / name, atlases / name);
    }
    for (const std::string kind : {SpritesheetImporter::LOAD_TYPE_BINARY, SpritesheetImporter::LOAD_TYPE_IMAGE}) {
        auto bag = make<platform::Bag>();
        bag->set("load_type", Value(kind));
        auto in = importer("menu", bag);
        ASSERT_TRUE(in->atlases_found()) << kind;
        platform::LogCapture log;
        in->loadAtlases();
        ASSERT_TRUE(completes(*in)) << kind;
        if (kind == SpritesheetImporter::LOAD_TYPE_BINARY) {
            EXPECT_TRUE(log.containsPart("MultiLoader - error loading")) << kind;
            // The binary kind keeps no place for a refused sheet, unlike the image kind below.
            EXPECT_EQ(in->spritesheets()->length(), 0) << kind;
        } else {
            // Stand-in pictures keep the places of the refused ones.
            ASSERT_EQ(in->spritesheets()->length(), 2) << kind;
            const Value sheet = in->next_spritesheet();
            auto* bitmap = dynamic_cast<platform::Bitmap*>(sheet.asObject());
            ASSERT_TRUE(bitmap && bitmap->bitmapData()) << kind;
            // The real first sheet is 1000 wide, so any other width shows that the linked picture
            // was not read.
            EXPECT_NE(bitmap->bitmapData()->width(), in->texture_sizes[0]->width) << kind;
        }
        in->destroy();
    }
}

TEST_F(AtlasFiles, WithoutANameTheIdNamesTheFileAndAMissingFileIsNotFound) {
    auto m = tool::MultiEvent::create<TextureManager>(nullptr, nullptr, std::string(""));
    m->id = 7;
    m->exportAtlases();
    EXPECT_TRUE(fs::exists(atlases / "atlas_7.xml"));
    // A name passed to the call decides the file name in place of the id.
    m->exportAtlases("named");
    EXPECT_TRUE(fs::exists(atlases / "atlas_named.xml"));

    auto in = importer("nothing");
    EXPECT_FALSE(in->atlases_found());
    platform::LogCapture log;
    // Loading after a failed lookup must still be harmless: the start is logged, no sheets appear,
    // and atlases() gives an empty collection rather than null.
    in->loadAtlases();
    EXPECT_TRUE(log.contains("SPRITESHEER IMPOTER - INIT"));
    EXPECT_EQ(in->spritesheets()->length(), 0);
    EXPECT_TRUE(in->atlases()->length() == 0);
}

TEST_F(AtlasFiles, TruncatedOrLyingFilesAreRefused) {
    // Declares one sheet of 2 * 2 * 4 = 16 bytes, which is why the cases try 15, 16 and 17.
    const std::string twoByTwo = R"(<textures><texture x="0" y="0" width="2" height="2"/></textures>)";
    // found is whether the atlas file is accepted, and sheetTaken whether its sheet is handed out.
    // They differ when the XML is sound but the raw file has the wrong length.
    struct Case {
        const char* what;
        std::string atlas;
        size_t sheetBytes;
        bool found;
        bool sheetTaken;
    } cases[] = {
        {"exact bytes", "<_atlases texture_count=\"1\">" + twoByTwo + "</_atlases>", 16, true, true},
        {"short bytes", "<_atlases texture_count=\"1\">" + twoByTwo + "</_atlases>", 15, true, false},
        {"extra bytes", "<_atlases texture_count=\"1\">" + twoByTwo + "</_atlases>", 17, true, false},
        {"a side over 4096",
         R"(<_atlases texture_count="1"><textures><texture x="0" y="0" width="4097" height="1"/></textures></_atlases>)",
         4097 * 4, false, false},
        {"a zero side",
         R"(<_atlases texture_count="1"><textures><texture x="0" y="0" width="0" height="5"/></textures></_atlases>)",
         0, false, false},
        {"a count that disagrees", "<_atlases texture_count=\"3\">" + twoByTwo + "</_atlases>", 16, false, false},
        {"no count", "<_atlases>" + twoByTwo + "</_atlases>", 16, false, false},
        {"malformed XML", "<_atlases texture_count=\"1\">" + twoByTwo, 16, false, false},
        {"another root", "<other texture_count=\"1\">" + twoByTwo + "</other>", 16, false, false},
    };
    // Both raw kinds hand out the same sheets: the bytes and the binary loader.
    for (const char* kind : {SpritesheetImporter::LOAD_TYPE_BYTES, SpritesheetImporter::LOAD_TYPE_BINARY}) {
        for (const auto& c : cases) {
            fs::remove_all(atlases);
            write("atlas_x.xml", c.atlas);
            // Only the length matters, not the filler. In the two bad side cases it matches the
            // declared size, 4097 * 1 * 4 = 16388 bytes and 0 bytes, so the side itself has to
            // cause the refusal.
            write("texture_x_1.tex", std::string(c.sheetBytes, '\x7f'));
            platform::LogCapture log;
            auto bag = make<platform::Bag>();
            bag->set("load_type", Value(kind));
            auto in = importer("x", bag);
            EXPECT_EQ(in->atlases_found(), c.found) << c.what << " " << kind;
            // Called for refused atlases as well, to show that they yield no sheet even when
            // loading is asked for.
            in->loadAtlases();
            // Runs a fixed number of frames instead of waiting for completion, so the test does
            // not depend on a refused atlas sending that event.
            platform::FrameLoop::instance().runFrames(30);
            EXPECT_EQ(in->next_spritesheet().ref<platform::ByteArray>() != nullptr, c.sheetTaken)
                << c.what << " " << kind;
            in->destroy();
        }
    }
}

}  // namespace
}  // namespace game::display
