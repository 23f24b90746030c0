/*
 * Edits lists as one vector of values, and property bags as a vector of key and value pairs
 * searched from the front. Joining a list goes out to toText in Convert, which comes back to join
 * for a nested list. Public bag writers call changed() before they touch the entries, and put is
 * the shared step that overwrites a key in place or appends it.
 */
#include "platform/core/Containers.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Convert.h"

#include <algorithm>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Array, "", "Array")

void Array::bindMembers(ClassBuilder<Array>& b) { b.property<&Array::length, &Array::setLength>("length"); }

void Array::set(size_t i, Value v) {
    if (i >= items.size()) items.resize(i + 1);
    items[i] = std::move(v);
}

Value Array::pop() {
    if (items.empty()) return Value();
    Value v = std::move(items.back());
    items.pop_back();
    return v;
}

// Equality is strictEquals, so a NaN element is not found even when v is NaN.
int Array::indexOf(const Value& v) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (strictEquals(items[i], v)) return static_cast<int>(i);
    return -1;
}

void Array::removeAt(size_t i) {
    if (i < items.size()) items.erase(items.begin() + static_cast<long>(i));
}

// With size 2, insertAt(4, v) goes through set and gives length 5, with undefined at 2 and 3.
void Array::insertAt(size_t i, Value v) {
    if (i >= items.size())
        set(i, std::move(v));
    else
        items.insert(items.begin() + static_cast<long>(i), std::move(v));
}

std::string Array::join(std::string_view sep) const {
    // A list reached again while it is being joined (one that holds itself,
    // directly or deeper) joins as empty text, as in the language, instead of
    // recursing without end.
    static thread_local std::vector<const Array*> joining;
    if (std::find(joining.begin(), joining.end(), this) != joining.end()) return "";
    joining.push_back(this);
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        // Goes by position, not by text, so 1, null, 2 joined with "," gives "1,,2".
        if (i) out += sep;
        // Null and undefined elements join as empty text, as in the language.
        if (!items[i].isNullish()) out += platform::toText(items[i]);
    }
    // Must match the push above: a list left in joining would join as empty text from then on in
    // this thread.
    joining.pop_back();
    return out;
}

std::string Array::toText() const { return join(","); }

PLATFORM_DEFINE_CLASS_NAMED_NO_MEMBERS(Bag, "", "Object")

// A bag being made holds no reader's places yet: no change is counted.
Bag::Bag(std::initializer_list<Entry> init) {
    // A repeated key keeps its first place and takes the last value.
    for (auto& e : init) put(e.first, e.second);
}

// The pointer leads into the vector, so it holds only until entries are added, removed or
// replaced.
const Bag::Entry* Bag::find(std::string_view key) const {
    for (auto& e : entries.list_)
        if (e.first == key) return &e;
    return nullptr;
}

bool Bag::has(std::string_view key) const { return find(key) != nullptr; }

Value Bag::get(std::string_view key) const {
    const Entry* e = find(key);
    return e ? e->second : Value();
}

void Bag::set(std::string_view key, Value v) {
    changed();
    put(key, std::move(v));
}

void Bag::put(std::string_view key, Value v) {
    if (auto* e = const_cast<Entry*>(find(key))) {
        e->second = std::move(v);
        return;
    }
    entries.list_.emplace_back(std::string(key), std::move(v));
}

void Bag::setAt(size_t i, Value v) {
    changed();
    // A bad index throws std::out_of_range, with the change already counted.
    entries.list_.at(i).second = std::move(v);
}

void Bag::assign(std::vector<Entry> list) {
    changed();
    entries.list_ = std::move(list);
}

void Bag::clear() {
    changed();
    entries.list_.clear();
}

bool Bag::remove(std::string_view key) {
    auto& list = entries.list_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == key) {
            // Counted only once the key is found, so removing a missing key leaves readers' places
            // valid.
            changed();
            list.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> Bag::keys() const {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.first);
    return out;
}

}  // namespace platform
