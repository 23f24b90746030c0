#pragma once
// A stage (540 by 960 unless a test's constructor sets another size) with a
// GPU context granted, for tests that draw through
// the renderer, torn down so the next test starts with no context.

#include "application/global/E.h"
#include "game/display/GPU.h"
#include "game/physics/Physics.h"
#include "helpers/Pool.h"
#include "platform/display/Stage.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

namespace testsupport {

class GpuStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        using game::display::GPU;
        platform::GpuSlot::first().reset();
        GPU::reset();
        application::global::E::reset();
        helpers::Pool::clear();
        stage->setSize(stage_width, stage_height);
        application::global::E::stage = stage;
        GPU::application_offset_x = GPU::application_offset_y = 0;
        GPU::getContext();
        platform::FrameLoop::instance().runFrame();
        ASSERT_TRUE(GPU::context);
        GPU::clear_colour = static_cast<double>(0xFF000000u);
    }
    void TearDown() override {
        game::display::GPU::reset();
        platform::GpuSlot::first().reset();
        game::physics::Physics::destroy();
        application::global::E::reset();
    }

    int stage_width = 540, stage_height = 960;
    platform::Ref<platform::Stage> stage = platform::make<platform::Stage>();
};

}  // namespace testsupport
