#pragma once
// The XML document model: elements and text nodes as objects, shared by
// reference like any other value.
//
// Parsing drops comments, processing instructions and the declaration, trims
// the text of each text node and drops text made only of whitespace (CDATA
// reads as text). A node belongs to at most one parent: appending a node that
// has a parent takes it out of that parent first; copy() makes a parentless
// deep copy. Names are kept as written ("prefix:local"); the namespace of an
// element and of its attributes is resolved when parsed and kept in copies.
//
// No tree is deeper than kMaxXMLDepth elements: markup nested deeper is refused
// when parsed, and append and insertAt refuse a child that would make it so.
// Every walk over a tree may then recurse without exhausting the stack.

#include "platform/core/ClassInfo.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class XMLList;
struct XMLBuilder;

inline constexpr int kMaxXMLDepth = 256;

class XML : public Object {
    PLATFORM_CLASS(XML, Object)
public:
    enum class NodeKind : uint8_t { Element, Text };
    struct Attribute {
        std::string name;  // as written
        std::string value;
        std::string namespaceURI;
    };

    XML() = default;
    // A new parentless element of that name.
    static Ref<XML> element(std::string_view name);
    static Ref<XML> text(std::string_view text);
    // The single root element of the markup; null (with a log line) for markup
    // that is not well formed: no root, two roots, text outside the root.
    static Ref<XML> parse(std::string_view markup);

    NodeKind nodeKind() const { return kind_; }
    bool isElement() const { return kind_ == NodeKind::Element; }
    bool isText() const { return kind_ == NodeKind::Text; }

    // The element's name as written ("" for a text node).
    const std::string& name() const { return name_; }
    void setName(std::string_view name);
    std::string localName() const;
    const std::string& namespaceURI() const { return uri_; }
    void setNamespaceURI(std::string_view uri) { uri_ = std::string(uri); }
    // The URI a prefix stands for here ("" for the default namespace), looking
    // at this element's declarations and then its ancestors'.
    std::optional<std::string> namespaceForPrefix(std::string_view prefix) const;

    // The content of a text node.
    const std::string& textValue() const { return text_; }
    void setTextValue(std::string_view t) { text_ = std::string(t); }

    // Attributes in document order; setting an existing one keeps its place.
    const std::vector<Attribute>& attributes() const { return attributes_; }
    bool hasAttribute(std::string_view name) const;
    // "" when absent.
    std::string attribute(std::string_view name) const;
    void setAttribute(std::string_view name, std::string_view value);
    bool removeAttribute(std::string_view name);

    XML* parent() const { return parent_.get(); }
    const std::vector<Ref<XML>>& children() const { return children_; }
    // Child elements, all or by name (as written), or by local name and namespace.
    std::vector<Ref<XML>> elements() const;
    std::vector<Ref<XML>> elements(std::string_view name) const;
    std::vector<Ref<XML>> elements(std::string_view localName, std::string_view namespaceURI) const;
    // The first child element of that name, or null.
    Ref<XML> child(std::string_view name) const;
    Ref<XML> child(std::string_view localName, std::string_view namespaceURI) const;
    // Position among the parent's children, or -1.
    int childIndex() const;

    // Appends as the last child; a node with another parent leaves it first.
    // Refuses (false) a text node as parent, a null child, a child that is
    // this node or one of its ancestors, and (with a log line) a child that
    // would nest the tree deeper than kMaxXMLDepth elements.
    bool append(const Ref<XML>& child);
    bool insertAt(size_t index, const Ref<XML>& child);
    // Takes this node out of its parent; a parentless node is left alone.
    void removeFromParent();
    Ref<XML> copy() const;

    // Whether the element holds no child element (text alone, or nothing).
    bool hasSimpleContent() const;
    // Markup, indented by two spaces a level; a text node gives its escaped text.
    std::string toXMLString() const;
    // The text form: the text of an element with simple content, else its markup.
    std::string toText() const override;

private:
    friend struct XMLBuilder;
    void write(std::string& out, int depth) const;
    // Levels of elements from this node down (0 for a text node).
    int height() const;
    static bool attach(XML* parent, const Ref<XML>& child, size_t index);
    // Appends a parentless child that cannot make the tree too deep, unchecked.
    static void adopt(XML* parent, Ref<XML> child);

    NodeKind kind_ = NodeKind::Element;
    std::string name_;
    std::string uri_;
    std::string text_;
    std::vector<Attribute> attributes_;
    std::vector<Ref<XML>> children_;
    Weak<XML> parent_;
};

}  // namespace platform
