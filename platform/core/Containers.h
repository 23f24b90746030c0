#pragma once
// The language's list (Array) and plain object (Bag). Both are objects, so
// they are shared by reference like any other value.

#include "platform/core/ClassInfo.h"
#include "platform/core/Value.h"

#include <concepts>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Array : public Object {
    PLATFORM_CLASS(Array, Object)
public:
    ObjectKind objectKind() const override { return ObjectKind::List; }

    Array() = default;
    Array(std::initializer_list<Value> items) : items(items) {}
    explicit Array(std::vector<Value> v) : items(std::move(v)) {}

    static Ref<Array> of(std::initializer_list<Value> items) { return make<Array>(items); }

    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    int length() const { return static_cast<int>(items.size()); }
    void setLength(int n) { items.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    // Out-of-range reads give undefined, as in the language.
    Value at(size_t i) const { return i < items.size() ? items[i] : Value(); }
    // Writing past the end lengthens the list, leaving undefined between.
    void set(size_t i, Value v);
    // Built in place: a temporary Value moved into the list makes the
    // optimiser lose track of which alternative it holds.
    template <class V>
        requires std::convertible_to<V, Value>
    void push(V&& v) {
        items.emplace_back(std::forward<V>(v));
    }
    Value pop();
    void clear() { items.clear(); }
    // Position of the first element strictly equal to v, or -1.
    int indexOf(const Value& v) const;
    void removeAt(size_t i);
    void insertAt(size_t i, Value v);

    // Elements' texts joined by ",".
    std::string toText() const override;
    std::string join(std::string_view sep) const;

    std::vector<Value> items;
};

// An ordered property bag: keys keep their insertion order, so applying a bag
// calls setters in a defined order.
class Bag : public Object {
    PLATFORM_CLASS(Bag, Object)
public:
    ObjectKind objectKind() const override { return ObjectKind::Bag; }

    using Entry = std::pair<std::string, Value>;
    Bag() = default;
    Bag(std::initializer_list<Entry> entries);
    static Ref<Bag> of(std::initializer_list<Entry> entries) { return make<Bag>(entries); }

    bool has(std::string_view key) const;
    // Undefined for a missing key.
    Value get(std::string_view key) const;
    void set(std::string_view key, Value v);
    bool remove(std::string_view key);
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    std::vector<std::string> keys() const;
    void clear() { entries.clear(); }

    bool isDynamic() const override { return true; }
    bool hasDynamic(std::string_view key) const override { return has(key); }
    Value getDynamic(std::string_view key) const override { return get(key); }
    bool setDynamic(std::string_view key, const Value& v) override {
        set(key, v);
        return true;
    }
    std::vector<std::string> dynamicKeys() const override { return keys(); }

    std::vector<Entry> entries;

private:
    const Entry* find(std::string_view key) const;
};

}  // namespace platform
