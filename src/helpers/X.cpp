#include "helpers/X.h"

#include "helpers/Misc.h"
#include "platform/xml/XMLList.h"

namespace helpers {

using platform::Bag;
using platform::Ref;
using platform::Value;
using platform::XML;
using platform::XMLList;

namespace {

// Namespace declarations are not attributes to the language.
bool isDeclaration(const XML::Attribute& a) { return a.name == "xmlns" || a.name.rfind("xmlns:", 0) == 0; }

Ref<XML> textElement(const std::string& name, const std::string& text) {
    Ref<XML> e = XML::element(name);
    if (!text.empty()) e->append(XML::text(text));
    return e;
}

// A node's children followed by one element per attribute.
std::vector<Ref<XML>> workList(const XML& node) {
    std::vector<Ref<XML>> out = node.children();
    for (const auto& a : node.attributes())
        if (!isDeclaration(a)) out.push_back(textElement(a.name, a.value));
    return out;
}

std::vector<Ref<XML>> nodesOf(const XMLList* list, bool copy) {
    std::vector<Ref<XML>> out;
    if (!list) return out;
    for (auto& n : list->nodes) out.push_back(copy && n ? n->copy() : n);
    return out;
}

}  // namespace

XML* X::addAttribute(XML* element, const std::string& name, const std::string& value) {
    if (element) element->setAttribute(name, value);
    return element;
}

void X::changeName(XML* element, const std::string& name) {
    if (element) element->setName(name);
}

bool X::nodeExists(const XML* element, const std::string& name) { return getNodeByName(element, name) != nullptr; }

Ref<XML> X::getNodeByName(const XML* element, const std::string& name) {
    return element ? element->child(name) : nullptr;
}

std::string X::getNodeValueByName(const XML* element, const std::string& name) {
    Ref<XML> node = getNodeByName(element, name);
    return node ? node->toText() : "";
}

void X::setContent(XML* element, const Value& value) {
    if (value.isNullish()) return;
    if (auto* xml = value.as<XML>()) {
        element->append(xml->copy());
    } else if (auto* list = value.as<XMLList>()) {
        for (auto& n : list->nodes)
            if (n) element->append(n->copy());
    } else {
        std::string text = platform::toText(value);
        if (!text.empty()) element->append(XML::text(text));
    }
}

XML* X::createAndAddNode(XML* element, const std::string& name, const Value& value, bool removeExisting) {
    Ref<XML> node = XML::element(name);
    setContent(node.get(), value);
    return addNode(element, node, removeExisting);
}

XML* X::addNode(XML* element, const Ref<XML>& child, bool removeExisting) {
    if (!element || !child) return element;
    if (removeExisting)
        if (Ref<XML> old = element->child(child->name())) old->removeFromParent();
    element->append(child);
    return element;
}

XML* X::copyChildrenTo(XML* destination, const XML* source) {
    if (!destination || !source) return destination;
    auto children = source->children();
    for (auto& c : children) destination->append(c->copy());
    return destination;
}

Ref<XMLList> X::addNodeToList(const XMLList* list, const Ref<XML>& node) {
    auto out = platform::make<XMLList>(nodesOf(list, false));
    if (node) out->nodes.push_back(node);
    return out;
}

Ref<XMLList> X::appendList(const XMLList* first, const XMLList* second, bool copy) {
    auto out = platform::make<XMLList>(nodesOf(first, false));
    for (auto& n : nodesOf(second, copy)) out->nodes.push_back(n);
    return out;
}

Ref<XMLList> X::mergeLists(const XMLList* first, const XMLList* second, bool copy, bool addToFirst) {
    auto out = platform::make<XMLList>(nodesOf(first, copy && !addToFirst));
    for (auto& n : nodesOf(second, copy)) out->nodes.push_back(n);
    return out;
}

Ref<XML> X::listToXML(const XMLList* list, const std::string& rootName) {
    std::string markup = "<" + rootName + ">" + (list ? list->toXMLString() : "") + "</" + rootName + ">";
    return XML::parse(markup);
}

void X::deleteNode(XML* node) {
    if (node) node->removeFromParent();
}

std::string X::restoreNewLines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

Ref<Bag> X::attributesToObject(const XML* element) {
    auto bag = platform::make<Bag>();
    if (!element) return bag;
    for (const auto& a : element->attributes()) {
        if (isDeclaration(a)) continue;
        auto colon = a.name.find(':');
        bag->set(colon == std::string::npos ? a.name : a.name.substr(colon + 1), Value(a.value));
    }
    return bag;
}

Ref<XML> X::objectToXML(const Bag* bag, const std::string& rootName) {
    Ref<XML> root = XML::element(rootName);
    if (!bag) return root;
    for (const auto& [key, value] : bag->entries) createAndAddNode(root.get(), key, value);
    return root;
}

Ref<Bag> X::xmlToObject(const XML* element, Ref<Bag> bag) {
    if (!bag) bag = platform::make<Bag>();
    if (!element) return bag;
    std::vector<Ref<XML>> entries = workList(*element);
    for (size_t i = 0; i < entries.size(); ++i) {
        const XML& entry = *entries[i];
        std::vector<Ref<XML>> content = workList(entry);
        std::string key = entry.isText() ? "text" : entry.name();
        if (platform::toBoolean(bag->get(key))) key += "_" + std::to_string(i);
        Value value;
        if (content.size() > 1 || (content.size() == 1 && !content[0]->isText()))
            value = Value(xmlToObject(&entry, nullptr));
        else
            value = Value(entry.isText()    ? entry.textValue()
                          : content.empty() ? std::string()
                                            : content[0]->textValue());
        bag->set(key, value);
    }
    return bag;
}

Ref<XML> X::instanceToXML(const Value& object, const std::string& rootName) {
    platform::Object* o = object.asObject();
    Ref<Bag> members = Misc::propertyValueObject(object);
    Ref<XML> out = objectToXML(members.get(), o ? o->classInfo().name : std::string());
    if (!rootName.empty()) out->setName(rootName);
    if (o && platform::hasMember(*o, "name")) {
        Value name = platform::getMember(*o, "name");
        if (platform::toBoolean(name)) out->setAttribute("name", platform::toText(name));
    }
    return out;
}

}  // namespace helpers
