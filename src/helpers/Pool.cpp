/*
 * Each take method pops the back of one vector in a shared, function-local state and makes a new
 * object only when that vector is empty; its counterpart pushes the object back. Resetting is
 * split between the two ends: points and rectangles are reset when taken, lists and byte buffers
 * when given back, and bags pass through as they are. References are shared, so whoever gives an
 * object back must stop using it and must not give it back twice, or two takers would hold the
 * same one.
 */
#include "helpers/Pool.h"

#include "helpers/Misc.h"
#include "helpers/Strings.h"
#include "platform/core/Log.h"
#include "tool/NamedArrayFast.h"

#include <algorithm>
#include <map>
#include <optional>

namespace helpers {

using platform::Array;
using platform::Bag;
using platform::make;
using platform::Point;
using platform::Rectangle;
using platform::Ref;
using platform::Value;

namespace {
struct State {
    std::vector<Ref<Point>> points;
    std::vector<Ref<Array>> arrays;
    std::vector<std::string> strings;
    std::vector<Ref<Bag>> objects;
    std::vector<Ref<Rectangle>> rectangles;
    std::vector<Ref<platform::ByteArray>> bytes;
    std::map<const platform::ClassInfo*, std::string> classes;
    Ref<tool::NamedArrayFast> custom;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

Ref<Point> Pool::point() {
    auto& s = state();
    if (s.points.empty()) return make<Point>();
    Ref<Point> p = std::move(s.points.back());
    s.points.pop_back();
    p->x = 0;
    p->y = 0;
    return p;
}

void Pool::setPoint(const Ref<Point>& p) {
    if (p) state().points.push_back(p);
}

Ref<Point> Pool::pointOld() { return point(); }

Ref<Point> Pool::pointPopulated(double x, double y) {
    Ref<Point> p = point();
    p->x = x;
    p->y = y;
    return p;
}

// setArray empties each list on its way in, so a filled one here means that someone kept a
// reference and wrote to it after giving it back. It is still returned as it is.
Ref<Array> Pool::array_quick() {
    auto& s = state();
    if (s.arrays.empty()) return make<Array>();
    Ref<Array> a = std::move(s.arrays.back());
    s.arrays.pop_back();
    if (!a->empty()) platform::logLine("Pool - array should be empty");
    return a;
}

Ref<Array> Pool::array() {
    Ref<Array> a = array_quick();
    if (!a->empty()) {
        platform::logLine("Pool - array should be empty");
        // The filled list is dropped instead of cleared, because another holder may still be using
        // its contents.
        return make<Array>();
    }
    return a;
}

void Pool::setArray(const Ref<Array>& a) {
    if (!a) return;
    a->clear();
    state().arrays.push_back(a);
}

Ref<platform::ByteArray> Pool::byte() {
    auto& s = state();
    if (s.bytes.empty()) return make<platform::ByteArray>();
    Ref<platform::ByteArray> b = std::move(s.bytes.back());
    s.bytes.pop_back();
    return b;
}

void Pool::setByte(const Ref<platform::ByteArray>& b) {
    if (!b) return;
    b->setLength(0);
    b->setPosition(0);
    state().bytes.push_back(b);
}

std::string Pool::new_random_string() { return Strings::randomLetters(); }

std::string Pool::random_string() {
    auto& s = state();
    if (s.strings.empty()) return new_random_string();
    std::string r = std::move(s.strings.back());
    s.strings.pop_back();
    return r;
}

// Takes only strings of exactly 8 characters and ignores one that is already free, so the free
// list never holds the same text twice.
void Pool::setRandomString(const std::optional<std::string>& str) {
    if (!str || str->size() != 8) return;
    auto& s = state();
    if (std::find(s.strings.begin(), s.strings.end(), *str) != s.strings.end()) return;
    s.strings.push_back(*str);
}

Ref<Bag> Pool::object() {
    auto& s = state();
    if (s.objects.empty()) return make<Bag>();
    Ref<Bag> b = std::move(s.objects.back());
    s.objects.pop_back();
    return b;
}

void Pool::setObject(const Ref<Bag>& b) {
    if (b) state().objects.push_back(b);
}

Ref<Rectangle> Pool::rectangle() {
    auto& s = state();
    if (s.rectangles.empty()) return make<Rectangle>();
    Ref<Rectangle> r = std::move(s.rectangles.back());
    s.rectangles.pop_back();
    r->setEmpty();
    return r;
}

void Pool::setRectangle(const Ref<Rectangle>& r) {
    if (r) state().rectangles.push_back(r);
}

// The cache is keyed by the address of the class record, so that record must stay valid and be the
// same one in each call about the class.
std::string Pool::className(const platform::ClassInfo& c) {
    auto& map = state().classes;
    auto it = map.find(&c);
    if (it != map.end()) return it->second;
    std::string name = Misc::name(c);
    map.emplace(&c, name);
    return name;
}

Ref<tool::NamedArrayFast>& Pool::custom_pools() {
    auto& pools = state().custom;
    // The collection's own records come from the pools once it exists.
    if (!pools) pools = tool::NamedArrayFast::create(&Array::staticClass(), Bag::of({{"pool", false}}));
    return pools;
}

void Pool::poolCustom(const platform::Value& item, const std::string& key) {
    auto& pools = custom_pools();
    if (Array* list = pools->get(key).as<Array>()) {
        list->push(item);
        return;
    }
    // The local reference keeps the collection alive during add, since pools refers to the shared
    // slot, which a caller may refill.
    Ref<tool::NamedArrayFast> keep = pools;
    keep->add(key, Value(Array::of({item})));
}

platform::Value Pool::getCustom(const std::string& key) {
    Array* list = custom_pools()->get(key).as<Array>();
    return list ? list->pop() : platform::Value();
}

// Drops free objects only; those in use are untouched and can still be given back. Free strings,
// free bags and cached class names stay, and the custom collection is emptied in place, being made
// first if it was not there.
void Pool::clear() {
    auto& s = state();
    s.rectangles.clear();
    s.arrays.clear();
    s.points.clear();
    s.bytes.clear();
    Ref<tool::NamedArrayFast> pools = custom_pools();
    pools->clear();
    platform::logLine("Pool cleared");
}

size_t Pool::freePoints() { return state().points.size(); }
size_t Pool::freeArrays() { return state().arrays.size(); }
size_t Pool::freeRectangles() { return state().rectangles.size(); }
size_t Pool::freeStrings() { return state().strings.size(); }
size_t Pool::freeObjects() { return state().objects.size(); }
size_t Pool::freeBytes() { return state().bytes.size(); }

}  // namespace helpers
