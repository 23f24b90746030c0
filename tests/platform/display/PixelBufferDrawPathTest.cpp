// The cheaper ways a draw takes must come to the same bytes as the plain
// ones: the kept premultiplied form, the clear buffer, the halo drawn only
// where an opaque picture does not cover it (or over a cover of those pixels),
// and merging onto clear pixels.
#include "platform/display/Bitmap.h"
#include "platform/display/BlurFilter.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/PixelOps.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

using namespace platform;

namespace {

// Every pixel, in order.
std::vector<uint32_t> pixelsOf(const PixelBuffer& b) {
    return std::vector<uint32_t>(b.data(), b.data() + static_cast<size_t>(b.width()) * b.height());
}

// Antialiased edges, several alphas and an opaque part.
Ref<Sprite> shapes() {
    auto s = make<Sprite>();
    auto add = [&](uint32_t colour, double alpha, double x, double y, double w, double h) {
        auto shape = make<Shape>();
        shape->graphics()->beginFill(colour, alpha);
        shape->graphics()->drawEllipse(x, y, w, h);
        s->addChild(shape);
    };
    add(0xFF8040, 1, 1.3, 2.6, 20.5, 14.2);
    add(0x2040C0, 0.45, 8.7, 5.1, 17.3, 19.9);
    add(0x10FF10, 0.07, 3.2, 9.4, 9.1, 6.6);
    return s;
}

// A picture for the halo cases: opaque where `opaque`, else a pattern of
// alphas (0 and partial among them) from a small generator.
Ref<PixelBuffer> picture(int w, int h, const std::function<bool(int, int)>& opaque) {
    auto p = make<PixelBuffer>(w, h, true, 0);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t rgb = (seed >> 8) & 0xFFFFFF, a = (seed >> 3) % 4 == 0 ? 0 : (seed >> 13) & 0xFF;
            p->setPixel32(x, y, opaque(x, y) ? (0xFF000000u | rgb) : ((a << 24) | rgb));
        }
    return p;
}

}  // namespace

// Drawing works on the premultiplied form and hands back straight pixels;
// keeping that form between draws relies on the round trip being exact.
TEST(PixelBufferDrawPath, PremultiplyingAnUnpremultipliedPixelGivesItBack) {
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c) {
            const uint32_t p = (a << 24) | (c << 16) | (c << 8) | c;
            const bool valid = c <= a;
            ASSERT_EQ(pixels::validPremultiplied(p), valid) << a << " " << c;
            if (valid) {
                ASSERT_EQ(pixels::premultiply(pixels::unpremultiply(p)), p) << a << " " << c;
            }
        }
}

// A fresh buffer, a buffer of zeros that was written, and one shown by a
// bitmap take different ways through a draw and must come out the same, on
// the first draw and on one over it.
TEST(PixelBufferDrawPath, ADrawIntoAClearBufferMatchesOneIntoWrittenZeros) {
    auto written = make<PixelBuffer>(30, 30, true, 0);
    written->fillRect(written->rect(), 0);
    auto fresh = make<PixelBuffer>(30, 30, true, 0);
    auto shown = make<PixelBuffer>(30, 30, true, 0);
    auto showing = make<Bitmap>(shown);
    auto m = make<Matrix>(1, 0, 0, 1, 0.4, 0.7);
    for (int pass = 0; pass < 2; ++pass) {
        for (auto* b : {written.get(), fresh.get(), shown.get()})
            b->draw(shapes(), m, nullptr, "normal", nullptr, false, "best");
        EXPECT_EQ(pixelsOf(*fresh), pixelsOf(*written)) << "pass " << pass;
        EXPECT_EQ(pixelsOf(*shown), pixelsOf(*written)) << "pass " << pass;
    }
}

// A clear buffer drawn whole keeps the drawing on its premultiplied form and
// writes its straight pixels out only when they are read. They must come out
// as those of written zeros drawn alike, whatever happens to the form first:
// read at once, dropped because nothing drew from it before another clear
// buffer was drawn, drawn from, or read for its alphas alone.
TEST(PixelBufferDrawPath, PixelsLeftOnTheKeptFormComeOutAsWrittenOnes) {
    const auto m = make<Matrix>(1, 0, 0, 1, 0.4, 0.7);
    const auto drawnOn = [&](const Ref<PixelBuffer>& b) {
        b->draw(shapes(), m, nullptr, "normal", nullptr, false, "best");
        return b;
    };
    auto zeros = make<PixelBuffer>(30, 30, true, 0);
    zeros->fillRect(zeros->rect(), 0);
    const auto expected = drawnOn(zeros);
    struct Case {
        const char* what;
        std::function<void(PixelBuffer&)> first;
    };
    const Case cases[] = {
        {"read at once", [](PixelBuffer&) {}},
        {"its form dropped", [&](PixelBuffer&) { drawnOn(make<PixelBuffer>(30, 30, true, 0)); }},
        {"drawn from", [](PixelBuffer& b) { make<PixelBuffer>(30, 30, true, 0)->draw(Ref<Object>(&b)); }},
        {"its alphas read",
         [&](PixelBuffer& b) { EXPECT_EQ(b.notOpaqueIn(30, 30, 0, 0), expected->notOpaqueIn(30, 30, 0, 0)); }},
    };
    for (const Case& c : cases) {
        const auto b = drawnOn(make<PixelBuffer>(30, 30, true, 0));
        c.first(*b);
        EXPECT_EQ(pixelsOf(*b), pixelsOf(*expected)) << c.what;
    }
}

// A buffer drawn into keeps its premultiplied form for the next draw from
// it; every way of writing its pixels must make a draw from it show the new
// pixels, as a copy of it (which has no kept form) shows them.
TEST(PixelBufferDrawPath, EveryWriteShowsInTheNextDrawFromTheBuffer) {
    struct Case {
        const char* what;
        std::function<void(PixelBuffer&)> write;
    };
    const auto other = make<PixelBuffer>(8, 8, true, 0x80FF0000);
    const Case cases[] = {
        {"setPixel32", [](PixelBuffer& b) { b.setPixel32(5, 5, 0x80102030); }},
        {"setPixel", [](PixelBuffer& b) { b.setPixel(12, 10, 0x00FF00); }},
        {"fillRect", [](PixelBuffer& b) { b.fillRect(Rectangle::of(2, 2, 6, 6), 0x40FFFFFF); }},
        {"copyPixels", [&](PixelBuffer& b) { b.copyPixels(other.get(), other->rect(), Point::at(3, 4)); }},
        {"copyPixels merging",
         [&](PixelBuffer& b) { b.copyPixels(other.get(), other->rect(), Point::at(9, 9), true); }},
        {"colorTransform", [](PixelBuffer& b) { b.colorTransform(b.rect(), make<ColorTransform>(0.5, 1, 1, 0.7)); }},
        {"applyFilter",
         [](PixelBuffer& b) { b.applyFilter(&b, b.rect(), Point::at(0, 0), make<BlurFilter>(4, 4, 1)); }},
        {"draw", [](PixelBuffer& b) { b.draw(shapes(), make<Matrix>(1, 0, 0, 1, 6, 3)); }},
        {"draw of itself", [](PixelBuffer& b) { b.draw(Ref<Object>(&b), make<Matrix>(1, 0, 0, 1, 5, 2)); }},
        {"data",
         [](PixelBuffer& b) {
             b.data()[40] = 0xC0A0B0C0;
             b.changed();
         }},
    };
    for (const Case& c : cases) {
        auto b = make<PixelBuffer>(30, 30, true, 0);
        b->draw(shapes(), nullptr, nullptr, "normal", nullptr, false, "best");
        auto before = make<PixelBuffer>(30, 30, true, 0);
        before->draw(b);  // draws from the kept form
        EXPECT_EQ(pixelsOf(*before), pixelsOf(*b->clone())) << c.what << ", before the write";
        c.write(*b);
        auto seen = make<PixelBuffer>(30, 30, true, 0), expected = make<PixelBuffer>(30, 30, true, 0);
        seen->draw(b);
        expected->draw(b->clone());
        EXPECT_EQ(pixelsOf(*seen), pixelsOf(*expected)) << c.what;
    }
    // Disposed, it draws nothing.
    auto b = make<PixelBuffer>(30, 30, true, 0);
    b->draw(shapes());
    b->dispose();
    auto seen = make<PixelBuffer>(30, 30, true, 0);
    seen->draw(b);
    EXPECT_EQ(pixelsOf(*seen), pixelsOf(*make<PixelBuffer>(30, 30, true, 0)));
}

TEST(PixelBufferDrawPath, NotOpaqueInListsTheUncoveredPixels) {
    // Opaque at (0,0), (1,0) and (1,1) of a 2 x 2 buffer laid at (1, 1) on a
    // 4 x 4 area. A rectangle goes on down while its columns stay the same.
    auto p = make<PixelBuffer>(2, 2, true, 0);
    p->setPixel32(0, 0, 0xFF000001);
    p->setPixel32(1, 0, 0xFF000002);
    p->setPixel32(1, 1, 0xFF000003);
    p->setPixel32(0, 1, 0xFE000004);
    struct Case {
        const char* what;
        int x, y;
        std::vector<PixelRect> expected;
    };
    const Case cases[] = {
        {"inside", 1, 1, {{0, 0, 4, 1}, {0, 1, 1, 1}, {3, 1, 1, 2}, {0, 2, 2, 1}, {0, 3, 4, 1}}},
        {"off the top left", -1, -1, {{1, 0, 3, 1}, {0, 1, 4, 3}}},
        {"outside", 4, 0, {{0, 0, 4, 4}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p->notOpaqueIn(4, 4, c.x, c.y), c.expected) << c.what;
        // A bound as large as the list loses nothing; one below it says there are more.
        EXPECT_EQ(p->notOpaqueIn(4, 4, c.x, c.y, c.expected.size()), c.expected) << c.what;
        EXPECT_GT(p->notOpaqueIn(4, 4, c.x, c.y, c.expected.size() - 1).size(), c.expected.size() - 1) << c.what;
    }
    auto opaque = make<PixelBuffer>(4, 4, false, 0);
    EXPECT_TRUE(opaque->notOpaqueIn(4, 4, 0, 0).empty());
}

// A panel of `w` x `h` opaque pixels with corners rounded by `r`, in a clear border of `m`.
bool inRoundedPanel(int x, int y, int w, int h, int r, int m) {
    const int px = x - m, py = y - m;
    if (px < 0 || py < 0 || px >= w || py >= h) return false;
    const int cx = std::clamp(px, r, w - 1 - r), cy = std::clamp(py, r, h - 1 - r);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

// The cover may hold opaque pixels besides the uncovered ones, but must hold
// every uncovered pixel, stay inside the area, keep its rectangles apart and
// follow a curve with a few rectangles where the exact list takes one a row.
TEST(PixelBufferDrawPath, NotOpaqueCoverHoldsEveryUncoveredPixelInFewRectangles) {
    struct Case {
        const char* what;
        int x, y;  // where the picture lies on the area
        Ref<PixelBuffer> pic;
        size_t most;  // rectangles the cover may take
    };
    // Opaque where `opaque`, else partly transparent, so that nothing else splits a row.
    const auto plain = [](const std::function<bool(int, int)>& opaque) {
        auto p = make<PixelBuffer>(60, 50, true, 0);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 60; ++x) p->setPixel32(x, y, opaque(x, y) ? 0xFF102030u : 0x40102030u);
        return p;
    };
    const auto panel = [](int x, int y) { return inRoundedPanel(x, y, 56, 46, 12, 2); };
    const Case cases[] = {
        {"a rounded panel", 0, 0, plain(panel), 4},
        {"a panel off the top left", -3, -4, plain([](int x, int y) { return inRoundedPanel(x, y, 60, 50, 9, 0); }), 4},
        {"holes in a block", 0, 0,
         picture(60, 50, [](int x, int y) { return x >= 4 && x < 36 && y >= 4 && y < 26 && (x * y) % 7 != 0; }),
         SIZE_MAX},
        {"no opaque pixel", 0, 0, plain([](int, int) { return false; }), 1},
        {"all opaque", 0, 0, plain([](int, int) { return true; }), 0},
    };
    constexpr int W = 60, H = 50;
    for (const Case& c : cases) {
        const auto exact = c.pic->notOpaqueIn(W, H, c.x, c.y);
        const auto cover = c.pic->notOpaqueCover(W, H, c.x, c.y);
        std::vector<int> times(W * H, 0);
        for (const PixelRect& r : cover) {
            ASSERT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= W && r.y + r.h <= H) << c.what;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ++times[y * W + x];
        }
        EXPECT_EQ(*std::max_element(times.begin(), times.end()), cover.empty() ? 0 : 1) << c.what << ": apart";
        for (const PixelRect& r : exact)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ASSERT_EQ(times[y * W + x], 1) << c.what << " " << x << "," << y;
        if (c.most != SIZE_MAX) {
            EXPECT_LE(cover.size(), c.most) << c.what;
        }
        // A bound below the count says there are more.
        if (!cover.empty()) {
            EXPECT_GT(c.pic->notOpaqueCover(W, H, c.x, c.y, cover.size() - 1).size(), cover.size() - 1) << c.what;
        }
    }
    // The curve is why: the exact list of a rounded panel takes far more.
    EXPECT_GT(plain(panel)->notOpaqueIn(W, H, 0, 0).size(), 16u);
}

// Three faint copies of a picture at fractional offsets, then the picture on
// whole pixels: drawing the copies only where the picture is not opaque and
// the picture after must give the bytes of the one draw of all four.
TEST(PixelBufferDrawPath, AHaloDrawnOnlyWhereThePictureIsNotOpaqueComesToTheWholeDraw) {
    struct Case {
        const char* what;
        std::function<bool(int, int)> opaque;
        double tx, ty, grow;
    };
    const Case cases[] = {
        {"an opaque block in a clear border", [](int x, int y) { return x >= 4 && x < 36 && y >= 4 && y < 26; }, 3, 2,
         1},
        {"holes in the block", [](int x, int y) { return x >= 4 && x < 36 && y >= 4 && y < 26 && (x * y) % 7 != 0; },
         3.4, 1.6, 1},
        {"no opaque pixel", [](int, int) { return false; }, 2, 2, 1},
        {"the picture past the buffer's edges", [](int x, int y) { return x > 1 && y > 1; }, -5.3, -4.5, 2.5},
        {"a rounded panel", [](int x, int y) { return inRoundedPanel(x, y, 34, 24, 8, 3); }, 3, 2, 3},
    };
    constexpr int W = 40, H = 32;
    for (const Case& c : cases) {
        auto pic = picture(40, 30, c.opaque);
        const auto halo = [&] {
            auto s = make<Sprite>();
            for (double angle : {30.0, 150.0, 270.0}) {
                auto b = make<Bitmap>(pic, "never", false);
                const double r = angle * M_PI / 180;
                b->setX(c.tx - c.grow * std::cos(r));
                b->setY(c.ty - c.grow * std::sin(r));
                b->setAlpha(0.02);
                s->addChild(b);
            }
            return s;
        };
        auto real = make<Matrix>(1, 0, 0, 1, 0.25, -0.25);
        auto holder = make<Sprite>();
        auto copy = make<Sprite>();
        auto shown = make<Bitmap>(pic);
        shown->setX(c.tx);
        shown->setY(c.ty);
        copy->addChild(shown);
        holder->addChild(copy);
        const Affine placed = shown->placed(shown->toParent().then(copy->toParent().then(Affine::of(*real))));
        ASSERT_EQ(placed.tx, std::floor(placed.tx)) << c.what;
        ASSERT_EQ(placed.ty, std::floor(placed.ty)) << c.what;

        const int px = static_cast<int>(placed.tx), py = static_cast<int>(placed.ty);
        // The exact region and the cover, which holds opaque pixels besides.
        const std::vector<PixelRect> regions[] = {pic->notOpaqueIn(W, H, px, py), pic->notOpaqueCover(W, H, px, py)};
        std::vector<Ref<PixelBuffer>> split;
        for (const auto& region : regions) {
            split.push_back(make<PixelBuffer>(W, H, true, 0));
            split.back()->drawWithin(region, halo(), real, false, "best");
            split.back()->draw(holder, real, nullptr, "normal", nullptr, false, "best");
        }

        auto whole = make<PixelBuffer>(W, H, true, 0);
        holder->addChildAt(halo(), 0);
        whole->draw(holder, real, nullptr, "normal", nullptr, false, "best");
        EXPECT_EQ(pixelsOf(*split[0]), pixelsOf(*whole)) << c.what << ", the exact region";
        EXPECT_EQ(pixelsOf(*split[1]), pixelsOf(*whole)) << c.what << ", the cover";
    }
}

// Merged over a clear pixel a pixel comes out as itself, but one of alpha 0
// leaves the zero; a clear buffer and zeros that were written agree.
TEST(PixelBufferDrawPath, MergingOntoClearPixelsCopiesWhatShows) {
    auto src = make<PixelBuffer>(256, 1, true, 0);
    for (int a = 0; a < 256; ++a) src->setPixel32(a, 0, (static_cast<uint32_t>(a) << 24) | 0x7F3A11u);
    auto fresh = make<PixelBuffer>(256, 1, true, 0);
    auto written = make<PixelBuffer>(256, 1, true, 0);
    written->fillRect(written->rect(), 0);
    for (auto* dst : {fresh.get(), written.get()}) {
        dst->copyPixels(src.get(), src->rect(), Point::at(0, 0), true);
        for (int a = 0; a < 256; ++a)
            ASSERT_EQ(dst->getPixel32(a, 0), a == 0 ? 0u : src->getPixel32(a, 0)) << (dst == fresh.get()) << " " << a;
    }
}

// An area drawn on as a buffer of its own comes to the bytes of that buffer,
// whichever way the draw takes there (in place over zeros, in place over a
// few remembered partly transparent pixels, on a copy when they are many, on
// the buffer's kept form, on a copy while a bitmap shows the buffer, as an
// opaque buffer), and every pixel outside the area stays as it was. The art
// reaches past the area on every side.
TEST(PixelBufferDrawPath, AnAreaDrawnOnComesToTheBytesOfABufferOfItsOwn) {
    // Wider than a few of the runs an in-place draw checks at once.
    constexpr int W = 120, H = 60;
    const PixelRect area{13, 9, 90, 40};
    const auto noise = picture(W, H, [](int x, int y) { return (x + y) % 5 == 0; });
    struct Case {
        const char* what;
        std::function<void(PixelBuffer&)> prepare;  // what the buffer holds before the draws
        bool opaque = false;
        bool shown = false;
    };
    const auto withNoise = [&](std::function<void(PixelBuffer&)> then) {
        return [&noise, then](PixelBuffer& b) {
            b.copyPixels(noise.get(), noise->rect(), Point::at(0, 0));
            then(b);
        };
    };
    const auto clearArea = [&](PixelBuffer& b) { b.fillRect(Rectangle::of(area.x, area.y, area.w, area.h), 0); };
    const Case cases[] = {
        {"zeros", withNoise(clearArea)},
        {"zeros and a few partly transparent pixels", withNoise([&](PixelBuffer& b) {
             clearArea(b);
             // Faint, so that premultiplying does not give them back.
             for (int i = 0; i < 30; ++i)
                 b.setPixel32(area.x + 3 * i, area.y + i, (static_cast<uint32_t>(4 + i) << 24) | 0xFFC013u);
             b.setPixel32(area.x + 5, area.y + 20, 0x00FF00FFu);   // a colour under alpha 0
             b.setPixel32(area.x + 10, area.y + 22, 0x05FFC013u);  // under the bar
         })},
        {"partly transparent pixels everywhere", withNoise([](PixelBuffer&) {})},
        // Drawn whole while clear, the buffer keeps its premultiplied form for the next draw.
        {"the buffer's kept form",
         [](PixelBuffer& b) {
             b.draw(shapes(), make<Matrix>(2.5, 0, 0, 2, 0.5, 0.25), nullptr, "normal", nullptr, false, "best");
         }},
        // Drawn beside the area and next to it: the area is still as made, and is not read.
        {"a fresh area beside drawn ones",
         [](PixelBuffer& b) {
             b.drawIn({0, 50, 120, 10}, false, shapes(), nullptr, nullptr, false, "best");
             b.drawIn({103, 9, 17, 40}, false, shapes(), nullptr, nullptr, false, "best");
         }},
        {"a buffer a bitmap shows", withNoise(clearArea), false, true},
        {"an opaque area over partly transparent pixels", withNoise([](PixelBuffer&) {}), true},
        {"an opaque area of opaque black",
         withNoise([&](PixelBuffer& b) { b.fillRect(Rectangle::of(area.x, area.y, area.w, area.h), 0xFF000000u); }),
         true},
    };
    // A region, then two draws over it: each draw meets pixels the one before wrote.
    const auto art = [] {
        auto s = shapes();
        auto erase = make<Shape>();
        erase->graphics()->beginFill(0, 0.6);
        erase->graphics()->drawRect(6.5, 4.25, 9, 30);
        erase->setBlendMode("erase");
        s->addChild(erase);
        // A mode that reads the alpha under it: an opaque area's pixels count as opaque.
        auto multiply = make<Shape>();
        multiply->graphics()->beginFill(0x3366CC, 0.8);
        multiply->graphics()->drawEllipse(12, 2, 14, 22);
        multiply->setBlendMode("multiply");
        s->addChild(multiply);
        // An opaque bar: whole runs of the area it covers are opaque after it.
        auto bar = make<Shape>();
        bar->graphics()->beginFill(0x118855, 1);
        bar->graphics()->drawRect(0, 14, 12, 4);
        s->addChild(bar);
        return s;
    };
    const auto overlay = make<Bitmap>(picture(20, 14, [](int x, int) { return x < 8; }), "never", false);
    overlay->setX(-3);
    overlay->setY(17.5);
    const auto first = make<Matrix>(3.5, 0, 0, 1.75, -6.3, -4.6), second = make<Matrix>(1, 0, 0, 1, 70.4, 0.3);
    const std::vector<PixelRect> region{{0, 0, 90, 6}, {60, 10, 30, 30}};
    const auto clip = Rectangle::of(2.5, 1.5, 75, 34);
    for (const Case& c : cases) {
        auto b = make<PixelBuffer>(W, H, true, 0);
        c.prepare(*b);
        const auto showing = c.shown ? make<Bitmap>(b) : nullptr;
        const std::vector<uint32_t> before = pixelsOf(*b);

        // The buffer of its own: fresh, or holding what the area held.
        auto own = make<PixelBuffer>(area.w, area.h, !c.opaque, 0);
        bool zeros = true;
        for (int y = 0; y < area.h; ++y)
            for (int x = 0; x < area.w; ++x) zeros = zeros && b->getPixel32(area.x + x, area.y + y) == 0;
        if (!zeros) own->copyPixels(b.get(), Rectangle::of(area.x, area.y, area.w, area.h), Point::at(0, 0));
        own->drawWithin(region, art(), second, false, "low");
        own->draw(art(), first, nullptr, "normal", nullptr, false, "best");
        own->draw(overlay, second, nullptr, "normal", clip, true, "best");

        b->drawIn(area, c.opaque, art(), second, nullptr, false, "low", &region);
        b->drawIn(area, c.opaque, art(), first, nullptr, false, "best");
        b->drawIn(area, c.opaque, overlay, second, clip, true, "best");

        const std::vector<uint32_t> after = pixelsOf(*b);
        int drawn = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const size_t i = static_cast<size_t>(y) * W + x;
                const int ax = x - area.x, ay = y - area.y;
                if (ax < 0 || ay < 0 || ax >= area.w || ay >= area.h) {
                    ASSERT_EQ(after[i], before[i]) << c.what << ": outside the area at " << x << "," << y;
                } else {
                    ASSERT_EQ(after[i], own->getPixel32(ax, ay)) << c.what << ": at " << ax << "," << ay;
                    drawn += after[i] != before[i];
                }
            }
        EXPECT_GT(drawn, area.w * area.h / 4) << c.what;
    }
    // An area not wholly inside the buffer draws nothing.
    auto b = make<PixelBuffer>(W, H, true, 0);
    for (const PixelRect& outside :
         {PixelRect{-1, 0, 10, 10}, PixelRect{W - 9, 0, 10, 10}, PixelRect{0, H, 4, 1}, PixelRect{5, 5, 0, 3}})
        b->drawIn(outside, false, shapes(), nullptr, nullptr, false, "best");
    EXPECT_EQ(pixelsOf(*b), pixelsOf(*make<PixelBuffer>(W, H, true, 0)));
}

// A buffer keeps the areas its draws wrote since it was clear, and a draw in
// place looks only at those for pixels to premultiply and remember. Over any
// layout of them it must come to the bytes of the same draws over a buffer
// written whole: no partly transparent pixel written earlier, by a draw or
// any other write, may be missed, nor premultiplied twice where areas overlap.
TEST(PixelBufferDrawPath, ADrawOverAreasWrittenApartMatchesOneOverABufferWrittenWhole) {
    constexpr int W = 120, H = 60;
    const PixelRect area{13, 9, 90, 40};
    using Region = std::vector<PixelRect>;
    struct Case {
        const char* what;
        std::vector<Region> regions;                   // drawn one after another into the area
        std::vector<PixelRect> beside = {};            // areas of the buffer drawn whole first
        std::function<void(PixelBuffer&)> write = {};  // other writes, made first
    };
    // Straight pixels of every alpha, many faint ones with their colour: no
    // draw could have made them, and only their remembered values give them back.
    const auto noise = picture(10, 6, [](int x, int y) { return (x + y) % 4 == 0; });
    const int ax = area.x, ay = area.y;
    Region many;
    for (int i = 0; i < 300; ++i) many.push_back({(i * 7) % 90, (i * 3) % 40, 1, 1});
    const Case cases[] = {
        {"one narrower than a run, from mid-row", {{{14, 2, 7, 34}}}},
        {"one wider than a run, ending mid-row", {{{5, 35, 41, 4}}}},
        {"two overlapping, drawn one after another", {{{5, 3, 20, 6}}, {{15, 6, 20, 6}}}},
        {"one inside another", {{{4, 4, 30, 8}}, {{10, 6, 5, 2}}}},
        {"touching side by side in one region", {{{10, 4, 12, 5}, {22, 4, 12, 5}, {10, 9, 24, 3}}}},
        {"at the area's edges", {{{0, 0, 90, 2}, {0, 2, 3, 38}, {85, 30, 5, 10}}}},
        {"beside areas drawn outside this one", {{{30, 35, 25, 5}}}, {{0, 50, 120, 10}, {103, 0, 17, 50}}},
        {"more than the buffer keeps apart", {many}},
        {"pixels copied in",
         {},
         {},
         [&](PixelBuffer& b) { b.copyPixels(noise.get(), noise->rect(), Point::at(ax + 20, ay + 5)); }},
        {"pixels merged in over a region drawn",
         {{{18, 3, 14, 9}}},
         {},
         [&](PixelBuffer& b) { b.copyPixels(noise.get(), noise->rect(), Point::at(ax + 20, ay + 5), true); }},
        {"a rectangle filled faint",
         {},
         {},
         [&](PixelBuffer& b) { b.fillRect(Rectangle::of(ax + 40, ay + 30, 9, 5), 0x05FFC013u); }},
        {"pixels set one by one",
         {},
         {},
         [&](PixelBuffer& b) {
             for (int i = 0; i < 30; ++i)
                 b.setPixel32(ax + 3 * i, ay + i, (static_cast<uint32_t>(4 + i) << 24) | 0xFFC013u);
             for (int i = 0; i < 5; ++i) b.setPixel(ax + 50 + i, ay + 20, 0x00FF00FFu);  // a colour under alpha 0
         }},
        {"a colour transform over a region drawn",
         {{{30, 35, 25, 5}}},
         {},
         [&](PixelBuffer& b) {
             b.colorTransform(Rectangle::of(ax + 35, ay + 36, 12, 3), make<ColorTransform>(1, 0.5, 1, 0.3, 40, 0, 9));
         }},
        {"a filter's output",
         {},
         {},
         [&](PixelBuffer& b) {
             b.applyFilter(noise.get(), noise->rect(), Point::at(ax + 60, ay + 12), make<BlurFilter>(2, 2, 1));
         }},
    };
    // Faint everywhere, the shapes over it; marks at two corners reach the
    // whole area and change only the corners.
    const auto faint = make<Matrix>(4, 0, 0, 2, -2.5, 0.5);
    const auto art = [] {
        auto s = shapes();
        auto wash = make<Shape>();
        wash->graphics()->beginFill(0xC03010, 0.07);
        wash->graphics()->drawRect(-5, -5, 40, 30);
        s->addChildAt(wash, 0);
        return s;
    };
    const auto marks = [] {
        auto s = make<Sprite>();
        for (const double x : {0.0, 86.0}) {
            auto bar = make<Shape>();
            bar->graphics()->beginFill(0x884422, 1);
            bar->graphics()->drawRect(x, x / 2.5, 4, 4);
            s->addChild(bar);
        }
        return s;
    };
    for (const Case& c : cases) {
        auto fresh = make<PixelBuffer>(W, H, true, 0), whole = make<PixelBuffer>(W, H, true, 0);
        whole->fillRect(whole->rect(), 0);
        for (auto* b : {fresh.get(), whole.get()}) {
            for (const PixelRect& outside : c.beside)
                b->drawIn(outside, false, shapes(), nullptr, nullptr, false, "low");
            for (const Region& r : c.regions) b->drawIn(area, false, art(), faint, nullptr, false, "low", &r);
            if (c.write) c.write(*b);
        }
        int partly = 0;
        for (int y = 0; y < area.h; ++y)
            for (int x = 0; x < area.w; ++x) {
                const uint32_t p = whole->getPixel32(area.x + x, area.y + y);
                partly += p != 0 && p >> 24 != 255;
            }
        ASSERT_GT(partly, 20) << c.what << ": too few partly transparent pixels for the last draw to remember";
        for (auto* b : {fresh.get(), whole.get()}) b->drawIn(area, false, marks(), nullptr, nullptr, false, "low");
        EXPECT_EQ(pixelsOf(*fresh), pixelsOf(*whole)) << c.what;
    }
}

// A draw in place that remembers no pixel leaves its parts premultiplied,
// to be turned back when something else meets them, or worked on as they are
// by the next draw in place. Whatever comes first must see the pixels and
// leave the buffer as it would after a read at once.
TEST(PixelBufferDrawPath, PartsLeftPremultipliedComeOutStraightToWhateverComesFirst) {
    constexpr int W = 60, H = 40;
    const PixelRect area{5, 4, 40, 30};
    const std::vector<PixelRect> region{{0, 0, 40, 12}, {10, 15, 25, 10}};
    const auto m = make<Matrix>(1.6, 0, 0, 1.3, 0.4, 0.7);
    const auto other = picture(12, 9, [](int x, int) { return x < 4; });
    using Seen = std::vector<uint32_t>;
    struct Case {
        const char* what;
        std::function<Seen(PixelBuffer&)> first;  // what it gives, beside the buffer's pixels after it
    };
    const auto drawnInto = [](const Ref<PixelBuffer>& into, const Ref<Object>& source) {
        into->draw(source, make<Matrix>(1, 0, 0, 1, 0.5, 0.25), nullptr, "normal", nullptr, true, "best");
        return pixelsOf(*into);
    };
    const Case cases[] = {
        {"a pixel read",
         [&](PixelBuffer& b) {
             return Seen{b.getPixel32(20, 10), b.getPixel32(44, 33)};
         }},
        {"drawn from", [&](PixelBuffer& b) { return drawnInto(make<PixelBuffer>(W, H, true, 0), Ref<Object>(&b)); }},
        {"copied from",
         [&](PixelBuffer& b) {
             auto to = make<PixelBuffer>(W, H, true, 0);
             to->copyPixels(&b, b.rect(), Point::at(3, 2), true);
             return pixelsOf(*to);
         }},
        {"copied onto",
         [&](PixelBuffer& b) {
             b.copyPixels(other.get(), other->rect(), Point::at(12, 8), true);
             return Seen{};
         }},
        {"filled beside",
         [&](PixelBuffer& b) {
             b.fillRect(Rectangle::of(0, 36, 60, 4), 0x80FF0000u);
             return Seen{};
         }},
        {"drawn over in place",
         [&](PixelBuffer& b) {
             b.drawIn(area, false, shapes(), make<Matrix>(1, 0, 0, 1, 9.5, 3.25), nullptr, false, "best");
             return Seen{};
         }},
        {"drawn over in part",
         [&](PixelBuffer& b) {
             auto s = make<Shape>();
             s->graphics()->beginFill(0x2288FF, 0.5);
             s->graphics()->drawRect(14.5, 2.5, 9, 30);
             b.drawIn(area, false, s, nullptr, nullptr, false, "best");
             return Seen{};
         }},
        {"drawn in another area",
         [&](PixelBuffer& b) {
             b.drawIn({46, 0, 14, 40}, false, shapes(), nullptr, nullptr, false, "best");
             return Seen{};
         }},
        {"drawn over as opaque",
         [&](PixelBuffer& b) {
             b.drawIn(area, true, shapes(), m, nullptr, false, "best");
             return Seen{};
         }},
        {"drawn over while a bitmap shows it",
         [&](PixelBuffer& b) {
             auto showing = make<Bitmap>(Ref<PixelBuffer>(&b));
             b.drawIn(area, false, shapes(), m, nullptr, false, "best");
             return Seen{};
         }},
        {"cloned", [&](PixelBuffer& b) { return pixelsOf(*b.clone()); }},
        {"read for upload",
         [&](PixelBuffer& b) {
             Seen bytes(static_cast<size_t>(W) * H);
             b.copyToBGRA(reinterpret_cast<uint8_t*>(bytes.data()));
             return bytes;
         }},
        {"encoded",
         [&](PixelBuffer& b) {
             std::vector<uint8_t> png;
             EXPECT_TRUE(b.encodePNG(png));
             return Seen(png.begin(), png.end());
         }},
        {"its alphas read",
         [&](PixelBuffer& b) {
             Seen seen;
             for (const PixelRect& r : b.notOpaqueIn(W, H, 0, 0))
                 seen.insert(seen.end(), {uint32_t(r.x), uint32_t(r.y), uint32_t(r.w), uint32_t(r.h)});
             return seen;
         }},
    };
    for (const Case& c : cases) {
        auto b = make<PixelBuffer>(W, H, true, 0), readAtOnce = make<PixelBuffer>(W, H, true, 0);
        for (auto* x : {b.get(), readAtOnce.get()})
            x->drawIn(area, false, shapes(), m, nullptr, false, "best", &region);
        readAtOnce->getPixel32(0, 0);
        const Seen expected = c.first(*readAtOnce);
        EXPECT_EQ(c.first(*b), expected) << c.what;
        EXPECT_EQ(pixelsOf(*b), pixelsOf(*readAtOnce)) << c.what;
    }
    // Disposed, it holds nothing to turn back.
    auto b = make<PixelBuffer>(W, H, true, 0);
    b->drawIn(area, false, shapes(), m, nullptr, false, "best", &region);
    b->dispose();
    EXPECT_EQ(b->getPixel32(20, 10), 0u);
}

namespace {

// A shape that draws into another buffer each time it is drawn, before its
// own content: a draw made from inside a draw.
class DrawsElsewhere : public Shape {
public:
    std::function<void()> during;
    void renderSelf(RenderContext& ctx) override {
        if (during) during();
        Shape::renderSelf(ctx);
    }
};

// Noise of partly transparent pixels, shown by a bitmap: a draw into it
// works on a premultiplied copy of its pixels.
Ref<PixelBuffer> shownNoise(int w, int h, std::vector<Ref<Bitmap>>& showing) {
    auto b = make<PixelBuffer>(w, h, true, 0);
    const auto noise = picture(w, h, [](int x, int y) { return (x * y) % 3 == 0; });
    b->copyPixels(noise.get(), noise->rect(), Point::at(0, 0));
    showing.push_back(make<Bitmap>(b));
    return b;
}

}  // namespace

// Both draws work on a copy of their buffer's pixels; a copy shared between
// them would leave the inner buffer's pixels in the outer one (or, when the
// inner copy is larger, the outer one's pixels moved from under it).
TEST(PixelBufferDrawPath, ADrawMadeFromInsideADrawLeavesEachBufferAsIfDrawnAlone) {
    struct Case {
        const char* what;
        int innerW, innerH;
    };
    const Case cases[] = {
        {"the inner copy of the same size", 40, 30},
        {"the inner copy larger", 150, 120},
        {"the inner copy smaller", 12, 9},
    };
    constexpr int W = 40, H = 30;
    const auto outerArt = [](const Ref<Shape>& shape) {
        shape->graphics()->beginFill(0x3399CC, 0.7);
        shape->graphics()->drawEllipse(3.5, 2.25, 30, 22);
        auto s = make<Sprite>();
        s->addChild(shape);
        return s;
    };
    const auto innerMatrix = make<Matrix>(1.5, 0, 0, 1.25, 1.3, 0.6);
    for (const Case& c : cases) {
        std::vector<Ref<Bitmap>> showing;
        auto outer = shownNoise(W, H, showing), inner = shownNoise(c.innerW, c.innerH, showing);
        auto outerAlone = shownNoise(W, H, showing), innerAlone = shownNoise(c.innerW, c.innerH, showing);

        auto nesting = make<DrawsElsewhere>();
        int nested = 0;
        nesting->during = [&] {
            ++nested;
            inner->draw(shapes(), innerMatrix, nullptr, "normal", nullptr, false, "best");
        };
        outer->draw(outerArt(nesting), nullptr, nullptr, "normal", nullptr, false, "best");
        ASSERT_EQ(nested, 1) << c.what;

        innerAlone->draw(shapes(), innerMatrix, nullptr, "normal", nullptr, false, "best");
        outerAlone->draw(outerArt(make<Shape>()), nullptr, nullptr, "normal", nullptr, false, "best");
        EXPECT_EQ(pixelsOf(*inner), pixelsOf(*innerAlone)) << c.what;
        EXPECT_EQ(pixelsOf(*outer), pixelsOf(*outerAlone)) << c.what;
    }
}
