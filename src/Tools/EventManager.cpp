/*
 * Keeps one process-wide list of which functions listen to which dispatcher and for which type,
 * beside the listeners the dispatcher holds itself. Adding and removing go to the platform first,
 * when asked to, and then to the list. Bulk removals and cleanups copy what they need out of the
 * list and then go through removeEventListener, the one place that lowers the counts and drops
 * emptied records. Records of freed dispatchers are skipped by lookups until purge erases them.
 */
#include "Tools/EventManager.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <optional>

namespace Tools {

using platform::Function;
using platform::Notifier;
using platform::Ref;
using platform::Weak;

namespace {
using TypeList = EventManager::TypeList;
using Record = EventManager::Record;

// Built on the first call. Adding or erasing a record can move the others, so a Record pointer or
// reference taken from here holds only until the next such change.
std::vector<Record>& registry() {
    static std::vector<Record> r;
    return r;
}

// Drops records whose dispatcher has been freed.
void purge() {
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [](const Record& rec) { return rec.dispatcher.expired(); }), r.end());
}

// Compares addresses, but also asks whether the dispatcher still lives: a new object may be given
// the address of a freed one and must not inherit its listeners.
Record* findRecord(const Notifier* d) {
    for (auto& rec : registry())
        if (rec.key == d && !rec.dispatcher.expired()) return &rec;
    return nullptr;
}

TypeList* findType(Record& rec, const std::string& type) {
    for (auto& t : rec.types)
        if (t.type == type) return &t;
    return nullptr;
}

void dropRecord(const Notifier* d) {
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [d](const Record& rec) { return rec.key == d; }), r.end());
}
}  // namespace

// Whoever edits the list through this has to keep numListeners equal to the number of types whose
// fns is set.
EventManager::Map& EventManager::getMap() { return registry(); }

void EventManager::addEventListener(Notifier* dispatcher, const std::string& type, const Fn& listener, bool capture,
                                    int priority, bool weak, bool registerAtPlatform) {
    if (!dispatcher || !listener) return;
    if (registerAtPlatform) dispatcher->addEventListener(type, listener, capture, priority, weak);
    // Has to come before findRecord, since erasing records afterwards could leave rec pointing at
    // the wrong one.
    purge();
    Record* rec = findRecord(dispatcher);
    if (!rec) {
        registry().push_back(Record{Weak<Notifier>(dispatcher), dispatcher, 0, {}});
        rec = &registry().back();
    }
    TypeList* t = findType(*rec, type);
    if (!t) {
        rec->types.push_back(TypeList{type, std::nullopt});
        t = &rec->types.back();
    }
    // Counted per type, not per function: two functions for one type and one for another give 2. A
    // type whose list was reset counts again once it gets a new one.
    if (!t->fns) {
        ++rec->numListeners;
        t->fns.emplace();
    }
    t->fns->push_back(listener);
}

void EventManager::removeEventListener(Notifier* dispatcher, const std::string& type, const Function* listener,
                                       bool capture, bool removeAtPlatform) {
    if (!dispatcher) return;
    // Holds the dispatcher for the whole call, so that letting go of a listener can't free it
    // while its record is being edited.
    Ref<Notifier> keep(dispatcher);
    if (removeAtPlatform && listener) dispatcher->removeEventListener(type, listener, capture);
    Record* rec = findRecord(dispatcher);
    if (!rec) return;
    TypeList* t = findType(*rec, type);
    if (!t || !t->fns) return;
    auto& fns = *t->fns;
    // Takes out every matching entry, so a function added twice goes in one call.
    fns.erase(
        std::remove_if(fns.begin(), fns.end(), [listener](const Fn& f) { return Function::same(f.get(), listener); }),
        fns.end());
    // A list that has run empty becomes null and lowers the count. dropRecord comes last because
    // rec, t and fns dangle after it.
    if (fns.empty()) {
        t->fns.reset();
        if (--rec->numListeners == 0) dropRecord(dispatcher);
    }
}

void EventManager::removeAllListenersFromObject(Notifier* dispatcher, const std::string& typeFilter,
                                                const Function* listenerFilter) {
    if (!dispatcher) return;
    Ref<Notifier> keep(dispatcher);
    Record* rec = findRecord(dispatcher);
    if (!rec) return;
    // Work on a copy: each removal may change or drop the record.
    std::vector<TypeList> types = rec->types;
    for (auto& t : types) {
        if (!t.fns || t.fns->empty()) continue;
        if (!typeFilter.empty() && t.type != typeFilter) continue;
        if (listenerFilter && !Function::same(t.fns->front().get(), listenerFilter)) continue;
        // Runs from last to first: with three functions i is 2, 1, 0, and testing before the
        // decrement keeps the wrapped unsigned value out of the body. The copied list holds its
        // own references, so a function stays valid after the registry has let go of it.
        for (size_t i = t.fns->size(); i-- > 0;)
            removeEventListener(dispatcher, t.type, (*t.fns)[i].get(), false, true);
    }
}

void EventManager::removeAllListeners(Notifier* dispatcher, const std::string& typeFilter,
                                      const Function* listenerFilter) {
    if (dispatcher) {
        removeAllListenersFromObject(dispatcher, typeFilter, listenerFilter);
        return;
    }
    platform::logLine("EventManager - REMOVE ALL LISTENERS FROM ALL OBJECTS");
    purge();
    // Strong references are collected first: removals erase records, which would break a loop over
    // the registry itself, and the dispatchers stay alive until their turn.
    std::vector<Ref<Notifier>> all;
    for (auto& rec : registry())
        if (auto d = rec.dispatcher.lock()) all.push_back(d);
    for (auto& d : all) removeAllListenersFromObject(d.get(), typeFilter, listenerFilter);
}

void EventManager::removeAllListenersOld(Notifier* dispatcher, const std::string& typeFilter,
                                         const Function* listenerFilter) {
    // One list serves both cases, a single dispatcher or all live ones, and keeps them alive while
    // their records change.
    std::vector<Ref<Notifier>> targets;
    if (dispatcher) {
        targets.emplace_back(dispatcher);
    } else {
        platform::logLine("REMOVE ALL LISTENERS HUh");
        purge();
        for (auto& rec : registry())
            if (auto d = rec.dispatcher.lock()) targets.push_back(d);
    }
    for (auto& d : targets) {
        Record* rec = findRecord(d.get());
        if (!rec) continue;
        std::vector<TypeList> types = rec->types;
        for (auto& t : types) {
            if (!t.fns || t.fns->empty()) continue;
            if (!typeFilter.empty() && t.type != typeFilter) continue;
            if (listenerFilter && !Function::same(t.fns->front().get(), listenerFilter)) continue;
            removeEventListener(d.get(), t.type, t.fns->front().get());
        }
    }
}

void EventManager::cleanUpObject(Notifier* dispatcher) {
    Record* rec = findRecord(dispatcher);
    if (!rec) return;
    Ref<Notifier> keep(dispatcher);
    std::vector<TypeList> types = rec->types;
    for (auto& t : types) {
        if (!t.fns || t.fns->empty()) continue;
        // The dispatcher's own answer decides. Where it no longer has a listener for the type,
        // there is nothing to take off at the platform, so the removal touches the registry alone.
        if (!dispatcher->hasEventListener(t.type))
            removeEventListener(dispatcher, t.type, t.fns->front().get(), false, false);
    }
}

void EventManager::cleanUp() {
    purge();
    // A snapshot is needed here too, as cleanUpObject may drop the record being visited.
    std::vector<Ref<Notifier>> all;
    for (auto& rec : registry())
        if (auto d = rec.dispatcher.lock()) all.push_back(d);
    for (auto& d : all) cleanUpObject(d.get());
}

std::string EventManager::objectTrace(Notifier* dispatcher) {
    // Runs before the lookup, because it can drop the record or lower its counts.
    cleanUpObject(dispatcher);
    std::string self = platform::toText(platform::Value(dispatcher));
    Record* rec = findRecord(dispatcher);
    if (!rec) return self + " has no listeners in EventManager (or gc got it)\n";
    // The first number counts types, the later ones functions: two functions on "a" and one on "b"
    // read as 2, then "2 listeners of a, 1 listeners of b".
    std::string out = self + " has " + std::to_string(rec->numListeners) + " listeners \n\t";
    for (auto& t : rec->types) {
        if (!t.fns) continue;
        out += std::to_string(t.fns->size()) + " listeners of " + t.type + ", ";
    }
    // Cuts the comma and space left after the last type.
    if (out.size() >= 2) out.resize(out.size() - 2);
    return out;
}

std::string EventManager::deepTrace() {
    purge();
    std::vector<Ref<Notifier>> all;
    for (auto& rec : registry())
        if (auto d = rec.dispatcher.lock()) all.push_back(d);
    std::string out;
    int total = 0;
    for (auto& d : all) {
        out += objectTrace(d.get()) + "\n";
        // Looked up afresh, since objectTrace may have dropped the record. The total therefore
        // also counts types per dispatcher, not functions.
        if (Record* rec = findRecord(d.get())) total += rec->numListeners;
    }
    out += "\nTotal Listeners: " + std::to_string(total);
    return out;
}

int EventManager::numListeners(const Notifier* dispatcher) {
    Record* rec = findRecord(dispatcher);
    return rec ? rec->numListeners : -1;
}

std::vector<EventManager::Fn> EventManager::listeners(const Notifier* dispatcher, const std::string& type) {
    Record* rec = findRecord(dispatcher);
    if (!rec) return {};
    TypeList* t = findType(*rec, type);
    if (!t || !t->fns) return {};
    // A copy, so the caller can remove listeners while going through it.
    return *t->fns;
}

bool EventManager::hasRecord(const Notifier* dispatcher) { return findRecord(dispatcher) != nullptr; }

// Purges first, so freed dispatchers don't count.
size_t EventManager::recordCount() {
    purge();
    return registry().size();
}

}  // namespace Tools
