/*
 * Checks Misc on loose values, on lookup and copying through reflection, on the teardown of public
 * members and on small services such as memory texts. Holder and SubHolder are the usual
 * specimens: what their bindMembers functions register, and in which order, decides most of the
 * expected lists, so a new member there changes many tests. Lookup depends on static caches and
 * the ClassRegistry, and teardown on the shared Pool, so those groups run under fixtures that
 * reset this state first. Effects are observed through captured log lines, pool counts and the
 * order in which TeardownProbe pieces note their labels.
 */
#include "helpers/Misc.h"

#include "TeardownProbe.h"
#include "Tools/EventManager.h"
#include "helpers/Pool.h"
#include "platform/core/Log.h"
#include "platform/core/Notifier.h"
#include "platform/display/Clip.h"
#include "platform/loop/FrameLoop.h"
#include "support/ScriptedRandom.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using helpers::Misc;
using helpers::Pool;
using platform::Array;
using platform::Bag;
using platform::ClassRegistry;
using platform::LogCapture;
using platform::make;
using platform::Point;
using platform::Ref;
using platform::Value;

namespace {

// NaN is unequal to everything, itself included, so results that should be NaN are tested with
// std::isnan and not with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Piece = testing_support::TeardownProbe;

// Public fields of each kind the teardown treats differently.
class Holder : public platform::Object {
    PLATFORM_CLASS(Holder, platform::Object)
public:
    Ref<Array> items = make<Array>();
    double amount = 5;
    int32_t whole = 3;
    bool on = true;
    Ref<Piece> piece;
    std::string title = "t";
    Ref<Point> spot;
    // Bound like the other fields, yet the leading underscore marks it as not public: reflection
    // lists leave it out and teardown leaves its 1 in place.
    int32_t _secret = 1;

    double size() const { return size_; }
    void setSize(double s) { size_ = s; }
    // Has no setter, so it is bound as a read-only accessor. It appears in classStructure but not
    // among the variable names, and values meant for it are passed over.
    int32_t fixed() const { return 42; }

private:
    double size_ = 2;
};

// The second argument becomes the package part of the qualified name, giving
// "tests.helpers.misc::Holder". Lookups by name in the tests rely on this text.
PLATFORM_DEFINE_CLASS(Holder, "tests.helpers.misc")

void Holder::bindMembers(platform::ClassBuilder<Holder>& b) {
    // Reflection reports members in the order of these calls, so moving a line changes the
    // expected lists below.
    b.field<&Holder::items>("items");
    b.field<&Holder::amount>("amount");
    b.field<&Holder::whole>("whole");
    b.field<&Holder::on>("on");
    b.field<&Holder::piece>("piece");
    b.field<&Holder::title>("title");
    b.field<&Holder::spot>("spot");
    b.field<&Holder::_secret>("_secret");
    b.property<&Holder::size, &Holder::setSize>("size");
    b.property<&Holder::fixed>("fixed");
}

// Adds one plain number and one display object to the inherited members. The tests use it to see
// that base members are listed first and that display objects can be filtered out.
class SubHolder : public Holder {
    PLATFORM_CLASS(SubHolder, Holder)
public:
    double extra = 1;
    Ref<platform::DisplayObject> view;
};

PLATFORM_DEFINE_CLASS(SubHolder, "tests.helpers.misc")

void SubHolder::bindMembers(platform::ClassBuilder<SubHolder>& b) {
    b.field<&SubHolder::extra>("extra");
    b.field<&SubHolder::view>("view");
}

// Declared out of order and with mixed capitals on purpose. A sort by character code would give
// Alpha, Delta, beta, gamma, while one that ignores case gives Alpha, beta, Delta, gamma.
class Mixed : public platform::Object {
    PLATFORM_CLASS(Mixed, platform::Object)
public:
    int32_t gamma = 0, Delta = 0, beta = 0, Alpha = 0;
};

PLATFORM_DEFINE_CLASS(Mixed, "tests.helpers.misc")

void Mixed::bindMembers(platform::ClassBuilder<Mixed>& b) {
    b.field<&Mixed::gamma>("gamma");
    b.field<&Mixed::Delta>("Delta");
    b.field<&Mixed::beta>("beta");
    b.field<&Mixed::Alpha>("Alpha");
}

// The piece adds its label to log when it is torn down, so the vector shows both whether and in
// which order pieces went. Tests declare the vector before the pieces so that it outlives them.
Ref<Piece> piece(const std::string& label, std::vector<std::string>* log) { return Piece::make(label, log); }

// Turns a script list into plain strings, keeping its order, so that it can be compared with a
// literal vector in one expectation.
std::vector<std::string> textsOf(const Array& a) {
    std::vector<std::string> out;
    for (auto& v : a.items) out.push_back(platform::toText(v));
    return out;
}

TEST(MiscStructure, DescribesFieldsAndAccessorsBaseFirstEveryTime) {
    auto sub = make<SubHolder>();
    for (int round = 0; round < 2; ++round) {  // listed again, not emptied after the first time
        auto type = helpers::Misc::classStructure(Value(sub));
        EXPECT_EQ(type->attribute("name"), "tests.helpers.misc::SubHolder");
        std::vector<std::string> entries;
        for (auto& e : type->elements()) entries.push_back(e->name() + ":" + e->attribute("name"));
        // Eleven entries: seven public fields and two accessors of Holder, then the two fields of
        // SubHolder. The accessors of the base come before the fields of the subclass, unlike in
        // variableNames, and _secret is absent.
        EXPECT_EQ(entries,
                  (std::vector<std::string>{"variable:items", "variable:amount", "variable:whole", "variable:on",
                                            "variable:piece", "variable:title", "variable:spot", "accessor:size",
                                            "accessor:fixed", "variable:extra", "variable:view"}));
    }
    auto type = helpers::Misc::classStructure(Holder::staticClass());
    auto size = type->elements("accessor");
    ASSERT_EQ(size.size(), 2u);
    // size is bound with a getter and a setter, fixed with a getter alone, and the access text
    // follows from that.
    EXPECT_EQ(size[0]->attribute("access"), "readwrite");
    EXPECT_EQ(size[1]->attribute("access"), "readonly");
    EXPECT_EQ(size[0]->attribute("type"), "Number");
    auto vars = helpers::Misc::getClassVariables(Value(make<Holder>()));
    // Eight fields are bound and _secret is dropped, which leaves seven. Accessors do not count as
    // variables here.
    ASSERT_EQ(vars.size(), 7u);
    EXPECT_EQ(vars[0]->attribute("type"), "Array");
}

// Numbers count as true only when they equal 1, and texts only in the listed spellings. Nothing is
// trimmed or case-folded: "yes", "Yes" and "YES" pass, but "yEs" and "true " do not. isFalse is
// the exact opposite, so null, 2 and "on" all count as false.
TEST(MiscValueTests, IsTrueComparesWithoutConversion) {
    struct Case {
        Value value;
        bool out;
    };
    const Case cases[] = {
        {1, true},        {1.0, true},    {Value(1u), true},
        {"1", true},      {"true", true}, {"True", true},
        {"TRUE", true},   {"yes", true},  {"Yes", true},
        {"YES", true},    {true, true},   {2, false},
        {"on", false},    {"1.0", false}, {"true ", false},
        {" yes", false},  {"yEs", false}, {Value::null(), false},
        {Value(), false}, {"", false},    {false, false},
        {0, false},       {"0", false},   {Value(Array::of({1})), false},  // a list whose text is "1" is no true word
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Misc::isTrue(c.value), c.out) << platform::toText(c.value);
        EXPECT_EQ(Misc::isFalse(c.value), !c.out) << platform::toText(c.value);
    }
}

// The two number tests differ on NaN. isNumber rejects it because it looks at the value, while
// isNumeric accepts it because it goes by the kind alone. Neither converts, so "5" fails both.
TEST(MiscValueTests, NumberNumericAndSimple) {
    EXPECT_TRUE(Misc::isNumber(5));
    EXPECT_TRUE(Misc::isNumber(Value(5u)));
    EXPECT_TRUE(Misc::isNumber(-0.5));
    EXPECT_FALSE(Misc::isNumber("5"));
    EXPECT_FALSE(Misc::isNumber(kNaN));
    EXPECT_FALSE(Misc::isNumber(Value::null()));
    EXPECT_FALSE(Misc::isNumber(Value()));
    EXPECT_FALSE(Misc::isNumber(true));
    EXPECT_TRUE(Misc::isNumeric(kNaN));
    EXPECT_FALSE(Misc::isNumeric("5"));
    for (const Value& v : {Value(1), Value(kNaN), Value("x"), Value(false), Value(7u)})
        EXPECT_TRUE(Misc::isSimpleType(v));
    for (const Value& v : {Value(), Value::null(), Value(make<Bag>()), Value(Array::of({}))})
        EXPECT_FALSE(Misc::isSimpleType(v));
}

// The whole text has to match, so a trailing space or line feed is enough to fail. Each part of
// the domain must be non-empty and may hold a hyphen but not an underscore.
TEST(MiscValueTests, IsEmail) {
    struct Case {
        const char* text;
        bool out;
    };
    const Case cases[] = {
        {"a@b.co", true},
        {"First.Last+tag%x_y-z@mail.example.COM", true},
        {"a@sub-domain.example.info", true},
        {"a@b.museum", false},  // top level of 2 to 4 letters only
        {"a@b.c", false},
        {"a@b.c0", false},
        {"a@b", false},
        {"@b.com", false},
        {"a@.com", false},
        {"a@b..com", false},
        {"a@b_c.com", false},
        {"a b@c.com", false},
        {"a@b@c.com", false},
        {"a@b.com ", false},
        {"a@b.com\n", false},
        {"", false},
        // Letters are A to Z only: not the Kelvin sign nor the long s that
        // case folding would take for k and s.
        {"\u212A@b.com", false},
        {"a@b.\u017Fe", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Misc::isEmail(c.text), c.out) << c.text;
}

// Texts of up to about a million characters, several of them wrong only at the very end, as with
// "c0m" after 300000 repeats of "a.". A matcher that went back over its input, or recursed for
// each character, could take very long or run out of stack. Only the results are asserted, not the
// time.
TEST(MiscValueTests, IsEmailReadsLongTextsInOnePass) {
    const std::string run(1000000, 'a');
    std::string dots;
    for (int i = 0; i < 300000; ++i) dots += "a.";
    struct Case {
        std::string text;
        bool out;
    };
    const Case cases[] = {
        {run + "@b.com", true}, {"a@" + dots + "com", true},  {run, false},         {run + "@", false},
        {"a@" + run, false},    {"a@" + dots + "c0m", false}, {"a@" + dots, false}, {"a@" + run + ".", false},
    };
    // A failure message shows just the first 40 characters, since the full text could be a million
    // long.
    for (const Case& c : cases) EXPECT_EQ(Misc::isEmail(c.text), c.out) << c.text.substr(0, 40);
}

TEST(MiscValueTests, IsEmailTestsWithTheClassPattern) {
    // The pattern is a replaceable static that isEmail consults on each call. The current one is
    // kept here and put back below, because other tests depend on it.
    Ref<platform::RegExp> kept = Misc::reg_email;
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->test("a@b.co"));
    Misc::reg_email = make<platform::RegExp>("^[a-z]+@example\\.com$");
    EXPECT_TRUE(Misc::isEmail("ann@example.com"));
    EXPECT_FALSE(Misc::isEmail("ann@b.co"));
    // With no pattern set, every text is refused, even one that is otherwise a valid address, and
    // nothing fails.
    Misc::reg_email = nullptr;
    EXPECT_FALSE(Misc::isEmail("a@b.co"));
    Misc::reg_email = kept;
    EXPECT_TRUE(Misc::isEmail("a@b.co"));
}

// The kinds tests and bag rules go by, and the type names reflection writes for
// members of those kinds, in the same order.
TEST(MiscValueTests, SimpleKindsAndTheirTypeNames) {
    using platform::Kind;
    EXPECT_EQ(std::vector<Kind>(Misc::NUMERIC_TYPES.begin(), Misc::NUMERIC_TYPES.end()),
              (std::vector<Kind>{Kind::Number, Kind::Int, Kind::UInt}));
    EXPECT_EQ(std::vector<Kind>(Misc::SIMPLE_TYPES.begin(), Misc::SIMPLE_TYPES.end()),
              (std::vector<Kind>{Kind::Number, Kind::Int, Kind::UInt, Kind::String, Kind::Boolean}));
    const std::vector<std::string> declared = {
        platform::ValueCast<double>::typeName(), platform::ValueCast<int32_t>::typeName(),
        platform::ValueCast<uint32_t>::typeName(), platform::ValueCast<std::string>::typeName(),
        platform::ValueCast<bool>::typeName()};
    // SIMPLE_TYPE_NAMES has to stay in step with SIMPLE_TYPES, entry by entry. The expected names
    // are taken from ValueCast, the source of the type names, so a kind added to one list but not
    // the other shows up here.
    EXPECT_EQ(Misc::SIMPLE_TYPE_NAMES, declared);
    struct Case {
        Value value;
        bool numeric;
        bool simple;
    };
    const Case cases[] = {
        {Value(1.5), true, true},  {Value(int32_t(-2)), true, true}, {Value(7u), true, true},
        {Value(kNaN), true, true}, {Value("5"), false, true},        {Value(true), false, true},
        {Value(), false, false},   {Value::null(), false, false},    {Value(make<Bag>()), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Misc::isNumeric(c.value), c.numeric) << platform::typeName(c.value);
        EXPECT_EQ(Misc::isSimpleType(c.value), c.simple) << platform::typeName(c.value);
    }
}

TEST(MiscValueTests, RandomBooleanIsAboveHalf) {
    // The scripted draws are handed out in order. The limit itself gives false and 0.51 gives
    // true, so the comparison is strictly greater than 0.5.
    testing_support::ScriptedRandom draws({0.5, 0.51});
    EXPECT_FALSE(Misc::random_boolean());
    EXPECT_TRUE(Misc::random_boolean());
}

TEST(MiscNames, QualifiedAndBare) {
    auto h = make<Holder>();
    EXPECT_EQ(Misc::name(Value(h)), "tests.helpers.misc::Holder");
    EXPECT_EQ(Misc::name(Value(h), false), "Holder");
    EXPECT_EQ(Misc::type(Value(h)), "tests.helpers.misc::Holder");
    EXPECT_EQ(Misc::name(SubHolder::staticClass()), "tests.helpers.misc::SubHolder");
    EXPECT_EQ(Misc::name(SubHolder::staticClass(), false), "SubHolder");
    // Array belongs to no package, so even its qualified name has no "::" part.
    EXPECT_EQ(Misc::name(Value(Array::of({}))), "Array");
    EXPECT_EQ(Misc::name(Value("text")), "String");
    EXPECT_EQ(textsOf(*Misc::classToNameArray({&Holder::staticClass(), &Array::staticClass()})),
              (std::vector<std::string>{"tests.helpers.misc::Holder", "Array"}));
}

// Fixture for lookups by name. The caches must be empty first, since a cached default from an
// earlier test would answer in place of a real lookup, and they are emptied afterwards for the
// tests that follow. Classes have to be registered before a name can find them.
class MiscClasses : public ::testing::Test {
protected:
    void SetUp() override {
        Misc::clearCaches();
        ClassRegistry::instance().add<Holder>();
        ClassRegistry::instance().add<SubHolder>();
        ClassRegistry::instance().add<platform::Clip>();
    }
    void TearDown() override { Misc::clearCaches(); }
};

TEST_F(MiscClasses, ConstructorFindsRegisteredClassesByName) {
    LogCapture cap;
    EXPECT_EQ(Misc::constructor("tests.helpers.misc::Holder"), &Holder::staticClass());
    // The package may be separated from the class by a dot as well as by "::", and both spellings
    // reach the same class object.
    EXPECT_EQ(Misc::constructor("tests.helpers.misc.Holder"), &Holder::staticClass());
    EXPECT_TRUE(cap.lines().empty());
}

// The first call fails, logs once and stores Holder under "Nope". The second call gives no default
// but still gets Holder and the count stays at 1, so a default, once used, sticks to its name
// until clearCaches runs.
TEST_F(MiscClasses, AFailedLookupWithADefaultIsCached) {
    LogCapture cap;
    EXPECT_EQ(Misc::constructor("Nope", &Holder::staticClass()), &Holder::staticClass());
    EXPECT_EQ(cap.count("Misc - contructor error"), 1u);
    EXPECT_EQ(Misc::constructor("Nope"), &Holder::staticClass());  // from the cache, no trace
    EXPECT_EQ(cap.count("Misc - contructor error"), 1u);
}

// A null result is not cached, so each attempt searches and logs again: two calls of constructor,
// then one through instanceFromName, make three lines.
TEST_F(MiscClasses, AFailedLookupWithoutADefaultIsTriedAgain) {
    LogCapture cap;
    EXPECT_EQ(Misc::constructor("Nowhere"), nullptr);
    EXPECT_EQ(Misc::constructor("Nowhere"), nullptr);
    EXPECT_EQ(cap.count("Misc - contructor error"), 2u);
    EXPECT_FALSE(Misc::instanceFromName("Nowhere"));
    EXPECT_EQ(cap.count("Misc - contructor error"), 3u);
}

TEST_F(MiscClasses, InstancesByNameAndDuplicates) {
    Ref<platform::Object> made = Misc::instanceFromName("tests.helpers.misc::SubHolder");
    ASSERT_TRUE(made);
    // Each class has a single class object, so comparing addresses is enough to prove the exact
    // class, not just a base of it.
    EXPECT_EQ(&made->classInfo(), &SubHolder::staticClass());
    auto original = make<SubHolder>();
    original->amount = 99;
    EXPECT_EQ(Misc::classFromInstance(Value(original)), &SubHolder::staticClass());
    Ref<platform::Object> dup = Misc::duplicateInstance(Value(original));
    ASSERT_TRUE(dup);
    EXPECT_NE(dup.get(), original.get());
    EXPECT_EQ(&dup->classInfo(), &SubHolder::staticClass());
    EXPECT_EQ(static_cast<SubHolder*>(dup.get())->amount, 5);  // made without arguments, not copied
}

TEST_F(MiscClasses, DuplicateClipCopiesPlacementWhenAsked) {
    auto clip = make<platform::Clip>();
    // The values differ from one another and from a new clip's defaults, so a property that was
    // swapped or not copied would be noticed.
    clip->setX(3);
    clip->setY(4);
    clip->setScaleX(2);
    clip->setScaleY(0.5);
    clip->setAlpha(0.25);
    clip->setRotation(45);
    auto copy = Misc::duplicateClip(clip.get());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), clip.get());
    EXPECT_EQ(copy->x(), 3);
    EXPECT_EQ(copy->y(), 4);
    EXPECT_EQ(copy->scaleX(), 2);
    EXPECT_EQ(copy->scaleY(), 0.5);
    EXPECT_EQ(copy->alpha(), 0.25);
    EXPECT_EQ(copy->rotation(), 45);
    auto plain = Misc::duplicateClip(clip.get(), false);
    ASSERT_TRUE(plain);
    // With the flag off, the copy keeps what a new clip starts with: position 0 and alpha 1.
    EXPECT_EQ(plain->x(), 0);
    EXPECT_EQ(plain->alpha(), 1);
}

TEST_F(MiscClasses, ObjectValuesToInstancePassesOverFailures) {
    LogCapture cap;
    // One entry for each outcome. "7" is converted to the number 7, the text for piece does not
    // fit its type, fixed cannot be written, unknown does not exist, and on shows that a false
    // value is applied rather than taken for a missing one. The entries that fail leave no trace
    // in the log.
    auto bag = Bag::of({{"amount", "7"}, {"piece", "not a piece"}, {"fixed", 1}, {"unknown", 2}, {"on", false}});
    Ref<platform::Object> made = Misc::objectValuesToInstance(bag.get(), Holder::staticClass());
    auto* h = dynamic_cast<Holder*>(made.get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->amount, 7);
    EXPECT_FALSE(h->piece);
    EXPECT_FALSE(h->on);
    EXPECT_TRUE(cap.lines().empty());
}

TEST(MiscReflection, VariableNamesFieldsThenReadWriteAccessors) {
    auto s = make<SubHolder>();
    // Fields of the whole class chain come first and accessors last, so size follows the
    // subclass's view. fixed is left out because it cannot be written, and _secret because it is
    // not public.
    const std::vector<std::string> all = {"items", "amount", "whole", "on",   "piece",
                                          "title", "spot",   "extra", "view", "size"};
    EXPECT_EQ(textsOf(*Misc::variableNames(Value(s))), all);
    // Reflection lists the class every time, for every instance.
    EXPECT_EQ(textsOf(*Misc::variableNames(Value(make<SubHolder>()))), all);
    // The first flag keeps only simple types, which drops items, piece, spot and view. The second
    // flag, set to false further down, drops the accessors.
    EXPECT_EQ(textsOf(*Misc::variableNames(Value(s), true)),
              (std::vector<std::string>{"amount", "whole", "on", "title", "extra", "size"}));
    EXPECT_EQ(textsOf(*Misc::variableNames(Value(s), false, false)),
              (std::vector<std::string>{"items", "amount", "whole", "on", "piece", "title", "spot", "extra", "view"}));
    // A value that is not an object gives an empty list rather than null, so callers can loop over
    // the result without a check.
    EXPECT_TRUE(Misc::variableNames(Value(5))->empty());
    EXPECT_EQ(textsOf(*Misc::variableNamesfromClass(Holder::staticClass())),
              (std::vector<std::string>{"items", "amount", "whole", "on", "piece", "title", "spot", "size"}));
}

TEST(MiscReflection, AlphabeticalIgnoresLetterCase) {
    EXPECT_EQ(textsOf(*Misc::variableNamesAlphabetical(Value(make<Mixed>()))),
              (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
    // The accessor size is sorted in among the fields here instead of being appended at the end.
    EXPECT_EQ(textsOf(*Misc::variableNamesAlphabetical(Value(make<Holder>()))),
              (std::vector<std::string>{"amount", "items", "on", "piece", "size", "spot", "title", "whole"}));
}

TEST(MiscReflection, ClassVariablesCarryTheirTypeNames) {
    auto list = Misc::getClassVariablesArray(Value(make<Holder>()));
    std::vector<std::string> rows;
    for (auto& v : list->items)
        rows.push_back(platform::toText(v.asBag()->get("name")) + ":" + platform::toText(v.asBag()->get("type")));
    // Simple members carry the script type names, such as Number for a double and int for a 32-bit
    // integer. Members that hold objects carry the qualified name of their class, which for spot
    // is asked of Point itself.
    EXPECT_EQ(rows, (std::vector<std::string>{"items:Array", "amount:Number", "whole:int", "on:Boolean",
                                              "piece:tests.helpers::TeardownProbe", "title:String",
                                              "spot:" + Point::staticClass().qualifiedName, "size:Number"}));
}

TEST(MiscReflection, PropertyValueObjectAndItsFilters) {
    auto s = make<SubHolder>();
    // view needs a real object, because the display filter tests the value held and not the
    // declared type.
    s->view = make<platform::DisplayObject>();
    s->piece = make<Piece>();
    auto all = Misc::propertyValueObject(Value(s));
    EXPECT_EQ(all->size(), 10u);
    EXPECT_EQ(all->get("view").asObject(), s->view.get());
    EXPECT_EQ(platform::toNumber(all->get("size")), 2);
    auto noDisplay = Misc::propertyValueObject(Value(s), false, true);
    EXPECT_FALSE(noDisplay->has("view"));
    EXPECT_TRUE(noDisplay->has("piece"));
    auto simple = Misc::propertyValueObject(Value(s), false, false, true);
    EXPECT_EQ(simple->keys(), (std::vector<std::string>{"amount", "whole", "on", "title", "extra", "size"}));
    LogCapture cap;
    Misc::propertyValueObject(Value(make<Holder>()), true, false, true);
    // The trace numbers the members alphabetically, while the keys of the returned bag, checked
    // above, stay in reflection order.
    EXPECT_EQ(cap.lines(),
              (std::vector<std::string>{"\titem 0: amount = 5", "\titem 1: on = true", "\titem 2: size = 2",
                                        "\titem 3: title = t", "\titem 4: whole = 3"}));
    // Only a display object is left out: a display member that holds null stays.
    auto defaults = Misc::defaultValueObject(SubHolder::staticClass());
    EXPECT_TRUE(defaults->get("view").isNull());
    // The values come from an instance in its initial state, so extra shows its initializer, 1.
    EXPECT_EQ(platform::toNumber(defaults->get("extra")), 1);
}

TEST(MiscReflection, CopyValuesBetweenInstances) {
    auto source = make<SubHolder>();
    source->amount = 10;
    source->whole = 1;
    source->title = "copied";
    source->setSize(8);
    auto target = make<Holder>();
    // Higher than the source's 1 on purpose: a plain copy overwrites it all the same, and only the
    // later calls compare the values first.
    target->whole = 2;
    LogCapture cap;
    Misc::copyValuesBetweenExistingInstances(source.get(), target.get());
    EXPECT_EQ(target->amount, 10);
    EXPECT_EQ(target->whole, 1);
    EXPECT_EQ(target->title, "copied");
    EXPECT_EQ(target->size(), 8);
    EXPECT_TRUE(cap.lines().empty());  // extra and view are not the target's: passed over

    // Only if higher: a lower source value leaves the target's.
    auto higher = make<Holder>();
    higher->amount = 1;
    higher->whole = 9;
    higher->title = "d";  // texts compare as texts: "d" > "copied"
    // The target now holds 10, 1 and "copied". An amount of 1 is lower and is ignored, while 9 and
    // "d" are higher and are taken.
    Misc::copyValuesBetweenExistingInstances(higher.get(), target.get(), true, true);
    EXPECT_EQ(target->amount, 10);
    EXPECT_EQ(target->whole, 9);
    EXPECT_EQ(target->title, "d");
    higher->title = "a";
    Misc::copyValuesBetweenExistingInstances(higher.get(), target.get(), true, true);
    EXPECT_EQ(target->title, "d");

    // Without the check, members the target lacks fail, each with a trace.
    Misc::copyValuesBetweenExistingInstances(source.get(), target.get(), false);
    // The two failures are extra and view, which Holder lacks. The capture has been open since
    // before the first copy, so the count also shows that the earlier, checked copies logged no
    // such error.
    EXPECT_EQ(cap.count("Misc - generic copy error"), 2u);
}

TEST(MiscReflection, NullValuesMakesNumbersNaN) {
    auto h = make<Holder>();
    // Without a bag, every numeric member is reached, including size through its setter. The flag
    // and the text keep their values.
    Misc::nullValues(h.get());
    EXPECT_TRUE(std::isnan(h->amount));
    EXPECT_EQ(h->whole, 0);  // an integer member set to NaN holds 0
    EXPECT_TRUE(std::isnan(h->size()));
    EXPECT_TRUE(h->on);
    EXPECT_EQ(h->title, "t");
    auto other = make<Holder>();
    // The keys of the bag pick the members. amount is not named and keeps 5, title is named but is
    // no number and keeps "t", and the unknown name is passed over.
    Misc::nullValues(other.get(), Bag::of({{"whole", 1}, {"title", 1}, {"missing", 1}}).get());
    EXPECT_EQ(other->amount, 5);
    EXPECT_EQ(other->whole, 0);
    EXPECT_EQ(other->title, "t");
}

// The Pool is shared by the whole program and these tests compare exact counts, so objects left
// over from earlier tests have to be cleared first.
class MiscTeardown : public ::testing::Test {
protected:
    void SetUp() override {
        LogCapture quiet;
        Pool::clear();
    }
};

TEST_F(MiscTeardown, DestroyMemberByKind) {
    std::vector<std::string> order;
    auto list = Array::of({Value(piece("a", &order)), Value(piece("b", &order))});
    Misc::destroyMember(Value(list));  // fast: emptied into the pool, items untouched
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(Pool::freeArrays(), 1u);
    // This takes the list back out of the pool, which then holds none. The count of 1 after the
    // slow teardown below therefore stands for the second list alone.
    EXPECT_EQ(Pool::array().get(), list.get());

    auto slow = Array::of({Value(piece("a", &order)), Value(piece("b", &order))});
    Misc::destroyMember(Value(slow), false);
    // The slow way destroys each item, from the end of the list to the start, and then still
    // returns the emptied list to the pool.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(slow->empty());
    EXPECT_EQ(Pool::freeArrays(), 1u);

    auto pt = make<Point>(3, 4);
    Misc::destroyMember(Value(pt));
    EXPECT_EQ(Pool::freePoints(), 1u);
    EXPECT_EQ(Pool::point().get(), pt.get());

    auto single = piece("single", &order);
    Misc::destroyMember(Value(single));
    EXPECT_EQ(single->destroyed, 1);
    EXPECT_EQ(single->life(), 1u);

    Misc::destroyMember(5);
    Misc::destroyMember(Value::null());
    Misc::destroyMember("text");
    // b, a and single make three. The number, the null and the text had nothing to tear down and
    // added no label.
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(MiscTeardown, EveryInstanceOfAClassIsTornDown) {
    std::vector<std::string> order;
    // Two instances of one class, so that anything remembered about the class during the first
    // teardown would show if it made the second one skip members.
    Ref<Holder> holders[2] = {make<Holder>(), make<Holder>()};
    Ref<Piece> pieces[2];
    for (int i = 0; i < 2; ++i) {
        // pieces keeps its own reference, so the destroyed counter can still be read after the
        // holder has dropped its member.
        pieces[i] = piece("piece" + std::to_string(i), &order);
        holders[i]->piece = pieces[i];
        holders[i]->spot = make<Point>(1, 1);
        holders[i]->amount = kNaN;  // NaN counts as set
    }
    for (auto& h : holders) Misc::destroyAndNullifyPublicMembers(h.get(), true);
    for (int i = 0; i < 2; ++i) {
        // Each kind has its own empty value: references become null, numbers 0, flags false and
        // texts "". NaN is cleared to 0 like any other number.
        Holder& h = *holders[i];
        EXPECT_FALSE(h.items) << i;
        EXPECT_EQ(h.amount, 0) << i;
        EXPECT_EQ(h.whole, 0) << i;
        EXPECT_FALSE(h.on) << i;
        EXPECT_FALSE(h.piece) << i;
        EXPECT_FALSE(h.spot) << i;
        EXPECT_EQ(h.title, "") << i;
        EXPECT_EQ(h._secret, 1) << i;  // not public
        EXPECT_EQ(h.size(), 2) << i;   // accessors are not fields
        EXPECT_EQ(pieces[i]->destroyed, 1) << i;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"piece0", "piece1"}));
    // The spot and the items list of each holder went to the pool and nothing took them out again,
    // hence two of each.
    EXPECT_EQ(Pool::freePoints(), 2u);
    EXPECT_EQ(Pool::freeArrays(), 2u);
}

TEST_F(MiscTeardown, AListMemberOfTwoObjectsFastAndSlow) {
    std::vector<std::string> order;
    auto fast = make<Holder>();
    // A second reference to the list, needed because the member is set to null while the list
    // itself is still to be examined.
    Ref<Array> fastList = fast->items;
    fastList->push(Value(piece("f1", &order)));
    fastList->push(Value(piece("f2", &order)));
    Misc::destroyAndNullifyPublicMembers(fast.get(), true);
    // The fast way empties the list without destroying what was in it, so an owner of items that
    // need their own teardown has to use the slow way.
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(fastList->empty());
    EXPECT_EQ(Pool::freeArrays(), 1u);

    auto slow = make<Holder>();
    Ref<Array> slowList = slow->items;
    slowList->push(Value(piece("s1", &order)));
    slowList->push(Value(piece("s2", &order)));
    Misc::destroyAndNullifyPublicMembers(slow.get());  // slow is the default
    EXPECT_EQ(order, (std::vector<std::string>{"s2", "s1"}));
    EXPECT_TRUE(slowList->empty());
    EXPECT_EQ(Pool::freeArrays(), 2u);
    EXPECT_FALSE(slow->items);
}

TEST_F(MiscTeardown, NamesToSkipKeepTheirValues) {
    std::vector<std::string> order;
    auto h = make<Holder>();
    h->piece = piece("kept", &order);
    h->amount = 8;
    // Skipped names are neither destroyed nor cleared. on is not listed and is cleared as usual,
    // which shows that the rest of the teardown still ran.
    Misc::destroyAndNullifyPublicMembers(h.get(), false, {"piece", "amount"});
    EXPECT_TRUE(h->piece);
    EXPECT_EQ(h->amount, 8);
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(h->on);
    Misc::destroyAndNullifyPublicMembers(nullptr);
}

TEST(MiscServices, GcTracesItsLine) {
    LogCapture cap;
    Misc::GC();
    // The whole capture is compared, so any further line written by GC would fail the test.
    EXPECT_EQ(cap.lines(), std::vector<std::string>{"Misc - GC"});
}

TEST(MiscServices, MemoryTexts) {
    EXPECT_EQ(Misc::formatMemory(1.5 * 1048576, Misc::MEGABYTES, 2, false), "1.5");
    // 1234567 / 1024 is about 1205.63, which one decimal place shortens to 1205.6. One byte in
    // gigabytes rounds to zero and is written as "0", without empty decimals.
    EXPECT_EQ(Misc::formatMemory(1234567, Misc::KILOBYTES, 1, false), "1205.6");
    EXPECT_EQ(Misc::formatMemory(1, Misc::GIGABYTES, 2, false), "0");
    LogCapture cap;
    std::string report = Misc::reportMemory(Misc::MEGABYTES, 2, false, true);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0], report);
    // rfind with start position 0 can match only at the very beginning, so this tests that the
    // report starts with the label.
    EXPECT_EQ(report.rfind("MEMORY TOTAL: ", 0), 0u);
    size_t p = report.find(" | MEMORY PRIVATE: ");
    size_t f = report.find(" | MEMORY FREE: ");
    size_t c = report.find(" | CPU USAGE: ");
    // The figures depend on the machine, so only the presence and the order of the labels are
    // checked.
    EXPECT_TRUE(p != std::string::npos && f != std::string::npos && c != std::string::npos && p < f && f < c);
    cap.clear();
    Misc::reportMemory(Misc::MEGABYTES, 2, false, false);
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(Misc::KILOBYTES, 1024);
    EXPECT_EQ(Misc::MEGABYTES, 1048576);
    EXPECT_EQ(Misc::GIGABYTES, 1073741824);
    EXPECT_STREQ(Misc::READ_WRITE, "readwrite");
}

TEST(MiscServices, NormaliseRectangle) {
    auto r = Misc::normaliseRectangle(*platform::make<platform::Rectangle>(-1.5, 2.7, 3.2, 4.0));
    // The position loses its fraction towards zero, so -1.5 becomes -1 and not -2, and 2.7 becomes
    // 2. The size is rounded up: 3.2 becomes 4, while 4.0 is already whole and stays.
    EXPECT_EQ(r->x, -1);
    EXPECT_EQ(r->y, 2);
    EXPECT_EQ(r->width, 4);
    EXPECT_EQ(r->height, 4);
}

// The value is chosen in steps. A third argument other than NaN wins outright, even 0. Otherwise
// the named member is used if it holds a number other than 0. Failing that, the default applies,
// which is 1 unless the caller gives another.
TEST(MiscServices, GetNumericalSetting) {
    auto h = make<Holder>();
    h->amount = 0;
    h->whole = 6;
    EXPECT_EQ(Misc::getNumericalSetting("amount", h.get(), 0), 0);  // a given 0 stands
    EXPECT_EQ(Misc::getNumericalSetting("amount", h.get()), 1);     // a held 0 gives the default
    EXPECT_EQ(Misc::getNumericalSetting("amount", h.get(), kNaN, 0), 0);
    EXPECT_EQ(Misc::getNumericalSetting("whole", h.get()), 6);
    EXPECT_EQ(Misc::getNumericalSetting("missing", h.get(), kNaN, 3), 3);
    // Without an object there is nothing to look the name up in, so the default of 1 is returned.
    EXPECT_EQ(Misc::getNumericalSetting("whole"), 1);
    h->amount = kNaN;
    EXPECT_EQ(Misc::getNumericalSetting("amount", h.get(), kNaN, 2), 2);
    // A bag works like an object with members, and the text "4.5" is converted to a number.
    EXPECT_EQ(Misc::getNumericalSetting("x", Bag::of({{"x", "4.5"}}).get()), 4.5);
}

TEST(MiscServices, CycleRunsItsFunctionEveryFrame) {
    int frames = 0;
    auto fn = platform::Function::of([&](platform::Notice*) { ++frames; });
    // Given no clip, cycle makes one and returns it. The caller needs that clip to end the cycle
    // later.
    Ref<platform::Clip> clip = Misc::cycle(fn);
    ASSERT_TRUE(clip);
    platform::FrameLoop::instance().runFrames(3);
    EXPECT_EQ(frames, 3);
    auto own = make<platform::Clip>();
    EXPECT_EQ(Misc::cycle(fn, own).get(), own.get());
    // fn refers to the local frames and the frame loop outlives this test, so both clips must lose
    // their listeners before the test returns.
    Tools::EventManager::removeAllListeners(clip.get());
    Tools::EventManager::removeAllListeners(own.get());
}

}  // namespace

namespace {

TEST(MiscOffset, CentresThePlacedObjectInTheTargetOrOnTheStage) {
    auto box = platform::make<platform::Shape>();
    box->graphics()->beginFill(0, 1);
    box->graphics()->drawRect(0, 0, 100, 60);
    auto small = platform::make<platform::Shape>();
    small->graphics()->beginFill(0, 1);
    small->graphics()->drawRect(0, 0, 20, 10);
    auto p = helpers::Misc::offset(box.get(), small.get());
    // Half of the space left over on each axis: (100 - 20) / 2 = 40 and (60 - 10) / 2 = 25.
    EXPECT_EQ(p->x, 40);
    EXPECT_EQ(p->y, 25);
    auto stage = platform::make<platform::Stage>();
    stage->setSize(540, 960);
    auto q = helpers::Misc::offset(stage.get(), small.get());
    // The stage is empty, so its set size counts rather than its contents: (540 - 20) / 2 = 260
    // and (960 - 10) / 2 = 475.
    EXPECT_EQ(q->x, 260);
    EXPECT_EQ(q->y, 475);
}

}  // namespace

namespace {

TEST(MiscTypes, ABitmapIsKnownByItsPixelsClass) {
    auto pixels = platform::make<platform::PixelBuffer>(2, 2);
    auto bitmap = platform::make<platform::Bitmap>(pixels);
    // A bitmap with pixels answers with the class of its pixel buffer. Without pixels there is
    // nothing to ask, and it answers with its own class.
    EXPECT_EQ(helpers::Misc::type(platform::Value(bitmap)), platform::PixelBuffer::staticClass().qualifiedName);
    EXPECT_EQ(helpers::Misc::type(platform::Value(platform::make<platform::Bitmap>())),
              platform::Bitmap::staticClass().qualifiedName);
}

TEST(MiscReport, TheMemoryReportHasItsFourFigures) {
    platform::LogCapture cap;
    // A unit of 1 leaves the figures in bytes, and 0 decimals keeps them whole.
    std::string text = helpers::Misc::reportMemory(1, 0, false, true);
    ASSERT_TRUE(cap.contains(text));
    EXPECT_EQ(text.rfind("MEMORY TOTAL: ", 0), 0u);
    auto figure = [&](const std::string& label) {
        auto at = text.find(label);
        EXPECT_NE(at, std::string::npos) << label;
        // Parsing starts right after the label, and std::stod stops at the first character that is
        // not part of the number, so the unit or the next label does no harm.
        return std::stod(text.substr(at + label.size()));
    };
    EXPECT_GT(figure("MEMORY TOTAL: "), 0);
    EXPECT_GT(figure(" | MEMORY FREE: "), 0);
    // The processor figure may really be 0, unlike the memory figures above, so 0 is allowed here.
    EXPECT_GE(figure(" | CPU USAGE: "), 0);
}

}  // namespace
