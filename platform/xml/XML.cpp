#include "platform/xml/XML.h"
#include "platform/xml/XMLList.h"

#include "platform/core/Log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <unordered_map>

namespace platform {

PLATFORM_DEFINE_CLASS(XML, "")

void XML::bindMembers(ClassBuilder<XML>& b) {
    b.property<&XML::name>("name");
    b.method<&XML::toXMLString>("toXMLString");
}

PLATFORM_DEFINE_CLASS(XMLList, "")

void XMLList::bindMembers(ClassBuilder<XMLList>& b) { b.property<&XMLList::toXMLString>("toXMLString"); }

namespace {

std::string_view prefixOf(std::string_view name) {
    auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

std::string_view trimmed(std::string_view s) {
    const char* ws = " \t\r\n";
    auto a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    auto b = s.find_last_not_of(ws);
    return s.substr(a, b - a + 1);
}

void escape(std::string& out, std::string_view s, bool attribute) {
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += attribute ? "&quot;" : "\"";
                break;
            case '\n':
                out += attribute ? "&#xA;" : "\n";
                break;
            case '\r':
                out += attribute ? "&#xD;" : "\r";
                break;
            case '\t':
                out += attribute ? "&#x9;" : "\t";
                break;
            default:
                out += c;
        }
    }
}

}  // namespace

// Turns a parsed element into nodes of this model, in time linear in the
// markup however many attributes and levels it has.
struct XMLBuilder {
    std::string error;
    // For each prefix ("" for the default namespace), the URIs it is bound to
    // on the way down from the root, the nearest last.
    std::unordered_map<std::string, std::vector<std::string>> bindings;

    std::string resolve(std::string_view name, bool attribute) const {
        std::string_view prefix = prefixOf(name);
        if (prefix == "xmlns" || name == "xmlns") return "http://www.w3.org/2000/xmlns/";
        // Unprefixed attributes are in no namespace.
        if (attribute && prefix.empty()) return "";
        auto it = bindings.find(std::string(prefix));
        if (it != bindings.end() && !it->second.empty()) return it->second.back();
        if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
        return "";
    }

    // The element, or null with `error` set; depth counts the element's level from 1 at the root.
    Ref<XML> build(const pugi::xml_node& node, int depth) {
        if (depth > kMaxXMLDepth) {
            error = "elements nested deeper than " + std::to_string(kMaxXMLDepth) + " levels";
            return nullptr;
        }
        auto el = XML::element(node.name());
        std::vector<std::string_view> names;
        for (auto a : node.attributes()) {
            names.emplace_back(a.name());
            el->attributes_.push_back(XML::Attribute{a.name(), a.value(), ""});
        }
        // The parser does not check this part of well-formedness.
        std::sort(names.begin(), names.end());
        if (auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end()) {
            error = "attribute " + std::string(*twice) + " given twice";
            return nullptr;
        }
        std::vector<std::string> declared;
        for (auto& a : el->attributes_) {
            if (a.name != "xmlns" && !(a.name.starts_with("xmlns:") && a.name.size() > 6)) continue;
            declared.push_back(a.name == "xmlns" ? "" : a.name.substr(6));
            bindings[declared.back()].push_back(a.value);
        }
        el->uri_ = resolve(el->name_, false);
        for (auto& a : el->attributes_) a.namespaceURI = resolve(a.name, true);
        for (auto child : node.children()) {
            if (child.type() == pugi::node_element) {
                Ref<XML> c = build(child, depth + 1);
                if (!c) return nullptr;
                XML::adopt(el.get(), std::move(c));
            } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                std::string_view t = trimmed(child.value());
                if (!t.empty()) XML::adopt(el.get(), XML::text(t));
            }
        }
        for (auto& prefix : declared) bindings[prefix].pop_back();
        return el;
    }
};

Ref<XML> XML::element(std::string_view name) {
    auto x = make<XML>();
    x->kind_ = NodeKind::Element;
    x->name_ = std::string(name);
    return x;
}

Ref<XML> XML::text(std::string_view text) {
    auto x = make<XML>();
    x->kind_ = NodeKind::Text;
    x->text_ = std::string(text);
    return x;
}

Ref<XML> XML::parse(std::string_view markup) {
    pugi::xml_document doc;
    // Comments, processing instructions and the declaration are left out by these flags.
    unsigned flags =
        pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute | pugi::parse_fragment;
    pugi::xml_parse_result result = doc.load_buffer(markup.data(), markup.size(), flags, pugi::encoding_utf8);
    if (!result) {
        logLine(std::string("XML - parse error: ") + result.description() + " at offset " +
                std::to_string(result.offset));
        return nullptr;
    }
    // The parser takes fragments; a document has one element and no text around it.
    int elements = 0;
    bool strayText = false;
    for (auto n : doc.children()) {
        if (n.type() == pugi::node_element) ++elements;
        if ((n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) && !trimmed(n.value()).empty())
            strayText = true;
    }
    if (elements != 1 || strayText) {
        logLine(elements == 0 ? "XML - parse error: no element" : "XML - parse error: markup outside the root element");
        return nullptr;
    }
    pugi::xml_node root = doc.document_element();
    XMLBuilder builder;
    Ref<XML> out = builder.build(root, 1);
    if (!out) logLine("XML - parse error: " + builder.error);
    return out;
}

void XML::setName(std::string_view name) { name_ = std::string(name); }

std::string XML::localName() const {
    auto colon = name_.find(':');
    return colon == std::string::npos ? name_ : name_.substr(colon + 1);
}

std::optional<std::string> XML::namespaceForPrefix(std::string_view prefix) const {
    std::string decl = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    for (const XML* x = this; x; x = x->parent())
        for (auto& a : x->attributes_)
            if (a.name == decl) return a.value;
    if (prefix == "xml") return std::string("http://www.w3.org/XML/1998/namespace");
    return std::nullopt;
}

bool XML::hasAttribute(std::string_view name) const {
    return std::any_of(attributes_.begin(), attributes_.end(), [&](const Attribute& a) { return a.name == name; });
}

std::string XML::attribute(std::string_view name) const {
    for (auto& a : attributes_)
        if (a.name == name) return a.value;
    return "";
}

void XML::setAttribute(std::string_view name, std::string_view value) {
    for (auto& a : attributes_)
        if (a.name == name) {
            a.value = std::string(value);
            return;
        }
    attributes_.push_back(Attribute{std::string(name), std::string(value), ""});
}

bool XML::removeAttribute(std::string_view name) {
    return std::erase_if(attributes_, [&](const Attribute& a) { return a.name == name; }) > 0;
}

std::vector<Ref<XML>> XML::elements() const {
    std::vector<Ref<XML>> out;
    for (auto& c : children_)
        if (c->isElement()) out.push_back(c);
    return out;
}

std::vector<Ref<XML>> XML::elements(std::string_view name) const {
    std::vector<Ref<XML>> out;
    for (auto& c : children_)
        if (c->isElement() && c->name_ == name) out.push_back(c);
    return out;
}

std::vector<Ref<XML>> XML::elements(std::string_view localName, std::string_view namespaceURI) const {
    std::vector<Ref<XML>> out;
    for (auto& c : children_)
        if (c->isElement() && c->uri_ == namespaceURI && c->localName() == localName) out.push_back(c);
    return out;
}

Ref<XML> XML::child(std::string_view name) const {
    for (auto& c : children_)
        if (c->isElement() && c->name_ == name) return c;
    return nullptr;
}

Ref<XML> XML::child(std::string_view localName, std::string_view namespaceURI) const {
    auto all = elements(localName, namespaceURI);
    return all.empty() ? nullptr : all.front();
}

int XML::childIndex() const {
    XML* p = parent();
    if (!p) return -1;
    for (size_t i = 0; i < p->children_.size(); ++i)
        if (p->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

int XML::height() const {
    if (isText()) return 0;
    int below = 0;
    for (auto& c : children_) below = std::max(below, c->height());
    return below + 1;
}

void XML::adopt(XML* parent, Ref<XML> child) {
    child->parent_ = Weak<XML>(parent);
    parent->children_.push_back(std::move(child));
}

bool XML::attach(XML* parent, const Ref<XML>& child, size_t index) {
    if (!child || !parent->isElement()) return false;
    int depth = 0;
    for (const XML* x = parent; x; x = x->parent(), ++depth)
        if (x == child.get()) return false;
    if (depth + child->height() > kMaxXMLDepth) {
        logLine("XML - " + child->name_ + " not added to " + parent->name_ + ": elements nested deeper than " +
                std::to_string(kMaxXMLDepth) + " levels");
        return false;
    }
    Ref<XML> keep = child;
    if (XML* old = child->parent()) {
        int at = child->childIndex();
        old->children_.erase(old->children_.begin() + at);
        if (old == parent && static_cast<size_t>(at) < index) --index;
    }
    index = std::min(index, parent->children_.size());
    parent->children_.insert(parent->children_.begin() + static_cast<long>(index), keep);
    keep->parent_ = Weak<XML>(parent);
    return true;
}

bool XML::append(const Ref<XML>& child) { return attach(this, child, children_.size()); }

bool XML::insertAt(size_t index, const Ref<XML>& child) { return attach(this, child, index); }

void XML::removeFromParent() {
    XML* p = parent();
    if (!p) return;
    Ref<XML> keep(this);
    p->children_.erase(p->children_.begin() + childIndex());
    parent_.reset();
}

Ref<XML> XML::copy() const {
    auto x = make<XML>();
    x->kind_ = kind_;
    x->name_ = name_;
    x->uri_ = uri_;
    x->text_ = text_;
    x->attributes_ = attributes_;
    for (auto& c : children_) adopt(x.get(), c->copy());
    return x;
}

bool XML::hasSimpleContent() const {
    return std::none_of(children_.begin(), children_.end(), [](const Ref<XML>& c) { return c->isElement(); });
}

void XML::write(std::string& out, int depth) const {
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    if (isText()) {
        out += indent;
        escape(out, text_, false);
        return;
    }
    out += indent + "<" + name_;
    for (auto& a : attributes_) {
        out += " " + a.name + "=\"";
        escape(out, a.value, true);
        out += "\"";
    }
    if (children_.empty()) {
        out += "/>";
        return;
    }
    out += ">";
    if (hasSimpleContent()) {
        // Text alone stays on the element's line.
        for (auto& c : children_) escape(out, c->text_, false);
    } else {
        for (auto& c : children_) {
            out += "\n";
            c->write(out, depth + 1);
        }
        out += "\n" + indent;
    }
    out += "</" + name_ + ">";
}

std::string XML::toXMLString() const {
    std::string out;
    write(out, 0);
    return out;
}

std::string XML::toText() const {
    if (isText()) return text_;
    if (!hasSimpleContent()) return toXMLString();
    std::string out;
    for (auto& c : children_) out += c->text_;
    return out;
}

Ref<XMLList> XMLList::concat(const XMLList& other) const {
    auto out = make<XMLList>(nodes);
    out->nodes.insert(out->nodes.end(), other.nodes.begin(), other.nodes.end());
    return out;
}

std::string XMLList::toXMLString() const {
    std::string out;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i) out += "\n";
        out += nodes[i]->toXMLString();
    }
    return out;
}

std::string XMLList::toText() const {
    if (nodes.size() == 1) return nodes[0]->toText();
    return toXMLString();
}

}  // namespace platform
