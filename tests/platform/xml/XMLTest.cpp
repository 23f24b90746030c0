/*
 * Exercises the XML tree from markup to nodes and back. Trees come from XML::parse or are built
 * with XML::element and XML::text, are changed by append, insertAt and the attribute calls, and
 * are then checked through toText and toXMLString. Refused markup or nesting shows as a false
 * result plus a logged line, which a LogCapture made before the call picks up. The last tests work
 * at the depth limit and with very many attributes.
 */
#include "platform/xml/XML.h"
#include "platform/xml/XMLList.h"

#include "platform/core/Core.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Flattens the direct children into strings, so one comparison checks number, order and kind
// together. It does not descend: an element shows as its name alone, whatever it holds.
std::vector<std::string> kinds(const XML& x) {
    std::vector<std::string> out;
    for (auto& c : x.children()) out.push_back(c->isText() ? "text:" + c->textValue() : "<" + c->name() + ">");
    return out;
}

TEST(XML, ParsingDropsCommentsInstructionsAndBlankText) {
    auto x = XML::parse(R"(<?xml version="1.0"?>
<!-- a comment before -->
<root>
    <?target data?>
    <a>  padded text  </a>
    <!-- inside -->
    <b>   </b>
    first <c/> second
    <d><![CDATA[ <raw> & ]]></d>
    <e>&lt;&amp;&gt;&quot;&#65;</e>
</root>)");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->name(), "root");
    // The indentation between the tags leaves no nodes, and the text around <c/> becomes two
    // trimmed nodes, since an element stands between them.
    EXPECT_EQ(kinds(*x), (std::vector<std::string>{"<a>", "<b>", "text:first", "<c>", "text:second", "<d>", "<e>"}));
    EXPECT_EQ(x->child("a")->toText(), "padded text");
    // Blank text leaves no child at all, not a text node holding "".
    EXPECT_TRUE(x->child("b")->children().empty());
    EXPECT_EQ(x->child("b")->toText(), "");
    // CDATA is trimmed at the ends like other text, but its inner < and & stay literal characters.
    EXPECT_EQ(x->child("d")->toText(), "<raw> &");
    EXPECT_EQ(x->child("e")->toText(), "<&>\"A");
}

TEST(XML, BadMarkupGivesNullWithALogLine) {
    for (const char* bad : {"<a><b></a>", "", "just text", "<a x='1' x='2'/>", "<a/><b/>", "<a/>tail", "lead<a/>"}) {
        // A new capture for each input, so the count of one below belongs to that input alone.
        LogCapture cap;
        EXPECT_FALSE(XML::parse(bad)) << bad;
        // ASSERT, because the next line indexes the first entry and must not run on an empty list.
        ASSERT_EQ(cap.lines().size(), 1u) << bad;
        EXPECT_TRUE(cap.lines()[0].starts_with("XML - parse error: ")) << cap.lines()[0];
    }
}

TEST(XML, AttributesKeepTheirOrder) {
    auto x = XML::parse(R"(<item z="1" a="2" m="3"/>)");
    // Setting an attribute that exists changes it in place, so a stays second; a new name goes to
    // the end.
    x->setAttribute("a", "two");
    x->setAttribute("new", "4");
    std::vector<std::string> order;
    for (auto& a : x->attributes()) order.push_back(a.name + "=" + a.value);
    EXPECT_EQ(order, (std::vector<std::string>{"z=1", "a=two", "m=3", "new=4"}));
    // A missing attribute reads as empty text, so the value alone does not show that it is absent;
    // hasAttribute does.
    EXPECT_EQ(x->attribute("missing"), "");
    EXPECT_FALSE(x->hasAttribute("missing"));
    EXPECT_TRUE(x->removeAttribute("z"));
    EXPECT_FALSE(x->removeAttribute("z"));
    EXPECT_EQ(x->toXMLString(), R"(<item a="two" m="3" new="4"/>)");
}

TEST(XML, NamespacesAreResolved) {
    auto app = XML::parse(R"(<application xmlns="http://ns.example/app/2.0">
        <id>com.example.rec</id><versionNumber>1.4.2</versionNumber></application>)");
    ASSERT_TRUE(app);
    const std::string ns = "http://ns.example/app/2.0";
    EXPECT_EQ(app->namespaceURI(), ns);
    ASSERT_TRUE(app->child("versionNumber", ns));
    EXPECT_EQ(app->child("versionNumber", ns)->toText(), "1.4.2");
    // An empty URI asks for an element in no namespace. It does not act as a wildcard, so the
    // element in the default namespace is not found.
    EXPECT_FALSE(app->child("versionNumber", ""));
    // The xmlns declaration sits on the parent, which the copy does not have, so the copy must
    // carry the resolved URI itself.
    EXPECT_EQ(app->child("versionNumber", ns)->copy()->namespaceURI(), ns);  // kept in copies

    // The prefix p is bound twice: to urn:p on the root and to urn:q on inner, which holds p:e.
    auto x = XML::parse(R"(<a xmlns:p="urn:p"><p:b p:c="1" d="2"><inner xmlns:p="urn:q"><p:e/></inner></p:b></a>)");
    // The lookup goes by local name and URI; name() still gives the prefixed form.
    auto b = x->child("b", "urn:p");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "p:b");
    EXPECT_EQ(b->localName(), "b");
    EXPECT_EQ(b->attributes()[0].namespaceURI, "urn:p");
    // An unprefixed attribute is in no namespace, even on an element that has one.
    EXPECT_EQ(b->attributes()[1].namespaceURI, "");
    EXPECT_EQ(x->namespaceURI(), "");
    // The nearest declaration wins.
    EXPECT_EQ(b->child("inner")->elements()[0]->namespaceURI(), "urn:q");
}

TEST(XML, AppendMovesANodeAndRefusesCycles) {
    auto a = XML::parse("<a><x>1</x><y/></a>");
    auto b = XML::element("b");
    auto x = a->child("x");
    // Appending a node that has a parent moves it: x leaves a without a separate removal, as the
    // markup of both trees shows.
    EXPECT_TRUE(b->append(x));
    EXPECT_EQ(x->parent(), b.get());
    EXPECT_EQ(a->toXMLString(), "<a>\n  <y/>\n</a>");
    EXPECT_EQ(b->toXMLString(), "<b>\n  <x>1</x>\n</b>");
    EXPECT_FALSE(x->append(b));  // b holds x
    EXPECT_FALSE(b->append(b));
    // A text node cannot hold children.
    EXPECT_FALSE(XML::text("t")->append(XML::element("c")));
    EXPECT_FALSE(b->append(nullptr));
    // Appending a child again puts it last.
    b->append(XML::element("z"));
    b->append(x);
    EXPECT_EQ(kinds(*b), (std::vector<std::string>{"<z>", "<x>"}));
    // insertAt also moves a node that is already a child, here from last place to first, without
    // leaving a duplicate.
    EXPECT_TRUE(b->insertAt(0, x));
    EXPECT_EQ(kinds(*b), (std::vector<std::string>{"<x>", "<z>"}));
}

TEST(XML, RemoveFromParentAndDeepCopy) {
    auto a = XML::parse(R"(<a><p k="1">one<q>two</q></p><p>three</p></a>)");
    auto first = a->child("p");
    auto copy = first->copy();
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->toXMLString(), first->toXMLString());
    copy->setAttribute("k", "changed");
    // The text of q is a child node of its own, so this reaches the deepest part of the copy; a
    // shallow copy would change the source too.
    copy->child("q")->children()[0]->setTextValue("2");
    EXPECT_EQ(first->attribute("k"), "1");
    EXPECT_EQ(first->child("q")->toText(), "two");

    // The reference in first keeps the node usable after its parent lets go of it.
    first->removeFromParent();
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->childIndex(), -1);
    EXPECT_EQ(a->elements("p").size(), 1u);
    first->removeFromParent();  // parentless: nothing happens
    EXPECT_EQ(a->elements("p")[0]->toText(), "three");
}

TEST(XML, TextFormAndMarkup) {
    auto x = XML::parse(R"(<root><t>plain</t><n><m>deep</m></n><e/><mix>a<b/>c</mix></root>)");
    EXPECT_EQ(x->child("t")->toText(), "plain");
    // With an element inside, toText gives the whole markup, including the element's own tag,
    // instead of bare text.
    EXPECT_EQ(x->child("n")->toText(), "<n>\n  <m>deep</m>\n</n>");
    EXPECT_EQ(x->child("e")->toText(), "");
    // In mixed content each piece of text gets its own indented line. The added white space goes
    // again on parsing, which trims text.
    EXPECT_EQ(x->child("mix")->toXMLString(), "<mix>\n  a\n  <b/>\n  c\n</mix>");
    EXPECT_EQ(toText(Value(x->child("t"))), "plain");  // as a value, too
}

TEST(XML, MarkupRoundTripsWithEscapes) {
    auto x = XML::element("r");
    // The line break and tab must be written as character references: an XML reader turns raw ones
    // in an attribute into spaces, and the value would not survive the round trip.
    x->setAttribute("q", "say \"hi\" & <go>\nnext\ttab");
    auto c = XML::element("c");
    c->append(XML::text("1 < 2 & 3 > 2"));
    x->append(c);
    x->append(XML::element("empty"));
    std::string markup = x->toXMLString();
    EXPECT_EQ(markup,
              "<r q=\"say &quot;hi&quot; &amp; &lt;go&gt;&#xA;next&#x9;tab\">\n  <c>1 &lt; 2 &amp; 3 &gt; 2</c>\n  "
              "<empty/>\n</r>");
    auto back = XML::parse(markup);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->attribute("q"), "say \"hi\" & <go>\nnext\ttab");
    EXPECT_EQ(back->child("c")->toText(), "1 < 2 & 3 > 2");
    EXPECT_EQ(back->toXMLString(), markup);
}

TEST(XML, ListsJoinWithoutChangingTheirInputs) {
    auto a = XML::parse("<a><x/><y/></a>");
    auto b = XML::parse("<b><z/></b>");
    // The Ref must outlive the plain reference taken from it on the next line.
    const auto firstRef = platform::make<XMLList>(a->elements());
    XMLList& first = *firstRef;
    const auto secondRef = platform::make<XMLList>(b->elements());
    XMLList& second = *secondRef;
    auto joined = first.concat(second);
    EXPECT_EQ(joined->length(), 3u);
    EXPECT_EQ(first.length(), 2u);
    EXPECT_EQ(second.length(), 1u);
    EXPECT_EQ(joined->at(2)->parent(), b.get());  // the nodes stay where they were
    // The items are joined by line breaks with no enclosing element.
    EXPECT_EQ(joined->toXMLString(), "<x/>\n<y/>\n<z/>");
    // An index past the end gives null.
    EXPECT_FALSE(joined->at(3));
    EXPECT_EQ(platform::make<XMLList>(std::vector<Ref<XML>>{XML::parse("<t>one</t>")})->toText(), "one");
}

// --- markup from outside ----------------------------------------------------

std::string nested(int levels, std::string_view inner = "") {
    // Puts inner into the deepest element: nested(2, "x") gives <e><e>x</e></e>.
    std::string out;
    for (int i = 0; i < levels; ++i) out += "<e>";
    out += inner;
    for (int i = 0; i < levels; ++i) out += "</e>";
    return out;
}

TEST(XMLLimits, MarkupNestedDeeperThanTheLimitIsRefused) {
    // The deepest markup allowed reads, and its markup reads back the same.
    {
        LogCapture cap;
        auto deepest = XML::parse(nested(kMaxXMLDepth, "<![CDATA[x]]>"));
        ASSERT_TRUE(deepest);
        EXPECT_TRUE(cap.lines().empty());
        const XML* x = deepest.get();
        // Counting starts at one for the root, so with a limit of 256 the loop steps down 255
        // times before it meets the element that holds only text.
        int levels = 1;
        for (; !x->hasSimpleContent(); x = x->children()[0].get()) ++levels;
        EXPECT_EQ(levels, kMaxXMLDepth);
        EXPECT_EQ(x->toText(), "x");
        std::string markup = deepest->toXMLString();
        auto back = XML::parse(markup);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->toXMLString(), markup);
    }
    // One level more, and a hundred thousand (which once ran the builder out of stack).
    for (int levels : {kMaxXMLDepth + 1, 100000}) {
        LogCapture cap;
        EXPECT_FALSE(XML::parse(nested(levels))) << levels;
        ASSERT_EQ(cap.lines().size(), 1u);
        // The limit stands in this text as a literal 256, so it has to agree with kMaxXMLDepth.
        EXPECT_EQ(cap.lines()[0], "XML - parse error: elements nested deeper than 256 levels");
    }
}

TEST(XMLLimits, AppendRefusesToNestDeeperThanTheLimit) {
    auto root = XML::element("e");
    // A plain pointer is enough here: each new element is held by its parent once appended, and
    // root holds the whole chain.
    XML* last = root.get();
    for (int level = 2; level <= kMaxXMLDepth; ++level) {
        auto c = XML::element("e");
        ASSERT_TRUE(last->append(c)) << level;
        last = c.get();
    }
    EXPECT_TRUE(last->append(XML::text("leaf")));  // text adds no level
    LogCapture cap;
    // last is at level 256, so an element below it would be at 257.
    EXPECT_FALSE(last->append(XML::element("over")));
    // A subtree two levels high fits only two levels above the bottom.
    auto pair = XML::parse("<p><q/></p>");
    // above is at level 255. Under it p would be at 256 and q at 257, which is refused; under its
    // parent, at 254, they land on 255 and 256 and fit. The check must therefore count the height
    // of the added subtree, not just its top node.
    XML* above = last->parent();
    EXPECT_FALSE(above->insertAt(0, pair));
    EXPECT_TRUE(above->parent()->insertAt(0, pair));
    // Just the two refusals are logged; the insertion that fits adds no line.
    EXPECT_EQ(cap.lines(),
              (std::vector<std::string>{"XML - over not added to e: elements nested deeper than 256 levels",
                                        "XML - p not added to e: elements nested deeper than 256 levels"}));
    EXPECT_EQ(root->copy()->toXMLString(), root->toXMLString());
}

TEST(XMLLimits, ManyAttributesReadInLinearTime) {
    // Fifty thousand attributes once took seconds to check for repeats and to
    // resolve their prefixes; they read at once now, all of them.
    const int count = 50000;
    // The tag is left open so that the same text can be ended in two ways below.
    std::string markup = "<p:e xmlns:p=\"urn:p\"";
    for (int i = 0; i < count; ++i) markup += " p:a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    auto x = XML::parse(markup + "/>");
    ASSERT_TRUE(x);
    // The extra one is the xmlns:p declaration, which stays in the list as an attribute.
    ASSERT_EQ(x->attributes().size(), count + 1u);
    EXPECT_EQ(x->namespaceURI(), "urn:p");
    EXPECT_EQ(x->attributes().back().name, "p:a49999");
    EXPECT_EQ(x->attributes().back().value, "49999");
    EXPECT_EQ(x->attributes().back().namespaceURI, "urn:p");
    // The same with the first attribute given again at the end.
    LogCapture cap;
    // The repeat is as far from the first p:a0 as it can be, so comparing neighbours alone would
    // miss it.
    EXPECT_FALSE(XML::parse(markup + " p:a0=\"again\"/>"));
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"XML - parse error: attribute p:a0 given twice"}));
}

}  // namespace
