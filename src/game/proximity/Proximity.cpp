/*
 * Sorts entity ids into a grid of cells and answers which ids share a cell with a point or
 * rectangle. updateTimestamp() opens a round, addToZones() enters ids under that stamp, and
 * lookups accept a cell only if its stamp equals the grid's. Positions become cells in cellOf(),
 * and cells become one index, row * cols + column, which is checked against the grid as a whole
 * and not per column. The grid's dimensions are fixed during construction, so sizes have to be set
 * through the constructor's bag.
 */
#include "game/proximity/Proximity.h"

#include "application/global/E.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"
#include "helpers/Pool.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"

#include <cmath>

namespace game::proximity {

using platform::Ref;

PLATFORM_DEFINE_CLASS(Proximity, "com.trevalon.game.proximity")

void Proximity::bindMembers(platform::ClassBuilder<Proximity>& b) {
    b.field<&Proximity::cell_width>("cell_width");
    b.field<&Proximity::cell_height>("cell_height");
    b.field<&Proximity::timestamp>("timestamp");
    b.field<&Proximity::offset_x>("offset_x");
    b.field<&Proximity::offset_y>("offset_y");
    b.field<&Proximity::width>("width");
    b.field<&Proximity::height>("height");
}

namespace {
// A static list, so the reference a lookup returns for an empty or outdated cell stays valid after
// the call.
const std::vector<int32_t>& noIds() {
    static const std::vector<int32_t> none;
    return none;
}
}  // namespace

Proximity::Proximity(const Ref<platform::Bag>& props)
    : width(application::global::E::width()), height(application::global::E::height()) {
    // Must precede new_zones(), which computes and stores the column and row counts from these
    // fields.
    if (props) helpers::Objects::addProps(this, props.get());
    zones = new_zones();
}

int32_t Proximity::cols() {
    // -1 marks a count not yet computed. Rounded up so that a partly covered last column gets
    // cells: 810 / 25 = 32.4 gives 33. Later changes to width or cell_width do not alter the
    // stored count.
    if (cols_ < 0) cols_ = platform::toInt32(std::ceil(width / cell_width));
    return cols_;
}

int32_t Proximity::rows() {
    if (rows_ < 0) rows_ = platform::toInt32(std::ceil(height / cell_height));
    return rows_;
}

int32_t Proximity::length() {
    if (length_ < 0) length_ = cols() * rows();
    return length_;
}

std::vector<Ref<ProximityZone>> Proximity::new_zones() {
    // The lower limit of 0 keeps a negative length from turning into a huge size_t.
    std::vector<Ref<ProximityZone>> list(static_cast<size_t>(std::max(0, length())));
    // Each cell with its list's first room, made in index order: a render
    // then walks the cells of a row through memory in order.
    for (auto& zone : list) {
        zone = platform::make<ProximityZone>();
        zone->entity_ids.reserve(4);
    }
    return list;
}

int32_t Proximity::updateTimestamp() {
    timestamp = platform::toInt32(platform::FrameLoop::instance().millisecondsSinceStart());
    return timestamp;
}

Proximity::Cell Proximity::cellOf(double x, double y, bool useOffset) const {
    double ox = useOffset ? offset_x : 0, oy = useOffset ? offset_y : 0;
    // floor, not truncation, so positions left of or above the corner get negative cells: at width
    // 25, -5 falls in column -1 and not in column 0.
    return {platform::toInt32(std::floor((x - ox) / cell_width)),
            platform::toInt32(std::floor((y - oy) / cell_height))};
}

template <class Visit>
void Proximity::eachCell(const platform::Rectangle& rect, bool useOffset, Visit&& visit) {
    // With the flag the rectangle is measured from the grid's corner already:
    // the offsets are added here and taken off again by the cell lookup.
    double ax = useOffset ? offset_x : 0, ay = useOffset ? offset_y : 0;
    double left = rect.x + ax, top = rect.y + ay;
    Cell first = cellOf(left, top, true);
    // The far edge is included: x = 20 with width 30 ends at 50, so it covers columns 0 to 2.
    Cell last = cellOf(left + rect.width, top + rect.height, true);
    int32_t n = length();
    for (int32_t col = first.col; col <= last.col; ++col)
        for (int32_t row = first.row; row <= last.row; ++row) {
            // Computed in 64 bits, since a rectangle far outside the grid could overflow 32. A
            // negative column lands in the row before: with 32 columns, row 1 and column -1 give
            // index 31.
            int64_t index = int64_t{row} * cols() + col;
            if (index >= 0 && index < n) visit(static_cast<int32_t>(index));
        }
}

template <class Visit>
void Proximity::eachCellByRow(const platform::Rectangle& rect, Visit&& visit) {
    Cell first = cellOf(rect.x, rect.y, true);
    Cell last = cellOf(rect.x + rect.width, rect.y + rect.height, true);
    const int64_t n = length(), c = cols();
    // Cells are fetched ahead of the one filled: a cell far ahead, and the
    // list of one nearer, whose cell has arrived by then.
    constexpr int64_t kCellAhead = 16, kListAhead = 8;
    for (int32_t row = first.row; row <= last.row; ++row)
        for (int32_t col = first.col; col <= last.col; ++col) {
            int64_t index = int64_t{row} * c + col;
            // Checked separately from the index being visited, because reading zones past its end
            // would be invalid even for a mere prefetch. The final argument 1 announces a write.
            if (index + kCellAhead >= 0 && index + kCellAhead < n)
                __builtin_prefetch(zones[static_cast<size_t>(index + kCellAhead)].get(), 1);
            if (index + kListAhead >= 0 && index + kListAhead < n)
                __builtin_prefetch(zones[static_cast<size_t>(index + kListAhead)]->entity_ids.data(), 1);
            if (index >= 0 && index < n) visit(static_cast<int32_t>(index));
        }
}

Ref<platform::Array> Proximity::getZoneList(const platform::Rectangle& rect, bool useOffset) {
    Ref<platform::Array> list = helpers::Pool::array();
    eachCell(rect, useOffset, [&](int32_t index) { list->push(index); });
    return list;
}

Ref<platform::Array> Proximity::addToZones(int32_t entityId, const platform::Rectangle& rect, bool wantCells) {
    Ref<platform::Array> list = wantCells ? helpers::Pool::array() : nullptr;
    // This path walks column by column, so the returned indexes come in the same order as those of
    // getZoneList().
    if (list) {
        eachCell(rect, false, [&](int32_t index) {
            addEntityToZone(index, entityId);
            list->push(index);
        });
    } else {
        // Each cell gets the id once for each time the walk lists it, whatever
        // the walk's order; row by row is the order of the cells in memory.
        eachCellByRow(rect, [&](int32_t index) { addEntityToZone(index, entityId); });
    }
    // A new id gets an empty entry here and then a pooled rectangle; later calls overwrite that
    // same rectangle. It is kept even if no cell inside the grid was covered.
    Ref<platform::Rectangle>& kept = rects[entityId];
    if (!kept) kept = helpers::Pool::rectangle();
    kept->x = rect.x;
    kept->y = rect.y;
    kept->width = rect.width;
    kept->height = rect.height;
    return list;
}

// The index is not checked, so callers must pass one inside the grid.
void Proximity::addEntityToZone(int32_t index, int32_t entityId) {
    ProximityZone& zone = *zones[static_cast<size_t>(index)];
    if (zone.timestamp != timestamp) {
        zone.timestamp = timestamp;
        // clear() keeps the list's capacity, so refilling a cell in later rounds seldom allocates.
        zone.entity_ids.clear();
    }
    zone.entity_ids.push_back(entityId);
}

ProximityZone* Proximity::getZoneFromCoord(int32_t col, int32_t row) {
    int64_t index = int64_t{row} * cols() + col;
    // The limit is the actual number of cells, so after destroy() any lookup logs a line and gives
    // null.
    if (index >= 0 && index < static_cast<int64_t>(zones.size())) return zones[static_cast<size_t>(index)].get();
    platform::logLine("proximity - invalid zone index: " + std::to_string(index) + " " + std::to_string(col) + " " +
                      std::to_string(row));
    return nullptr;
}

ProximityZone* Proximity::getZoneFromPosition(double x, double y) {
    Cell c = cellOf(x, y, true);
    return getZoneFromCoord(c.col, c.row);
}

const std::vector<int32_t>& Proximity::getEntitiesNearPosition(double x, double y, bool useOffset) {
    Cell c = cellOf(x, y, useOffset);
    ProximityZone* zone = getZoneFromCoord(c.col, c.row);
    return current(zone) ? zone->entity_ids : noIds();
}

const std::vector<int32_t>& Proximity::getEntityIdsInCoord(int32_t col, int32_t row, bool) {
    ProximityZone* zone = getZoneFromCoord(col, row);
    return current(zone) ? zone->entity_ids : noIds();
}

// Ids can repeat: an entity entered in three of the covered cells appears three times. The result
// is a copy and, unlike the lists of the point lookups, survives the next round.
std::vector<int32_t> Proximity::getEntitiesInSameZones(const platform::Rectangle& rect, bool useOffset) {
    std::vector<int32_t> ids;
    eachCell(rect, useOffset, [&](int32_t index) {
        const ProximityZone* zone = zones[static_cast<size_t>(index)].get();
        if (current(zone)) ids.insert(ids.end(), zone->entity_ids.begin(), zone->entity_ids.end());
    });
    return ids;
}

// The cell is not limited to the grid and may be negative.
Ref<platform::Point> Proximity::getPositionCoord(double x, double y, bool useOffset) {
    Cell c = cellOf(x, y, useOffset);
    Ref<platform::Point> p = helpers::Pool::point();
    p->x = c.col;
    p->y = c.row;
    return p;
}

// With 32 columns and no offset, (60, 30) is column 2, row 1, so index 34. The result is not
// checked against the grid; a caller must do so before using it on zones.
int32_t Proximity::getPositionIndex(double x, double y, bool useOffset) {
    Cell c = cellOf(x, y, useOffset);
    return getGridCoordIndex(c.col, c.row);
}

void Proximity::destroy() {
    for (auto& zone : zones) zone->destroy();
    // Swapping with an empty vector releases the storage too, which clear() would keep.
    std::vector<Ref<ProximityZone>>().swap(zones);
    // The rectangles came from the pool in addToZones() and go back to it before the map forgets
    // them.
    for (auto& [id, rect] : rects) helpers::Pool::setRectangle(rect);
    rects.clear();
    helpers::Listen::killAllListeners(platform::Value(this));
}

}  // namespace game::proximity
