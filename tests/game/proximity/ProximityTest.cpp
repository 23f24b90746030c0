// The proximity grid: its cell maths, the cells a rectangle covers, stamps
// that empty cells lazily, lookups at and past the grid's edges, and the
// stored rectangles.
#include "game/proximity/Proximity.h"

#include "application/global/E.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace game::proximity {
namespace {

using application::global::E;
using platform::make;
using platform::Rectangle;
using platform::Ref;

Ref<platform::Bag> bag(std::initializer_list<std::pair<const char*, double>> entries) {
    auto b = make<platform::Bag>();
    for (auto& [k, v] : entries) b->set(k, platform::Value(v));
    return b;
}

Ref<Rectangle> R(double x, double y, double w, double h) { return Rectangle::of(x, y, w, h); }

std::vector<int32_t> indexes(const Ref<platform::Array>& list) {
    std::vector<int32_t> out;
    for (size_t i = 0; i < list->size(); ++i) out.push_back(platform::toInt32(list->at(i)));
    return out;
}

class ProximityTest : public ::testing::Test {
protected:
    void SetUp() override {
        E::reset();
        stage->setSize(1080, 1920);
        E::stage = stage;
    }
    void TearDown() override { E::reset(); }

    Ref<platform::Stage> stage = make<platform::Stage>();
};

TEST_F(ProximityTest, TheGridCoversItsAreaInCellsRoundedUp) {
    struct Case {
        Ref<platform::Bag> props;
        int32_t cols, rows, length;
    };
    const Case cases[] = {
        {nullptr, 44, 77, 3388},  // the screen's size, 25-pixel cells
        {bag({{"width", 100}, {"height", 50}}), 4, 2, 8},
        {bag({{"width", 101}, {"height", 50}, {"cell_width", 10}, {"cell_height", 10}}), 11, 5, 55},
    };
    for (const Case& c : cases) {
        auto grid = make<Proximity>(c.props);
        EXPECT_EQ(grid->cols(), c.cols);
        EXPECT_EQ(grid->rows(), c.rows);
        EXPECT_EQ(grid->length(), c.length);
        EXPECT_EQ(grid->zones.size(), static_cast<size_t>(c.length));
        // Later changes of the size are not seen.
        grid->width = 5000;
        EXPECT_EQ(grid->cols(), c.cols);
    }
}

TEST_F(ProximityTest, ARectangleCoversEveryCellItsEdgesTouchColumnsFirst) {
    struct Case {
        Ref<Rectangle> rect;
        std::vector<int32_t> cells;
    };
    // A 4 by 3 grid of 25-pixel cells: index = row x 4 + column.
    const Case cases[] = {
        {R(0, 0, 25, 25), {0, 4, 1, 5}},  // right and bottom edges lie on the next cells
        {R(1, 1, 10, 10), {0}},
        {R(60, 30, 50, 10), {6, 7, 8}},                      // past the right edge into the next row's first cell
        {R(-10, 30, 5, 5), {3}},                             // left of the grid: the previous row's last cell
        {R(0, -10, 10, 20), {0}},                            // rows above the grid are left out
        {R(0, 0, 120, 30), {0, 4, 1, 5, 2, 6, 3, 7, 4, 8}},  // wider than the grid: cell 4 twice
        {R(90, 60, 50, 50), {11}},                           // cells past the last are left out
    };
    auto grid = make<Proximity>(bag({{"width", 100}, {"height", 75}}));
    for (const Case& c : cases) {
        EXPECT_EQ(indexes(grid->getZoneList(*c.rect)), c.cells) << c.rect->x << "," << c.rect->y;
        EXPECT_EQ(indexes(grid->addToZones(9, *c.rect, true)), c.cells) << c.rect->x << "," << c.rect->y;
    }
    EXPECT_FALSE(grid->addToZones(9, *R(0, 0, 1, 1)));
}

TEST_F(ProximityTest, ANewStampEmptiesCellsLazily) {
    auto grid = make<Proximity>(bag({{"width", 100}, {"height", 100}}));
    grid->updateTimestamp();
    grid->addToZones(7, *R(0, 0, 10, 10));
    grid->addToZones(8, *R(30, 0, 10, 10));
    grid->addToZones(7, *R(5, 5, 1, 1));  // the same cell under the same stamp: listed twice
    EXPECT_EQ(grid->getEntitiesNearPosition(3, 3), (std::vector<int32_t>{7, 7}));

    platform::FrameLoop::instance().runFrame();
    int32_t stamp = grid->timestamp;
    EXPECT_NE(grid->updateTimestamp(), stamp);
    EXPECT_TRUE(grid->getEntitiesNearPosition(3, 3).empty());
    EXPECT_EQ(grid->zones[0]->entity_ids, (std::vector<int32_t>{7, 7})) << "the stale list is kept until refilled";
    grid->addToZones(8, *R(0, 0, 10, 10));
    EXPECT_EQ(grid->getEntitiesNearPosition(3, 3), (std::vector<int32_t>{8}));
    EXPECT_TRUE(grid->getEntitiesNearPosition(33, 3).empty());
}

TEST_F(ProximityTest, LookupsPastTheEdgesWrapOrGiveAnEmptyListWithADebugLine) {
    auto grid = make<Proximity>(bag({{"width", 100}, {"height", 75}}));
    grid->addToZones(5, *R(0, 25, 1, 1));  // column 0 of row 1
    // Right of the last column in row 0: the first cell of row 1.
    EXPECT_EQ(grid->getEntitiesNearPosition(110, 10), (std::vector<int32_t>{5}));
    platform::LogCapture log;
    EXPECT_TRUE(grid->getEntitiesNearPosition(10, -5).empty());
    EXPECT_TRUE(grid->getEntitiesNearPosition(90, 80).empty());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"proximity - invalid zone index: -4 0 -1",
                                                     "proximity - invalid zone index: 15 3 3"}));
    EXPECT_EQ(grid->getZoneFromCoord(3, 2), grid->zones[11].get());
    EXPECT_EQ(grid->getEntityIdsInCoord(0, 1), (std::vector<int32_t>{5}));
}

TEST_F(ProximityTest, OffsetsAreSubtractedFromPointsAndEnteredRectanglesButNotFromFlaggedOnes) {
    auto grid = make<Proximity>(bag({{"width", 100}, {"height", 100}, {"offset_x", 100}, {"offset_y", 50}}));
    // Entered in screen coordinates: (130, 50) is column 1, row 0 of the grid.
    grid->addToZones(3, *R(130, 50, 1, 1));
    EXPECT_EQ(grid->getEntitiesNearPosition(130, 50), (std::vector<int32_t>{3}));
    EXPECT_EQ(grid->getEntitiesNearPosition(30, 0, false), (std::vector<int32_t>{3}));
    EXPECT_EQ(grid->getPositionIndex(130, 50), 1);
    auto p = grid->getPositionCoord(130, 75);
    EXPECT_EQ(p->x, 1);
    EXPECT_EQ(p->y, 1);
    // Flagged: measured from the grid's corner already.
    EXPECT_EQ(grid->getEntitiesInSameZones(*R(30, 0, 1, 1)), (std::vector<int32_t>{3}));
    EXPECT_TRUE(grid->getEntitiesInSameZones(*R(130, 50, 1, 1)).empty());
    EXPECT_EQ(grid->getEntitiesInSameZones(*R(130, 50, 1, 1), false), (std::vector<int32_t>{3}));
}

TEST_F(ProximityTest, TheLastRectangleOfEachIdIsKeptAsACopyUntilDestroy) {
    auto grid = make<Proximity>(bag({{"width", 100}, {"height", 100}}));
    Ref<Rectangle> r = R(10, 20, 30, 40);
    grid->addToZones(4, *r);
    r->x = 99;
    ASSERT_TRUE(grid->rects.count(4));
    Ref<Rectangle> kept = grid->rects[4];
    EXPECT_EQ(kept->x, 10);
    grid->addToZones(4, *R(1, 2, 3, 4));
    EXPECT_EQ(grid->rects[4], kept) << "written into the rectangle already stored";
    EXPECT_EQ(kept->width, 3);
    grid->destroy();
    EXPECT_TRUE(grid->rects.empty());
    EXPECT_TRUE(grid->zones.empty());
}

}  // namespace
}  // namespace game::proximity
