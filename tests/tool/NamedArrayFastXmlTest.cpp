/*
 * Checks the XML that a NamedArrayFast writes, both through xml() for its items and through
 * xml_names() for its record names alone. Two small reflected classes serve as object items: one
 * is written from its bound members, the other supplies a form of its own through an xml property.
 * The tests fill a collection with add() and then read the resulting tree or its markup, with
 * items that range from numbers and strings through objects and nested collections to null.
 */
#include "tool/NamedArrayFast.h"

#include "helpers/X.h"

#include <gtest/gtest.h>

using namespace platform;
using tool::NamedArrayFast;

namespace naxml {

// An entity-like record: reflected members, one of them its name.
class Thing : public Object {
    PLATFORM_CLASS(Thing, Object)
public:
    std::string name;
    double x = 0;
};

PLATFORM_DEFINE_CLASS(Thing, "com.trevalon.test")

void Thing::bindMembers(platform::ClassBuilder<Thing>& b) {
    // The bound names are the ones the XML shows: this member is read back as an attribute, x as
    // the value of a node.
    b.field<&Thing::name>("name");
    b.field<&Thing::x>("x");
}

// An item that offers its own XML form.
class Atlas : public Object {
    PLATFORM_CLASS(Atlas, Object)
public:
    Ref<XML> xml() const {
        // This element name differs from the class name, so a test can tell which one survives in
        // the collection's output. The class name does.
        Ref<XML> e = XML::element("atlas_form");
        e->setAttribute("w", "64");
        return e;
    }
};

PLATFORM_DEFINE_CLASS(Atlas, "com.trevalon.test")

void Atlas::bindMembers(platform::ClassBuilder<Atlas>& b) { b.property<&Atlas::xml>("xml"); }

}  // namespace naxml

namespace {

using naxml::Atlas;
using naxml::Thing;

std::string markup(const Ref<XML>& x) { return x->toXMLString(); }

TEST(NamedArrayFastXml, SimpleItemsAreElementsNamedAfterTheType) {
    auto numbers = NamedArrayFast::create(nullptr, nullptr, "Number");
    numbers->add("half", 1.5);
    Ref<XML> x = numbers->xml();
    EXPECT_EQ(x->name(), "NamedArrayFast");
    ASSERT_EQ(x->children().size(), 1u);
    const XML& child = *x->children()[0];
    EXPECT_EQ(child.name(), "Number");
    EXPECT_EQ(child.toText(), "1.5");
    EXPECT_TRUE(child.attributes().empty());

    auto texts = NamedArrayFast::create(nullptr, nullptr, "String");
    texts->add("a", "x<y");
    // A boolean in a String collection is written as the text true under the collection's type;
    // the item's own type does not choose the element name.
    texts->add("b", true);
    EXPECT_EQ(markup(texts->xml()),
              "<NamedArrayFast>\n  <String>x&lt;y</String>\n  <String>true</String>\n</NamedArrayFast>");
}

TEST(NamedArrayFastXml, ObjectsInTheirReflectedFormWithTheirOwnName) {
    auto things = NamedArrayFast::create(&Thing::staticClass());
    auto hero = make<Thing>();
    hero->name = "hero";
    hero->x = 3;
    // The record and the object carry different names here, so the assertions show which one
    // reaches the name attribute.
    things->add("record name", Value(hero));
    Ref<XML> x = things->xml();
    ASSERT_EQ(x->children().size(), 1u);
    Ref<XML> e = x->children()[0];
    EXPECT_EQ(e->name(), "Thing");
    EXPECT_EQ(e->attribute("name"), "hero");
    EXPECT_EQ(helpers::X::getNodeValueByName(e.get(), "x"), "3");
    // The record's own name is not written for a reflected object.
    EXPECT_EQ(markup(x).find("record name"), std::string::npos);
}

TEST(NamedArrayFastXml, ItemsWithTheirOwnFormAndNestedCollections) {
    auto atlases = NamedArrayFast::create(&Atlas::staticClass());
    // An item with its own form has its root renamed to the type and gains the record's name,
    // while an attribute it set itself, such as w, is kept.
    atlases->add("main", Value(make<Atlas>()));
    Ref<XML> a = atlases->xml()->children()[0];
    EXPECT_EQ(a->name(), "Atlas");
    EXPECT_EQ(a->attribute("name"), "main");
    EXPECT_EQ(a->attribute("w"), "64");

    // The scene's form: per-type collections under the outer root, each
    // carrying its type as "name" and holding one element per entity.
    auto outer = NamedArrayFast::create(&NamedArrayFast::staticClass());
    auto players = NamedArrayFast::create(&Thing::staticClass());
    auto p = make<Thing>();
    p->name = "p1";
    players->add("p1", Value(p));
    // The key given here, "players", is what the inner element carries as its name attribute.
    outer->add("players", Value(players));
    Ref<XML> x = outer->xml();
    ASSERT_EQ(x->children().size(), 1u);
    Ref<XML> inner = x->children()[0];
    EXPECT_EQ(inner->name(), "NamedArrayFast");
    EXPECT_EQ(inner->attribute("name"), "players");
    ASSERT_EQ(inner->children().size(), 1u);
    EXPECT_EQ(inner->children()[0]->name(), "Thing");
    EXPECT_EQ(inner->children()[0]->attribute("name"), "p1");
}

TEST(NamedArrayFastXml, MissingItemsKeepTheirPlace) {
    auto c = NamedArrayFast::create(nullptr, nullptr, "Number");
    c->add("a", 1);
    // Null still yields an element, marked with the record's name, so child i remains record i:
    // "b" is found at index 2, not 1.
    c->add("none", Value::null());
    c->add("b", 2);
    Ref<XML> x = c->xml();
    ASSERT_EQ(x->children().size(), 3u);
    EXPECT_EQ(x->children()[1]->attribute("name"), "none");
    EXPECT_EQ(x->children()[2]->toText(), "2");
}

TEST(NamedArrayFastXml, NamesDumpUsesTheCurrentType) {
    auto c = NamedArrayFast::create(&Thing::staticClass());
    c->add("a", Value(make<Thing>()));
    c->add("b", Value(make<Thing>()));
    EXPECT_EQ(markup(c->xml_names()), "<NamedArrayFast>\n  <Thing>a</Thing>\n  <Thing>b</Thing>\n</NamedArrayFast>");
    // Changing the type renames the elements of records already added but leaves type_name alone,
    // so the dump follows the class and not that field.
    c->setType(&Atlas::staticClass());
    Ref<XML> renamed = c->xml_names();
    EXPECT_EQ(renamed->children()[0]->name(), "Atlas");
    EXPECT_EQ(c->type_name, "Thing");
    EXPECT_EQ(markup(NamedArrayFast::create()->xml_names()), "<NamedArrayFast/>");
}

}  // namespace
