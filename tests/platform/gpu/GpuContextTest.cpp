// The GPU context on the offscreen driver: requests and profiles, uploads read
// back exactly, blending, back buffer set-up, loss and disposal.
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuErrorNotice.h"
#include "platform/gpu/GpuProgram.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/gpu/GpuTexture.h"

#include "platform/core/Log.h"
#include "platform/display/PixelBuffer.h"
#include "platform/gpu/FramePlan.h"
#include "platform/gpu/GlHost.h"
#include "platform/loop/FrameLoop.h"

#include "platform/gpu/GpuTestPrograms.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

namespace {

using gputest::kVertex;

// Has no #version line, so it compiles as GLSL ES 1.00. Its varying uv must also be written by the
// vertex program it is paired with, or the two do not link.
const char* kTextured = R"(
precision mediump float;
varying vec2 uv;
uniform sampler2D fs0;
void main() { gl_FragColor = texture2D(fs0, uv); }
)";

// Takes its colour from fragment constant 0 and reads no varying, so it pairs with any vertex
// program, even one that declares nothing but a position.
const char* kFlat = R"(
precision mediump float;
uniform vec4 fc[1];
void main() { gl_FragColor = fc[0]; }
)";

// The channels are ints rather than bytes, so EXPECT_NEAR can take signed differences; they are
// kept in the order drawToRgba delivers them.
struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints readable channels when a
// comparison fails, instead of a dump of bytes.
std::ostream& operator<<(std::ostream& o, const Pixel& p) {
    return o << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// The tests share one slot, GpuSlot::first(), so the fixture resets it on both sides of each test.
// Contexts are held as plain pointers taken from the slot; objects made from them are held by Ref.
class GpuTest : public ::testing::Test {
protected:
    void SetUp() override { GpuSlot::first().reset(); }
    void TearDown() override {
        // The slot outlives the test; so would listeners that point into it.
        for (auto& [type, fn] : listeners_) GpuSlot::first().removeEventListener(type, fn);
        // Comes after the listeners are removed, so nothing the reset does can call back into a
        // test that is ending.
        GpuSlot::first().reset();
    }

    void listen(const std::string& type, const Ref<Function>& fn) {
        // The Ref is kept because removeEventListener needs the same function object again in
        // TearDown.
        listeners_.emplace_back(type, fn);
        GpuSlot::first().addEventListener(type, fn);
    }

    // Requests a context and runs frames until it answers.
    GpuContext* obtain(std::vector<std::string> profiles = {"baseline", "baselineExtended", "standard",
                                                            "standardExtended"}) {
        GpuSlot& slot = GpuSlot::first();
        // Counting starts anew here, but each call also registers one more listener. The tests
        // that compare created therefore call this once.
        created = 0;
        listen("contextCreated", Function::of([this](Notice*) { ++created; }));
        slot.requestContext(profiles);
        // One frame is enough for an answer, be it a context or an error notice. On an error the
        // slot has no context and the caller gets null, which the tests check before going on.
        FrameLoop::instance().runFrame();
        return slot.context();
    }

    // A quad over the whole back buffer: position and texture coordinate per
    // vertex, v = 0 at the top row.
    void drawQuad(GpuContext& c, GpuProgram& p, GpuTexture* tex, float x0 = -1, float y0 = -1, float x1 = 1,
                  float y1 = 1) {
        // Four vertices of four floats each: x and y in clip space, then u and v.
        auto vb = c.createVertexBuffer(4, 4);
        // The corners run bottom left, top left, top right, bottom right. Clip space has y = -1 at
        // the bottom, so those corners get v = 1, and the first row of the texture ends up at the
        // top of the picture.
        vb->uploadFromVector({x0, y0, 0, 1, x0, y1, 0, 0, x1, y1, 1, 0, x1, y0, 1, 1}, 0, 4);
        // Both triangles, 0-1-2 and 2-3-0, wind the same way; the culling test depends on the quad
        // being kept or dropped as one.
        auto ib = c.createIndexBuffer(6);
        ib->uploadFromVector({0, 1, 2, 2, 3, 0}, 0, 6);
        c.setProgram(&p);
        c.setVertexBufferAt(0, vb.get(), 0, GpuVertexFormat::Float2);
        // The texture coordinates start two floats into each vertex, right behind the position.
        c.setVertexBufferAt(1, vb.get(), 2, GpuVertexFormat::Float2);
        // Null is passed with programs that sample nothing, and it also clears what an earlier
        // draw left bound.
        c.setTextureAt(0, tex);
        c.drawTriangles(ib.get());
    }

    // Reads the whole back buffer for one pixel, with y counted from the top row. In a buffer 40
    // wide, pixel (5, 20) starts at byte (20 * 40 + 5) * 4 = 3220.
    Pixel at(GpuContext& c, int x, int y) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(c.drawToRgba(px, w, h));
        size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }

    // The slot's context (requested if there is none) with a 32 x 32 back
    // buffer, the textured program in `p` and blending that replaces.
    GpuContext* texturing(Ref<GpuProgram>& p) {
        // Takes the slot's context if there is one, so after a loss or a dispose(true) and one
        // frame this picks up the re-created context without a second request.
        GpuContext* c = GpuSlot::first().context();
        if (!c) c = obtain();
        if (!c) return nullptr;
        c->configureBackBuffer(32, 32, 0, false);
        // The program goes into the caller's Ref, which keeps it alive after the return. It is
        // built anew on each call, because a program made by a former context cannot be used with
        // its successor.
        p = c->createProgram();
        if (!p->upload(kVertex, kTextured)) return nullptr;
        c->setBlendFactors("one", "zero");
        return c;
    }

    // Number of contextCreated notices heard since obtain() last set it to 0.
    int created = 0;

private:
    std::vector<std::pair<std::string, Ref<Function>>> listeners_;
};

// The place in the list does not decide. The first row gets its third entry, and standardExtended
// is passed over although it was asked for; in the last two rows the better profile comes first
// and is still the one granted.
TEST_F(GpuTest, GrantsTheBestProfileOfTheListOnALaterFrame) {
    struct Case {
        std::vector<std::string> asked;
        const char* granted;
        int level;
    };
    const Case cases[] = {
        {{"baseline", "baselineExtended", "standard", "standardExtended"}, "standard", 3},
        {{"baseline"}, "baseline", 2},
        {{"baselineExtended", "baseline"}, "baselineExtended", 2},
        {{"standard", "baseline"}, "standard", 3},
    };
    for (const auto& k : cases) {
        // Drops the context of the row before. Without this the null check right after the request
        // would see the old context.
        GpuSlot::first().reset();
        GpuSlot& slot = GpuSlot::first();
        slot.requestContext(k.asked);
        EXPECT_EQ(slot.context(), nullptr) << "answered within the request";
        FrameLoop::instance().runFrame();
        ASSERT_NE(slot.context(), nullptr) << k.granted;
        EXPECT_EQ(slot.context()->profile(), k.granted);
        EXPECT_EQ(slot.context()->shaderLevel(), k.level);
        EXPECT_NE(slot.context()->driverInfo().find("OpenGL ES"), std::string::npos) << slot.context()->driverInfo();
    }
}

TEST_F(GpuTest, AListWithoutAKnownProfileGivesAnErrorNoticeAndOneLogLine) {
    LogCapture cap;
    int errorID = 0;
    std::string text;
    // The cast checks the notice's real type. A failing ASSERT in here leaves just the lambda,
    // which is enough to keep the null pointer from being read.
    listen("error", Function::of([&](Notice* n) {
               auto* e = dynamic_cast<GpuErrorNotice*>(n);
               ASSERT_NE(e, nullptr);
               errorID = e->errorID;
               text = e->text;
           }));
    EXPECT_EQ(obtain({"enhanced"}), nullptr);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(errorID, GpuSlot::kErrorNoProfile);
    EXPECT_EQ(text, "no profile of the list is supported (\"enhanced\")");
    ASSERT_EQ(cap.lines().size(), 1u);
    // The log line is a fixed prefix followed by the notice's own text, so the two must stay in
    // step.
    EXPECT_EQ(cap.lines()[0], "GPU context: no context could be made: " + text);
}

TEST_F(GpuTest, WithoutADriverTheErrorNoticeComesInsteadOfAHang) {
    // A video driver without GL; only a process that has made no context yet can show it.
    if (glhost::exists()) GTEST_SKIP() << "a context exists in this process already";
    // Has to be set before the request, since SDL reads the variable when it starts its video
    // part; the last argument lets it replace a value already there.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    LogCapture cap;
    int errorID = 0;
    listen("error", Function::of([&](Notice* n) { errorID = static_cast<GpuErrorNotice*>(n)->errorID; }));
    EXPECT_EQ(obtain(), nullptr);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(errorID, GpuSlot::kErrorNoDriver);
    ASSERT_EQ(cap.lines().size(), 1u);
    // rfind with position 0 tests for a prefix. What follows the bracket is the driver's own
    // wording and is left open.
    EXPECT_EQ(cap.lines()[0].rfind("GPU context: no context could be made: the driver gave no OpenGL ES context (", 0),
              0u)
        << cap.lines()[0];
    // The environment belongs to the process, so the tests after this one need the offscreen
    // driver named again.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

TEST_F(GpuTest, BaselineTakesOnlyTheFirstShadingLanguage) {
    GpuContext* c = obtain({"baseline"});
    ASSERT_NE(c, nullptr);
    LogCapture cap;
    auto p = c->createProgram();
    // Both sources would be valid GLSL ES 3.00. The refusal comes from the baseline profile, and
    // the error text names the language it does take.
    EXPECT_FALSE(p->upload("#version 300 es\nin vec4 va0; void main() { gl_Position = va0; }\n",
                           "#version 300 es\nprecision mediump float; out vec4 o; void main() { o = vec4(1); }\n"));
    EXPECT_NE(p->error().find("GLSL ES 1.00"), std::string::npos);
    // The same program object accepts a new upload after a refused one.
    EXPECT_TRUE(p->upload(kVertex, kFlat));
}

TEST_F(GpuTest, StandardBuildsBothLanguagesAndReportsCompileErrors) {
    GpuContext* c = obtain({"standard"});
    ASSERT_NE(c, nullptr);
    auto p = c->createProgram();
    EXPECT_TRUE(p->upload("#version 300 es\nin vec4 va0; void main() { gl_Position = va0; }\n",
                          "#version 300 es\nprecision mediump float; out vec4 o; void main() { o = vec4(1); }\n"));
    LogCapture cap;
    // The vertex source is good and the fragment source uses an undeclared name, so the prefix
    // checked below must name the fragment stage.
    EXPECT_FALSE(p->upload(kVertex, "void main() { gl_FragColor = nonsense; }"));
    EXPECT_EQ(p->error().rfind("fragment program: ", 0), 0u) << p->error();
}

TEST_F(GpuTest, TextureUploadReadsBackExactlyInBgraOrder) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    auto p = c->createProgram();
    ASSERT_TRUE(p->upload(kVertex, kTextured)) << p->error();
    // A texture drawn one texel to one pixel comes back byte for byte; the
    // pattern differs in every channel and every row, rows top first. Rows
    // spaced wider than the texture (the top-left area of a wider picture)
    // give the same texture; what lies beyond each row is not read.
    struct Case {
        bool rectangle;
        int width, height;
        int spacing;  // pixels beyond each row of the source
    };
    for (const Case& k : {Case{false, 32, 32, 0}, Case{true, 48, 40, 0}, Case{true, 48, 40, 17}}) {
        std::vector<uint8_t> bgra(static_cast<size_t>(k.width) * k.height * 4);
        for (int y = 0; y < k.height; ++y)
            for (int x = 0; x < k.width; ++x) {
                uint8_t* px = &bgra[(static_cast<size_t>(y) * k.width + x) * 4];
                // The remainder is taken before the multiplication, so alpha runs from 255 down to
                // 135 in steps of 20. Taking each colour modulo a + 1 keeps it at or below alpha,
                // as premultiplied pixels require. At x = 47, y = 0: alpha is 255 - 5 * 20 = 155
                // and blue is 235 % 156 = 79.
                uint8_t a = static_cast<uint8_t>(255 - (x + y) % 7 * 20);
                px[0] = static_cast<uint8_t>(x * 5 % (a + 1));    // blue
                px[1] = static_cast<uint8_t>(y * 6 % (a + 1));    // green
                px[2] = static_cast<uint8_t>((x ^ y) % (a + 1));  // red
                px[3] = a;
            }
        // The 48 by 40 cases need the rectangle call, since createTexture refuses sizes that are
        // not square powers of two.
        auto tex = k.rectangle ? c->createRectangleTexture(k.width, k.height) : c->createTexture(k.width, k.height);
        ASSERT_NE(tex, nullptr);
        if (k.spacing == 0) {
            tex->uploadFromBytes(bgra);
        } else {
            // For width 48 and spacing 17 a row holds 192 bytes and the rows start 260 bytes
            // apart. The source is then 39 * 260 + 192 = 10332 bytes long.
            const size_t row = static_cast<size_t>(k.width) * 4, rowBytes = row + static_cast<size_t>(k.spacing) * 4;
            // The last row ends the source: nothing past it is there to read.
            std::vector<uint8_t> wide(rowBytes * static_cast<size_t>(k.height - 1) + row, 0xEE);
            // The gaps keep the filler 0xEE, which is 238 and not one of the alpha values of the
            // pattern, so a gap read as pixels shows up in the comparison.
            for (size_t y = 0; y < static_cast<size_t>(k.height); ++y)
                std::memcpy(wide.data() + y * rowBytes, bgra.data() + y * row, row);
            tex->uploadFromRows(wide.data(), rowBytes, wide.size());
        }
        // The back buffer has the size of the texture, which puts each texel on exactly one pixel;
        // any other size would bring filtering into the byte comparison.
        c->configureBackBuffer(k.width, k.height, 0, false);
        c->clear(0, 0, 0, 1);
        // Source times one plus target times zero replaces the target. With blending on, the
        // texels of alpha below 255 would mix with the cleared black and their alpha would change.
        c->setBlendFactors("one", "zero");
        drawQuad(*c, *p, tex.get());
        std::vector<uint8_t> back;
        int w = 0, h = 0;
        ASSERT_TRUE(c->drawToBgra(back, w, h));
        ASSERT_EQ(w, k.width);
        ASSERT_EQ(h, k.height);
        size_t differing = 0;
        // Counts the bytes that differ and checks the sum once, so a wrong upload gives one
        // failure with a number instead of thousands of messages.
        for (size_t i = 0; i < back.size(); ++i) differing += back[i] != bgra[i];
        EXPECT_EQ(differing, 0u) << k.width << "x" << k.height << " spaced " << k.spacing;
        // The RGBA read of the top-left pixel names red first.
        EXPECT_EQ(at(*c, 0, 0), (Pixel{bgra[2], bgra[1], bgra[0], bgra[3]}));
        // A pixel of the bottom row, off the left edge, would differ if rows were flipped. For 32
        // by 32 its source offset is (31 * 32 + 3) * 4 = 3980.
        EXPECT_EQ(at(*c, 3, k.height - 1),
                  (Pixel{bgra[((k.height - 1) * k.width + 3) * 4 + 2], bgra[((k.height - 1) * k.width + 3) * 4 + 1],
                         bgra[((k.height - 1) * k.width + 3) * 4], bgra[((k.height - 1) * k.width + 3) * 4 + 3]}));
    }
}

// A row of this 8 by 4 texture takes 32 bytes. A spacing below that makes rows overlap, one that
// is no multiple of 4 splits a pixel, and a source that ends inside the last row is too short.
TEST_F(GpuTest, RowsThatOverlapOrRunShortAreRefused) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    auto tex = c->createRectangleTexture(8, 4);
    std::vector<uint8_t> bytes(64 * 4, 1);
    struct Case {
        size_t rowBytes, size;
        const char* line;
    };
    // With rows 64 bytes apart, 3 * 64 + 32 = 224 bytes are needed. The third case offers 223, one
    // byte short.
    const Case cases[] = {
        {28, bytes.size(), "GPU context: texture upload: 256 bytes in rows of 28 for a 8 by 4 texture"},
        {34, bytes.size(), "GPU context: texture upload: 256 bytes in rows of 34 for a 8 by 4 texture"},
        {64, 3 * 64 + 31, "GPU context: texture upload: 223 bytes in rows of 64 for a 8 by 4 texture"},
    };
    for (const Case& k : cases) {
        // A fresh capture for each case, so a line logged by an earlier one cannot satisfy the
        // check.
        LogCapture cap;
        tex->uploadFromRows(bytes.data(), k.rowBytes, k.size);
        EXPECT_TRUE(cap.contains(k.line)) << k.rowBytes << " " << k.size;
    }
    // The last row needs only its own width.
    LogCapture cap;
    tex->uploadFromRows(bytes.data(), 64, 3 * 64 + 32);
    EXPECT_FALSE(cap.containsPart("texture upload"));
}

TEST_F(GpuTest, TextureUploadFromAPixelBufferIsPremultiplied) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    auto p = c->createProgram();
    ASSERT_TRUE(p->upload(kVertex, kTextured));
    // The buffer holds straight ARGB while the texture is to hold premultiplied colour: red 255 at
    // alpha 128 becomes 255 * 128 / 255 = 128, as the check at (9, 9) expects.
    auto source = make<PixelBuffer>(32, 32, true, 0x80FF0000u);  // straight red at alpha 128
    // One opaque green pixel in the corner shows that full alpha leaves the colour unchanged and
    // that the first row lands at the top.
    source->setPixel32(0, 0, 0xFF00FF00u);
    auto tex = c->createTexture(32, 32);
    tex->uploadFromPixelBuffer(*source);
    c->configureBackBuffer(32, 32, 0, false);
    c->clear(0, 0, 0, 0);
    c->setBlendFactors("one", "zero");
    drawQuad(*c, *p, tex.get());
    EXPECT_EQ(at(*c, 0, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(at(*c, 9, 9), (Pixel{128, 0, 0, 128}));
    LogCapture cap;
    // Half the width: the upload is refused with a line naming both sizes rather than scaled or
    // cut.
    tex->uploadFromPixelBuffer(*make<PixelBuffer>(16, 32));
    EXPECT_TRUE(cap.contains("GPU context: texture upload: a 16 by 32 buffer for a 32 by 32 texture"));
}

TEST_F(GpuTest, PremultipliedBlendingOverAClearedBuffer) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    c->configureBackBuffer(32, 32, 0, false);
    // Red at alpha 128, premultiplied, over grey 51.
    std::vector<uint8_t> red(4 * 4 * 4);
    // Bytes 2 and 3 of a BGRA pixel are red and alpha. The texture is one colour throughout, so
    // stretching it over 32 by 32 pixels cannot alter what is read at the centre.
    for (size_t i = 0; i < red.size(); i += 4) red[i + 2] = red[i + 3] = 128;
    auto tex = c->createTexture(4, 4);
    tex->uploadFromBytes(red);
    auto p = c->createProgram();
    ASSERT_TRUE(p->upload(kVertex, kTextured));
    struct Case {
        const char* src;
        const char* dst;
        Pixel expected;
    };
    // The grey is 0.2 * 255 = 51. For one and oneMinusSourceAlpha, red is 128 + 51 * 127 / 255 =
    // 153.4, green and blue are 25.4, and alpha is 128 + 127 = 255. For one and one, red is 128 +
    // 51 = 179 and alpha, 128 + 255, is held at 255.
    const Case cases[] = {
        {"one", "oneMinusSourceAlpha", {153, 25, 25, 255}},
        {"one", "zero", {128, 0, 0, 128}},
        {"zero", "one", {51, 51, 51, 255}},
        {"one", "one", {179, 51, 51, 255}},
    };
    for (const auto& k : cases) {
        c->clear(0.2, 0.2, 0.2, 1);
        c->setBlendFactors(k.src, k.dst);
        drawQuad(*c, *p, tex.get());
        Pixel got = at(*c, 16, 16);
        // A tolerance of 1 leaves the driver free in how it rounds results such as 25.4.
        EXPECT_NEAR(got.r, k.expected.r, 1) << k.src << "/" << k.dst;
        EXPECT_NEAR(got.g, k.expected.g, 1) << k.src << "/" << k.dst;
        EXPECT_NEAR(got.b, k.expected.b, 1) << k.src << "/" << k.dst;
        EXPECT_NEAR(got.a, k.expected.a, 1) << k.src << "/" << k.dst;
    }
    LogCapture cap;
    c->setBlendFactors("one", "sideways");
    EXPECT_TRUE(cap.contains("GPU context: setBlendFactors: unknown factor \"sideways\""));
}

// A texture is given its storage by its first upload; one drawn before any
// upload still samples as cleared, transparent black.
TEST_F(GpuTest, ATextureDrawnBeforeAnyUploadSamplesAsCleared) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    c->configureBackBuffer(32, 32, 0, false);
    auto p = c->createProgram();
    ASSERT_TRUE(p->upload(kVertex, kTextured));
    for (bool rectangle : {false, true}) {
        auto tex = rectangle ? c->createRectangleTexture(4, 4) : c->createTexture(4, 4);
        // Opaque grey beneath, so the zeros expected below can only have been written by the draw;
        // a draw that did nothing would leave 51 and 255.
        c->clear(0.2, 0.2, 0.2, 1);
        c->setBlendFactors("one", "zero");
        drawQuad(*c, *p, tex.get());
        Pixel got = at(*c, 16, 16);
        EXPECT_EQ(got.r, 0) << rectangle;
        EXPECT_EQ(got.g, 0) << rectangle;
        EXPECT_EQ(got.b, 0) << rectangle;
        EXPECT_EQ(got.a, 0) << rectangle;
        // Its first upload still lands whole.
        std::vector<uint8_t> red(4 * 4 * 4);
        for (size_t i = 0; i < red.size(); i += 4) red[i + 2] = red[i + 3] = 255;
        tex->uploadFromBytes(red);
        drawQuad(*c, *p, tex.get());
        got = at(*c, 16, 16);
        EXPECT_EQ(got.r, 255) << rectangle;
        EXPECT_EQ(got.a, 255) << rectangle;
    }
}

TEST_F(GpuTest, ATextureTakingOverReleasedStorageShowsOnlyItsOwnPixels) {
    Ref<GpuProgram> p;
    GpuContext* c = texturing(p);
    ASSERT_NE(c, nullptr);
    // The arguments come in the byte order of the texture, blue first, so filled(0, 0, 255) is
    // red. Alpha is 255 throughout.
    auto filled = [](uint8_t b, uint8_t g, uint8_t r) {
        std::vector<uint8_t> px(32 * 32 * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = b, px[i + 1] = g, px[i + 2] = r, px[i + 3] = 255;
        return px;
    };
    enum class Then { Drawn, RefusedUploadThenDrawn, Uploaded };
    struct Case {
        bool disposed;  // else its last reference goes
        bool rectangle;
        Then then;
        Pixel expected;
    };
    // The former texture is red in every row, so red in a result would be old storage showing
    // through. The rows cover both ways of releasing it and both kinds of texture taking it over.
    const Case cases[] = {
        {true, false, Then::Drawn, {0, 0, 0, 0}},
        {false, true, Then::Drawn, {0, 0, 0, 0}},
        {true, true, Then::RefusedUploadThenDrawn, {0, 0, 0, 0}},
        {false, false, Then::Uploaded, {0, 255, 0, 255}},
    };
    for (const Case& k : cases) {
        // The position of the row in the table, from the distance between the addresses. It works
        // because k is a reference into cases and not a copy.
        const int line = static_cast<int>(&k - cases);
        {
            auto former = c->createRectangleTexture(32, 32);
            former->uploadFromBytes(filled(0, 0, 255));
            drawQuad(*c, *p, former.get());
            ASSERT_EQ(at(*c, 16, 16), (Pixel{255, 0, 0, 255})) << line;
            if (k.disposed) former->dispose();
            // Unbound while former is still in scope, so that no binding is left when its last
            // reference goes at the closing brace. That brace is the release in the rows that do
            // not dispose.
            c->setTextureAt(0, nullptr);
        }
        ASSERT_EQ(c->pooledTextures(), 1) << line;
        // Another size leaves the storage where it is.
        auto other = c->createRectangleTexture(32, 16);
        // 32 by 16 does not match the pooled 32 by 32, so the pool is left alone, although the
        // pooled storage would be large enough.
        EXPECT_EQ(c->pooledTextures(), 1) << line;
        auto taker = k.rectangle ? c->createRectangleTexture(32, 32) : c->createTexture(32, 32);
        ASSERT_NE(taker, nullptr) << line;
        // The storage changes hands when the texture is created, before any upload or draw. A
        // square texture can take what a rectangle texture left: the size has to match, not the
        // kind.
        EXPECT_EQ(c->pooledTextures(), 0) << line;
        if (k.then == Then::RefusedUploadThenDrawn) {
            LogCapture cap;
            // 100 bytes where 32 * 32 * 4 = 4096 are needed. A refused upload must not count as
            // the first one, or the draw would show the former red.
            taker->uploadFromBytes(std::vector<uint8_t>(100, 0x55));
            EXPECT_TRUE(cap.containsPart("texture upload")) << line;
        }
        if (k.then == Then::Uploaded) taker->uploadFromBytes(filled(0, 255, 0));
        c->clear(0.2, 0.2, 0.2, 1);
        drawQuad(*c, *p, taker.get());
        // Two opposite corners and the centre, so that storage cleared or filled just in part is
        // noticed as well.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{16, 16}, std::pair{31, 31}})
            EXPECT_EQ(at(*c, x, y), k.expected) << line << " at " << x << "," << y;
        taker->dispose();
        other->dispose();
        c->setTextureAt(0, nullptr);
        // The next case starts with an empty pool.
        c->dispose(true);
        FrameLoop::instance().runFrame();
        // The old context's program went with it, so context and program are both fetched again
        // for the next row.
        c = texturing(p);
        ASSERT_NE(c, nullptr);
    }
}

TEST_F(GpuTest, ThePoolKeepsAFewTexturesAndBoundedBytesLettingTheOldestGo) {
    Ref<GpuProgram> p;
    GpuContext* c = texturing(p);
    ASSERT_NE(c, nullptr);
    // Drawn once, so that it has storage to leave.
    auto released = [&](int side) {
        // The draw gives the texture its storage, the unbinding lets go of it and dispose() hands
        // the storage to the pool.
        auto t = c->createTexture(side, side);
        drawQuad(*c, *p, t.get());
        c->setTextureAt(0, nullptr);
        t->dispose();
    };
    // A texture that never had storage leaves none.
    c->createTexture(8, 8)->dispose();
    EXPECT_EQ(c->pooledTextures(), 0);
    for (int side : {4, 8, 16, 32, 64}) released(side);
    // Five textures were released and four are kept. The 4 by 4 one, released first, is missing
    // from the byte count: (64 + 256 + 1024 + 4096) * 4 = 21760.
    EXPECT_EQ(c->pooledTextures(), GpuContext::kPooledTextures);
    EXPECT_EQ(c->pooledBytes(), size_t(8 * 8 + 16 * 16 + 32 * 32 + 64 * 64) * 4);
    // The oldest went: a texture of its size is made afresh.
    auto fresh = c->createTexture(4, 4);
    // Still four: creating a 4 by 4 texture found nothing of its size to take. The 8 by 8 one made
    // next does find its match and brings the count to three.
    EXPECT_EQ(c->pooledTextures(), 4);
    auto taken = c->createTexture(8, 8);
    EXPECT_EQ(c->pooledTextures(), 3);
    EXPECT_EQ(c->pooledBytes(), size_t(16 * 16 + 32 * 32 + 64 * 64) * 4);

    // The largest texture fills the bound alone; the next release pushes it out.
    released(GpuContext::kMaxTextureSize);
    // The byte bound works beside the limit on the number: the three smaller textures had to go
    // although a fourth place was free.
    EXPECT_EQ(c->pooledTextures(), 1);
    EXPECT_EQ(c->pooledBytes(), GpuContext::kPooledBytes);
    released(2);
    // The 16 bytes of a 2 by 2 texture no longer fit beside one that fills the bound, so the older
    // and larger one goes and the new one stays.
    EXPECT_EQ(c->pooledTextures(), 1);
    EXPECT_EQ(c->pooledBytes(), size_t(2 * 2 * 4));
}

TEST_F(GpuTest, StorageMadeAfreshCountsAgainstThePoolsBound) {
    Ref<GpuProgram> p;
    GpuContext* c = texturing(p);
    ASSERT_NE(c, nullptr);
    auto released = [&](int w, int h) {
        auto t = c->createRectangleTexture(w, h);
        drawQuad(*c, *p, t.get());
        c->setTextureAt(0, nullptr);
        t->dispose();
    };
    constexpr size_t kMiB = size_t(1) << 20;
    // 16 and 32 MiB pooled: a fresh 16 MiB still fits the 64 beside them.
    released(2048, 2048);
    released(2048, 4096);
    ASSERT_EQ(c->pooledBytes(), 48 * kMiB);
    // 16 MiB like the oldest pooled texture, but of another shape, so it is made afresh: storage
    // is matched by width and height, not by bytes. 48 + 16 = 64 MiB just meets the bound.
    auto fits = c->createRectangleTexture(1024, 4096);
    EXPECT_EQ(c->pooledTextures(), 2);
    EXPECT_EQ(c->pooledBytes(), 48 * kMiB);
    // A fresh 32 MiB: the oldest goes, and only it.
    auto over = c->createRectangleTexture(4096, 2048);
    EXPECT_EQ(c->pooledTextures(), 1);
    EXPECT_EQ(c->pooledBytes(), 32 * kMiB);
    // Storage of a size that is pooled is taken, and lets nothing go.
    auto same = c->createRectangleTexture(2048, 4096);
    EXPECT_EQ(c->pooledTextures(), 0);
    released(512, 512);
    // Takes the 512 by 512 storage released just before, leaving the pool empty in number and in
    // bytes.
    auto again = c->createRectangleTexture(512, 512);
    EXPECT_EQ(c->pooledTextures(), 0);
    EXPECT_EQ(c->pooledBytes(), 0u);
}

TEST_F(GpuTest, PooledStorageGoesWithItsContext) {
    enum class End { Lost, DisposedAndRecreated };
    for (End end : {End::Lost, End::DisposedAndRecreated}) {
        const int k = static_cast<int>(end);
        Ref<GpuProgram> p;
        GpuContext* c = texturing(p);
        ASSERT_NE(c, nullptr) << k;
        // Outlives its context on purpose: its release further down happens when another context
        // is already in the slot.
        auto stale = c->createTexture(16, 16);
        stale->uploadFromBytes(std::vector<uint8_t>(16 * 16 * 4, 0xFF));
        // Each of these goes at the end of its turn, and having been uploaded it has storage to
        // leave, so two textures are pooled afterwards.
        for (int side : {16, 8}) {
            auto t = c->createTexture(side, side);
            t->uploadFromBytes(std::vector<uint8_t>(static_cast<size_t>(side) * side * 4, 0xFF));
        }
        ASSERT_EQ(c->pooledTextures(), 2) << k;
        if (end == End::Lost)
            GpuSlot::first().loseContext();
        else
            c->dispose(true);
        // Checked before the next frame runs, so the pool must have been emptied by the loss or
        // the disposal itself and not by the re-creation.
        EXPECT_EQ(c->pooledTextures(), 0) << k;
        EXPECT_EQ(c->pooledBytes(), 0u) << k;
        FrameLoop::instance().runFrame();
        GpuContext* next = GpuSlot::first().context();
        ASSERT_NE(next, nullptr) << k;
        // A texture of the gone context brings nothing to the new one.
        stale->dispose();
        // Disposing and then dropping the last reference are both ways of releasing storage;
        // neither may add to the new context's pool.
        stale = nullptr;
        EXPECT_EQ(next->pooledTextures(), 0) << k;
        ASSERT_EQ(texturing(p), next) << k;
        // The same size as the white textures of the former context. White here would mean that
        // their storage had been carried over, whereas a texture without an upload has to read as
        // transparent black.
        auto t = next->createTexture(16, 16);
        next->clear(0.2, 0.2, 0.2, 1);
        drawQuad(*next, *p, t.get());
        EXPECT_EQ(at(*next, 16, 16), (Pixel{0, 0, 0, 0})) << k;
        GpuSlot::first().reset();
    }
}

TEST_F(GpuTest, ConstantsReachTheProgramAndClearUsesEveryChannel) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    // The sides differ and neither is a power of two, so swapped or rounded sizes would show in
    // the next two checks.
    c->configureBackBuffer(40, 48, 0, false);
    EXPECT_EQ(c->backBufferWidth(), 40);
    EXPECT_EQ(c->backBufferHeight(), 48);
    // The values go into the buffer as given: 0.5 becomes 128, and red stays 255 although alpha is
    // 0, so clear does not multiply the colour by alpha.
    c->clear(1, 0.5, 0, 0);
    EXPECT_EQ(at(*c, 0, 0), (Pixel{255, 128, 0, 0}));
    auto p = c->createProgram();
    ASSERT_TRUE(p->upload(kVertex, kFlat));
    c->setBlendFactors("one", "zero");
    c->setProgramConstantsFromVector(GpuProgramType::Fragment, 0, {0, 1, 0, 1});
    // Left half only: the right half keeps the clear colour.
    drawQuad(*c, *p, nullptr, -1, -1, 0, 1);
    EXPECT_EQ(at(*c, 5, 20), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(at(*c, 35, 20), (Pixel{255, 128, 0, 0}));
    // A second value after a draw reaches the next draw.
    c->setProgramConstantsFromVector(GpuProgramType::Fragment, 0, {0, 0, 1, 1});
    drawQuad(*c, *p, nullptr, -1, -1, 0, 1);
    EXPECT_EQ(at(*c, 5, 20), (Pixel{0, 0, 255, 255}));
}

TEST_F(GpuTest, PartialUploadsLandWhereTheyAreAsked) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    c->configureBackBuffer(32, 32, 0, false);
    auto p = c->createProgram();
    ASSERT_TRUE(p->upload("attribute vec2 va0; void main() { gl_Position = vec4(va0, 0.0, 1.0); }", kFlat));
    // Vertices 0-3: the left half; 4-7: the right half, uploaded from bytes
    // that begin with 8 bytes of something else.
    auto vb = c->createVertexBuffer(8, 2, "dynamicDraw");
    // Start vertex 0, count 4. This upload and the next each fill half of one buffer and must
    // leave the other half as it is.
    vb->uploadFromVector({-1, -1, -1, 1, 0, 1, 0, -1}, 0, 4);
    std::vector<float> right = {99, 99, 0, -1, 0, 1, 1, 1, 1, -1};
    std::vector<uint8_t> bytes(right.size() * 4);
    std::memcpy(bytes.data(), right.data(), bytes.size());
    // The arguments are the byte offset in the source, the first vertex and the count. The two
    // floats of 99 take the 8 bytes skipped; four vertices of 8 bytes follow, which ends exactly
    // at the 40th byte.
    vb->uploadFromBytes(bytes, 8, 4, 4);
    auto ib = c->createIndexBuffer(12);
    ib->uploadFromVector({0, 1, 2, 2, 3, 0}, 0, 6);
    // Index values refer to the whole vertex buffer, so the right half uses 4 to 7, stored from
    // index 6 on.
    ib->uploadFromVector({4, 5, 6, 6, 7, 4}, 6, 6);
    c->setProgram(p.get());
    c->setBlendFactors("one", "zero");
    c->setVertexBufferAt(0, vb.get(), 0, GpuVertexFormat::Float2);
    c->setProgramConstantsFromVector(GpuProgramType::Fragment, 0, {1, 1, 1, 1});
    c->clear(0, 0, 0, 1);
    // Begins at index 6 and draws 2 triangles, which are the six indices of the right half. The
    // left half must keep the clear colour.
    c->drawTriangles(ib.get(), 6, 2);
    EXPECT_EQ(at(*c, 24, 16).r, 255) << "right half from the second upload";
    EXPECT_EQ(at(*c, 8, 16).r, 0);
    c->clear(0, 0, 0, 1);
    c->drawTriangles(ib.get(), 0, 2);
    EXPECT_EQ(at(*c, 8, 16).r, 255);
    EXPECT_EQ(at(*c, 24, 16).r, 0);
    LogCapture cap;
    // Three triangles from index 6 need 6 + 9 = 15 indices and there are 12. The upload after it
    // is refused likewise, as 10 + 3 = 13.
    c->drawTriangles(ib.get(), 6, 3);
    EXPECT_TRUE(cap.contains("GPU context: drawTriangles: 3 triangles from index 6 pass the end of 12"));
    ib->uploadFromVector({0, 1, 2}, 10, 3);
    EXPECT_TRUE(cap.contains("GPU context: index upload out of range: start 10, count 3 of 12"));
    c->configureBackBuffer(8, 8, 0, false);
    EXPECT_TRUE(cap.contains("GPU context: configureBackBuffer: 8 by 8 is outside 32 to 4096"));
    EXPECT_EQ(c->backBufferWidth(), 32) << "the earlier back buffer stays";
}

TEST_F(GpuTest, MatrixConstantsTransposedHoldTheRows) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    std::array<float, 16> m{};
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);  // column-major: m[col*4+row]
    // A matrix fills four registers, here 4 to 7. Transposed, each holds one row: the first row of
    // m is m[0], m[4], m[8], m[12], which gives 0, 4, 8, 12 in register 4. Untransposed, each
    // holds one column, so register 1 below has 4 to 7.
    c->setProgramConstantsFromMatrix(GpuProgramType::Vertex, 4, m, true);
    EXPECT_EQ(c->programConstant(GpuProgramType::Vertex, 4), (std::array<float, 4>{0, 4, 8, 12}));
    EXPECT_EQ(c->programConstant(GpuProgramType::Vertex, 7), (std::array<float, 4>{3, 7, 11, 15}));
    c->setProgramConstantsFromMatrix(GpuProgramType::Vertex, 0, m, false);
    EXPECT_EQ(c->programConstant(GpuProgramType::Vertex, 1), (std::array<float, 4>{4, 5, 6, 7}));
    LogCapture cap;
    // Would need fragment registers 26 to 29, which go past the last one.
    c->setProgramConstantsFromMatrix(GpuProgramType::Fragment, 26, m, false);
    EXPECT_TRUE(cap.containsPart("do not fit"));
}

TEST_F(GpuTest, DepthTestKeepsTheNearerQuadOnlyWithADepthBuffer) {
    const char* vertexZ = R"(
attribute vec3 va0;
void main() { gl_Position = vec4(va0, 1.0); }
)";
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    auto p = c->createProgram();
    ASSERT_TRUE(p->upload(vertexZ, kFlat));
    auto ib = c->createIndexBuffer(6);
    ib->uploadFromVector({0, 1, 2, 2, 3, 0}, 0, 6);
    // Returns the buffer so that both quads stay alive through the loop. The z value goes straight
    // into clip space with w = 1, and the smaller one is nearer.
    auto quadAt = [&](float z) {
        auto vb = c->createVertexBuffer(4, 3);
        vb->uploadFromVector({-1, -1, z, -1, 1, z, 1, 1, z, 1, -1, z}, 0, 4);
        return vb;
    };
    auto nearQuad = quadAt(-0.5f), farQuad = quadAt(0.5f);
    for (bool depth : {true, false}) {
        c->configureBackBuffer(32, 32, 0, depth);
        c->clear(0, 0, 0, 1);
        c->setBlendFactors("one", "zero");
        c->setDepthTest(true, "less");
        c->setProgram(p.get());
        // The near quad is drawn first on purpose. Without depth the later blue quad simply covers
        // it; with a depth buffer, "less" rejects blue because its depth is greater than the one
        // stored.
        c->setVertexBufferAt(0, nearQuad.get(), 0, GpuVertexFormat::Float3);
        c->setProgramConstantsFromVector(GpuProgramType::Fragment, 0, {1, 0, 0, 1});
        c->drawTriangles(ib.get());
        c->setVertexBufferAt(0, farQuad.get(), 0, GpuVertexFormat::Float3);
        c->setProgramConstantsFromVector(GpuProgramType::Fragment, 0, {0, 0, 1, 1});
        c->drawTriangles(ib.get());
        EXPECT_EQ(at(*c, 16, 16), depth ? (Pixel{255, 0, 0, 255}) : (Pixel{0, 0, 255, 255})) << depth;
    }
}

TEST_F(GpuTest, CullingDropsTrianglesFacingAway) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    c->configureBackBuffer(32, 32, 0, false);
    auto p = c->createProgram();
    ASSERT_TRUE(p->upload(kVertex, kFlat));
    c->setBlendFactors("one", "zero");
    c->setProgramConstantsFromVector(GpuProgramType::Fragment, 0, {1, 1, 1, 1});
    // drawQuad winds bottom-left, top-left, top-right: clockwise on screen.
    struct Case {
        const char* face;
        bool drawn;
    };
    // The clockwise quad survives "front" and is dropped by "back", which fixes the winding this
    // context counts as facing away.
    for (const Case& k : {Case{"none", true}, Case{"front", true}, Case{"back", false}, Case{"frontAndBack", false}}) {
        c->setCulling(k.face);
        c->clear(0, 0, 0, 1);
        drawQuad(*c, *p, nullptr);
        EXPECT_EQ(at(*c, 16, 16).r, k.drawn ? 255 : 0) << k.face;
    }
}

TEST_F(GpuTest, BadArgumentsAreRefusedWithALogLine) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    LogCapture cap;
    // In turn: no power of two, not square, too large, an unknown format name. The rectangle call
    // that follows takes a size breaking the first two rules, so those hold for createTexture
    // alone.
    EXPECT_EQ(c->createTexture(100, 100), nullptr);
    EXPECT_EQ(c->createTexture(64, 32), nullptr);
    EXPECT_EQ(c->createTexture(8192, 8192), nullptr);
    EXPECT_EQ(c->createTexture(64, 64, "rgba"), nullptr);
    EXPECT_NE(c->createRectangleTexture(100, 30), nullptr);
    EXPECT_EQ(c->createVertexBuffer(0, 4), nullptr);
    auto vb = c->createVertexBuffer(4, 6, "dynamicDraw");
    ASSERT_NE(vb, nullptr);
    // The 24 floats are enough for four vertices of 6, so it is the range that is refused: start 2
    // plus count 4 passes the end of 4.
    vb->uploadFromVector(std::vector<float>(24), 2, 4);
    EXPECT_TRUE(cap.containsPart("vertex upload out of range"));
    // The check for a back buffer comes before the index buffer is looked at, so the null passed
    // here goes unread.
    c->drawTriangles(nullptr);
    EXPECT_TRUE(cap.contains("GPU context: drawTriangles before configureBackBuffer"));
    c->configureBackBuffer(32, 32, 0, false);
    auto ib = c->createIndexBuffer(6);
    c->drawTriangles(ib.get());
    EXPECT_TRUE(cap.contains("GPU context: drawTriangles without a program"));
}

TEST_F(GpuTest, PresentKeepsTheFrameAndStartsAFreshBackBuffer) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    c->configureBackBuffer(32, 32, 0, false);
    c->clear(0, 1, 0, 1);
    c->present();
    EXPECT_EQ(c->presentCount(), 1u);
    c->clear(1, 0, 0, 1);
    EXPECT_EQ(at(*c, 1, 1), (Pixel{255, 0, 0, 255}));
}

// What changed since a frame the caller shows: the damage of every frame
// presented after it, each the box it was told or all of it, while the
// context keeps them all and they are of the same back buffers.
TEST_F(GpuTest, ThePresentedFrameSaysWhatChangedSinceAnEarlierOne) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    c->configureBackBuffer(64, 48, 0, false);
    int shade = 0;
    // A new frame each time: a clear of another colour.
    auto frame = [&](const WindowBox* damage) {
        // Told before present(), which files the box with the frame it completes. Without the call
        // the frame counts as changed all over.
        if (damage) c->setFrameDamage(damage->x0, damage->y0, damage->x1, damage->y1);
        c->clear(0, 0, ++shade / 255.0, 1);
        c->present();
        return c->presentedFrame().version;
    };
    const WindowBox a{1, 2, 10, 12}, b{30, 20, 80, 30}, all{0, 0, 64, 48};
    // Initialisers in one declaration run from left to right, so the three frames are presented in
    // this order and third is the newest.
    const uint64_t first = frame(nullptr), second = frame(&a), third = frame(&b);
    struct Case {
        const char* what;
        uint64_t since;
        bool known;
        WindowBox damage;
    } cases[] = {
        {"the frame itself", third, true, {}},
        {"one frame back: its box, clipped to the back buffer", second, true, {30, 20, 64, 30}},
        {"two frames back: both boxes", first, true, {1, 2, 64, 30}},
        {"nothing shown", 0, false, {}},
        {"a frame not presented yet", third + 1, false, {}},
    };
    for (const Case& k : cases) {
        // The version returned is that of the newest frame whatever is asked. The argument decides
        // just the damage: for first it joins {1,2,10,12} with the clipped {30,20,64,30} to
        // {1,2,64,30}.
        const PresentedFrame f = c->presentedFrame(k.since);
        EXPECT_EQ(f.version, third) << k.what;
        EXPECT_EQ(f.damageKnown, k.known) << k.what;
        if (k.known) {
            EXPECT_EQ(f.damage, k.damage) << k.what;
        }
    }
    // A frame not told its damage changed all of it.
    const uint64_t fourth = frame(nullptr);
    EXPECT_EQ(c->presentedFrame(third).damage, all);
    // Older than the history keeps: unknown.
    for (size_t k = 0; k <= DamageHistory::kFrames; ++k) frame(&a);
    EXPECT_FALSE(c->presentedFrame(fourth).damageKnown);
    EXPECT_TRUE(c->presentedFrame(fourth + 1).damageKnown);
    // New back buffers hold nothing of the frames before them, whatever the
    // first frame in them is told.
    const uint64_t before = c->presentedFrame().version;
    c->configureBackBuffer(32, 32, 0, false);
    const uint64_t after = frame(&a);
    // The frame was told box a, yet the answer for before must be unknown: a box says nothing
    // about pixels that were in other back buffers.
    EXPECT_FALSE(c->presentedFrame(before).damageKnown);
    EXPECT_TRUE(c->presentedFrame(after).damageKnown);
}

TEST_F(GpuTest, TheBackBufferCopiesIntoPixelBuffers) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    c->configureBackBuffer(32, 40, 0, false);
    // Premultiplied red at alpha 0.5.
    c->clear(0.5, 0, 0, 0.5);
    auto opaque = make<PixelBuffer>(32, 40, false, 0xFF000000u);
    ASSERT_TRUE(c->drawToBitmapData(*opaque));
    // An opaque buffer gets the premultiplied colour as it is, red 0x80 under full alpha. The
    // transparent buffer below gets it divided by alpha, so red is back at 0xFF with alpha 0x80.
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF800000u);
    EXPECT_EQ(opaque->getPixel32(31, 39), 0xFF800000u);
    auto clear = make<PixelBuffer>(32, 40, true, 0u);
    ASSERT_TRUE(c->drawToBitmapData(*clear));
    EXPECT_EQ(clear->getPixel32(5, 5), 0x80FF0000u) << "straight alpha in the buffer";
    LogCapture cap;
    auto small = make<PixelBuffer>(16, 16, false, 0xFF000000u);
    EXPECT_FALSE(c->drawToBitmapData(*small));
    EXPECT_TRUE(cap.contains("GPU context: drawToBitmapData: a 16 by 16 buffer for a 32 by 40 back buffer"));
    // A refused copy leaves the buffer with the colour it was made with.
    EXPECT_EQ(small->getPixel32(0, 0), 0xFF000000u);
}

TEST_F(GpuTest, ALostContextComesBackWithANewCreationNotice) {
    GpuContext* first = obtain();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(created, 1);
    first->configureBackBuffer(32, 32, 0, false);
    auto tex = first->createTexture(4, 4);
    GpuSlot::first().loseContext();
    EXPECT_FALSE(first->alive());
    EXPECT_FALSE(tex->alive());
    {
        LogCapture cap;
        // 64 bytes is the right amount for a 4 by 4 texture, so the refusal is due to the lost
        // context and not to the size.
        tex->uploadFromBytes(std::vector<uint8_t>(64));
        EXPECT_TRUE(cap.contains("GPU context: texture upload on a disposed object or a lost context"));
    }
    EXPECT_EQ(created, 1) << "the new context comes on a later frame";
    FrameLoop::instance().runFrame();
    EXPECT_EQ(created, 2);
    GpuContext* second = GpuSlot::first().context();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->alive());
    // The new context starts without a back buffer; the set-up made on the lost one does not carry
    // over.
    second->configureBackBuffer(32, 32, 0, false);
    second->clear(0, 0, 1, 1);
    EXPECT_EQ(at(*second, 3, 3), (Pixel{0, 0, 255, 255}));
}

TEST_F(GpuTest, DisposeWithAndWithoutRecreation) {
    GpuContext* c = obtain();
    ASSERT_NE(c, nullptr);
    auto vb = c->createVertexBuffer(4, 4);
    c->dispose(true);
    // Disposing the context also ends the objects made from it, even while the test still holds a
    // reference.
    EXPECT_FALSE(vb->alive());
    FrameLoop::instance().runFrame();
    EXPECT_EQ(created, 2);
    GpuContext* again = GpuSlot::first().context();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->alive());
    again->dispose(false);
    // Without re-creation the slot is empty at once. The frames run next show that no request was
    // left waiting.
    EXPECT_EQ(GpuSlot::first().context(), nullptr);
    FrameLoop::instance().runFrames(3);
    EXPECT_EQ(created, 2);
    // A loss after a disposal without re-creation brings nothing back.
    GpuSlot::first().loseContext();
    FrameLoop::instance().runFrames(2);
    EXPECT_EQ(created, 2);
}

TEST(GpuVertexFormat, NamesMapToFormats) {
    GpuVertexFormat f;
    EXPECT_TRUE(gpuVertexFormatFromName("float3", f));
    EXPECT_EQ(f, GpuVertexFormat::Float3);
    EXPECT_TRUE(gpuVertexFormatFromName("bytes4", f));
    EXPECT_EQ(f, GpuVertexFormat::Bytes4);
    // An unknown name is reported by the return value; f is not looked at after that.
    EXPECT_FALSE(gpuVertexFormatFromName("float5", f));
}

}  // namespace
