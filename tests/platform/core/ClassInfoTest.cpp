/*
 * Exercises access to objects by name: a reflected class has a table of members, filled in by its
 * bindMembers and linked to its base's table. getMember, setMember and callMember look a name up
 * from the object's most derived class towards the base, convert values to the member's type, and
 * report a refused write through SetResult. ClassRegistry maps class names to these tables and
 * creates objects from them. The registry is one shared instance, so each registry test adds the
 * classes it looks up, and SubGadget must stay unregistered because two tests expect it not to be
 * found.
 */
#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using platform::Array;
using platform::Bag;
using platform::ClassRegistry;
using platform::Function;
using platform::make;
using platform::Member;
using platform::MemberKind;
using platform::Notice;
using platform::Notifier;
using platform::Object;
using platform::Ref;
using platform::SetResult;
using platform::Value;

namespace {

// Carries one member of each sort the builder takes: number, text, object, function and free-form
// fields, a property with both accessors, one that can only be read, one that can only be written,
// and a method.
class Gadget : public Object {
    PLATFORM_CLASS(Gadget, Object)
public:
    double number = 1.5;
    int32_t count = 7;
    uint32_t colour = 0;
    bool flag = false;
    std::string text = "t";
    Ref<Notifier> notifier;
    Value any;
    Ref<Function> callback;
    // The leading underscore makes the member non-public in the table, but it is still found, read
    // and written by name.
    int32_t _hidden = 0;

    double size() const { return size_; }
    // Doubling makes the setter visible: writing "4" by name must read back as 8, which a direct
    // write to the field would not give.
    void setSize(double s) { size_ = s * 2; }
    int32_t readOnly() const { return 99; }
    void setWriteOnly(const std::string& s) { written_ = s; }
    // Not bound in bindMembers, so this is how the tests see what the write-only member received.
    std::string written() const { return written_; }
    double scale(double by) { return number * by; }

    int initCalls = 0;
    // Counts the second construction phase, which the registry test expects to have run exactly
    // once on a created object.
    void initDefault() override { ++initCalls; }

private:
    double size_ = 0;
    std::string written_;
};

PLATFORM_DEFINE_CLASS(Gadget, "tests.core.reflect")

void Gadget::bindMembers(platform::ClassBuilder<Gadget>& b) {
    // The order of these calls is the order in which the members are listed. The expected name
    // list and the use of members[1] for "count" depend on it, so a new member belongs in both
    // places.
    b.field<&Gadget::number>("number");
    b.field<&Gadget::count>("count");
    b.field<&Gadget::colour>("colour");
    b.field<&Gadget::flag>("flag");
    b.field<&Gadget::text>("text");
    b.field<&Gadget::notifier>("notifier");
    b.field<&Gadget::any>("any");
    b.field<&Gadget::callback>("callback");
    b.field<&Gadget::_hidden>("_hidden");
    b.property<&Gadget::size, &Gadget::setSize>("size");
    b.property<&Gadget::readOnly>("readOnly");
    b.setter<&Gadget::setWriteOnly>("writeOnly");
    b.method<&Gadget::scale>("scale");
}

class SubGadget : public Gadget {
    PLATFORM_CLASS(SubGadget, Gadget)
public:
    int32_t extra = 3;
    // Shadows the base's member of the same name.
    std::string count_text = "sub";
};

PLATFORM_DEFINE_CLASS(SubGadget, "tests.core.reflect")

void SubGadget::bindMembers(platform::ClassBuilder<SubGadget>& b) {
    b.field<&SubGadget::extra>("extra");
    // The C++ member is count_text, but it is published as "count", the name the base uses for an
    // integer. By name a SubGadget therefore gives the text, while the base's integer stays
    // reachable from C++.
    b.field<&SubGadget::count_text>("count");
}

// A class outside any package, and one that cannot be made without arguments.
class Loose : public Object {
    PLATFORM_CLASS(Loose, Object)
};
// With an empty package the qualified name is just "Loose", without a "::" in front.
PLATFORM_DEFINE_CLASS_NO_MEMBERS(Loose, "")

class NeedsArgs : public Object {
    PLATFORM_CLASS(NeedsArgs, Object)
public:
    // Being the sole constructor, this leaves no way to build the class without arguments. It can
    // still be registered and found, but create returns null.
    explicit NeedsArgs(int) {}
};
PLATFORM_DEFINE_CLASS_NO_MEMBERS(NeedsArgs, "tests.core.reflect")

TEST(ClassInfoIdentity, NamesAndTheBaseLink) {
    const auto& info = Gadget::staticClass();
    EXPECT_EQ(info.package, "tests.core.reflect");
    EXPECT_EQ(info.name, "Gadget");
    EXPECT_EQ(info.qualifiedName, "tests.core.reflect::Gadget");
    EXPECT_EQ(Loose::staticClass().qualifiedName, "Loose");
    // There is one table per class, so classes are compared by address.
    EXPECT_EQ(info.parent, &Object::staticClass());
    EXPECT_EQ(SubGadget::staticClass().parent, &info);
    EXPECT_TRUE(SubGadget::staticClass().isA(info));
    EXPECT_TRUE(SubGadget::staticClass().isA(Object::staticClass()));
    EXPECT_FALSE(info.isA(SubGadget::staticClass()));
    // An object reports its most derived class through a base pointer.
    Ref<Gadget> g = make<SubGadget>();
    EXPECT_EQ(&g->classInfo(), &SubGadget::staticClass());
}

TEST(ClassInfoMembers, FindWalksToTheBaseAndListsBaseFirst) {
    const auto& sub = SubGadget::staticClass();
    const Member* number = sub.find("number");
    ASSERT_NE(number, nullptr);
    // The same entry is returned, not a copy of it: an inherited member stays in the base's table.
    EXPECT_EQ(number, Gadget::staticClass().find("number"));
    EXPECT_EQ(sub.find("nope"), nullptr);
    // The derived class's own member of a name wins over the base's.
    auto s = make<SubGadget>();
    EXPECT_EQ(platform::getMember(*s, "count").asString(), "sub");

    std::vector<std::string> names;
    for (const Member* m : sub.allMembers()) names.push_back(m->name);
    // Shadowing hides a member from find but not from the list, so "count" appears twice: second
    // as the base's integer and last as the derived text.
    const std::vector<std::string> expected = {"number",   "count",     "colour",   "flag",    "text",
                                               "notifier", "any",       "callback", "_hidden", "size",
                                               "readOnly", "writeOnly", "scale",    "extra",   "count"};
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(sub.find("_hidden")->isPublic());
    EXPECT_TRUE(sub.find("size")->readable() && sub.find("size")->writable());
    EXPECT_FALSE(sub.find("readOnly")->writable());
    EXPECT_FALSE(sub.find("writeOnly")->readable());
    EXPECT_EQ(sub.find("scale")->kind, MemberKind::Method);
}

// The name index answers as the walk does, also in a copy of the table and
// in a table put together by hand (which has no index); and a member's
// stated kind is the kind of what it reads.
TEST(ClassInfoMembers, IndexedCopiedAndHandBuiltTablesFindAlike) {
    const auto& sub = SubGadget::staticClass();
    const platform::ClassInfo copy = sub;
    // It has no members of its own, so each name has to be found by way of the parent link.
    platform::ClassInfo byHand;
    byHand.name = "ByHand";
    byHand.parent = &sub;
    auto s = make<SubGadget>();
    for (const Member* m : sub.allMembers()) {
        // The list holds "count" twice, and find gives the derived entry both times. That is why
        // the checks compare with found, or by name, and not with m itself.
        const Member* found = sub.find(m->name);
        ASSERT_NE(found, nullptr) << m->name;
        EXPECT_EQ(copy.find(m->name)->name, m->name);
        EXPECT_EQ(byHand.find(m->name), found) << m->name;
        // Methods and write-only members have nothing to read, and a free-form member states no
        // kind, so both are left out of this check.
        if (found->fixedKind && found->get) {
            EXPECT_EQ(found->get(*s).kind(), *found->fixedKind) << m->name;
        }
    }
    EXPECT_EQ(copy.find("count"), &copy.members[1]);  // its own, not the original's
    EXPECT_EQ(copy.find("nope"), nullptr);
    EXPECT_EQ(byHand.find("nope"), nullptr);
    EXPECT_FALSE(sub.find("any")->fixedKind);  // varies with what it holds
}

struct SetCase {
    const char* member;
    Value in;
    Value expect;  // read back through getMember
};

TEST(ClassInfoSet, ByNameConvertsAsPlainAssignment) {
    // Integer members drop the fraction towards zero and wrap modulo 2^32: 4294967301 becomes 5,
    // 2147483648 becomes INT32_MIN, and -1 in the unsigned colour becomes 4294967295. NaN and
    // undefined become 0. Text is parsed as a number with surrounding spaces ignored and hex
    // accepted, so " 0x10 " gives 16. A flag is true for any non-empty text, "false" included.
    const SetCase cases[] = {
        {"number", "12", 12},
        {"number", " 0x10 ", 16},
        {"number", true, 1},
        {"number", Value::null(), 0},
        {"number", Value(7u), 7},
        {"count", 3.9, 3},
        {"count", -3.9, -3},
        {"count", "42", 42},
        {"count", 4294967296.0 + 5, 5},
        {"count", 2147483648.0, INT32_MIN},
        {"count", std::nan(""), 0},
        {"count", Value(), 0},
        {"colour", -1, 4294967295u},
        {"flag", "false", true},  // plain assignment takes the truth of any value
        {"flag", "", false},
        {"flag", 0, false},
        {"flag", 2, true},
        {"text", 5, "5"},
        {"text", 0.1 + 0.2, "0.30000000000000004"},
        {"text", true, "true"},
        {"any", "kept as is", "kept as is"},
        {"any", Value(3u), Value(3u)},
        {"size", "4", 8},  // through the setter
    };
    for (const SetCase& c : cases) {
        // A fresh object for each case, so no value is left over from the one before.
        auto g = make<Gadget>();
        EXPECT_EQ(platform::setMember(*g, c.member, c.in), SetResult::Ok) << c.member;
        Value got = platform::getMember(*g, c.member);
        // The double member is compared with plain integers such as 12, so equal numbers count as
        // equal here even when their kinds differ.
        EXPECT_TRUE(platform::strictEquals(got, c.expect))
            << c.member << " <- " << platform::toText(c.in) << " gave " << platform::toText(got);
    }
}

TEST(ClassInfoSet, NumberMemberTakesNaNFromNonNumericText) {
    auto g = make<Gadget>();
    // Text that is not a number is no refusal: the set reports Ok and the member becomes NaN.
    EXPECT_EQ(platform::setMember(*g, "number", "abc"), SetResult::Ok);
    EXPECT_TRUE(std::isnan(g->number));
    // Reading by name keeps the C++ type apart: int32_t reads as Int and uint32_t as UInt.
    EXPECT_EQ(platform::getMember(*g, "count").kind(), platform::Kind::Int);
    EXPECT_EQ(platform::getMember(*g, "colour").kind(), platform::Kind::UInt);
}

TEST(ClassInfoSet, RefusalsLeaveTheMemberAsItWas) {
    auto g = make<Gadget>();
    EXPECT_EQ(platform::setMember(*g, "readOnly", 5), SetResult::ReadOnly);
    EXPECT_EQ(platform::setMember(*g, "scale", 5), SetResult::ReadOnly);  // a method cannot be written
    EXPECT_EQ(platform::setMember(*g, "missing", 5), SetResult::UnknownMember);
    EXPECT_FALSE(platform::hasMember(*g, "missing"));

    // An object member takes null or its class (or a subclass), nothing else.
    auto n = make<Notifier>();
    EXPECT_EQ(platform::setMember(*g, "notifier", Value(n)), SetResult::Ok);
    EXPECT_EQ(platform::setMember(*g, "notifier", Value(make<Object>())), SetResult::ConversionFailed);
    EXPECT_EQ(platform::setMember(*g, "notifier", "text"), SetResult::ConversionFailed);
    EXPECT_EQ(platform::setMember(*g, "notifier", 1), SetResult::ConversionFailed);
    // The three refused writes must neither replace nor clear the object set before them.
    EXPECT_EQ(g->notifier, n);
    EXPECT_EQ(platform::setMember(*g, "notifier", Value::null()), SetResult::Ok);
    EXPECT_FALSE(g->notifier);
    // Declares no class table of its own, so by reflection it counts as the Notifier it derives
    // from and is accepted.
    struct SubNotifier : Notifier {};
    auto derived = make<SubNotifier>();
    EXPECT_EQ(platform::setMember(*g, "notifier", Value(derived)), SetResult::Ok);
    EXPECT_EQ(g->notifier.get(), derived.get());
}

// Holds its targets without owning them. The weak member reads as null once its target is gone,
// while the plain pointer has to be cleared by whoever set it.
class Watcher : public Object {
    PLATFORM_CLASS(Watcher, Object)
public:
    platform::Weak<Notifier> watched;
    Notifier* raw = nullptr;
};

PLATFORM_DEFINE_CLASS(Watcher, "tests.core.reflect")

void Watcher::bindMembers(platform::ClassBuilder<Watcher>& b) {
    b.field<&Watcher::watched>("watched");
    b.field<&Watcher::raw>("raw");
}

TEST(ClassInfoSet, WeakAndPlainPointerMembers) {
    auto w = make<Watcher>();
    auto n = make<Notifier>();
    EXPECT_EQ(platform::setMember(*w, "watched", Value(n)), SetResult::Ok);
    EXPECT_EQ(platform::setMember(*w, "raw", Value(n)), SetResult::Ok);
    EXPECT_EQ(platform::setMember(*w, "raw", Value(make<Bag>())), SetResult::ConversionFailed);
    EXPECT_EQ(w->raw, n.get());
    EXPECT_EQ(platform::getMember(*w, "watched").asObject(), n.get());
    EXPECT_EQ(n->refCount(), 1u);  // neither member holds it
    // Must come before n.reset(): a plain pointer is not cleared when its target is freed, and the
    // read below would follow it into freed memory.
    w->raw = nullptr;
    n.reset();
    EXPECT_TRUE(platform::getMember(*w, "watched").isNull());
    EXPECT_TRUE(platform::getMember(*w, "raw").isNull());
}

TEST(ClassInfoAccessors, ReadOnlyWriteOnlyAndMethods) {
    auto g = make<Gadget>();
    EXPECT_EQ(platform::toInt32(platform::getMember(*g, "readOnly")), 99);
    EXPECT_EQ(platform::setMember(*g, "writeOnly", 12), SetResult::Ok);
    // The setter takes a string, so the number 12 was converted to text on its way in.
    EXPECT_EQ(g->written(), "12");
    // A write-only member, a method and an unknown name all read as undefined, so the value alone
    // does not tell them apart; hasMember tells whether a name exists.
    EXPECT_TRUE(platform::getMember(*g, "writeOnly").isUndefined());
    EXPECT_TRUE(platform::getMember(*g, "scale").isUndefined());
    EXPECT_TRUE(platform::getMember(*g, "missing").isUndefined());
    // Underscore members are reached by name even though they are never listed.
    EXPECT_EQ(platform::setMember(*g, "_hidden", 4), SetResult::Ok);
    EXPECT_EQ(g->_hidden, 4);
}

TEST(ClassInfoCall, MethodsFunctionMembersAndBagKeys) {
    auto g = make<Gadget>();
    g->number = 2;
    Value args[] = {"3"};
    // The text argument is converted to the parameter's type: 2 * 3 = 6.
    EXPECT_EQ(platform::toNumber(platform::callMember(*g, "scale", args)), 6);
    EXPECT_TRUE(std::isnan(platform::toNumber(platform::callMember(*g, "scale"))));  // missing argument: NaN

    int called = 0;
    // A function stored in a field is called by the field's name, just like a method. It captures
    // called by reference, so the call below adds 5 to it.
    g->callback = Function::of([&](int n) { called += n; });
    Value five[] = {5};
    platform::callMember(*g, "callback", five);
    EXPECT_EQ(called, 5);
    EXPECT_TRUE(platform::callMember(*g, "number").isUndefined());  // not callable
    EXPECT_TRUE(platform::callMember(*g, "missing").isUndefined());

    auto bag = Bag::of({{"go", Value(Function::of([&] { return 11; }))}});
    EXPECT_EQ(platform::toInt32(platform::callMember(*bag, "go")), 11);
}

// A reflected teardown that lets go of the object's only owner, as a pool
// step or a destroy called by name does: the call holds the object.
class Pooled : public Object {
    PLATFORM_CLASS(Pooled, Object)
public:
    // Both pointers may be null: without a log the destructor records nothing, and without an
    // owner pool does nothing. An owner has to come with a log, because pool writes to it.
    Pooled(std::vector<std::string>* log = nullptr, Ref<Pooled>* owner = nullptr) : log_(log), owner_(owner) {}
    ~Pooled() override {
        if (log_) log_->push_back("freed");
    }
    // Resets the reference that owns this object and then goes on using its members. That is valid
    // only while the caller holds another reference, as callMember does; called directly on the
    // last reference, it would run on freed memory.
    void pool() {
        if (!owner_) return;
        owner_->reset();
        ++pooled_;  // still this object's memory
        log_->push_back("pooled " + std::to_string(pooled_));
    }

private:
    std::vector<std::string>* log_;
    Ref<Pooled>* owner_;
    int pooled_ = 0;
};

PLATFORM_DEFINE_CLASS(Pooled, "tests.core.reflect")

void Pooled::bindMembers(platform::ClassBuilder<Pooled>& b) { b.method<&Pooled::pool>("pool"); }

TEST(ClassInfoCall, AMethodByNameMayDropTheLastReferenceToItsObject) {
    std::vector<std::string> log;
    Ref<Pooled> owner;
    // The object is given the address of the very reference that will own it, so that pool can let
    // go of it.
    owner = make<Pooled>(&log, &owner);
    Pooled* raw = owner.get();
    platform::callMember(*raw, "pool");
    EXPECT_FALSE(owner);
    // The order is the point: "freed" after "pooled 1" shows that the object lived until its
    // method had returned.
    EXPECT_EQ(log, (std::vector<std::string>{"pooled 1", "freed"}));
}

TEST(ClassInfoDynamic, BagsTakeAnyKey) {
    auto bag = Bag::of({{"a", 1}});
    EXPECT_TRUE(platform::hasMember(*bag, "a"));
    EXPECT_FALSE(platform::hasMember(*bag, "b"));
    // On a bag, setting an unknown key adds it, where a Gadget answers UnknownMember.
    EXPECT_EQ(platform::setMember(*bag, "b", "two"), SetResult::Ok);
    EXPECT_EQ(platform::getMember(*bag, "b").asString(), "two");
    EXPECT_TRUE(platform::getMember(*bag, "c").isUndefined());
    // A list's length is a reflected accessor.
    auto list = Array::of({1, 2, 3});
    EXPECT_EQ(platform::toInt32(platform::getMember(*list, "length")), 3);
    // Writing the length shortens the list itself, from three elements to one.
    EXPECT_EQ(platform::setMember(*list, "length", 1), SetResult::Ok);
    EXPECT_EQ(list->size(), 1u);
}

TEST(ClassRegistryTest, CreatesByQualifiedDottedAndBareName) {
    auto& reg = ClassRegistry::instance();
    reg.add<Gadget>();
    reg.add<Gadget>();  // a second registration changes nothing
    reg.add<Loose>();
    reg.add<NeedsArgs>();
    EXPECT_EQ(reg.find("tests.core.reflect::Gadget"), &Gadget::staticClass());
    EXPECT_EQ(reg.find("tests.core.reflect.Gadget"), &Gadget::staticClass());
    EXPECT_EQ(reg.find("Loose"), &Loose::staticClass());
    EXPECT_EQ(reg.find("Gadget"), nullptr);  // a packaged class needs its package
    EXPECT_EQ(reg.find("tests.core.Gadget"), nullptr);
    EXPECT_EQ(reg.find("tests.core.reflect::SubGadget"), nullptr);  // never registered
    size_t count = 0;
    // Adds one for each match, so a class listed twice would give 2.
    for (auto& n : reg.names()) count += n == "tests.core.reflect::Gadget";
    EXPECT_EQ(count, 1u);

    Ref<Object> made = reg.create("tests.core.reflect::Gadget");
    auto* g = dynamic_cast<Gadget*>(made.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->initCalls, 1);  // the second construction phase ran
    EXPECT_EQ(g->count, 7);
    EXPECT_TRUE(reg.create("Loose"));
    EXPECT_FALSE(reg.create("tests.core.reflect::NeedsArgs"));  // no way to make it without arguments
    EXPECT_FALSE(reg.create("nothing::Here"));
}

// Unlike find, findByName also accepts a class name without its package, so "Gadget" is found
// here. Part of a package, as in "reflect::Gadget", matches neither the full name nor the bare
// one.
TEST(ClassRegistryTest, FindByNameFallsBackToTheBareNameOfARegisteredClass) {
    auto& reg = ClassRegistry::instance();
    reg.add<Gadget>();
    reg.add<Loose>();
    struct Case {
        const char* name;
        const platform::ClassInfo* found;
    } cases[] = {
        {"tests.core.reflect::Gadget", &Gadget::staticClass()},
        {"tests.core.reflect.Gadget", &Gadget::staticClass()},
        {"Gadget", &Gadget::staticClass()},
        {"Loose", &Loose::staticClass()},
        {"SubGadget", nullptr},  // never registered, whatever its table says
        {"reflect::Gadget", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(reg.findByName(c.name), c.found) << c.name;
}

}  // namespace
