// file:// addresses: a file of the app's data folder loads as a web answer
// would; every other local address, however it is spelled, is refused.
#include "platform/core/ByteArray.h"
#include "platform/core/Core.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/Loader.h"
#include "platform/net/NetNotices.h"
#include "platform/net/Transfers.h"
#include "platform/net/URLLoader.h"
#include "support/DataFolderHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The notices of a loader, as "type" or "type text", progress left out.
struct Heard {
    // Filled only while frames run. The tests compare the whole list, so an extra notice fails
    // them just as a missing one does.
    std::vector<std::string> notices;
    void watch(Notifier& n) {
        for (const char* type : {"complete", "ioError", "securityError", "httpStatus"})
            n.addEventListener(type, Function::of([this](Notice* notice) {
                                   std::string line = notice->type;
                                   // Error notices carry text and the others stay bare: a good
                                   // load gives "complete", a failed one "ioError no such file:
                                   // ...".
                                   if (auto* e = dynamic_cast<ErrorNotice*>(notice)) line += " " + e->text;
                                   notices.push_back(line);
                               }));
    }
};

// Makes the parent folders first, because an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed before the function returns.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

class LocalFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The length is given because the content holds a zero byte; built from the bare literal,
        // the string would end after the first byte. The space in the name gives the tests
        // something to escape.
        writeFile(data / "sheets" / "one two.bin", std::string("\x01\x00\x02\xff", 4));
        // A real, readable file, so a refusal is about where it lies and not about its absence.
        writeFile(home.scratch() / "outside.txt", "secret");
    }
    // Loads the address as bytes and runs the frames the answer needs.
    Heard loadBytes(const std::string& url, Ref<URLLoader>& loader, const std::string& method = "GET") {
        // The loader goes back through the reference because callers look at data and bytesLoaded
        // after the frames have run.
        loader = make<URLLoader>();
        loader->dataFormat = "binary";
        Heard heard;
        heard.watch(*loader);
        auto request = make<URLRequest>(url);
        request->method = method;
        loader->load(request);
        // load() only starts the work, and notices are handed out by the frames below. Listening
        // before load() is what lets this check catch an early one.
        EXPECT_TRUE(heard.notices.empty()) << "nothing arrives inside load(): " << url;
        FrameLoop::instance().runFrames(3);
        return heard;
    }
    testsupport::DataFolderHome home{"localfiles"};
    // Must stay below home, since members are initialised in order of declaration and this one
    // asks home for its folder.
    fs::path data = home.dataFolder();
};

TEST_F(LocalFiles, AFileOfTheDataFolderLoadsWhateverTheSpelling) {
    const std::string base = "file://" + data.string();
    // Four spellings of one file: escaped space, plain space, a query and fragment that are
    // dropped, and the host localhost with dots to fold. "/sheets/./x/../one%20two.bin" becomes
    // "/sheets/one two.bin" although no folder x is created here.
    for (const std::string& url :
         {base + "/sheets/one%20two.bin", base + "/sheets/one two.bin", base + "/sheets/one%20two.bin?nocache=12#part",
          "file://localhost" + data.string() + "/sheets/./x/../one%20two.bin"}) {
        Ref<URLLoader> loader;
        Heard heard = loadBytes(url, loader);
        ASSERT_EQ(heard.notices, std::vector<std::string>{"complete"}) << url;
        auto bytes = loader->data.ref<ByteArray>();
        ASSERT_TRUE(bytes) << url;
        // The bytes 0 and 255 show that the content neither stops at a zero nor passes through a
        // text conversion.
        EXPECT_EQ(std::vector<uint8_t>(bytes->data(), bytes->data() + bytes->length()),
                  (std::vector<uint8_t>{1, 0, 2, 255}))
            << url;
        EXPECT_EQ(loader->bytesLoaded, 4) << url;
    }
    // A link that stays inside the folder is followed.
    fs::create_symlink(data / "sheets" / "one two.bin", data / "alias.bin");
    Ref<URLLoader> loader;
    EXPECT_EQ(loadBytes(base + "/alias.bin", loader).notices, std::vector<std::string>{"complete"});
}

// Both addresses lie inside the data folder, so they pass the address check and fail as ioError,
// not securityError. A folder is reported just like a missing file, and the text repeats the
// address as it was given.
TEST_F(LocalFiles, AMissingFileOrAFolderIsAnIoError) {
    for (const std::string& url :
         {"file://" + data.string() + "/sheets/none.bin", "file://" + data.string() + "/sheets"}) {
        Ref<URLLoader> loader;
        EXPECT_EQ(loadBytes(url, loader).notices, std::vector<std::string>{"ioError no such file: " + url});
    }
}

TEST_F(LocalFiles, AddressesOutsideTheDataFolderAreRefused) {
    const fs::path outside = home.scratch() / "outside.txt";
    // The links themselves lie inside the data folder and only their targets are outside, so a
    // check of the path's text alone would let them through.
    fs::create_symlink(outside, data / "link.txt");
    fs::create_directories(home.scratch() / "elsewhere");
    writeFile(home.scratch() / "elsewhere" / "x.bin", "x");
    fs::create_directory_symlink(home.scratch() / "elsewhere", data / "door");
    // A sibling whose name only begins with the data folder's name.
    writeFile(data.string() + "-evil/x.bin", "x");
    // Only the last case names a method; the others use GET. The label is printed when a case
    // fails.
    struct Case {
        const char* what;
        std::string url;
        std::string method = "GET";
    };
    const std::string base = "file://" + data.string();
    // The escaped cases need the check to come after decoding: %2E%2E turns into ".." and %2F into
    // a slash. The sibling shows that comparing prefixes is not enough, since "/d-evil/x.bin" also
    // begins with "/d". With %00, a C string would end at "one two.bin", a file that exists. The
    // POST case names a file that GET loads, so the method alone decides.
    const std::vector<Case> cases = {
        {"another folder", "file://" + outside.string()},
        {"system file", "file:///etc/passwd"},
        {"dot-dot", base + "/sheets/../../outside.txt"},
        {"encoded dot-dot", base + "/%2E%2E/outside.txt"},
        {"encoded slash and dot-dot", base + "/..%2Foutside.txt"},
        {"a link to a file outside", base + "/link.txt"},
        {"a link to a folder outside", base + "/door/x.bin"},
        {"a name-prefix sibling", base + "-evil/x.bin"},
        {"another host", "file://elsewhere" + data.string() + "/sheets/one%20two.bin"},
        {"no host part", "file:" + data.string() + "/sheets/one%20two.bin"},
        {"a NUL", base + "/sheets/one%20two.bin%00.png"},
        {"a broken escape", base + "/sheets/one%2"},
        {"a method other than GET", base + "/sheets/one%20two.bin", "POST"},
    };
    for (const Case& c : cases) {
        Ref<URLLoader> loader;
        // One text serves every case, so the answer does not tell whether the file exists or which
        // rule refused it.
        EXPECT_EQ(loadBytes(c.url, loader, c.method).notices,
                  std::vector<std::string>{"securityError only http and https addresses are loaded: " + c.url})
            << c.what;
        EXPECT_FALSE(loader->data.ref<ByteArray>()) << c.what;
    }
    // Loader follows the same rule, but its notices come from contentLoaderInfo, so the listener
    // goes there.
    auto image = make<Loader>();
    Heard heard;
    heard.watch(*image->contentLoaderInfo());
    EXPECT_FALSE(image->load(make<URLRequest>(base + "/link.txt")));
    FrameLoop::instance().runFrames(3);
    EXPECT_EQ(heard.notices, std::vector<std::string>{
                                 "securityError only http and https addresses are loaded: " + base + "/link.txt"});
}

// The address is fine when load() checks it and the file changes before the first frame, so the
// place has to be checked again at reading time. The failure is then an ioError with its own text,
// because the load had already been accepted.
TEST_F(LocalFiles, AFileSwappedForALinkOutsideBeforeItIsReadIsNotRead) {
    const std::string url = "file://" + data.string() + "/sheets/one%20two.bin";
    auto loader = make<URLLoader>();
    Heard heard;
    heard.watch(*loader);
    ASSERT_TRUE(loader->load(make<URLRequest>(url)));
    // The old file has to go first, as create_symlink fails on a name that exists.
    fs::remove(data / "sheets" / "one two.bin");
    fs::create_symlink(home.scratch() / "outside.txt", data / "sheets" / "one two.bin");
    FrameLoop::instance().runFrames(3);
    EXPECT_EQ(heard.notices, std::vector<std::string>{"ioError the file left the data folder: " + url});
    // No dataFormat is set, so content that had been read would show up here as a string.
    EXPECT_FALSE(loader->data.isString());
}

// Closing between load() and the first frame drops the answer and takes the transfer off the
// running count.
TEST_F(LocalFiles, AClosedLoadSaysNothing) {
    auto loader = make<URLLoader>();
    Heard heard;
    heard.watch(*loader);
    ASSERT_TRUE(loader->load(make<URLRequest>("file://" + data.string() + "/sheets/one%20two.bin")));
    loader->close();
    FrameLoop::instance().runFrames(3);
    EXPECT_TRUE(heard.notices.empty());
    EXPECT_EQ(net::runningTransfers(), 0u);
}

}  // namespace
