#pragma once
// Helpers over the XML document model, and the three conversions whose forms
// the rest of the system writes and reads: a bag as one element per key
// (objectToXML), an object's public members in the same form
// (instanceToXML), and any element back into a nested bag (xmlToObject, where
// a repeated name takes "_" and its position in the work list).

#include "platform/core/Containers.h"
#include "platform/xml/XML.h"
#include "platform/xml/XMLList.h"

#include <string>

namespace helpers {

class X {
public:
    using XML = platform::XML;
    using XMLList = platform::XMLList;
    using XMLRef = platform::Ref<XML>;
    using ListRef = platform::Ref<XMLList>;

    static XML* addAttribute(XML* element, const std::string& name, const std::string& value);
    static void changeName(XML* element, const std::string& name);
    static bool nodeExists(const XML* element, const std::string& name);
    static XMLRef getNodeByName(const XML* element, const std::string& name);
    static std::string getNodeValueByName(const XML* element, const std::string& name);
    static XML* createAndAddNode(XML* element, const std::string& name, const platform::Value& value,
                                 bool removeExisting = false);
    static XML* addNode(XML* element, const XMLRef& child, bool removeExisting = false);
    static XML* copyChildrenTo(XML* destination, const XML* source);
    static ListRef addNodeToList(const XMLList* list, const XMLRef& node);
    static ListRef appendList(const XMLList* first, const XMLList* second, bool copy = true);
    static ListRef mergeLists(const XMLList* first, const XMLList* second, bool copy = true, bool addToFirst = false);
    static XMLRef listToXML(const XMLList* list, const std::string& rootName = "xml");
    static void deleteNode(XML* node);
    static std::string restoreNewLines(const std::string& text);
    static platform::Ref<platform::Bag> attributesToObject(const XML* element);
    static XMLRef objectToXML(const platform::Bag* bag, const std::string& rootName = "xml");
    static platform::Ref<platform::Bag> xmlToObject(const XML* element, platform::Ref<platform::Bag> bag = nullptr);
    static XMLRef instanceToXML(const platform::Value& object, const std::string& rootName = "");

    // The content a value gives an element: its text form, or nested markup
    // for XML. Null and undefined give no content.
    static void setContent(XML* element, const platform::Value& value);
};

}  // namespace helpers
