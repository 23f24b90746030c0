/*
 * Answers questions about loosely typed values and uses class reflection to create, describe, copy
 * and clear objects. Lookups by name run through constructor and its shared cache, which gives the
 * ClassInfo whose create function builds an instance. Most of the member operations walk the list
 * made by listedMembers, so a change to its filter or order reaches naming, copying, snapshots and
 * teardown together. Teardown passes each held value to destroyMember, which sends lists and
 * points back to Pool and other objects to Listen. The rest covers memory figures, centring and
 * numeric settings.
 */
#include "helpers/Misc.h"

#include "application/global/E.h"
#include "helpers/Arrays.h"
#include "helpers/Finance.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"
#include "helpers/Objects.h"
#include "helpers/Pool.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/Stage.h"
#include "platform/loop/FrameLoop.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include <unistd.h>

namespace helpers {

using platform::Array;
using platform::Bag;
using platform::ClassInfo;
using platform::Member;
using platform::MemberKind;
using platform::Object;
using platform::Ref;
using platform::Value;

const std::vector<std::string> Misc::SIMPLE_TYPE_NAMES = {"Number", "int", "uint", "String", "Boolean"};

const std::vector<Value>& Misc::TRUE_OPTIONS() {
    // The texts match exactly, with no trimming or change of case, so "Yes" is true while "yEs" is
    // not.
    static const std::vector<Value> v = {1, "1", "true", "True", "TRUE", "yes", "Yes", "YES", true};
    return v;
}

// isFalse is the negation of isTrue and does not consult this list, so a text such as "maybe"
// counts as false without being here.
const std::vector<Value>& Misc::FALSE_OPTIONS() {
    static const std::vector<Value> v = {0, "0", "false", "False", "FALSE", "no", "No", "NO", false};
    return v;
}

bool Misc::isTrue(const Value& v) {
    // Texts compare with the texts of the list only: a bag of settings tests
    // many of them this way.
    if (v.isString()) {
        const std::string& s = v.asString();
        for (const Value& t : TRUE_OPTIONS())
            if (t.isString() && t.asString() == s) return true;
        return false;
    }
    // Values other than texts need strict equality with an entry, so the number 2 is not true even
    // though it is nonzero.
    for (const Value& t : TRUE_OPTIONS())
        if (platform::strictEquals(v, t)) return true;
    return false;
}

// Local part, at sign, groups that each end in a dot, a top-level part of 2
// to 4 letters. No class of a repeated group holds the dot that ends it, so
// the match never backtracks over a text more than once. Both letter cases
// are spelled out: ignoring case in UTF mode would also take the Kelvin sign
// and the long s for letters.
Ref<platform::RegExp> Misc::reg_email =
    platform::make<platform::RegExp>("^[A-Za-z0-9._%+-]+@(?:[A-Za-z0-9-]+\\.)+[A-Za-z]{2,4}$");

// A null reg_email makes every text fail. With the initial pattern a domain needs at least one
// dot, because the group that ends in a dot must occur once or more.
bool Misc::isEmail(const std::string& text) { return reg_email && reg_email->test(text); }

// NaN has the number kind but is refused here, while isNumeric looks at the kind alone and accepts
// it. Infinities pass both.
bool Misc::isNumber(const Value& v) { return v.isNumber() && !std::isnan(v.asNumber()); }

bool Misc::random_boolean() { return platform::random01() > 0.5; }

std::string Misc::type(const Value& v) {
    // A bitmap is known by its pixels' class.
    if (auto* bitmap = v.as<platform::Bitmap>(); bitmap && bitmap->bitmapData())
        return platform::typeName(Value(bitmap->bitmapData()));
    return platform::typeName(v);
}

namespace {
// Keeps what follows the last "::", so "a.b::C" becomes "C"; a name without the separator comes
// back whole.
std::string unqualified(const std::string& q) {
    auto p = q.rfind("::");
    return p == std::string::npos ? q : q.substr(p + 2);
}
}  // namespace

std::string Misc::name(const Value& v, bool qualified) {
    std::string q = type(v);
    return qualified ? q : unqualified(q);
}

std::string Misc::name(const ClassInfo& c, bool qualified) { return qualified ? c.qualifiedName : c.name; }

Ref<Array> Misc::classToNameArray(const std::vector<const ClassInfo*>& classes) {
    auto a = platform::make<Array>();
    // A null class adds an empty text instead of being skipped, so positions in the result match
    // those in the input.
    for (auto* c : classes) a->push(c ? c->qualifiedName : std::string());
    return a;
}

namespace {
// Maps a requested name to a ClassInfo that the map does not own. Being local to the function, it
// is built on first use and does not depend on the order of static initialisation.
std::map<std::string, const ClassInfo*>& classCache() {
    static std::map<std::string, const ClassInfo*> m;
    return m;
}
}  // namespace

const ClassInfo* Misc::constructor(const std::string& className, const ClassInfo* defaultClass) {
    auto& cache = classCache();
    auto it = cache.find(className);
    // A stored null does not count as a hit, so a name that failed without a default is looked up
    // again and can succeed once its class is registered.
    if (it != cache.end() && it->second) return it->second;
    const ClassInfo* c = platform::ClassRegistry::instance().find(className);
    if (!c) {
        platform::logLine("Misc - contructor error");
        c = defaultClass;
    }
    cache[className] = c;
    return c;
}

Ref<Object> Misc::instanceFromName(const std::string& className) {
    const ClassInfo* c = constructor(className);
    // A class may be known and still have no create function; both cases give null, so callers
    // must test the result.
    if (!c || !c->create) return nullptr;
    return c->create();
}

// Goes through type, so a bitmap that has pixels yields the class of its pixel data.
const ClassInfo* Misc::classFromInstance(const Value& v) { return constructor(type(v)); }

Ref<Object> Misc::duplicateInstance(const Value& v) {
    const ClassInfo* c = classFromInstance(v);
    if (!c || !c->create) return nullptr;
    return c->create();
}

Ref<platform::DisplayObject> Misc::duplicateClip(platform::DisplayObject* clip, bool copy) {
    if (!clip) return nullptr;
    // The cast gives null when the new instance is not a display object, which the next test
    // allows for.
    auto dup = platform::cast<platform::DisplayObject>(duplicateInstance(Value(clip)));
    // Only position, scale, alpha and rotation are carried over. Children, listeners and other
    // members are whatever the class's create function sets up.
    if (dup && copy) {
        dup->setX(clip->x());
        dup->setY(clip->y());
        dup->setScaleX(clip->scaleX());
        dup->setScaleY(clip->scaleY());
        dup->setAlpha(clip->alpha());
        dup->setRotation(clip->rotation());
    }
    return dup;
}

Ref<Object> Misc::objectValuesToInstance(const Bag* bag, const ClassInfo& c) {
    if (!c.create) return nullptr;
    Ref<Object> o = c.create();
    // Keys that the new object has no member for are passed over, so a bag may carry extra
    // entries. A null bag leaves the instance with its initial values.
    if (bag)
        for (auto& [k, v] : bag->entries)
            if (platform::hasMember(*o, k)) platform::setMember(*o, k, v);
    return o;
}

namespace {
// Public fields then read-write accessors, each base class first.
std::vector<const Member*> listedMembers(const Object& o, bool simpleOnly, bool accessors) {
    // Two lists are filled in one pass so that all fields precede all accessors, while each list
    // keeps the order of allMembers.
    std::vector<const Member*> fields, access;
    for (const Member* m : o.classInfo().allMembers()) {
        if (!m->isPublic()) continue;
        if (m->kind == MemberKind::Field)
            fields.push_back(m);
        else if (accessors && m->kind == MemberKind::Accessor && m->readable() && m->writable())
            access.push_back(m);
    }
    fields.insert(fields.end(), access.begin(), access.end());
    // This filter goes by the member's reflected type name, not by the value it holds now: a
    // member of a general type is dropped even while it holds a number.
    if (simpleOnly) {
        auto& simple = Misc::SIMPLE_TYPE_NAMES;
        fields.erase(std::remove_if(fields.begin(), fields.end(),
                                    [&](const Member* m) {
                                        return std::find(simple.begin(), simple.end(), m->type()) == simple.end();
                                    }),
                     fields.end());
    }
    return fields;
}
}  // namespace

Ref<platform::XML> Misc::classStructure(const ClassInfo& c) {
    auto type = platform::XML::element("type");
    type->setAttribute("name", c.qualifiedName);
    for (const Member* m : c.allMembers()) {
        // Unlike listedMembers, this keeps accessors that can only be read or only be written, and
        // marks them through the access attribute.
        if (!m->isPublic() || m->kind == MemberKind::Method) continue;
        auto entry = platform::XML::element(m->kind == MemberKind::Field ? "variable" : "accessor");
        entry->setAttribute("name", m->name);
        entry->setAttribute("type", m->type());
        if (m->kind == MemberKind::Accessor)
            entry->setAttribute("access", m->readable() && m->writable() ? READ_WRITE
                                          : m->readable()                ? "readonly"
                                                                         : "writeonly");
        type->append(entry);
    }
    return type;
}

// A value that is not an object gives an empty "type" element without a name, so callers can query
// the result without a null test.
Ref<platform::XML> Misc::classStructure(const Value& v) {
    if (Object* o = v.asObject()) return classStructure(o->classInfo());
    return platform::XML::element("type");
}

std::vector<Ref<platform::XML>> Misc::getClassVariables(const Value& v) {
    return classStructure(v)->elements("variable");
}

Ref<Array> Misc::variableNames(const Value& v, bool simpleOnly, bool accessors) {
    // The list comes from Pool, and a value that is not an object gives it back with no names
    // added.
    Ref<Array> list = Pool::array();
    if (Object* o = v.asObject())
        for (const Member* m : listedMembers(*o, simpleOnly, accessors)) list->push(m->name);
    return list;
}

Ref<Array> Misc::variableNamesfromClass(const ClassInfo& c) {
    if (!c.create) return Pool::array();
    // Member listing works on an instance, so one is created just for this call; the class's
    // construction code therefore runs. A class without a create function gives an empty list.
    return variableNames(Value(c.create()));
}

Ref<Array> Misc::variableNamesAlphabetical(const Value& v) {
    Ref<Array> list = variableNames(v);
    // Lowercase copies are compared, so the listed names keep their own case. Names that differ
    // only in case compare equal, and std::sort promises no order between them.
    std::sort(list->items.begin(), list->items.end(), [](const Value& a, const Value& b) {
        std::string x = platform::toText(a), y = platform::toText(b);
        std::transform(x.begin(), x.end(), x.begin(), ::tolower);
        std::transform(y.begin(), y.end(), y.begin(), ::tolower);
        return x < y;
    });
    return list;
}

Ref<Array> Misc::getClassVariablesArray(const Value& v) {
    auto list = platform::make<Array>();
    if (Object* o = v.asObject())
        for (const Member* m : listedMembers(*o, false, true))
            list->push(Bag::of({{"name", m->name}, {"type", m->type()}}));
    return list;
}

Ref<Bag> Misc::propertyValueObject(const Value& v, bool trace, bool excludeDisplayObjects, bool simpleOnly) {
    auto bag = platform::make<Bag>();
    Object* o = v.asObject();
    if (!o) return bag;
    for (const Member* m : listedMembers(*o, false, true)) {
        // Reading an accessor runs its getter, so taking a snapshot can execute code of the
        // object. A member without a getter function is treated as an empty value.
        Value value = m->get ? m->get(*o) : Value();
        if (excludeDisplayObjects && value.as<platform::DisplayObject>()) continue;
        // Here the current value decides, in contrast to the simpleOnly filter of listedMembers,
        // which goes by type name.
        if (simpleOnly && !value.isSimple()) continue;
        bag->set(m->name, value);
    }
    if (trace) Objects::traceItems(Value(bag), true);
    return bag;
}

Ref<Bag> Misc::defaultValueObject(const ClassInfo& c, bool excludeDisplayObjects) {
    if (!c.create) return platform::make<Bag>();
    // The defaults are read from a newly created instance, so they include whatever its
    // construction assigns.
    return propertyValueObject(Value(c.create()), false, excludeDisplayObjects);
}

void Misc::copyValuesBetweenExistingInstances(Object* source, Object* target, bool checkExists, bool onlyIfHigher) {
    if (!source || !target) return;
    for (const Member* m : listedMembers(*source, false, true)) {
        // With checkExists off, the write is attempted for a missing member too, and a result
        // other than Ok is logged while the copy goes on with the next member.
        if (checkExists && !platform::hasMember(*target, m->name)) continue;
        Value sv = m->get ? m->get(*source) : Value();
        if (onlyIfHigher) {
            Value tv = platform::getMember(*target, m->name);
            // A source of 5 replaces a target of 3 but leaves a target of 7 or 5 alone. A null
            // target takes the source value without a comparison.
            if (!(tv.isNull() || platform::greaterThan(sv, tv))) continue;
        }
        if (platform::setMember(*target, m->name, sv) != platform::SetResult::Ok)
            platform::logLine("Misc - generic copy error");
    }
}

// The template supplies only names; its values are not read. Without one, the object's own listed
// members are used.
void Misc::nullValues(Object* v, const Bag* templ) {
    if (!v) return;
    std::vector<std::string> names;
    if (templ)
        names = templ->keys();
    else
        for (const Member* m : listedMembers(*v, false, true)) names.push_back(m->name);
    for (auto& n : names)
        if (platform::getMember(*v, n).isNumber()) platform::setMember(*v, n, Value(Numbers::NaN));
}

// Lists and points are recognised before the general teardown because they go back to Pool. Values
// that are not objects need no teardown and are ignored.
void Misc::destroyMember(const Value& member, bool fast) {
    if (!member.isObject()) return;
    if (Array* list = member.asList()) {
        // This reference keeps the list alive through both the clearing and the return to Pool.
        // With fast set, the pass over the elements is left out.
        Ref<Array> keep(list);
        if (!fast) Arrays::destroy(list, true, false);
        Pool::setArray(keep);
        return;
    }
    if (auto* p = member.as<platform::Point>()) {
        Pool::setPoint(Ref<platform::Point>(p));
        return;
    }
    Listen::callDestroy(member, fast);
}

void Misc::destroyAndNullifyPublicMembers(Object* object, bool fast, const std::vector<std::string>& skip) {
    if (!object) return;
    // Tearing down a member may drop the last outside reference to the object, so one is held
    // until the loop ends.
    Ref<Object> keep(object);
    // Accessors are left out, so no getter or setter of that kind runs during teardown; the fields
    // are handled directly.
    for (const Member* m : listedMembers(*object, false, false)) {
        if (std::find(skip.begin(), skip.end(), m->name) != skip.end()) continue;
        Value held = m->get ? m->get(*object) : Value();
        if (held.isNullish()) continue;
        // The field is cleared before its value is torn down. If that teardown leads back to this
        // object, as with two objects that refer to each other, it meets null here instead of
        // starting on the same member again. The local value keeps the member alive meanwhile.
        if (m->set) m->set(*object, Value::null());
        destroyMember(held, fast);
    }
}

void Misc::GC() {
    platform::logLine("Misc - GC");
    // Memory here goes with the last reference, so the runtime has no
    // collection to request; the calls stand for the two, one and two
    // requests of the sequence.
}

std::string Misc::formatMemory(double amount, double divider, int32_t precision, bool pretty) {
    // Division comes before rounding: 1572864 bytes with the default divider become 1.5, and the
    // precision applies to that figure.
    double n = Numbers::roundTo(amount / divider, precision);
    return pretty ? Finance::prettyNumber(n) : platform::numberToText(n);
}

namespace {

// Resident and private bytes of the process, from the system's page counts.
void residentMemory(double& total, double& priv) {
    const double page = static_cast<double>(::sysconf(_SC_PAGESIZE));
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        long size = 0, resident = 0, shared = 0;
        // The first three counts are in pages. With 4096-byte pages, 5000 resident and 2000 shared
        // give 20480000 bytes in total and 12288000 private. If the file cannot be opened or
        // parsed, the outputs keep the zeros set by the callers.
        if (std::fscanf(f, "%ld %ld %ld", &size, &resident, &shared) == 3) {
            total = resident * page;
            priv = (resident - shared) * page;
        }
        std::fclose(f);
    }
}

}  // namespace

double Misc::processMemory() {
    double total = 0, priv = 0;
    residentMemory(total, priv);
    return total;
}

std::string Misc::reportMemory(double divider, int32_t precision, bool pretty, bool trace) {
    double total = 0, priv = 0, free = 0, cpu = 0;
    const double page = static_cast<double>(::sysconf(_SC_PAGESIZE));
    residentMemory(total, priv);
    // This figure covers the available physical pages of the whole system, not just this process.
    free = static_cast<double>(::sysconf(_SC_AVPHYS_PAGES)) * page;
    // Processor time of this process against the time it has run, in per cent.
    double seconds = platform::FrameLoop::instance().millisecondsSinceStart() / 1000;
    if (seconds > 0) cpu = 100.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC / seconds;
    std::string text = "MEMORY TOTAL: " + formatMemory(total, divider, precision, pretty) +
                       " | MEMORY PRIVATE: " + formatMemory(priv, divider, precision, pretty) +
                       " | MEMORY FREE: " + formatMemory(free, divider, precision, pretty) +
                       " | CPU USAGE: " + formatMemory(cpu, divider, precision, pretty);
    if (trace) platform::logLine(text);
    return text;
}

Ref<platform::Clip> Misc::cycle(const Ref<platform::Function>& fn, Ref<platform::Clip> clip) {
    // A caller without a clip gets a new one. The returned clip and the same function are what
    // Listen::killCycle takes to end the cycle.
    if (!clip) clip = platform::make<platform::Clip>();
    Listen::addCycle(clip.get(), fn);
    return clip;
}

Ref<platform::Point> Misc::offset(platform::DisplayObject* target, platform::DisplayObject* placed) {
    double tw = 0, th = 0;
    // The stage is tested first because it is a display object too and would otherwise be measured
    // by its width and height like the rest.
    if (auto* stage = dynamic_cast<platform::Stage*>(target)) {
        bool device = application::global::E::is_device();
        tw = device ? stage->fullScreenWidth() : stage->stageWidth();
        th = device ? stage->fullScreenHeight() : stage->stageHeight();
    } else if (target) {
        tw = target->width();
        th = target->height();
    }
    double pw = placed ? placed->width() : 0, ph = placed ? placed->height() : 0;
    // A target of 800 by 600 and a placed object of 200 by 100 give (300, 250). A placed object
    // larger than the target gives negative values, and a null argument counts as size zero.
    return platform::Point::at((tw - pw) / 2, (th - ph) / 2);
}

Ref<platform::Rectangle> Misc::normaliseRectangle(const platform::Rectangle& r, const std::string&) {
    // Positions drop their fraction toward zero and sizes round up: x 10.7 with width 5.2 becomes
    // 10 and 6, while x -1.5 becomes -1.
    return platform::Rectangle::of(std::trunc(r.x), std::trunc(r.y), std::ceil(r.width), std::ceil(r.height));
}

double Misc::getNumericalSetting(const std::string& memberName, const Object* source, double given,
                                 double defaultValue) {
    // NaN marks an argument that was not given, so an explicit 0 is returned as it stands.
    if (!std::isnan(given)) return given;
    if (source && platform::hasMember(*source, memberName)) {
        Value v = platform::getMember(*source, memberName);
        // A member that converts to false, such as one holding 0, counts as not set and yields the
        // default.
        if (platform::toBoolean(v)) return platform::toNumber(v);
    }
    return defaultValue;
}

// Drops stored fallback classes along with the found ones, so the next request for any name asks
// the registry again.
void Misc::clearCaches() { classCache().clear(); }

}  // namespace helpers
