#pragma once
// The language's list (Array) and plain object (Bag). Both are objects, so
// they are shared by reference like any other value.

#include "platform/core/ClassInfo.h"
#include "platform/core/Value.h"

#include <concepts>
#include <cstdint>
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
    void push(V&& v) { items.emplace_back(std::forward<V>(v)); }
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
//
// Every write goes through the bag and counts as a change (see changes()),
// so a reader that keeps places in the entries (the tween engine) checks one
// number instead of finding its keys again. The entries can be read freely
// but written only through the bag's own calls.
class Bag : public Object {
    PLATFORM_CLASS(Bag, Object)
public:
    ObjectKind objectKind() const override { return ObjectKind::Bag; }

    using Entry = std::pair<std::string, Value>;

    // The entries in order, read-only.
    class Entries {
    public:
        Entries() = default;
        // Not assignable: a bag's entries are replaced through Bag::assign.
        Entries(const Entries&) = delete;
        Entries& operator=(const Entries&) = delete;
        using const_iterator = std::vector<Entry>::const_iterator;
        const_iterator begin() const { return list_.begin(); }
        const_iterator end() const { return list_.end(); }
        size_t size() const { return list_.size(); }
        bool empty() const { return list_.empty(); }
        const Entry& operator[](size_t i) const { return list_[i]; }
        const Entry* data() const { return list_.data(); }
        operator const std::vector<Entry>&() const { return list_; }

    private:
        friend class Bag;
        std::vector<Entry> list_;
    };

    Bag() = default;
    Bag(std::initializer_list<Entry> entries);
    // A freed bag's memory may hold another bag's entries next.
    ~Bag() override { ++rewrites_; }
    static Ref<Bag> of(std::initializer_list<Entry> entries) { return make<Bag>(entries); }

    bool has(std::string_view key) const;
    // Undefined for a missing key.
    Value get(std::string_view key) const;
    void set(std::string_view key, Value v);
    // Replaces the value of the i-th entry, keeping its key and place.
    void setAt(size_t i, Value v);
    // Replaces every entry at once.
    void assign(std::vector<Entry> entries);
    bool remove(std::string_view key);
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    std::vector<std::string> keys() const;
    void clear();

    // Counts every write: two equal counts mean the entries were not touched
    // in between, so places in them and the kinds of their values still hold.
    // Overwriting a number with a number through numberAt is the one write
    // not counted, since it changes neither.
    uint64_t changes() const { return changes_; }
    // The same over every bag, counting each bag's end too: while it stands,
    // no bag anywhere has been rewritten or freed, so a reader holding places
    // in many bags checks this one number before looking at any of them.
    static uint64_t rewrites() { return rewrites_; }
    // The value of the i-th entry, which must hold a number, for a writer that
    // puts numbers there frame after frame. Valid while changes() stands.
    Value* numberAt(size_t i) { return &entries.list_[i].second; }

    bool isDynamic() const override { return true; }
    bool hasDynamic(std::string_view key) const override { return has(key); }
    Value getDynamic(std::string_view key) const override { return get(key); }
    bool setDynamic(std::string_view key, const Value& v) override {
        set(key, v);
        return true;
    }
    std::vector<std::string> dynamicKeys() const override { return keys(); }

    Entries entries;

private:
    const Entry* find(std::string_view key) const;
    void put(std::string_view key, Value v);  // set, without counting a change
    void changed() {
        ++changes_;
        ++rewrites_;
    }
    uint64_t changes_ = 0;
    // Objects live on the main thread only, as their reference counts do.
    inline static uint64_t rewrites_ = 0;
};

}  // namespace platform
