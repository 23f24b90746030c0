/*
 * Checks how pictures and sounds arrive from addresses or from bytes, and how links are handed to
 * the browser. For a load, a Heard records the notices of the loader's info or of the sound, the
 * request goes to a loopback server, and frames run until a closing notice is there; the test then
 * compares notice texts, pixels or sound lengths. Sample PNG and JPEG data are made in memory, so
 * the expected pixels are known. The receiver of downloaded sound bytes is global state: tests
 * that install one clear it again before they end.
 */
#include "platform/net/Loader.h"

#include "LoopbackServer.h"
#include "Pump.h"
#include "platform/audio/Audio.h"
#include "platform/audio/EmbeddedSounds.h"
#include "platform/audio/Sound.h"
#include "platform/core/Core.h"
#include "platform/display/Bitmap.h"
#include "platform/net/ImageDecode.h"
#include "platform/net/Links.h"
#include "platform/net/NetNotices.h"
#include "platform/net/SoundDownload.h"
#include "platform/runtime/RuntimeHooks.h"
#include "support/StandInBrowser.h"

#include <fstream>
#include <iterator>
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace platform;
using testnet::Answer;
using testnet::LoopbackServer;
using testnet::pumpUntil;

namespace {

// The notices of a notifier, as "type" or "type text".
struct Heard {
    // A plain notice is kept as its type, such as "complete"; an error adds its text, such as
    // "ioError HTTP status 404: " and the address. Comparing the whole list therefore also shows
    // that nothing was sent twice.
    std::vector<std::string> notices;
    // Counted apart, because the number of progress notices is not fixed and would make an exact
    // comparison of the list impossible.
    int progress = 0;
    void watch(Notifier& n) {
        for (const char* type : {"complete", "ioError", "securityError", "progress"}) {
            // The listener keeps a pointer to this object, so a Heard must outlive the notices of
            // whatever it watches.
            n.addEventListener(type, Function::of([this](Notice* notice) {
                                   if (notice->type == "progress") {
                                       ++progress;
                                       return;
                                   }
                                   auto* e = dynamic_cast<ErrorNotice*>(notice);
                                   notices.push_back(e ? notice->type + " " + e->text : notice->type);
                               }));
        }
    }
    // Progress never enters the list, so a single entry means that the load has completed or
    // failed.
    bool ended() const { return !notices.empty(); }
};

// A 3 x 2 picture: red, green, blue over white, black, half-transparent grey.
Ref<PixelBuffer> samplePicture() {
    auto p = make<PixelBuffer>(3, 2, true, 0);
    const uint32_t px[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0x80808080};
    // The index runs row by row: 4 gives column 1 and row 1, the black pixel.
    for (int i = 0; i < 6; ++i) p->setPixel32(i % 3, i / 3, px[i]);
    return p;
}

std::string pngOf(const PixelBuffer& p) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(p.encodePNG(bytes));
    return std::string(bytes.begin(), bytes.end());
}

// A 16 x 8 JPEG, left half red and right half blue, at the best quality.
std::string sampleJpeg() {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error handler has to be in place before the compressor is created, since creating it can
    // already report an error.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    // With a null pointer and size zero, jpeg_mem_dest allocates the output buffer itself and the
    // caller has to free it.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also set a
    // quality, so the call that asks for 100 must come after them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row of 16 pixels with 3 bytes each serves for all 8 lines, as the picture changes only
    // from left to right.
    unsigned char row[16 * 3];
    for (int x = 0; x < 16; ++x) {
        row[x * 3] = x < 8 ? 255 : 0;
        row[x * 3 + 1] = 0;
        row[x * 3 + 2] = x < 8 ? 0 : 255;
    }
    // The library advances next_scanline with each row it takes, which ends the loop after 8 rows.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r[1] = {row};
        jpeg_write_scanlines(&info, r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The pointer and the size are final only after jpeg_finish_compress. The bytes are copied
    // before the buffer is freed.
    std::string bytes(reinterpret_cast<char*>(out), size);
    free(out);
    return bytes;
}

Ref<ByteArray> bytesOf(const std::string& s) {
    auto b = make<ByteArray>();
    b->writeRaw(s.data(), s.size());
    return b;
}

// Compares alpha, red, green and blue one by one, so a small error in one channel is not mistaken
// for a large difference of the whole number. With slack 8, 0xFFF80700 still passes for
// 0xFFFF0000, as red and green are each off by 7.
void expectNear(uint32_t got, uint32_t want, int slack) {
    for (int shift : {24, 16, 8, 0}) {
        int g = (got >> shift) & 0xFF, w = (want >> shift) & 0xFF;
        EXPECT_LE(std::abs(g - w), slack) << std::hex << got << " vs " << want;
    }
}

TEST(Loader, PngFromAnAddressBecomesItsBitmap) {
    LoopbackServer server;
    auto picture = samplePicture();
    Answer a{200, "image/png", pngOf(*picture), 3, 20};
    server.answer("/pic.png", a);
    auto loader = make<Loader>();
    Heard heard;
    // Watched before load, so that even a notice sent from inside the call is recorded.
    heard.watch(*loader->contentLoaderInfo());
    EXPECT_TRUE(loader->load(make<URLRequest>(server.url("/pic.png"))));
    ASSERT_TRUE(pumpUntil([&] { return heard.ended(); }));
    EXPECT_EQ(heard.notices, std::vector<std::string>{"complete"});
    EXPECT_GE(heard.progress, 1);
    auto* bitmap = dynamic_cast<Bitmap*>(loader->content());
    // Null when the content is missing or is no Bitmap; the lines below use the pointer.
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(loader->numChildren(), 1);
    EXPECT_EQ(loader->getChildAt(0), bitmap);
    auto& info = *loader->contentLoaderInfo();
    EXPECT_EQ(info.contentType, "image/png");
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    // PNG loses nothing, so every pixel must come back exactly, the half-transparent grey
    // included.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap->bitmapData()->getPixel32(x, y), picture->getPixel32(x, y));
    // Unloading takes away both the child in the display list and the content.
    loader->unload();
    EXPECT_EQ(loader->numChildren(), 0);
    EXPECT_FALSE(loader->content());
}

TEST(Loader, JpegFromBytes) {
    auto loader = make<Loader>();
    Heard heard;
    heard.watch(*loader->contentLoaderInfo());
    loader->loadBytes(bytesOf(sampleJpeg()));
    EXPECT_TRUE(heard.notices.empty());  // decoded on the next frame
    FrameLoop::instance().runFrame();
    ASSERT_EQ(heard.notices, std::vector<std::string>{"complete"});
    auto* pixels = dynamic_cast<Bitmap*>(loader->content())->bitmapData();
    EXPECT_EQ(pixels->width(), 16);
    EXPECT_EQ(pixels->height(), 8);
    EXPECT_FALSE(pixels->transparent());
    // JPEG is lossy, hence the slack. Columns 2 and 13 lie well inside the red and the blue half,
    // away from the border at column 8 where the colours may blend.
    expectNear(pixels->getPixel32(2, 4), 0xFFFF0000, 8);
    expectNear(pixels->getPixel32(13, 4), 0xFF0000FF, 8);
    EXPECT_EQ(loader->contentLoaderInfo()->contentType, "image/jpeg");
}

TEST(Loader, AnythingButAnImageIsRefused) {
    std::string jpeg = sampleJpeg();
    // The second entry has the full 8-byte PNG signature followed by 7 bytes that form no picture,
    // so a matching start is not enough. The last is empty input, which must fail in the same way
    // instead of being passed over.
    const std::string refused[] = {
        std::string("not a picture at all"),
        std::string("\x89PNG\r\n\x1a\n broken", 15),
        jpeg.substr(0, 3),  // a JPEG start and nothing else
        std::string(),
    };
    for (const auto& bytes : refused) {
        // A new capture, loader and listener for each entry, so a message from an earlier one
        // cannot satisfy the checks.
        LogCapture cap;
        auto loader = make<Loader>();
        Heard heard;
        heard.watch(*loader->contentLoaderInfo());
        loader->loadBytes(bytesOf(bytes));
        FrameLoop::instance().runFrame();
        EXPECT_EQ(heard.notices, std::vector<std::string>{"ioError not a PNG or JPEG image: bytes"});
        EXPECT_TRUE(cap.contains("Loader - refused content that is not a PNG or JPEG image: bytes"));
        EXPECT_EQ(loader->numChildren(), 0);
    }
    LoopbackServer server;
    // The same refusal for content from the network: here the message ends with the address, where
    // loadBytes only says "bytes".
    server.answer("/clip", Answer{200, "application/octet-stream", "runnable content"});
    LogCapture cap;
    auto loader = make<Loader>();
    Heard heard;
    heard.watch(*loader->contentLoaderInfo());
    loader->load(make<URLRequest>(server.url("/clip")));
    ASSERT_TRUE(pumpUntil([&] { return heard.ended(); }));
    EXPECT_EQ(heard.notices, std::vector<std::string>{"ioError not a PNG or JPEG image: " + server.url("/clip")});
    EXPECT_TRUE(cap.contains("Loader - refused content that is not a PNG or JPEG image: " + server.url("/clip")));
}

TEST(Loader, FailedAndRefusedAddresses) {
    LoopbackServer server;
    auto missing = make<Loader>();
    Heard a;
    a.watch(*missing->contentLoaderInfo());
    missing->load(make<URLRequest>(server.url("/nothing.png")));
    auto refused = make<Loader>();
    Heard b;
    b.watch(*refused->contentLoaderInfo());
    // A refused scheme makes load return false and is also reported as a securityError, so a
    // caller that only listens learns of it too.
    EXPECT_FALSE(refused->load(make<URLRequest>("file:///tmp/pic.png")));
    ASSERT_TRUE(pumpUntil([&] { return a.ended() && b.ended(); }));
    EXPECT_EQ(a.notices, std::vector<std::string>{"ioError HTTP status 404: " + server.url("/nothing.png")});
    EXPECT_EQ(b.notices,
              std::vector<std::string>{"securityError only http and https addresses are loaded: file:///tmp/pic.png"});
}

TEST(Loader, DecodingKeepsToTheSizeLimits) {
    // A JPEG whose frame header claims 60000 x 60000 pixels: the decoder would
    // take it, the pixel buffer cannot hold it, so it is refused before decoding.
    std::string jpeg = sampleJpeg();
    // FF C0 marks the baseline frame header. After the 2 marker bytes come 2 for the length and 1
    // for the precision, so the height starts at offset 5 and the width at offset 7.
    size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    for (size_t at : {sof + 5, sof + 7}) {
        // Both fields are stored high byte first: 60000 is 0xEA60, written as EA and then 60.
        jpeg[at] = static_cast<char>(60000 >> 8);
        jpeg[at + 1] = static_cast<char>(60000 & 0xFF);
    }
    EXPECT_FALSE(decodeJPEG(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()));
    // The same picture with its true size must still decode, which shows that the changed size
    // alone caused the refusal.
    std::string good = sampleJpeg();
    EXPECT_TRUE(decodeJPEG(reinterpret_cast<const uint8_t*>(good.data()), good.size()));
}

TEST(SoundDownload, BytesGoToTheSoundLayer) {
    LoopbackServer server;
    server.answer("/s.wav", Answer{200, "audio/wav", "RIFF....WAVEfmt "});
    std::string got;
    // The receiver accepts the bytes by returning true, which leads to complete. When it returns
    // false, the text it put in error becomes part of the ioError notice.
    setSoundBytesReceiver([&](Notifier&, const std::vector<uint8_t>& bytes, std::string& error) {
        got.assign(bytes.begin(), bytes.end());
        if (got.starts_with("RIFF")) return true;
        error = "not a sound";
        return false;
    });
    auto sound = make<Notifier>();
    Heard heard;
    heard.watch(*sound);
    EXPECT_TRUE(downloadSound(*sound, make<URLRequest>(server.url("/s.wav")), make<SoundLoaderContext>(1000)));
    ASSERT_TRUE(pumpUntil([&] { return heard.ended(); }));
    EXPECT_EQ(heard.notices, std::vector<std::string>{"complete"});
    EXPECT_EQ(got, "RIFF....WAVEfmt ");

    server.answer("/bad.wav", Answer{200, "audio/wav", "garbage"});
    // The same notifier is used again, so the earlier Heard goes on recording as well; a new one
    // starts with an empty list and holds only this download.
    Heard bad;
    bad.watch(*sound);
    downloadSound(*sound, make<URLRequest>(server.url("/bad.wav")));
    ASSERT_TRUE(pumpUntil([&] { return bad.ended(); }));
    EXPECT_EQ(bad.notices, std::vector<std::string>{"ioError not a sound: " + server.url("/bad.wav")});

    // Clearing the receiver sets up the last case, where the bytes arrive but nobody takes them.
    // It also drops the lambda, which refers to the local string got.
    setSoundBytesReceiver(nullptr);
    Heard none;
    none.watch(*sound);
    downloadSound(*sound, make<URLRequest>(server.url("/s.wav")));
    ASSERT_TRUE(pumpUntil([&] { return none.ended(); }));
    EXPECT_EQ(none.notices, std::vector<std::string>{"ioError no sound decoder is installed: " + server.url("/s.wav")});
}

class LinkTest : public testsupport::StandInBrowser {};

TEST_F(LinkTest, OpensWebAndStoreAddressesAsOneArgument) {
    // The space, the semicolon and the $(...) would split the address or run a command if it went
    // through a shell; it must arrive unchanged as one argument.
    const std::string web = "https://www.example.com/?utm_source=a&utm_medium=b c;$(touch x)";
    EXPECT_TRUE(navigateToURL(web, "_blank"));
    ASSERT_EQ(opened(1), std::vector<std::string>{web});
    EXPECT_TRUE(navigateToURL("market://details?id=air.com.example.app"));
    // The list holds everything opened so far, so the first address is expected again in front of
    // the second.
    ASSERT_EQ(opened(2), (std::vector<std::string>{web, "market://details?id=air.com.example.app"}));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "x"));  // no shell ran it
}

TEST_F(LinkTest, OtherSchemesAreRefused) {
    // The third address begins with a dash and could be read as an option by the program that
    // receives it. The last has an allowed scheme but contains a line break, so the scheme alone
    // does not decide.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-–help", "ftp://example.com/",
                            "http://example.com/\nsecond line"}) {
        LogCapture cap;
        EXPECT_FALSE(navigateToURL(url)) << url;
        EXPECT_TRUE(cap.contains(std::string("navigateToURL - refused address: ") + url)) << url;
    }
    // An allowed address goes last: had one of the refused ones been opened, it would stand in the
    // list next to this one.
    EXPECT_TRUE(navigateToURL("http://example.com/last"));
    // Only the one allowed address reached the browser.
    EXPECT_EQ(opened(1), std::vector<std::string>{"http://example.com/last"});
}

}  // namespace

// Takes a download through the real sound decoder, in contrast to the test with its own receiver
// above. The reference is the embedded sound s_escape, and a second download of plain text shows
// the failing path.
TEST(SoundDownload, ADownloadedWavBecomesAPlayableSound) {
    // A real sound file, read from the assets, served over loopback.
    std::ifstream in(platform::soundAssetsDir() + "/sounds/s_escape.wav", std::ios::binary);
    std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A plain WAV header takes 44 bytes, so a longer file has something after it. A file that
    // could not be opened gives an empty string and stops the test here.
    ASSERT_GT(wav.size(), 44u);
    LoopbackServer server;
    server.answer("/e.wav", Answer{200, "audio/wav", wav});
    server.answer("/junk.wav", Answer{200, "audio/wav", "not a sound file at all"});
    // Has to come before the first download, since without a receiver each download ends in an
    // ioError.
    connectSoundDownloads();
    auto sound = make<Sound>();
    Heard heard;
    heard.watch(*sound);
    ASSERT_TRUE(downloadSound(*sound, make<URLRequest>(server.url("/e.wav"))));
    ASSERT_TRUE(pumpUntil([&] { return heard.ended(); }));
    EXPECT_EQ(heard.notices, std::vector<std::string>{"complete"});
    auto embedded = make<platform::sounds::s_escape>();
    EXPECT_NEAR(sound->length(), embedded->length(), 1);
    EXPECT_GT(sound->length(), 0);

    auto junk = make<Sound>();
    Heard bad;
    bad.watch(*junk);
    downloadSound(*junk, make<URLRequest>(server.url("/junk.wav")));
    ASSERT_TRUE(pumpUntil([&] { return bad.ended(); }));
    ASSERT_EQ(bad.notices.size(), 1u);
    // Only the start of the notice is compared, so the wording of the decoder's error is left
    // open.
    EXPECT_EQ(bad.notices[0].rfind("ioError", 0), 0u);
    // A failed download leaves the sound with length zero.
    EXPECT_EQ(junk->length(), 0);
    setSoundBytesReceiver(nullptr);
}
