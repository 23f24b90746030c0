/*
 * Finds class members by name and reads, writes or calls them through the function pointers in
 * their table entries. buildIndex flattens a class and its bases into a hash table that
 * ClassInfo::find probes; without one, find walks the parent chain. The free functions ask the
 * class table first and turn to an object's dynamic keys only when the class has no such member.
 * ClassRegistry keeps pointers to class tables in the order they were added and creates objects by
 * class name.
 */
#include "platform/core/ClassInfo.h"

#include "platform/core/Containers.h"

#include <algorithm>

namespace platform {

namespace {
// Member names are short: a byte-wise hash inline beats a call out.
uint32_t nameHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}
}  // namespace

void ClassInfo::buildIndex() {
    indexed_.clear();
    // Nearest class first, each in declaration order: the first of a name wins.
    for (size_t i = 0; i < members.size(); ++i) indexed_.push_back({nameHash(members[i].name), nullptr, i});
    // Base members are held by address, so a base's member list must not change once a derived
    // class is indexed.
    for (const ClassInfo* c = parent; c; c = c->parent)
        for (const Member& m : c->members) indexed_.push_back({nameHash(m.name), &m, 0});
    // The table is at most half full, so a probe always meets an empty slot and ends. Five entries
    // need 10 slots and get 16.
    size_t size = 8;
    while (size < indexed_.size() * 2) size *= 2;
    slots_.assign(size, 0);
    for (size_t e = 0; e < indexed_.size(); ++e) {
        const std::string& name = memberAt(indexed_[e])->name;
        size_t i = indexed_[e].hash & (size - 1);
        bool taken = false;
        // Walks the whole run of filled slots. If a class and its base both declare "length", the
        // base's entry finds the name taken and gets no slot, so the derived member wins.
        for (; slots_[i]; i = (i + 1) & (size - 1))
            if (memberAt(indexed_[slots_[i] - 1])->name == name) taken = true;
        if (!taken) slots_[i] = static_cast<uint32_t>(e + 1);
    }
}

const Member* ClassInfo::find(std::string_view member) const {
    if (!slots_.empty()) {
        const uint32_t h = nameHash(member);
        const size_t mask = slots_.size() - 1;
        for (size_t i = h & mask; slots_[i]; i = (i + 1) & mask) {
            const Indexed& e = indexed_[slots_[i] - 1];
            // Entries in one run may have different hashes; the name is compared only when the
            // hash agrees, and still has to be, since two names can share one.
            if (e.hash != h) continue;
            const Member* m = memberAt(e);
            if (m->name == member) return m;
        }
        return nullptr;
    }
    // Length and first letter first: most names differ there, which spares
    // a full comparison for all but the likely match.
    const size_t n = member.size();
    const char first = n ? member[0] : '\0';
    for (const ClassInfo* c = this; c; c = c->parent)
        for (const Member& m : c->members)
            if (m.name.size() == n && (n == 0 || m.name[0] == first) && m.name == member) return &m;
    return nullptr;
}

bool ClassInfo::isA(const ClassInfo& base) const {
    // Classes are compared by address, so a copied ClassInfo is not the same class; a class counts
    // as its own base.
    for (const ClassInfo* c = this; c; c = c->parent)
        if (c == &base) return true;
    return false;
}

std::vector<const Member*> ClassInfo::allMembers() const {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->parent) chain.push_back(c);
    std::vector<const Member*> out;
    // The reverse of the order find() uses. A name declared again in a derived class is listed
    // once for each declaration.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const Member& m : (*it)->members) out.push_back(&m);
    return out;
}

bool hasMember(const Object& o, std::string_view name) {
    return o.classInfo().find(name) != nullptr || (o.isDynamic() && o.hasDynamic(name));
}

Value getMember(const Object& o, std::string_view name) {
    if (const Member* m = o.classInfo().find(name)) {
        // A member without a getter, such as a bound method, reads as undefined even if a dynamic
        // key has the same name.
        if (m->get) return m->get(o);
        return Value();
    }
    if (o.isDynamic()) return o.getDynamic(name);
    return Value();
}

SetResult setMember(Object& o, std::string_view name, const Value& v) {
    if (const Member* m = o.classInfo().find(name)) {
        // Methods have no setter either, so assigning to one gives ReadOnly and never creates a
        // dynamic key over it.
        if (!m->set) return SetResult::ReadOnly;
        return m->set(o, v);
    }
    if (o.isDynamic() && o.setDynamic(name, v)) return SetResult::Ok;
    return SetResult::UnknownMember;
}

Value callMember(Object& o, std::string_view name, Args args) {
    // A method called by name (a teardown, a pool step) may drop the object's
    // last reference: held for the call, as a bound Function holds its object.
    Ref<Object> keep(&o);
    if (const Member* m = o.classInfo().find(name)) {
        if (m->call) return m->call(o, args);
        if (m->get) {
            // The local Value holds the function during the call, even if the call replaces the
            // member it came from.
            Value f = m->get(o);
            if (auto* fn = f.asFunction()) return fn->call(args);
        }
        return Value();
    }
    if (o.isDynamic()) {
        Value f = o.getDynamic(name);
        if (auto* fn = f.asFunction()) return fn->call(args);
    }
    return Value();
}

ClassRegistry& ClassRegistry::instance() {
    // Made on first use, so static initialisers in other sources can register classes whatever
    // order they run in.
    static ClassRegistry r;
    return r;
}

void ClassRegistry::add(const ClassInfo& info) {
    // Only the address is kept, so `info` must outlive the registry's use of it.
    if (std::find(classes_.begin(), classes_.end(), &info) == classes_.end()) classes_.push_back(&info);
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    for (const ClassInfo* c : classes_)
        if (c->qualifiedName == name) return c;
    // The dotted form "pkg.Class" names the same class as "pkg::Class".
    auto dot = name.rfind('.');
    // Splits at the last dot: "tools.ui.Panel" looks for package "tools.ui" and class "Panel".
    if (dot != std::string_view::npos) {
        for (const ClassInfo* c : classes_)
            if (c->package == name.substr(0, dot) && c->name == name.substr(dot + 1)) return c;
    }
    return nullptr;
}

const ClassInfo* ClassRegistry::findByName(std::string_view name) const {
    if (const ClassInfo* c = find(name)) return c;
    // When several packages have a class of this name, the one registered first is returned.
    for (const ClassInfo* c : classes_)
        if (c->name == name) return c;
    return nullptr;
}

Ref<Object> ClassRegistry::create(std::string_view name) const {
    // Uses the strict look-up, so a bare name does not create a class that has a package.
    const ClassInfo* c = find(name);
    if (!c || !c->create) return nullptr;
    return c->create();
}

std::vector<std::string> ClassRegistry::names() const {
    std::vector<std::string> out;
    for (const ClassInfo* c : classes_) out.push_back(c->qualifiedName);
    return out;
}

}  // namespace platform
