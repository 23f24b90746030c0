// The app's library clips through the engine as its pages and screens use
// them: each captured into a group of entities on texture sheets without a
// line of failure, rebuilt, drawn through the renderer, and compared with the
// same clip drawn straight into pixels. A child that comes back faded, moved
// or rescaled by the capture shows as a difference.
#include "game/scene/EntityManager.h"
#include "game/scene/GroupBuilder.h"

#include "application/global/E.h"
#include "game/display/GPU.h"
#include "game/display/GpuStage.h"
#include "game/display/TextureManager.h"
#include "game/entity/EntityGroup.h"

#include "platform/core/Log.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/svg/ClipLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace game::scene {
namespace {

using display::GPU;
using platform::make;
using platform::Ref;

constexpr int kW = 1080, kH = 1920;

class AppClipCaptureTest : public testsupport::GpuStageTest {
protected:
    AppClipCaptureTest() {
        stage_width = kW;  // the design size: one clip unit a pixel
        stage_height = kH;
    }
    void SetUp() override {
        GpuStageTest::SetUp();
        platform::ClipLibrary::instance().registerAll(platform::ClipLibrary::defaultDir());
    }
};

// The back buffer as straight RGB bytes, rows top to bottom.
std::vector<uint8_t> backBuffer() {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(GPU::context->drawToRgba(px, w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    return px;
}

struct Difference {
    double mean = 0;  // mean channel difference, of 255
    double far = 0;   // share of pixels differing by more than 48 in a channel
};

// The clip drawn over black as the renderer's RGBA, against the back buffer.
Difference compare(const std::vector<uint8_t>& gpu, const platform::PixelBuffer& drawn) {
    double sum = 0;
    long far = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint32_t p = drawn.getPixel32(x, y);
            const uint8_t* g = &gpu[(static_cast<size_t>(y) * kW + x) * 4];
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int want = static_cast<int>(p >> (16 - 8 * c) & 0xFF);
                int d = std::abs(want - g[c]);
                sum += d;
                worst = std::max(worst, d);
            }
            if (worst > 48) ++far;
        }
    return {sum / (3.0 * kW * kH), static_cast<double>(far) / (static_cast<double>(kW) * kH)};
}

TEST_F(AppClipCaptureTest, EachClipComesThroughCaptureAsDrawn) {
    struct Case {
        const char* symbol;
        bool centred;  // screens stand at the design's centre
    };
    for (const Case c :
         {Case{"page_home_clip", false}, Case{"page_record_clip", false}, Case{"screen_record_clip", true},
          Case{"screen_info_clip", true}, Case{"screen_rate_clip", true}}) {
        SCOPED_TRACE(c.symbol);
        const double ox = c.centred ? kW / 2.0 : 0, oy = c.centred ? kH / 2.0 : 0;

        auto drawn = make<platform::PixelBuffer>(kW, kH, false, 0xFF000000u);
        drawn->draw(platform::ClipLibrary::instance().create(c.symbol), make<platform::Matrix>(1, 0, 0, 1, ox, oy),
                    nullptr, "normal", nullptr, true, "best");

        platform::LogCapture log;
        auto textures = GPU::instance()->new_textures();
        auto scene = make<EntityManager>(textures);
        GroupBuilder builder(scene.get());
        Ref<platform::LibraryClip> clip = platform::ClipLibrary::instance().create(c.symbol);
        ASSERT_TRUE(clip);
        auto group =
            builder.initAnimatedGroupFromInstance(clip.get(), "", platform::Bag::of({}), "", nullptr, c.centred);
        ASSERT_TRUE(group);
        ASSERT_NE(textures->uploadCurrentBufferToTexture(), nullptr);
        for (const std::string& line : log.lines())  // beside the capture's own trace of what it made
            if (line.rfind("NEW GROUP:", 0) != 0 && line.rfind("Clip: ", 0) != 0) ADD_FAILURE() << line;
        dynamic_cast<entity::EntityGroup&>(*group).update(true);
        scene->x = ox;
        scene->y = oy;
        scene->cycle();
        GPU::clear_colour = static_cast<double>(0xFF000000u);
        GPU::instance()->render(*scene, nullptr, true, false);
        Difference d = compare(backBuffer(), *drawn);
        EXPECT_LT(d.mean, 1.5);
        EXPECT_LT(d.far, 0.005);
        scene->destroy();
        GPU::instance()->clearTextures();
    }
}

}  // namespace
}  // namespace game::scene
