// A scene drawn through the renderer: a clip captured into an atlas becomes
// an entity whose quad lands where the clip stood, moved by the scene's
// offset, and a step that removes it leaves the frame empty.
#include "game/scene/EntityManager.h"

#include "application/global/E.h"
#include "game/display/BackBuffer.h"
#include "game/display/GPU.h"
#include "game/display/GpuStage.h"
#include "game/display/TextureManager.h"
#include "game/physics/Physics.h"
#include "helpers/Pool.h"

#include "platform/display/Clip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

namespace game::scene {
namespace {

using application::global::E;
using display::GPU;
using platform::make;
using platform::Ref;

class EntityManagerRenderTest : public testsupport::GpuStageTest {
protected:
    static uint32_t pixel(int x, int y) { return testsupport::backBufferPixel(x, y); }
};

TEST_F(EntityManagerRenderTest, ACapturedClipIsDrawnWhereItStood) {
    auto textures = GPU::instance()->new_textures();
    auto scene = make<EntityManager>(textures, platform::Bag::of({{"monitor_entity_proximity", true}}));
    auto clip = make<platform::Clip>();
    auto square = make<platform::Shape>();
    square->graphics()->beginFill(0xFF0000, 1);
    square->graphics()->drawRect(0, 0, 20, 20);
    square->graphics()->endFill();
    clip->addChild(square);
    clip->setName("mc_red");
    clip->setX(100);
    clip->setY(50);
    auto e = scene->initEntityFromInstance(clip.get(), false, -1, false);
    ASSERT_NE(textures->uploadCurrentBufferToTexture(), nullptr);

    scene->cycle();
    GPU::instance()->render(*scene, nullptr, true, false);  // read back before presenting
    EXPECT_EQ(pixel(101, 51), 0xFF0000u);
    EXPECT_EQ(pixel(118, 68), 0xFF0000u);
    EXPECT_EQ(pixel(98, 60), 0u) << "nothing left of the clip";
    EXPECT_EQ(pixel(122, 60), 0u) << "nothing right of it";

    // The scene's offset moves every entity that is not fixed.
    scene->x = 200;
    GPU::instance()->render(*scene, nullptr, true, false);
    EXPECT_EQ(pixel(310, 60), 0xFF0000u);
    EXPECT_EQ(pixel(110, 60), 0u);

    // Removed in a step, it is drawn no more.
    scene->destroy_if_zero_alpha.push_back(e->id);
    e->alpha = 0;
    scene->cycle();
    e->alpha = 1;  // still pooled, not in the scene
    GPU::instance()->render(*scene, nullptr, true, false);
    EXPECT_EQ(pixel(310, 60), 0u);
    EXPECT_EQ(scene->entity_count, 0);
    scene->destroy();
}

}  // namespace
}  // namespace game::scene
