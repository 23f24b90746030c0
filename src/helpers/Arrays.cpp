/*
 * Picks from, builds, compares and tears down lists, holding no state of its own. The random item
 * and index pickers rest on getRandomIndex, and those that must not repeat a position use up a
 * scratch list from buildIndexArray. Lists taken from the pool are either returned to the caller
 * or handed back once used as scratch.
 */
#include "helpers/Arrays.h"

#include "helpers/Listen.h"
#include "helpers/Pool.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <cmath>

namespace helpers {

using platform::Array;

// A null or empty list gives -1, which callers must rule out before indexing. A draw of 0.5 over 5
// items gives index 2.
int32_t Arrays::getRandomIndex(const Array* list) {
    if (!list || list->empty()) return -1;
    return static_cast<int32_t>(std::floor(platform::random01() * static_cast<double>(list->size())));
}

int32_t Arrays::getRandIntInline(int32_t max, bool fromZero) {
    // With max 100, a draw of 0.254 gives 25 when counting from zero, 26 otherwise.
    double r = platform::random01() * max;
    return platform::toInt32(fromZero ? std::floor(r) : std::ceil(r));
}

int32_t Arrays::getRandInt(int32_t max, bool fromZero) { return getRandIntInline(max, fromZero); }

Arrays::Value Arrays::getRandItemInline(Array* list, bool remove) {
    int32_t i = getRandomIndex(list);
    if (i < 0) return Value::null();
    Value v = list->at(static_cast<size_t>(i));
    if (remove) list->removeAt(static_cast<size_t>(i));
    return v;
}

Arrays::Value Arrays::getRandItem(Array* list, bool remove, const Value& exclude) {
    if (!list || list->empty()) return Value::null();
    int32_t excluded = -1;
    // The size check lets the redraw below end: a list of one returns its item even if excluded.
    // Only the position indexOf finds is barred, so an equal item elsewhere can still come up.
    if (!exclude.isNullish() && list->size() > 1) excluded = list->indexOf(exclude);
    int32_t i = getRandomIndex(list);
    while (excluded >= 0 && i == excluded) i = getRandomIndex(list);
    Value v = list->at(static_cast<size_t>(i));
    if (remove) list->removeAt(static_cast<size_t>(i));
    return v;
}

Arrays::List Arrays::getRandItems(Array* list, int32_t count, bool remove, bool repeat) {
    List result = Pool::array();
    if (!list) return result;
    List positions;
    // Without repeat or remove, positions are used up instead of items, so the list stays whole
    // and no position comes twice: from [a, b, c], drawing position 1 yields b and leaves [0, 2].
    // Asking for 5 then stops at 3.
    if (!repeat && !remove) positions = buildIndexArray(static_cast<int32_t>(list->size()));
    for (int32_t n = 0; n < count; ++n) {
        if (repeat || remove) {
            if (list->empty()) break;
            int32_t i = getRandomIndex(list);
            result->push(list->at(static_cast<size_t>(i)));
            if (remove) list->removeAt(static_cast<size_t>(i));
        } else {
            if (positions->empty()) break;
            Value pos = getRandItem(positions.get(), true);
            result->push(list->at(static_cast<size_t>(platform::toInt32(pos))));
        }
    }
    if (positions) Pool::setArray(positions);
    return result;
}

Arrays::List Arrays::getRandIndexes(const Array* list, int32_t count, bool repeat) {
    List result = Pool::array();
    List positions = buildIndexArray(list ? static_cast<int32_t>(list->size()) : 0);
    for (int32_t n = 0; n < count && !positions->empty(); ++n) {
        // Repeating leaves positions whole, so a non-empty list yields the full count; otherwise
        // each position comes at most once.
        if (repeat)
            result->push(positions->at(static_cast<size_t>(getRandomIndex(positions.get()))));
        else
            result->push(getRandItem(positions.get(), true));
    }
    Pool::setArray(positions);
    return result;
}

Arrays::List Arrays::buildIndexArray(int32_t count, int32_t start) {
    List a = Pool::array();
    for (int32_t i = 0; i < count; ++i) a->push(start + i);
    return a;
}

Arrays::List Arrays::duplicateArray(const Array* array) {
    List a = Pool::array();
    if (array) a->items = array->items;
    return a;
}

Arrays::Value Arrays::last(const Value& list) {
    const Array* a = list.asList();
    if (!a || a->empty()) return Value();
    return a->items.back();
}

double Arrays::sum(const Array* array) {
    double s = 0;
    if (array)
        for (auto& v : array->items) s += platform::toNumber(v);
    return s;
}

double Arrays::average(const Array* array) {
    double n = array ? static_cast<double>(array->size()) : 0;
    // A null or empty list divides 0 by 0, which is NaN.
    return sum(array) / n;
}

bool Arrays::same(const Array* a, const Array* b) {
    // Two nulls are the same; null and an empty list aren't.
    if (!a || !b) return a == b;
    if (a->size() != b->size()) return false;
    for (size_t i = 0; i < a->size(); ++i)
        if (!platform::looseEquals(a->items[i], b->items[i])) return false;
    return true;
}

void Arrays::remove(Array* list, const Value& element) {
    if (!list) return;
    int i = list->indexOf(element);
    if (i >= 0) list->removeAt(static_cast<size_t>(i));
}

void Arrays::removeMany(Array* list, const Array* elements) {
    if (!elements) return;
    // Each entry takes out one match: [1, 1, 1] less [1, 1] leaves [1].
    for (auto& e : elements->items) remove(list, e);
}

bool Arrays::contains(const Value& value, const Array* array) { return array && array->indexOf(value) >= 0; }

// Only a boolean true counts; a number 1 or a text doesn't.
bool Arrays::hasTrue(const Array* array) {
    if (!array) return false;
    for (auto& v : array->items)
        if (v.isBoolean() && v.asBool()) return true;
    return false;
}

int32_t Arrays::repeatCount(const Value& element, const Array* array) {
    int32_t n = 0;
    if (array)
        for (auto& v : array->items)
            if (platform::strictEquals(v, element)) ++n;
    return n;
}

Array* Arrays::destroy(Array* list, bool destroyItems, bool fast, bool setLengthToZero) {
    if (!list) return nullptr;
    // Keeps the list alive through the loop should an item's teardown drop its last other
    // reference.
    platform::Ref<Array> keep(list);
    if (destroyItems) {
        // Last first; an item's teardown may change the list (take itself out,
        // for one), so re-check the bound and hand over a copy, never a
        // reference into the list.
        for (size_t i = list->size(); i-- > 0;) {
            // If tearing down index 4 of 5 items cuts the list to 2, indexes 3 and 2 are skipped
            // and 1 comes next.
            if (i >= list->size()) continue;
            Value item = list->items[i];
            Listen::callDestroy(item, fast);
        }
    }
    if (setLengthToZero) list->clear();
    return list;
}

// Empties the list without tearing its items down.
Array* Arrays::destroyInline(Array* list) {
    if (list) list->clear();
    return list;
}

void Arrays::replace(Array* array, int32_t position, const Value& element) {
    if (!array || position < 0) return;
    array->set(static_cast<size_t>(position), element);
}

void Arrays::traceArray(const Array* list) {
    if (!list) return;
    for (auto& v : list->items) platform::logLine(platform::toText(v));
}

}  // namespace helpers
