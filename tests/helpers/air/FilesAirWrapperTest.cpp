/*
 * Runs the static file facade against real folders on disk and checks what was written, what was
 * refused and which callbacks were heard. The facade forwards its calls to the object in
 * files_air_class, or looks one up by files_air_class_name when none is set. FileFacade therefore
 * sets its own object, based in a data folder within a scratch folder, and FileFacadeLookup
 * exercises the lookup. Both fixtures clear the shared object afterwards, so no test inherits
 * another's. Refusals are seen three ways: a null or false result, a failure callback and a log
 * line.
 */
#include "helpers/air/FilesAirWrapper.h"

#include "platform/core/ByteArray.h"
#include "platform/core/Log.h"
#include "platform/net/ImageDecode.h"
#include "platform/store/LocalStore.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

using helpers::air::FilesAirWrapper;
using namespace platform;
namespace fs = std::filesystem;

namespace {

// Reads the disk directly instead of through the facade, so a save is not judged by the code that
// made it. Binary mode keeps each byte as stored.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A data folder of the test's own, inside a scratch folder that also holds
// what lies outside it.
class FileFacade : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = testsupport::freshScratchFolder("files");
        base = scratch / "data";
        fs::create_directories(base);
        fs::create_directories(scratch / "outside");
        // Setting the object here means that calls through the facade do not look a class up by
        // name and stay within this test's folder.
        FilesAirWrapper::files_air_class = make<Files>(base.string());
    }
    void TearDown() override {
        FilesAirWrapper::files_air_class = nullptr;
        fs::remove_all(scratch);
    }
    // Whatever ended up in the scratch folder outside the data folder.
    std::vector<std::string> outsideEntries() const {
        std::vector<std::string> out;
        // A path that starts with the data folder's is inside and skipped, and so is the outside
        // folder that SetUp made. What remains is something a test put there, or a save that got
        // out.
        for (auto& e : fs::recursive_directory_iterator(scratch))
            if (e.path().string().rfind(base.string(), 0) != 0 && e.path() != scratch / "outside")
                out.push_back(e.path().string());
        return out;
    }
    fs::path scratch, base;
};

struct Calls {
    std::vector<std::string> heard;
    // The returned function holds a pointer to this object, so a Calls must outlive each function
    // it hands out. The order of the entries is the order in which the callbacks ran.
    Ref<Function> on(const std::string& tag) {
        return Function::of([this, tag](Notice* n) { heard.push_back(tag + " " + (n ? n->type : "-")); });
    }
};

TEST_F(FileFacade, TextBytesAndPixelsRoundTripThroughTheExportFolders) {
    Calls calls;
    FilesAirWrapper::saveText("<atlas name=\"a\"/>", "atlas_a.xml", "atlases", calls.on("ok"), nullptr,
                              calls.on("fail"));
    auto bytes = make<ByteArray>();
    // Zeros in the middle and at the end, and a 255, would be lost or changed if the bytes were
    // handled as text.
    const uint8_t raw[] = {0, 1, 2, 255, 0};
    bytes->writeRaw(raw, sizeof raw);
    FilesAirWrapper::save(bytes, "texture_a_1.tex", "atlases", calls.on("ok"));
    // The half transparent fill and the one opaque pixel show below that the PNG keeps alpha and
    // the place of each pixel.
    auto pixels = make<PixelBuffer>(3, 2, true, 0x80FF0000);
    pixels->setPixel32(2, 1, 0xFF00FF00);
    FilesAirWrapper::saveBitmapData(pixels, "texture_a_1.png", "atlases", calls.on("ok"));
    // The subfolder may have several levels and spaces, and the save creates the levels that do
    // not exist yet.
    FilesAirWrapper::saveText("[]", "entities_s.xml", "elements/scene one", calls.on("ok"));
    // Nothing is waited for: each callback has run by the time its save returns.
    EXPECT_EQ(calls.heard, (std::vector<std::string>{"ok complete", "ok complete", "ok complete", "ok complete"}));

    // Read back the way the cached import does: the folder by name, then each file in it.
    auto folder = FilesAirWrapper::getFile("atlases");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->isDirectory());
    EXPECT_EQ(folder->nativePath(), (base / "atlases").string());
    EXPECT_EQ(FilesAirWrapper::openString(FilesAirWrapper::getFile("atlas_a.xml", folder)), "<atlas name=\"a\"/>");
    // The length is given because a string built from the literal alone would end at its first
    // zero byte.
    EXPECT_EQ(readAll(base / "atlases" / "texture_a_1.tex"), std::string("\0\1\2\xff\0", 5));
    auto sheet = folder->resolvePath("texture_a_1.png");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->url(), "file://" + (base / "atlases" / "texture_a_1.png").string());
    std::string png = readAll(sheet->nativePath());
    auto decoded = decodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 3);
    EXPECT_EQ(decoded->getPixel32(0, 0), 0x80FF0000u);
    EXPECT_EQ(decoded->getPixel32(2, 1), 0xFF00FF00u);
    EXPECT_EQ(readAll(base / "elements" / "scene one" / "entities_s.xml"), "[]");
    // A file never saved reads as empty text, which callers take as nothing saved.
    EXPECT_EQ(FilesAirWrapper::openString(FilesAirWrapper::getFile("atlas_b.xml", folder)), "");
    EXPECT_TRUE(outsideEntries().empty());
}

TEST_F(FileFacade, ASaveReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
    FilesAirWrapper::saveText("a much longer first text", "f.txt");
    // The second text is shorter on purpose: written over the first without cutting the file, it
    // would leave the old tail behind.
    FilesAirWrapper::saveText("short", "f.txt");
    EXPECT_EQ(readAll(base / "f.txt"), "short");
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(base)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"f.txt"});
    FilesAirWrapper::saveText("untitled text");
    // A save without a name goes to a file called untitled.
    EXPECT_EQ(readAll(base / "untitled"), "untitled text");
}

TEST_F(FileFacade, NamesThatWouldLeaveTheDataFolderAreRefusedWithALogLine) {
    // Nothing in the name link looks wrong; that it leads out can only be found by following it on
    // disk.
    fs::create_symlink(scratch / "outside", base / "link");
    struct Row {
        const char* name;
        const char* subFolder;
    };
    // A name must be a single part, so a/b.txt is refused although it would stay inside. A
    // subfolder may be nested, but not absolute, climbing, or with an empty part such as a//b.
    for (Row r : {Row{"..", ""}, Row{"../escape.txt", ""}, Row{"/tmp/escape.txt", ""}, Row{"a/b.txt", ""},
                  Row{"a\\b.txt", ""}, Row{"", ""}, Row{".", ""}, Row{"ok.txt", ".."}, Row{"ok.txt", "../outside"},
                  Row{"ok.txt", "/tmp"}, Row{"ok.txt", "a//b"}, Row{"ok.txt", "link"}, Row{"ok.txt", "a/../../x"}}) {
        SCOPED_TRACE(std::string(r.name) + " in '" + r.subFolder + "'");
        // Both are made anew for each row, so a refusal in an earlier row cannot satisfy a later
        // one.
        LogCapture log;
        Calls calls;
        FilesAirWrapper::saveText("x", r.name, r.subFolder, calls.on("ok"), nullptr, calls.on("fail"));
        EXPECT_EQ(calls.heard, std::vector<std::string>{"fail ioError"});
        EXPECT_TRUE(log.containsPart("FilesAir - refused a path outside the data folder"));
        // The lookups below take a name and no subfolder, so they only make sense for rows where
        // the name is at fault.
        if (std::string(r.subFolder).empty()) {
            LogCapture getLog;
            EXPECT_FALSE(FilesAirWrapper::getFile(r.name));
            EXPECT_FALSE(FilesAirWrapper::getFileObject(r.name));
            EXPECT_FALSE(FilesAirWrapper::createFolder(r.name));
            EXPECT_FALSE(FilesAirWrapper::fileExists(r.name));
            EXPECT_TRUE(getLog.containsPart("FilesAir - refused"));
        }
    }
    // Relative paths from a folder object are held to the same rule.
    LogCapture log;
    EXPECT_FALSE(FilesAirWrapper::getFolder("link"));  // a link that leads out
    // The atlases folder was not created in this test: getFolder still returns an object for it,
    // and the refusal comes from resolvePath.
    EXPECT_FALSE(FilesAirWrapper::getFolder("atlases")->resolvePath("../../outside/x"));
    EXPECT_FALSE(FilesAirWrapper::files_air_class->baseFolder()->resolvePath("link/x"));
    EXPECT_TRUE(log.containsPart("FilesAir - refused"));
    // deleteFile returns nothing, so whether it was refused is read from the disk on the next
    // line.
    FilesAirWrapper::deleteFile("../outside");
    EXPECT_TRUE(fs::exists(scratch / "outside"));
    EXPECT_TRUE(outsideEntries().empty());
}

TEST_F(FileFacade, AFolderObjectFromAnotherBaseIsRefused) {
    auto elsewhere = make<Files>((scratch / "outside").string());
    // This folder object is valid for its own Files, but its base is not that of the facade's
    // object. Both saving into it and looking up from it are refused.
    auto foreign = elsewhere->baseFolder();
    LogCapture log;
    Calls calls;
    FilesAirWrapper::saveText("x", "f.txt", "", nullptr, foreign, calls.on("fail"));
    EXPECT_EQ(calls.heard, std::vector<std::string>{"fail ioError"});
    EXPECT_FALSE(FilesAirWrapper::getFile("f.txt", foreign));
    EXPECT_EQ(FilesAirWrapper::openString(elsewhere->getFile("f.txt")), "");
    EXPECT_TRUE(log.containsPart("FilesAir - refused"));
    EXPECT_TRUE(outsideEntries().empty());
}

// A NUL ends the path the system calls see, while the rest of the string
// still counts for normalising: every way a path or a name comes in refuses
// it with the one refusal line, the NUL shown rather than written.
TEST_F(FileFacade, ANulInAPathOrNameIsRefusedAtEveryEntry) {
    using namespace std::string_literals;
    fs::create_directories(base / "atlases");
    // One file inside and one outside, with known text: they are read again after all the refused
    // calls, so a delete or an overwrite that slipped through would show.
    std::ofstream(base / "keep.txt") << "kept";
    std::ofstream(scratch / "outside" / "keep.txt") << "kept";
    Files& files = *FilesAirWrapper::files_air_class;
    Calls calls;
    // True only when exactly one failure and nothing else was heard. It empties the list as well,
    // so each entry starts from silence; calling it twice for one save would give false the second
    // time.
    auto failed = [&calls] {
        bool f = calls.heard == std::vector<std::string>{"fail ioError"};
        calls.heard.clear();
        return f;
    };
    auto pixels = make<PixelBuffer>(2, 2, false, 0xFF000000);
    // Each entry takes the text, and says whether it was let through; a
    // clean text of its own shows that it lets one through.
    struct Entry {
        const char* name;
        const char* clean;
        std::function<bool(const std::string&)> accepts;
    };
    const std::vector<Entry> entries = {
        {"getFile", "keep.txt", [](const std::string& s) { return bool(FilesAirWrapper::getFile(s)); }},
        {"getFolder", "atlases", [](const std::string& s) { return bool(FilesAirWrapper::getFolder(s)); }},
        {"getFileObject", "keep.txt", [](const std::string& s) { return bool(FilesAirWrapper::getFileObject(s)); }},
        {"createFolder", "made", [](const std::string& s) { return bool(FilesAirWrapper::createFolder(s)); }},
        {"fileExists", "keep.txt", [](const std::string& s) { return FilesAirWrapper::fileExists(s); }},
        {"resolvePath", "keep.txt", [&](const std::string& s) { return bool(files.baseFolder()->resolvePath(s)); }},
        {"resolvePath from a folder", "a.txt",
         [](const std::string& s) { return bool(FilesAirWrapper::getFolder("atlases")->resolvePath(s)); }},
        {"fileAtNativePath", "/keep.txt",
         [&](const std::string& s) { return bool(files.fileAtNativePath(base.string() + s)); }},
        {"fileAtNativePath below", "keep.txt",
         [&](const std::string& s) { return bool(files.fileAtNativePath(base.string() + "/" + s)); }},
        {"saveText name", "t.txt",
         [&](const std::string& s) {
             // A save returns nothing, so it counts as let through unless the failure callback was
             // heard.
             FilesAirWrapper::saveText("x", s, "", calls.on("ok"), nullptr, calls.on("fail"));
             return !failed();
         }},
        {"saveText subFolder", "sub",
         [&](const std::string& s) {
             FilesAirWrapper::saveText("x", "f.txt", s, calls.on("ok"), nullptr, calls.on("fail"));
             return !failed();
         }},
        {"save name", "b.bin",
         [&](const std::string& s) {
             FilesAirWrapper::save(make<ByteArray>(), s, "", calls.on("ok"), nullptr, calls.on("fail"));
             return !failed();
         }},
        {"saveBitmapData subFolder", "pics",
         [&](const std::string& s) {
             FilesAirWrapper::saveBitmapData(pixels, "p.png", s, calls.on("ok"), nullptr, calls.on("fail"));
             return !failed();
         }},
        {"saveBitmapDataJPG name", "j.jpg",
         [&](const std::string& s) {
             FilesAirWrapper::saveBitmapDataJPG(pixels, s, calls.on("ok"), nullptr, calls.on("fail"));
             return !failed();
         }},
        {"deleteFile", "keep.txt",
         [&](const std::string& s) {
             FilesAirWrapper::deleteFile(s);
             // Success is judged by the file being gone. This entry stands last because its clean
             // run removes the keep.txt that fileExists, earlier in the list, needs.
             return !fs::exists(base / "keep.txt");
         }},
    };
    struct Case {
        std::string text;   // as given
        std::string shown;  // as the refusal line shows it
    };
    // The s suffix keeps the whole literal, NUL included: "keep.txt\0"s has nine characters,
    // whereas a plain literal would arrive as the eight of keep.txt and be accepted. The shown
    // form spells the NUL as a backslash and a 0.
    const std::vector<Case> cases = {
        {"\0"s, "\\0"},
        {"keep.txt\0"s, "keep.txt\\0"},
        {"\0/.."s, "\\0/.."},
        {"..\0"s, "..\\0"},
        {"keep.txt\0/../../outside/keep.txt"s, "keep.txt\\0/../../outside/keep.txt"},
        {"atlases/a\0b"s, "atlases/a\\0b"},
    };
    for (const Entry& e : entries)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + " of " + c.shown);
            LogCapture log;
            EXPECT_FALSE(e.accepts(c.text));
            // Exactly one line for each refused call. It is an ASSERT because the next line reads
            // the first entry.
            ASSERT_EQ(log.lines().size(), 1u);
            const std::string& line = log.lines()[0];
            EXPECT_EQ(line.rfind("FilesAir - refused a path outside the data folder: ", 0), 0u) << line;
            EXPECT_NE(line.find(c.shown), std::string::npos) << line;
            EXPECT_EQ(line.find('\0'), std::string::npos);
        }
    EXPECT_EQ(readAll(base / "keep.txt"), "kept");
    EXPECT_EQ(readAll(scratch / "outside" / "keep.txt"), "kept");
    // The only entry outside is the file this test put there itself.
    EXPECT_EQ(outsideEntries(), std::vector<std::string>{(scratch / "outside" / "keep.txt").string()});
    // The clean texts run after all the checks above, because they write files and delete
    // keep.txt. They show that the refusals came from the NUL and not from an entry that refuses
    // everything.
    for (const Entry& e : entries) EXPECT_TRUE(e.accepts(e.clean)) << e.name;
}

TEST_F(FileFacade, ANativePathWhoseNulHidesAClimbIsNoFile) {
    using namespace std::string_literals;
    Files& files = *FilesAirWrapper::files_air_class;
    // What the system calls would see is inside; what is left after the NUL
    // would normalise to the folder above.
    for (const std::string& path :
         {base.string() + "\0/.."s, base.string() + "/\0/../../outside"s, base.string() + "/keep.txt\0"s}) {
        LogCapture log;
        EXPECT_FALSE(files.fileAtNativePath(path));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // A base that holds a NUL holds nothing: not the folder it seems to name,
    // nor the one its ".." would climb to.
    auto odd = make<Files>(base.string() + "\0/.."s);
    LogCapture log;
    EXPECT_FALSE(odd->getFolder("outside"));
    EXPECT_FALSE(odd->getFolder("data"));
    EXPECT_EQ(odd->listFiles(nullptr)->size(), 0u);
    Calls calls;
    odd->saveText("x", "f.txt", "", nullptr, nullptr, calls.on("fail"));
    EXPECT_EQ(calls.heard, std::vector<std::string>{"fail ioError"});
    EXPECT_TRUE(outsideEntries().empty());
    // The file is looked for in both places the base could have been taken to mean.
    EXPECT_FALSE(fs::exists(base / "f.txt"));
    EXPECT_FALSE(fs::exists(scratch / "f.txt"));
}

TEST_F(FileFacade, FoldersListingsExistenceAndDeletion) {
    auto atlases = FilesAirWrapper::createFolder("atlases");
    ASSERT_TRUE(atlases);
    EXPECT_TRUE(fs::is_directory(base / "atlases"));
    FilesAirWrapper::saveText("1", "b.xml", "", nullptr, atlases);
    // The upper case extension and the deeper folder are there for the listings below. The
    // subfolder is taken from the folder object, so the file lands in atlases/deeper.
    FilesAirWrapper::saveText("2", "a.XML", "deeper", nullptr, atlases);
    FilesAirWrapper::saveText("3", "c.tex", "", nullptr, atlases);
    EXPECT_TRUE(FilesAirWrapper::fileExists("atlases/deeper/a.XML"));
    EXPECT_FALSE(FilesAirWrapper::fileExists("atlases/none.xml"));

    // Reduces a listing to bare file names, so entries from deeper folders lose their path and
    // only the order shows where they came from.
    auto names = [](const Ref<Array>& files) {
        std::vector<std::string> out;
        for (size_t i = 0; i < files->size(); ++i) out.push_back(dynamic_cast<File*>(files->at(i).asObject())->name());
        return out;
    };
    // A folder's own files come before those of its subfolders, which is why a.XML is last.
    // Passing false leaves the subfolders out.
    EXPECT_EQ(names(FilesAirWrapper::listFiles(atlases)), (std::vector<std::string>{"b.xml", "c.tex", "a.XML"}));
    EXPECT_EQ(names(FilesAirWrapper::listFiles(atlases, false)), (std::vector<std::string>{"b.xml", "c.tex"}));
    // The extension is given without a dot and matched without regard to case, so xml also finds
    // a.XML.
    EXPECT_EQ(names(FilesAirWrapper::ListAllFilesAsArray(atlases, nullptr, "xml")),
              (std::vector<std::string>{"b.xml", "a.XML"}));
    // Paths are relative to the folder asked for, one on each line. With null the data folder is
    // listed, and the same files gain the atlases prefix.
    EXPECT_EQ(FilesAirWrapper::ListAllFiles(atlases), "b.xml\nc.tex\ndeeper/a.XML");
    EXPECT_EQ(FilesAirWrapper::ListAllFiles(nullptr), "atlases/b.xml\natlases/c.tex\natlases/deeper/a.XML");

    FilesAirWrapper::deleteFile("b.xml", atlases);
    EXPECT_FALSE(fs::exists(base / "atlases" / "b.xml"));
    LogCapture log;
    FilesAirWrapper::deleteFile("atlases");  // not empty: kept, with a log line
    EXPECT_TRUE(fs::exists(base / "atlases" / "c.tex"));
    EXPECT_TRUE(log.containsPart("FilesAir - could not delete"));
}

TEST_F(FileFacade, JpegExportAndTheMissingDialog) {
    auto pixels = make<PixelBuffer>(8, 8, false, 0xFF2040C0);
    Calls calls;
    FilesAirWrapper::saveBitmapDataJPG(pixels, "shot.jpg", calls.on("ok"));
    EXPECT_EQ(calls.heard, std::vector<std::string>{"ok complete"});
    std::string jpeg = readAll(base / "shot.jpg");
    auto decoded = decodeJPEG(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size());
    ASSERT_TRUE(decoded);
    uint32_t p = decoded->getPixel32(4, 4);
    // JPEG loses detail, so the channels are compared within 6 of 255. Red at 32 and blue at 192
    // are far enough apart that swapped channels would fail.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x20, 6);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xC0, 6);

    LogCapture log;
    FilesAirWrapper::browse(calls.on("picked"), "Open file", nullptr, calls.on("none"));
    // With no dialog to open, browse runs the failure callback before it returns.
    EXPECT_EQ(calls.heard.back(), "none ioError");
    EXPECT_TRUE(log.containsPart("no file dialog"));
}

// The lookup by name, without the fixture's own class.
class FileFacadeLookup : public ::testing::Test {
protected:
    // Both statics are put back, since a test here may leave a wrong class name or an object of
    // its own behind.
    void TearDown() override {
        FilesAirWrapper::files_air_class = nullptr;
        FilesAirWrapper::files_air_class_name = saved;
    }
    // Taken when the fixture is built, before the test body can change the name. Each test gets a
    // new fixture.
    std::string saved = FilesAirWrapper::files_air_class_name;
};

TEST_F(FileFacadeLookup, TheFirstCallLooksTheClassUpOnceAndLaterCallsReuseIt) {
    FilesAirWrapper::files_air_class = nullptr;
    EXPECT_EQ(FilesAirWrapper::files_air_class_name, "com.trevalon.helpers.air.FilesAir");
    // A call that only asks is enough to start the lookup. It runs against the real default
    // folder, not a scratch one, so it must not write there.
    FilesAirWrapper::fileExists("never-saved-by-any-test.txt");
    // Holding this reference keeps the first object alive, so an equal pointer below can only mean
    // the same object and not a new one at a reused address.
    Ref<Files> first = FilesAirWrapper::files_air_class;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->baseDirectory(), LocalStore::defaultDirectory());
    FilesAirWrapper::getFileObject("x.txt");
    EXPECT_EQ(FilesAirWrapper::files_air_class.get(), first.get());
}

TEST_F(FileFacadeLookup, AFailedLookupReachesTheCallerAndIsTriedAgain) {
    FilesAirWrapper::files_air_class = nullptr;
    FilesAirWrapper::files_air_class_name = "com.trevalon.helpers.air.NoSuchClass";
    EXPECT_THROW(FilesAirWrapper::getFile("atlases"), std::runtime_error);
    // A failed lookup stores nothing, so once the name is right again the next call looks it up
    // anew and succeeds.
    EXPECT_FALSE(FilesAirWrapper::files_air_class);
    FilesAirWrapper::files_air_class_name = saved;
    EXPECT_NO_THROW(FilesAirWrapper::getFile("atlases"));
    EXPECT_TRUE(FilesAirWrapper::files_air_class);
}

// A class set beforehand takes every call, arguments unchanged.
class RecordingFiles : public Files {
public:
    explicit RecordingFiles(std::string base) : Files(std::move(base)) {}
    std::vector<std::string> calls;
    // Records the call and then passes it on, so the caller still gets a real file object.
    Ref<File> getFileObject(const std::string& fileName, const Ref<File>& directory) override {
        calls.push_back("getFileObject " + fileName + (directory ? " in " + directory->name() : ""));
        return Files::getFileObject(fileName, directory);
    }
    // Records only and does not call the base class, so nothing is written to disk.
    void saveText(const std::string& content, const std::string& name, const std::string& subFolder, const Fn& success,
                  const Ref<File>& directory, const Fn& fail) override {
        calls.push_back("saveText " + content + " " + name + " " + subFolder + (success ? " +ok" : "") +
                        (directory ? " dir" : "") + (fail ? " +fail" : ""));
    }
};

TEST_F(FileFacadeLookup, AClassSetBeforehandIsUsedWithoutALookup) {
    // With this name a lookup would throw, so getting through the calls shows that none was made.
    FilesAirWrapper::files_air_class_name = "com.trevalon.helpers.air.NoSuchClass";
    auto recording = make<RecordingFiles>("/tmp/unused-base");
    FilesAirWrapper::files_air_class = recording;
    auto folder = recording->baseFolder();
    FilesAirWrapper::getFileObject("a.txt", folder);
    FilesAirWrapper::saveText("hi", "n.xml", "sub", Function::of([] {}), folder);
    // No failure callback was given, and the record has no +fail: the facade passes the gap on
    // without filling it.
    EXPECT_EQ(recording->calls,
              (std::vector<std::string>{"getFileObject a.txt in unused-base", "saveText hi n.xml sub +ok dir"}));
}

TEST(FileClass, IsCreatableUnderTheNameTheFacadeLooksUp) {
    Ref<Object> made = ClassRegistry::instance().create("com.trevalon.helpers.air.FilesAir");
    ASSERT_TRUE(made);
    // The registered name ends in FilesAir while the C++ type is Files, so the cast checks that
    // the two are joined.
    EXPECT_NE(dynamic_cast<Files*>(made.get()), nullptr);
}

}  // namespace
