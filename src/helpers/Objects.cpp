#include "helpers/Objects.h"

#include "helpers/Arrays.h"
#include "helpers/Misc.h"
#include "helpers/Pool.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

namespace helpers {

using platform::Array;
using platform::Bag;
using platform::Kind;
using platform::Member;
using platform::Object;
using platform::Ref;
using platform::SetResult;
using platform::Value;

int32_t Objects::use_counter = 0;

namespace {
bool isSimpleKind(Kind k) { return k >= Kind::Boolean && k <= Kind::String; }

// What a key of a bag names on the target, looked up once: a public member
// of its class, or a key a dynamic object already holds. Bags never reach
// non-public members.
struct Slot {
    const Member* member = nullptr;  // null for a dynamic key
    bool named = false;

    Slot(const Object& target, const std::string& key) {
        member = target.classInfo().find(key);
        named = member ? member->isPublic() : target.isDynamic() && target.hasDynamic(key);
    }
    // The kind of the value the key holds now; false when it cannot be read.
    // A member whose type fixes its kind is not read at all.
    bool kindOf(const Object& target, const std::string& key, Kind& out) const {
        if (!member) {
            out = target.getDynamic(key).kind();
            return true;
        }
        if (!member->get) return false;
        out = member->fixedKind ? *member->fixedKind : member->get(target).kind();
        return true;
    }
    // As setMember, without finding the member again.
    SetResult write(Object& target, const std::string& key, const Value& v) const {
        if (!member) return target.setDynamic(key, v) ? SetResult::Ok : SetResult::UnknownMember;
        return member->set ? member->set(target, v) : SetResult::ReadOnly;
    }
};
}  // namespace

Object* Objects::addProps(Object* target, const Bag* bag, bool overwriteNulls, bool simpleMembersOnly) {
    if (!target || !bag) return target;
    Ref<Object> keep(target);
    for (auto& [key, value] : bag->entries) {
        const Slot slot(*target, key);
        if (!slot.named) continue;
        if (value.isNullish() && !overwriteNulls) continue;
        Kind current;
        if (!slot.kindOf(*target, key, current)) {
            platform::logLine("Objects - addProps ERROR - this key: " + key);
            continue;
        }
        if (simpleMembersOnly && !isSimpleKind(current)) continue;
        const SetResult r = current == Kind::Boolean ? slot.write(*target, key, Value(Misc::isTrue(value)))
                                                     : slot.write(*target, key, value);
        if (r != SetResult::Ok) platform::logLine("Objects - addProps ERROR - this key: " + key);
    }
    return target;
}

void Objects::addPropsInline(Object* target, const Bag* bag, bool overwriteNulls, bool simpleMembersOnly,
                             bool ignoreMismatch) {
    if (!target || !bag) return;
    for (auto& [key, value] : bag->entries) {
        const Slot slot(*target, key);
        if (!slot.named) continue;
        if (value.isNullish() && !overwriteNulls) continue;
        Kind existing;
        if (!slot.kindOf(*target, key, existing)) continue;
        if (simpleMembersOnly && !isSimpleKind(existing)) continue;
        if (existing == Kind::Boolean) {
            slot.write(*target, key, Value(Misc::isTrue(value)));
        } else if (isSimpleKind(existing) == value.isSimple() || ignoreMismatch) {
            slot.write(*target, key, value);
        }
    }
}

Object* Objects::addPropsToObject(Object* target, const Bag* bag, bool overwriteNulls, bool simpleValuesOnly) {
    if (!target || !bag) return target;
    for (auto& [key, value] : bag->entries) {
        if (value.isNullish() && !overwriteNulls) continue;
        if (simpleValuesOnly && !value.isSimple()) continue;
        platform::setMember(*target, key, value);
    }
    return target;
}

namespace {
std::vector<std::string> keysOf(const Value& object) {
    if (Bag* b = object.asBag()) return b->keys();
    if (Array* a = object.asList()) {
        std::vector<std::string> k;
        for (size_t i = 0; i < a->size(); ++i) k.push_back(std::to_string(i));
        return k;
    }
    // Other objects list the keys set on them at run time (a clip's members).
    if (Object* o = object.asObject()) return o->dynamicKeys();
    return {};
}

Value valueAt(const Value& object, const std::string& key) {
    if (Bag* b = object.asBag()) return b->get(key);
    if (Array* a = object.asList()) {
        // A position for a whole-number key; any other key is a member of the list (its length).
        size_t i = 0;
        const char* end = key.data() + key.size();
        auto r = std::from_chars(key.data(), end, i);
        if (!key.empty() && r.ec == std::errc() && r.ptr == end) return a->at(i);
        return platform::getMember(*a, key);
    }
    if (Object* o = object.asObject()) return platform::getMember(*o, key);
    return Value();
}
}  // namespace

Ref<Array> Objects::buildKeyArray(const Value& object, bool sort) {
    Ref<Array> list = Pool::array();
    auto keys = keysOf(object);
    if (sort) std::sort(keys.begin(), keys.end());
    for (auto& k : keys) list->push(k);
    return list;
}

Objects::Value Objects::selectRandKeyInline(const Value& object) {
    Ref<Array> keys = buildKeyArray(object);
    if (keys->empty()) return Value::null();
    return Arrays::getRandItemInline(keys.get(), false);
}

Objects::Value Objects::selectRandKey(const Value& object, bool, const std::string& exclude) {
    Ref<Array> keys = buildKeyArray(object);
    if (keys->empty()) return Value::null();
    return Arrays::getRandItem(keys.get(), false, Value(exclude));
}

Objects::Value Objects::getRandomItem(const Value& object, bool remove, const std::string& exclude) {
    Value key = selectRandKey(object, remove, exclude);
    if (key.isNull()) return Value();
    Value v = valueAt(object, platform::toText(key));
    if (remove)
        if (Bag* b = object.asBag()) b->set(platform::toText(key), Value::null());
    return v;
}

int32_t Objects::getObjectCount(const Value& object, bool trace) {
    auto keys = keysOf(object);
    if (trace)
        for (size_t i = 0; i < keys.size(); ++i)
            platform::logLine("\titem " + std::to_string(i) + ": " + keys[i] + " = " +
                              platform::toText(valueAt(object, keys[i])));
    return static_cast<int32_t>(keys.size());
}

int32_t Objects::itemCount(const Value& object) { return static_cast<int32_t>(keysOf(object).size()); }

void Objects::traceItems(const Value& object, bool sort, bool nested) {
    if (object.isNullish()) {
        platform::logLine("ALERT - OBJECT WAS NULL - CAN'T TRACE ITEMS");
        return;
    }
    listItems(object, true, sort, nested);
}

namespace {
// The bags and lists being listed, outermost first: one that holds itself is
// listed once, not without end.
std::vector<const Object*>& listingPath() {
    static std::vector<const Object*> path;
    return path;
}
}  // namespace

std::string Objects::listItems(const Value& object, bool trace, bool sort, bool nested, const std::string& report) {
    auto& path = listingPath();
    path.push_back(object.asObject());
    std::string out = report;
    auto keys = keysOf(object);
    if (sort) std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i) {
        Value v = valueAt(object, keys[i]);
        std::string line = "\titem " + std::to_string(i) + ": " + keys[i] + " = " + platform::toText(v);
        out += line + "\n";
        if (trace) platform::logLine(line);
        if (nested && (v.isBag() || v.isList()) && std::find(path.begin(), path.end(), v.asObject()) == path.end()) {
            out += "<--\n";
            if (trace) platform::logLine("<--");
            out = listItems(v, trace, sort, nested, out);
            out += "-->\n";
            if (trace) platform::logLine("-->");
        }
    }
    path.pop_back();
    return out;
}

void Objects::traceArray(const Array* list) { Arrays::traceArray(list); }

std::string Objects::objectToString(const Value& object, bool pretty, bool sort, bool escape,
                                    const std::string& delimiter, const std::string& designator,
                                    const std::string& wrap) {
    auto keys = keysOf(object);
    if (sort) std::sort(keys.begin(), keys.end());
    std::string out;
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string value = platform::toText(valueAt(object, keys[i]));
        if (escape) value = platform::encodeURI(value);
        std::string entry = keys[i] + designator + wrap + value + wrap;
        if (pretty) {
            out += entry + "\n";
        } else {
            if (i) out += delimiter;
            out += entry;
        }
    }
    return out;
}

std::string Objects::objectToQuery(const Value& object, bool escape, bool sort) {
    return objectToString(object, false, sort, escape, "&", "=");
}

Ref<Bag> Objects::stringToObject(const std::string& text) {
    auto bag = platform::make<Bag>();
    if (text.empty()) return bag;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t colon = piece.find(':');
        if (colon == std::string::npos) {
            bag->set(piece, Value());
        } else {
            std::string key = piece.substr(0, colon);
            size_t next = piece.find(':', colon + 1);
            bag->set(key, piece.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1));
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return bag;
}

Ref<Bag> Objects::duplicateObject(const Bag* object) {
    auto bag = platform::make<Bag>();
    if (object) bag->assign(object->entries);
    return bag;
}

namespace {
// Copies bags and lists; an object reached twice (or from inside itself) is
// copied once, so shared parts stay shared and loops end, as serialisation does.
Value cloneWith(const Value& value, std::unordered_map<const Object*, Value>& copies) {
    if (!value.isBag() && !value.isList()) return value;
    if (auto it = copies.find(value.asObject()); it != copies.end()) return it->second;
    if (Bag* b = value.asBag()) {
        auto copy = platform::make<Bag>();
        copies.emplace(b, Value(copy));
        for (auto& [k, v] : b->entries) copy->set(k, cloneWith(v, copies));
        return Value(copy);
    }
    Array* a = value.asList();
    auto copy = platform::make<Array>();
    copies.emplace(a, Value(copy));
    for (auto& v : a->items) copy->push(cloneWith(v, copies));
    return Value(copy);
}
}  // namespace

Objects::Value Objects::cloneObject(const Value& value) {
    std::unordered_map<const Object*, Value> copies;
    return cloneWith(value, copies);
}

Ref<Bag> Objects::mergeObjects(const Bag* first, const Bag* second) {
    Ref<Bag> out = duplicateObject(first);
    if (second)
        for (auto& [k, v] : second->entries) out->set(k, v);
    return out;
}

Ref<Bag> Objects::mergeObjectsB(const Bag* first, const Bag* second) {
    Ref<Bag> a = cloneObject(Value(first)).ref<Bag>();
    if (!a) a = platform::make<Bag>();
    Ref<Bag> b = cloneObject(Value(second)).ref<Bag>();
    if (b)
        for (auto& [k, v] : b->entries) a->set(k, v);
    return a;
}

bool Objects::notSet(const std::string& key, const Value& object) { return valueAt(object, key).isNullish(); }

Ref<Array> Objects::objectToArray(const Value& object) {
    auto list = platform::make<Array>();
    for (auto& k : keysOf(object)) list->push(valueAt(object, k));
    return list;
}

}  // namespace helpers
