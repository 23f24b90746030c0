#pragma once
// Process-wide free lists: objects made and dropped many times a second
// (points, lists, rectangles, bags) are taken from here and given back, and
// the scene engine keeps its own record types in named custom pools.
// No size limit and no check on what is given back; last in, first out.

#include "platform/core/ByteArray.h"
#include "platform/core/Containers.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <optional>
#include <string>
#include <vector>

namespace tool {
class NamedArrayFast;
}

namespace helpers {

class Pool {
public:
    static constexpr const char* TYPE_VECTOR_ARRAY = "type_vector_array";
    static constexpr const char* TYPE_VECTOR_POINT = "type_vector_point";
    static constexpr const char* TYPE_VECTOR_NAMED_ARRAY_ITEM = "type_vector_named_array_item";

    // A free point or a new one, set to (0, 0).
    static platform::Ref<platform::Point> point();
    static void setPoint(const platform::Ref<platform::Point>& p);
    static platform::Ref<platform::Point> pointOld();
    static platform::Ref<platform::Point> pointPopulated(double x, double y);

    // An empty list; a non-empty one from the pool is reported and replaced.
    static platform::Ref<platform::Array> array();
    // A free list as it is (reported when not empty).
    static platform::Ref<platform::Array> array_quick();
    static void setArray(const platform::Ref<platform::Array>& a);

    // A free byte buffer or a new one; given back ones are emptied.
    static platform::Ref<platform::ByteArray> byte();
    static void setByte(const platform::Ref<platform::ByteArray>& b);

    static std::string random_string();
    static void setRandomString(const std::optional<std::string>& s);
    static std::string new_random_string();

    static platform::Ref<platform::Bag> object();
    static void setObject(const platform::Ref<platform::Bag>& b);

    static platform::Ref<platform::Rectangle> rectangle();
    static void setRectangle(const platform::Ref<platform::Rectangle>& r);

    // The qualified name of a class, cached per class.
    static std::string className(const platform::ClassInfo& c);

    // The custom pools: one list per pool key, in the order first used. Made
    // at first use without drawing records from the pools (which it is part
    // of); a caller may read it, change it or put another in its place.
    static platform::Ref<tool::NamedArrayFast>& custom_pools();
    static void poolCustom(const platform::Value& item, const std::string& key = "");
    // The last item of that pool, taken out; undefined when the pool is missing or empty.
    static platform::Value getCustom(const std::string& key);

    static void clear();

    // Sizes of the free lists, for tests and reports.
    static size_t freePoints();
    static size_t freeArrays();
    static size_t freeRectangles();
    static size_t freeStrings();
    static size_t freeObjects();
    static size_t freeBytes();
};

}  // namespace helpers
