#pragma once
// Property bags onto objects, and helpers over plain bags.
//
// addProps converts a value as plain assignment does and traces a member that
// cannot take it; addPropsInline sets a member only when its current value
// and the new one are both simple (number, text, Boolean) or both not.

#include "platform/core/Containers.h"

#include <string>

namespace helpers {

class Objects {
public:
    using Value = platform::Value;
    // No operation changes it.
    static int32_t use_counter;

    static platform::Object* addProps(platform::Object* target, const platform::Bag* bag, bool overwriteNulls = false,
                                      bool simpleMembersOnly = false);
    static void addPropsInline(platform::Object* target, const platform::Bag* bag, bool overwriteNulls,
                               bool simpleMembersOnly, bool ignoreMismatch);
    static platform::Object* addPropsToObject(platform::Object* target, const platform::Bag* bag,
                                              bool overwriteNulls = false, bool simpleValuesOnly = false);
    static platform::Object* addPropsToObjectInline(platform::Object* target, const platform::Bag* bag,
                                                    bool overwriteNulls, bool simpleValuesOnly) {
        return addPropsToObject(target, bag, overwriteNulls, simpleValuesOnly);
    }

    // The object's keys in a pooled list, sorted as text when asked.
    static platform::Ref<platform::Array> buildKeyArray(const Value& object, bool sort = false);
    static Value selectRandKeyInline(const Value& object);
    static Value selectRandKey(const Value& object, bool remove = false, const std::string& exclude = "");
    static Value getRandomItem(const Value& object, bool remove = false, const std::string& exclude = "");
    static int32_t getObjectCount(const Value& object, bool trace = false);
    static int32_t itemCount(const Value& object);
    static void traceItems(const Value& object, bool sort = false, bool nested = false);
    static std::string listItems(const Value& object, bool trace = false, bool sort = true, bool nested = false,
                                 const std::string& report = "");
    static void traceArray(const platform::Array* list);
    static std::string objectToString(const Value& object, bool pretty = false, bool sort = false, bool escape = false,
                                      const std::string& delimiter = ",", const std::string& designator = ":",
                                      const std::string& wrap = "");
    static std::string objectToQuery(const Value& object, bool escape = false, bool sort = false);
    static platform::Ref<platform::Bag> stringToObject(const std::string& text);
    static platform::Ref<platform::Bag> duplicateObject(const platform::Bag* object);
    // A deep copy of bags and lists; other objects are shared.
    static Value cloneObject(const Value& value);
    static platform::Ref<platform::Bag> mergeObjects(const platform::Bag* first = nullptr,
                                                     const platform::Bag* second = nullptr);
    static platform::Ref<platform::Bag> mergeObjectsB(const platform::Bag* first, const platform::Bag* second);
    static bool notSet(const std::string& key, const Value& object);
    static platform::Ref<platform::Array> objectToArray(const Value& object);
};

}  // namespace helpers
