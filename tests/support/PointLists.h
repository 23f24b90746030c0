#pragma once
// Lists of points for geometry tests.

#include "platform/core/Containers.h"
#include "platform/geom/Point.h"

#include <initializer_list>
#include <utility>

namespace testsupport {

// A new list of new points.
inline platform::Ref<platform::Array> pointList(std::initializer_list<std::pair<double, double>> xy) {
    platform::Ref<platform::Array> list = platform::make<platform::Array>();
    for (auto [x, y] : xy) list->push(platform::Point::at(x, y));
    return list;
}

// The point at i, or null when there is none.
inline platform::Point* pointAt(const platform::Array& list, size_t i) { return list.at(i).as<platform::Point>(); }

}  // namespace testsupport
