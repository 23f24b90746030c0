// Plane geometry against display objects: scale fits and points carried to the stage.
#include "helpers/Geometry.h"

#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/runtime/RuntimeOptions.h"
#include "support/PointLists.h"
#include "support/Shapes.h"

#include <gtest/gtest.h>

using helpers::Geometry;
using platform::Point;
using platform::Rectangle;
using platform::Ref;
using platform::Shape;
using platform::Stage;
using testsupport::filledRect;
using testsupport::pointAt;

namespace {

class GeometryDisplay : public ::testing::Test {
protected:
    // The device option is shared by the whole process. Resetting it here, not at the end of the
    // test, also covers a test that stops early.
    void TearDown() override { platform::runtimeOptions().device = false; }
};

}  // namespace

TEST_F(GeometryDisplay, ScaleFitsOfAnObjectToATarget) {
    Ref<Shape> target = filledRect(0, 0, 200, 200);
    Ref<Shape> object = filledRect(0, 0, 100, 50);
    // The target is 200 / 100 = 2 times as wide and 200 / 50 = 4 times as high. The larger factor
    // makes the object cover the target, the smaller one makes it fit inside.
    EXPECT_EQ(4, Geometry::scaleMax(target.get(), object.get()));
    EXPECT_EQ(2, Geometry::scaleMin(target.get(), object.get()));
    EXPECT_EQ(1, object->scaleX()) << "no apply, no change";

    // The last argument applies the factor to the object, on both axes alike, so its proportions
    // are kept.
    EXPECT_EQ(2, Geometry::scaleMin(target.get(), object.get(), false, true));
    EXPECT_EQ(2, object->scaleX());
    EXPECT_EQ(2, object->scaleY());
    // Measured from the displayed size, so the next fit is relative to it.
    EXPECT_EQ(1, Geometry::scaleMin(target.get(), object.get()));
    // The object now shows as 200 by 100, which leaves factors of 1 across and 2 down.
    EXPECT_EQ(2, Geometry::scaleMax(target.get(), object.get()));
}

TEST_F(GeometryDisplay, ScaleFitsToRectangles) {
    Ref<Shape> object = filledRect(0, 0, 100, 50);
    EXPECT_EQ(4, Geometry::scaleMaxRect(*platform::make<Rectangle>(0, 0, 200, 200), object.get()));
    EXPECT_EQ(2, Geometry::scaleMinRect(*platform::make<Rectangle>(0, 0, 200, 200), object.get()));
    // The rectangle's position plays no part: 50 / 100 = 0.5 and 300 / 50 = 6, and the smaller
    // wins.
    EXPECT_EQ(0.5, Geometry::scaleMinRect(*platform::make<Rectangle>(5, 5, 50, 300), object.get()));
    Ref<Shape> empty = platform::make<Shape>();
    // Dividing by a size of 0 gives infinity, not an error, so a caller that may pass an empty
    // object has to expect it.
    EXPECT_TRUE(std::isinf(Geometry::scaleMaxRect(*platform::make<Rectangle>(0, 0, 10, 10), empty.get()))) << "size 0";
}

TEST_F(GeometryDisplay, StageTargetUsesTheFullScreenOnADevice) {
    Ref<Stage> stage = platform::make<Stage>();
    stage->setSize(400, 800);
    stage->setFullScreenSize(1000, 2000);
    Ref<Shape> object = filledRect(0, 0, 100, 100);
    // Off a device the stage's own 400 by 800 is used: factors of 4 and 8.
    EXPECT_EQ(8, Geometry::scaleMax(stage.get(), object.get(), true));
    EXPECT_EQ(4, Geometry::scaleMin(stage.get(), object.get(), true));
    platform::runtimeOptions().device = true;
    // With the device option on, the same call measures the full screen of 1000 by 2000: factors
    // of 10 and 20.
    EXPECT_EQ(20, Geometry::scaleMax(stage.get(), object.get(), true));
    EXPECT_EQ(10, Geometry::scaleMin(stage.get(), object.get(), true, true));
    EXPECT_EQ(10, object->scaleY());
}

TEST_F(GeometryDisplay, LocalToGlobalPoints) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<Shape> object = filledRect(0, 0, 10, 10);
    object->setX(100);
    object->setY(50);
    // Only x is scaled, so the two axes must come out differently: (10, 5) maps to 100 + 10 * 2 =
    // 120 and 50 + 5 = 55.
    object->setScaleX(2);
    stage->addChild(object);
    Ref<platform::Array> local = testsupport::pointList({{0, 0}, {10, 5}});
    Ref<platform::Array> global = Geometry::localToGlobalPoints(*local, *object);
    ASSERT_EQ(2u, global->size());
    EXPECT_NE(pointAt(*local, 0), pointAt(*global, 0)) << "new points";
    EXPECT_EQ(100, pointAt(*global, 0)->x);
    EXPECT_EQ(50, pointAt(*global, 0)->y);
    EXPECT_EQ(120, pointAt(*global, 1)->x);
    EXPECT_EQ(55, pointAt(*global, 1)->y);
    EXPECT_EQ(10, pointAt(*local, 1)->x) << "the input is untouched";
}
