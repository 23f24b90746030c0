// Every library clip under assets/clips, drawn through the clip library and
// by an independent SVG renderer (rsvg-convert, from scripts/install-deps) at
// the size of its viewBox on white, must give the same picture. The reference
// pictures are drawn afresh on each run, so new artwork is checked as well.
// When a clip fails, both pictures and the file given to the renderer are kept
// in the build folder's clip-comparison/ to be looked at.
#include "platform/display/PixelBuffer.h"
#include "platform/display/svg/ClipLibrary.h"
#include "platform/display/svg/SvgDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Beyond either limit the pictures differ: the mean difference of a channel
// (of 255), and the share of pixels off by more than kFarOff in some channel.
constexpr double kMaxMeanDifference = 2.0;
constexpr double kMaxShareFarOff = 0.015;
constexpr int kFarOff = 32;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string attributeOf(const std::string& tag, const std::string& name) {
    std::smatch m;
    std::regex re("(^|\\s)" + name + "\\s*=\\s*\"([^\"]*)\"");
    return std::regex_search(tag, m, re) ? m[2].str() : std::string();
}

// The markup of the element that opens at `start` (its '<'), up to its end.
std::string elementAt(const std::string& s, size_t start) {
    size_t nameEnd = s.find_first_of(" \t\r\n/>", start + 1);
    std::string name = s.substr(start + 1, nameEnd - start - 1);
    int depth = 0;
    size_t i = start;
    while (i != std::string::npos && i < s.size()) {
        size_t close = s.find('>', i);
        if (close == std::string::npos) break;
        bool closing = s.compare(i, 2 + name.size(), "</" + name) == 0;
        bool opening = !closing && s.compare(i, 1 + name.size(), "<" + name) == 0 &&
                       std::string(" \t\r\n/>").find(s[i + 1 + name.size()]) != std::string::npos;
        bool selfClosed = s[close - 1] == '/';
        if (opening && !selfClosed) ++depth;
        if (closing) --depth;
        if ((opening && selfClosed && depth == 0) || (closing && depth == 0)) return s.substr(start, close + 1 - start);
        i = s.find('<', close);
    }
    return {};
}

// The element of that id in a file's markup, or "".
std::string elementById(const std::string& s, const std::string& id) {
    size_t at = s.find("id=\"" + id + "\"");
    if (at == std::string::npos) return {};
    return elementAt(s, s.rfind('<', at));
}

// The renderer cannot take a gradient from the file a use points into, so
// each use of another file becomes a group holding a copy of the element it
// shows, and that file's definitions come along.
std::string flattenUses(const std::string& svg, const fs::path& dir, int depth = 0) {
    static const std::regex useTag("<use\\b[^>]*/>");
    std::string out, defs;
    auto from = svg.cbegin();
    for (std::sregex_iterator it(svg.begin(), svg.end(), useTag), end; it != end; ++it) {
        std::string tag = it->str();
        std::string href = attributeOf(tag, "href");
        if (href.empty()) href = attributeOf(tag, "xlink:href");
        size_t hash = href.find('#');
        if (hash == 0 || hash == std::string::npos) continue;  // within the file: the renderer follows it
        std::string other = readFile(dir / href.substr(0, hash));
        std::string shown = elementById(other, href.substr(hash + 1));
        if (depth < 8) shown = flattenUses(shown, dir, depth + 1);
        size_t d = other.find("<defs>");
        if (d != std::string::npos) defs += elementAt(other, d);
        auto orZero = [](std::string v) { return v.empty() ? std::string("0") : v; };
        std::string transform = attributeOf(tag, "transform") + " translate(" + orZero(attributeOf(tag, "x")) + "," +
                                orZero(attributeOf(tag, "y")) + ")";
        out.append(from, (*it)[0].first);
        out += "<g transform=\"" + transform + "\">" + shown + "</g>";
        from = (*it)[0].second;
    }
    out.append(from, svg.cend());
    if (!defs.empty()) {
        size_t rootEnd = out.find('>', out.find("<svg"));
        out.insert(rootEnd + 1, defs);
    }
    return out;
}

struct Difference {
    double mean = 0;    // of a channel, of 255
    double farOff = 0;  // share of pixels
};

Difference compare(const PixelBuffer& a, const PixelBuffer& b) {
    uint64_t total = 0, far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            int worst = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                int d = std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
                total += static_cast<uint64_t>(d);
                worst = std::max(worst, d);
            }
            if (worst > kFarOff) ++far;
        }
    double pixels = static_cast<double>(a.width()) * a.height();
    return {static_cast<double>(total) / (3 * pixels), static_cast<double>(far) / pixels};
}

bool writePng(const PixelBuffer& b, const fs::path& path) {
    std::vector<uint8_t> png;
    if (!b.encodePNG(png)) return false;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return true;
}

class ReferenceRenderer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ClipLibrary::instance().registerAll(ClipLibrary::defaultDir()); }
};

TEST_F(ReferenceRenderer, EveryLibraryClipMatchesTheIndependentRenderer) {
    ASSERT_EQ(std::system("command -v rsvg-convert >/dev/null 2>&1"), 0)
        << "rsvg-convert is missing: scripts/install-deps installs it (Debian package librsvg2-bin)";
    const char* tmp = std::getenv("TEST_TMPDIR");
    fs::path work = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / "reference-renderer";
    fs::create_directories(work);
    fs::path kept = fs::current_path() / "clip-comparison";

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(ClipLibrary::defaultDir()))
        if (e.path().extension() == ".svg") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    for (const fs::path& file : files) {
        std::string symbol = file.stem().string();
        SCOPED_TRACE(symbol);
        // The picture frames the viewBox at one pixel a unit.
        svg::Document doc = svg::load(file.string());
        ASSERT_TRUE(doc.ok);
        double sx = doc.viewBox.a, sy = doc.viewBox.d;
        int w = static_cast<int>(std::lround(doc.width / sx)), h = static_cast<int>(std::lround(doc.height / sy));
        double left = -doc.viewBox.tx / sx, top = -doc.viewBox.ty / sy;
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);

        auto ours = make<PixelBuffer>(w, h, false, 0xFFFFFFFFu);
        auto clip = ClipLibrary::instance().create(symbol);
        ASSERT_TRUE(clip);
        ours->draw(clip, make<Matrix>(1, 0, 0, 1, -left, -top), nullptr, "normal", nullptr, false, "high");

        fs::path given = work / (symbol + ".svg"), drawn = work / (symbol + ".png");
        std::ofstream(given) << flattenUses(readFile(file), file.parent_path());
        std::ostringstream command;
        command << "rsvg-convert -w " << w << " -h " << h << " -b white -f png -o '" << drawn.string() << "' '"
                << given.string() << "' 2>'" << (work / "rsvg.log").string() << "'";
        ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str() << "\n" << readFile(work / "rsvg.log");
        std::string png = readFile(drawn);
        auto reference = PixelBuffer::decodePNG(reinterpret_cast<const uint8_t*>(png.data()), png.size());
        ASSERT_TRUE(reference);
        ASSERT_EQ(reference->width(), w);
        ASSERT_EQ(reference->height(), h);

        Difference d = compare(*ours, *reference);
        bool same = d.mean <= kMaxMeanDifference && d.farOff <= kMaxShareFarOff;
        EXPECT_LE(d.mean, kMaxMeanDifference);
        EXPECT_LE(d.farOff, kMaxShareFarOff);
        std::printf("[ clip     ] %-20s mean difference %.3f, %.3f %% of pixels off by more than %d\n", symbol.c_str(),
                    d.mean, 100 * d.farOff, kFarOff);
        if (!same) {
            fs::create_directories(kept);
            writePng(*ours, kept / (symbol + ".ours.png"));
            fs::copy_file(drawn, kept / (symbol + ".reference.png"), fs::copy_options::overwrite_existing);
            fs::copy_file(given, kept / (symbol + ".given.svg"), fs::copy_options::overwrite_existing);
            ADD_FAILURE() << "the pictures are kept in " << kept.string();
        }
    }
}

}  // namespace
}  // namespace platform
