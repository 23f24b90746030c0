/*
 * Exercises the XML helpers on small parsed documents: editing elements, joining node lists, and
 * turning XML into bags and back. Markup goes in through parse and most results come out through
 * names, which flattens an element's children into one string so that order, names and text are
 * compared together. Where copying matters, nodes are compared by pointer and by parent. A small
 * class with bound members, Sprite, serves the conversion of an object instance to XML.
 */
#include "helpers/X.h"

#include "platform/core/ClassInfo.h"
#include "platform/xml/XMLList.h"

#include <gtest/gtest.h>

using helpers::X;
using namespace platform;

namespace {

// ASSERT cannot be used in a function that returns a value, so a failed parse is recorded here and
// the null still goes back. Callers use the result unchecked, so their markup has to be well
// formed.
Ref<XML> parse(const std::string& markup) {
    Ref<XML> x = XML::parse(markup);
    EXPECT_TRUE(x) << markup;
    return x;
}

std::string names(const XML& e) {
    std::string out;
    for (auto& c : e.children()) out += (out.empty() ? "" : ",") + c->name() + "=" + c->toText();
    return out;
}

TEST(X, ElementHelpers) {
    Ref<XML> e = parse("<r a='1'><a>x</a><a>y</a><b><c>z</c></b><e/></r>");
    // An attribute that already exists is overwritten, and the same element comes back for
    // chaining.
    EXPECT_EQ(X::addAttribute(e.get(), "a", "2"), e.get());
    EXPECT_EQ(e->attribute("a"), "2");
    EXPECT_TRUE(X::nodeExists(e.get(), "b"));
    EXPECT_FALSE(X::nodeExists(e.get(), "c"));  // direct children only
    EXPECT_EQ(X::getNodeByName(e.get(), "a")->toText(), "x");
    EXPECT_FALSE(X::getNodeByName(e.get(), "zz"));
    // A missing child and an empty one both read as an empty string; only nodeExists tells them
    // apart.
    EXPECT_EQ(X::getNodeValueByName(e.get(), "zz"), "");
    EXPECT_EQ(X::getNodeValueByName(e.get(), "e"), "");
    // A child that holds elements gives its whole markup, indented, instead of joined text.
    EXPECT_EQ(X::getNodeValueByName(e.get(), "b"), "<b>\n  <c>z</c>\n</b>");

    X::addNode(e.get(), XML::parse("<a>new</a>"), true);
    // Replacing removes only the first a, the one with x, and appends the new one at the end. The
    // second a, with y, stays.
    EXPECT_EQ(names(*e), "a=y,b=" + e->child("b")->toText() + ",e=,a=new");

    X::createAndAddNode(e.get(), "n", 2.5);
    // An array becomes one text joined by commas, while an XML value is nested as a child element,
    // as the next line shows.
    X::createAndAddNode(e.get(), "list", Value(Array::of({1, "two", true})));
    X::createAndAddNode(e.get(), "nested", Value(XML::parse("<q>1</q>")));
    EXPECT_EQ(X::getNodeValueByName(e.get(), "n"), "2.5");
    EXPECT_EQ(X::getNodeValueByName(e.get(), "list"), "1,two,true");
    EXPECT_EQ(X::getNodeByName(e.get(), "nested")->child("q")->toText(), "1");

    X::changeName(e.get(), "root");
    EXPECT_EQ(e->name(), "root");
    // This Ref keeps the element alive after it leaves the tree, so that deleting it a second time
    // can be tried.
    Ref<XML> e2 = X::getNodeByName(e.get(), "e");
    X::deleteNode(e2.get());
    EXPECT_FALSE(X::nodeExists(e.get(), "e"));
    X::deleteNode(e2.get());  // parentless: left alone
    EXPECT_EQ(e2->parent(), nullptr);
}

TEST(X, CopyingChildrenLeavesTheSource) {
    Ref<XML> src = parse("<s><a>1</a>text<b/></s>");
    Ref<XML> dst = parse("<d><z/></d>");
    X::copyChildrenTo(dst.get(), src.get());
    EXPECT_EQ(src->children().size(), 3u);
    ASSERT_EQ(dst->children().size(), 4u);
    // The existing z comes first and the copies follow in source order, so index 2 is the text
    // between a and b. Text nodes are copied along with the elements.
    EXPECT_TRUE(dst->children()[2]->isText());
    EXPECT_EQ(dst->children()[2]->textValue(), "text");
}

TEST(X, NodeListsJoinWithoutChangingTheirInputs) {
    Ref<XML> p1 = parse("<p1><a/></p1>");
    Ref<XML> p2 = parse("<p2><b/></p2>");
    Ref<XML> a = p1->child("a"), b = p2->child("b");
    auto first = make<XMLList>(std::vector<Ref<XML>>{a});
    auto second = make<XMLList>(std::vector<Ref<XML>>{b});

    // By default both lists are copied, so the original nodes keep their parents.
    Ref<XMLList> copied = X::mergeLists(first.get(), second.get());
    ASSERT_EQ(copied->length(), 2u);
    EXPECT_NE(copied->at(0).get(), a.get());
    EXPECT_NE(copied->at(1).get(), b.get());
    EXPECT_EQ(a->parent(), p1.get());
    EXPECT_EQ(b->parent(), p2.get());

    // The fourth argument spares the first list from copying: its node is passed on as it is, the
    // second list's is still a copy. With the third argument false, below, the second list's node
    // is passed on too.
    Ref<XMLList> toFirst = X::mergeLists(first.get(), second.get(), true, true);
    EXPECT_EQ(toFirst->at(0).get(), a.get());
    EXPECT_NE(toFirst->at(1).get(), b.get());
    Ref<XMLList> plain = X::mergeLists(first.get(), second.get(), false);
    EXPECT_EQ(plain->at(1).get(), b.get());
    EXPECT_EQ(first->length(), 1u);

    EXPECT_EQ(X::appendList(first.get(), second.get())->at(0).get(), a.get());
    EXPECT_EQ(X::addNodeToList(first.get(), b)->length(), 2u);
    // The longer list is a new one; the list passed in keeps its single node.
    EXPECT_EQ(first->length(), 1u);

    Ref<XML> wrapped = X::listToXML(copied.get(), "opts");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->name(), "opts");
    EXPECT_EQ(names(*wrapped), "a=,b=");
}

TEST(X, RestoreNewLines) {
    EXPECT_EQ(X::restoreNewLines("\\nx"), "\nx");
    EXPECT_EQ(X::restoreNewLines("a\\b\\"), "a\\b\\");
    // The text is two backslashes and an n. The second backslash pairs with the n, and the first
    // stays as it is rather than escaping its neighbour.
    EXPECT_EQ(X::restoreNewLines("\\\\n"), "\\\n");
}

TEST(X, AttributesToObject) {
    Ref<Bag> bag = X::attributesToObject(parse("<e xmlns:p='urn:p' p:id='1' kind='a'/>").get());
    // The prefix is dropped from p:id, and the namespace declaration does not become a key.
    EXPECT_EQ(bag->keys(), (std::vector<std::string>{"id", "kind"}));
    EXPECT_EQ(bag->get("id").asString(), "1");
    EXPECT_TRUE(X::attributesToObject(nullptr)->empty());
}

TEST(X, ObjectToXMLAndBack) {
    auto bag = Bag::of({{"x", 3}, {"label", "go"}, {"flag", false}, {"gone", nullptr}, {"half", 0.5}});
    Ref<XML> e = X::objectToXML(bag.get(), "item");
    EXPECT_EQ(e->name(), "item");
    // A null value still writes an element, an empty one, so its key survives the way back. Types
    // do not: the number 3 returns as the text "3", and null as empty text.
    EXPECT_EQ(names(*e), "x=3,label=go,flag=false,gone=,half=0.5");
    Ref<Bag> back = X::xmlToObject(e.get());
    EXPECT_EQ(back->keys(), (std::vector<std::string>{"x", "label", "flag", "gone", "half"}));
    EXPECT_EQ(back->get("x").asString(), "3");
    EXPECT_EQ(back->get("gone").asString(), "");
    EXPECT_EQ(X::objectToXML(make<Bag>().get())->toXMLString(), "<xml/>");
}

// Repeated names take "_" and their position in the work list, unless the
// earlier value is empty; attributes join the work list after the children.
TEST(X, XmlToObjectNamingRules) {
    struct Case {
        const char* markup;
        std::vector<std::pair<std::string, std::string>> want;  // key, text form ("{}" for a bag)
    };
    // Positions count from 0 over the whole work list, not per name: in the fourth row q is 0 and
    // the second p is 2, hence p_2. In the fifth the attribute comes after one child, so it is
    // p_1.
    const Case cases[] = {
        {"<r><p>1</p><p>2</p><p>3</p></r>", {{"p", "1"}, {"p_1", "2"}, {"p_2", "3"}}},
        {"<r><p/><p>2</p></r>", {{"p", "2"}}},
        {"<r id='1' kind='a'/>", {{"id", "1"}, {"kind", "a"}}},
        {"<r><q>x</q><p>1</p><p>2</p></r>", {{"q", "x"}, {"p", "1"}, {"p_2", "2"}}},
        {"<r p='attr'><p>child</p></r>", {{"p", "child"}, {"p_1", "attr"}}},
        {"<r>just text</r>", {{"text", "just text"}}},
        {"<r><m atlas='a1'>hero</m></r>", {{"m", "{}"}}},
    };
    for (const auto& c : cases) {
        Ref<Bag> bag = X::xmlToObject(parse(c.markup).get());
        std::vector<std::pair<std::string, std::string>> got;
        // A nested bag has no plain text to compare, so it is shown as braces here and its
        // contents are checked after the loop.
        for (auto& [k, v] : bag->entries) got.emplace_back(k, v.asBag() ? "{}" : toText(v));
        EXPECT_EQ(got, c.want) << c.markup;
    }
    Ref<Bag> member = X::xmlToObject(parse("<r><m atlas='a1'>hero</m></r>").get())->get("m").ref<Bag>();
    ASSERT_TRUE(member);
    EXPECT_EQ(member->get("text").asString(), "hero");
    EXPECT_EQ(member->get("atlas").asString(), "a1");
    EXPECT_EQ(toText(X::xmlToObject(parse("<r><e/></r>").get())->get("e")), "");

    // Keys already in a given bag stay unless overwritten, and count as taken.
    auto given = Bag::of({{"keep", 1}, {"p", "old"}});
    X::xmlToObject(parse("<r><p>new</p></r>").get(), given);
    // The new p is first in the work list, position 0, so it is stored as p_0 beside the p already
    // there.
    EXPECT_EQ(given->keys(), (std::vector<std::string>{"keep", "p", "p_0"}));
}

}  // namespace

namespace xtest {

// The leading underscore of _hidden is the point of that field: it is bound like the others, so
// its absence from the XML shows that instanceToXML leaves it out, not that it cannot be seen.
class Sprite : public Object {
    PLATFORM_CLASS(Sprite, Object)
public:
    std::string name;
    double x = 1.5;
    bool on = true;
    int32_t _hidden = 7;
};

PLATFORM_DEFINE_CLASS(Sprite, "com.trevalon.test")

void Sprite::bindMembers(platform::ClassBuilder<Sprite>& b) {
    b.field<&Sprite::name>("name");
    b.field<&Sprite::x>("x");
    b.field<&Sprite::on>("on");
    b.field<&Sprite::_hidden>("_hidden");
}

}  // namespace xtest

namespace {

using xtest::Sprite;

TEST(X, InstanceToXML) {
    auto s = make<Sprite>();
    Ref<XML> plain = X::instanceToXML(Value(s));
    EXPECT_EQ(plain->name(), "Sprite");
    // The name attribute is written only when the object's name is not empty, but the name child
    // is there in both cases.
    EXPECT_FALSE(plain->hasAttribute("name"));
    EXPECT_EQ(names(*plain), "name=,x=1.5,on=true");

    s->name = "hero";
    Ref<XML> named = X::instanceToXML(Value(s), "Entity");
    EXPECT_EQ(named->name(), "Entity");
    EXPECT_EQ(named->attribute("name"), "hero");
    EXPECT_EQ(X::getNodeValueByName(named.get(), "name"), "hero");
}

}  // namespace
