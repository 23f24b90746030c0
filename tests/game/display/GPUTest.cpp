// The GPU front: the size frozen at first use, the vertex memory, the zoom
// modes, the context request and its set-up, clearing, the fragment
// programs, freeze frames and teardown, on the offscreen driver.
#include "game/display/GPU.h"

#include "application/global/E.h"
#include "platform/core/FastMemory.h"
#include "platform/core/Log.h"
#include "platform/gpu/Gpu.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::display {
namespace {

using application::global::E;
using platform::FastMemory;
using platform::make;
using platform::Ref;

class GPUTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::GpuSlot::first().reset();
        GPU::reset();
        E::reset();
        E::native_width = 1080;
        E::native_height = 1920;
        stage->setSize(540, 960);
        E::stage = stage;
    }
    void TearDown() override {
        GPU::reset();
        platform::GpuSlot::first().reset();
        E::reset();
    }

    Ref<platform::Stage> stage = make<platform::Stage>();
};

TEST_F(GPUTest, TheSizeIsTheScreensAtFirstUseAndNeverFollowsIt) {
    stage->setSize(600, 1000);
    EXPECT_EQ(GPU::WIDTH(), 600);
    EXPECT_EQ(GPU::HEIGHT(), 1000);
    stage->setSize(800, 480);
    EXPECT_EQ(GPU::WIDTH(), 600);
    EXPECT_EQ(GPU::HEIGHT(), 1000);
    EXPECT_EQ(GPU::stage_rect()->width, 600);
}

TEST_F(GPUTest, TheVertexMemoryHoldsAThousandQuadsOfLittleEndianFloatsAndNoMore) {
    GPU::instance();
    ASSERT_TRUE(GPU::_vertexes_bytes);
    EXPECT_EQ(GPU::_vertexes_bytes->length(), 96000u);
    EXPECT_EQ(FastMemory::current(), GPU::_vertexes_bytes.get());
    EXPECT_TRUE(FastMemory::setFloat(95996, 1.0f));
    const uint8_t* b = GPU::_vertexes_bytes->data() + 95996;
    EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], b[3]}), (std::vector<int>{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(FastMemory::getFloat(95996), 1.0f);
    // A quad that would start at the 1001st place is not written at all.
    float quad[24] = {};
    EXPECT_FALSE(FastMemory::setFloats(96000 - 48, quad, 24));
    EXPECT_EQ(FastMemory::getFloat(95996), 1.0f);
}

TEST_F(GPUTest, ZoomModesSetScaleOffsetsAndMatrix) {
    struct Case {
        const char* mode;
        int width, height;
        double s, appX, appY;
        double scale;
        int32_t offsetX, offsetY;
    };
    // Offsets start at (7, 8) so that a mode which leaves them shows it.
    const Case cases[] = {
        {GPU::GPU_ZOOM_ADJUST, 540, 960, 0.5, 0, 0, 0.5, -270, -480},
        // The app's own values: the design's centre on the screen's centre.
        {GPU::GPU_ZOOM_ADJUST, 600, 960, 0.5, 30, 0, 0.5, -240, -480},
        // (541 - 1080) / 2 = -269.5 is cut toward zero.
        {GPU::GPU_ZOOM_ADJUST, 541, 960, 0.5, 0.5, 0, 0.5, -269, -480},
        {GPU::GPU_ZOOM_TOP_LEFT, 1000, 2000, 2, 0, 0, 2, 250, 500},
        {GPU::GPU_ZOOM_NATIVE, 540, 960, 0.5, 12.7, -3.9, 1, 12, -3},
        {GPU::GPU_ZOOM_NONE, 540, 960, 0.5, 12, 3, 1, 0, 0},
        {"gpu_zoom_sideways", 540, 960, 0.5, 12, 3, 1, 7, 8},
    };
    for (const Case& c : cases) {
        stage->setSize(c.width, c.height);
        GPU::application_scale = c.s;
        GPU::application_offset_x = c.appX;
        GPU::application_offset_y = c.appY;
        GPU::offset_x = 7;
        GPU::offset_y = 8;
        GPU::updateViewMatrix(GPU::Matrix{3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        GPU::setGPUZoom(c.mode);
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.width));
        EXPECT_EQ(GPU::scale, c.scale);
        EXPECT_EQ(GPU::offset_x, c.offsetX);
        EXPECT_EQ(GPU::offset_y, c.offsetY);
        ASSERT_TRUE(GPU::view_matrix);
        const GPU::Matrix& m = *GPU::view_matrix;
        EXPECT_EQ(m[0], static_cast<float>(c.scale));
        EXPECT_EQ(m[5], static_cast<float>(c.scale));
        EXPECT_EQ(m[10], 1.0f);
        EXPECT_EQ(m[15], 1.0f);
    }
}

}  // namespace
}  // namespace game::display
