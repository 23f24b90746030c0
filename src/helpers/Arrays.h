#pragma once
// Helpers over lists: random picks and index sets, sums, membership, removal
// by value and teardown. Comparisons are strict unless an operation says
// otherwise; lists returned by the pickers come from the array pool.

#include "platform/core/Containers.h"

namespace helpers {

class Arrays {
public:
    using List = platform::Ref<platform::Array>;
    using Value = platform::Value;

    static int32_t getRandomIndex(const platform::Array* list);
    static int32_t getRandIntInline(int32_t max, bool fromZero);
    static int32_t getRandInt(int32_t max = 100, bool fromZero = true);
    static Value getRandItemInline(platform::Array* list, bool remove);
    static Value getRandItem(platform::Array* list, bool remove = false, const Value& exclude = Value::null());
    static List getRandItems(platform::Array* list, int32_t count, bool remove = false, bool repeat = false);
    static List getRandIndexes(const platform::Array* list, int32_t count, bool repeat = false);
    static List buildIndexArray(int32_t count, int32_t start = 0);
    static List duplicateArray(const platform::Array* array);
    // The last element, or undefined for an empty list or a value that is no list.
    static Value last(const Value& list);
    static double sum(const platform::Array* array);
    static double average(const platform::Array* array);
    // Equal lengths and every pair loosely equal.
    static bool same(const platform::Array* a, const platform::Array* b);
    static void remove(platform::Array* list, const Value& element);
    static void removeMany(platform::Array* list, const platform::Array* elements);
    static bool contains(const Value& value, const platform::Array* array);
    static bool hasTrue(const platform::Array* array);
    static int32_t repeatCount(const Value& element, const platform::Array* array);
    static platform::Array* destroy(platform::Array* list, bool destroyItems = false, bool fast = true,
                                    bool setLengthToZero = true);
    static platform::Array* destroyInline(platform::Array* list);
    static void replace(platform::Array* array, int32_t position, const Value& element);
    static void traceArray(const platform::Array* list);
};

}  // namespace helpers
