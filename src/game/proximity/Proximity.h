#pragma once
// A uniform grid of square cells over the screen that tells, in constant
// time, which entities may lie under a point. Each render of a scene takes a
// new stamp and enters the hit rectangle of every entity that monitors
// proximity into every cell the rectangle covers; the pointer monitor looks
// up the cell under the pointer and confirms the ids found there against the
// stored rectangles.
//
// Cells are never cleared in bulk: a cell whose stamp is older than the
// grid's counts as empty, and is emptied the first time something is entered
// into it under the new stamp. Columns are not bounded: a rectangle reaching
// past the right edge also lands in the first cells of the next row. That
// only adds candidates, which the stored rectangles then rule out.
//
// Lists handed out by lookups are the cells' own: read them at once and do
// not keep them across a render.

#include "game/proximity/ProximityZone.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace game::proximity {

class Proximity : public platform::Object {
    PLATFORM_CLASS(Proximity, platform::Object)
public:
    // The bag is applied to the public fields first; the cells are then made
    // for the size it leaves.
    explicit Proximity(const platform::Ref<platform::Bag>& props = nullptr);

    double cell_width = 25;
    double cell_height = 25;
    std::vector<platform::Ref<ProximityZone>> zones;
    int32_t timestamp = 0;
    double offset_x = 0;
    double offset_y = 0;
    double width = 0;   // the screen's width when the grid is made
    double height = 0;  // and its height
    // The last rectangle entered for each id.
    std::unordered_map<int32_t, platform::Ref<platform::Rectangle>> rects;

    // Computed at first use (during construction) and then kept.
    int32_t cols();
    int32_t rows();
    int32_t length();

    // A new stamp: the milliseconds since the program started.
    int32_t updateTimestamp();
    // Enters the id into every cell the rectangle covers (the rectangle in the
    // coordinates of lookup points) and keeps a copy of the rectangle under
    // the id. With `wantCells`, the cell indexes in a pooled list the caller
    // then owns; otherwise null.
    platform::Ref<platform::Array> addToZones(int32_t entityId, const platform::Rectangle& rect,
                                              bool wantCells = false);
    void addEntityToZone(int32_t index, int32_t entityId);

    // The ids of the current cell under the point, or an empty list.
    const std::vector<int32_t>& getEntitiesNearPosition(double x, double y, bool useOffset = true);
    const std::vector<int32_t>& getEntityIdsInCoord(int32_t col, int32_t row, bool ignored = false);
    ProximityZone* getZoneFromPosition(double x, double y);
    // Null, after a debug line, for an index outside the grid.
    ProximityZone* getZoneFromCoord(int32_t col, int32_t row);
    // The ids of every current cell the rectangle covers, joined in cell order.
    std::vector<int32_t> getEntitiesInSameZones(const platform::Rectangle& rect, bool useOffset = true);
    // The indexes of the cells the rectangle covers, in a pooled list.
    platform::Ref<platform::Array> getZoneList(const platform::Rectangle& rect, bool useOffset = false);
    int32_t getGridCoordIndex(int32_t col, int32_t row) { return row * cols() + col; }
    // The cell (column, row) of the position, in a pooled point.
    platform::Ref<platform::Point> getPositionCoord(double x, double y, bool useOffset = true);
    int32_t getPositionIndex(double x, double y, bool useOffset = true);
    std::vector<platform::Ref<ProximityZone>> new_zones();

    void destroy();

private:
    struct Cell {
        int32_t col, row;
    };
    Cell cellOf(double x, double y, bool useOffset) const;
    // Calls visit(index) for every covered index within the grid, columns
    // outer and rows inner, both ends included.
    template <class Visit>
    void eachCell(const platform::Rectangle& rect, bool useOffset, Visit&& visit);
    // The same cells as eachCell without the offset flag, rows outer.
    template <class Visit>
    void eachCellByRow(const platform::Rectangle& rect, Visit&& visit);
    bool current(const ProximityZone* zone) const { return zone && zone->timestamp == timestamp; }

    int32_t cols_ = -1, rows_ = -1, length_ = -1;
};

}  // namespace game::proximity
