#pragma once
// An ordered list of XML nodes that need not share a parent: what the
// document model's queries answer with.

#include "platform/core/ClassInfo.h"
#include "platform/xml/XML.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// An ordered list of nodes that need not share a parent.
class XMLList : public Object {
    PLATFORM_CLASS(XMLList, Object)
public:
    XMLList() = default;
    explicit XMLList(std::vector<Ref<XML>> nodes) : nodes(std::move(nodes)) {}

    size_t length() const { return nodes.size(); }
    Ref<XML> at(size_t i) const { return i < nodes.size() ? nodes[i] : Ref<XML>(); }
    // A new list: these nodes followed by the other's; neither input changes.
    Ref<XMLList> concat(const XMLList& other) const;
    // Each node's markup, joined by line feeds.
    std::string toXMLString() const;
    // One node: its text form; otherwise the markup.
    std::string toText() const override;

    std::vector<Ref<XML>> nodes;
};

}  // namespace platform
