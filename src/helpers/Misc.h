#pragma once
// Value tests, classes by name, members by reflection, the public-member
// teardown and a few runtime services.
//
// Reflection lists a class's members every time it is asked (public fields
// and read-write accessors, base class first), so the public-member teardown
// acts on every instance of a class.

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/text/RegExp.h"
#include "platform/xml/XML.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class Clip;
}  // namespace platform

namespace helpers {

class Misc {
public:
    static constexpr int32_t KILOBYTES = 1024;
    static constexpr int32_t MEGABYTES = 1048576;
    static constexpr int32_t GIGABYTES = 1073741824;
    static constexpr const char* READ_WRITE = "readwrite";
    static constexpr std::array<platform::Kind, 3> NUMERIC_TYPES = {platform::Kind::Number, platform::Kind::Int,
                                                                    platform::Kind::UInt};
    static constexpr std::array<platform::Kind, 5> SIMPLE_TYPES = {platform::Kind::Number, platform::Kind::Int,
                                                                   platform::Kind::UInt, platform::Kind::String,
                                                                   platform::Kind::Boolean};
    // Type names of the kinds of SIMPLE_TYPES, in the same order, as reflection writes them.
    static const std::vector<std::string> SIMPLE_TYPE_NAMES;
    static const std::vector<platform::Value>& TRUE_OPTIONS();
    static const std::vector<platform::Value>& FALSE_OPTIONS();
    // The pattern isEmail tests with; callers may put another in its place.
    static platform::Ref<platform::RegExp> reg_email;

    // Value tests.
    static bool isTrue(const platform::Value& v);
    static bool isFalse(const platform::Value& v) { return !isTrue(v); }
    static bool isEmail(const std::string& text);
    static bool isNumber(const platform::Value& v);
    static bool isNumeric(const platform::Value& v) { return isKindOf(v, NUMERIC_TYPES); }
    static bool isSimpleType(const platform::Value& v) { return isKindOf(v, SIMPLE_TYPES); }
    static bool random_boolean();

    // Classes by name. A class is given by its ClassInfo.
    static std::string type(const platform::Value& v);
    static std::string name(const platform::Value& v, bool qualified = true);
    static std::string name(const platform::ClassInfo& c, bool qualified = true);
    static platform::Ref<platform::Array> classToNameArray(const std::vector<const platform::ClassInfo*>& classes);
    // The class of that name (cached); the default when the lookup fails.
    static const platform::ClassInfo* constructor(const std::string& className,
                                                  const platform::ClassInfo* defaultClass = nullptr);
    static platform::Ref<platform::Object> instanceFromName(const std::string& className);
    static const platform::ClassInfo* classFromInstance(const platform::Value& v);
    static platform::Ref<platform::Object> duplicateInstance(const platform::Value& v);
    static platform::Ref<platform::DisplayObject> duplicateClip(platform::DisplayObject* clip, bool copy = true);
    static platform::Ref<platform::Object> objectValuesToInstance(const platform::Bag* bag,
                                                                  const platform::ClassInfo& c);

    // Members by reflection.
    // The class description: an element "type" (name = the qualified class
    // name) with one "variable" entry per public field and one "accessor" entry
    // per public accessor (name, type; an accessor also access: "readwrite",
    // "readonly" or "writeonly"), base class first. Made anew on every request.
    static platform::Ref<platform::XML> classStructure(const platform::Value& v);
    static platform::Ref<platform::XML> classStructure(const platform::ClassInfo& c);
    // The description's "variable" entries.
    static std::vector<platform::Ref<platform::XML>> getClassVariables(const platform::Value& v);
    static platform::Ref<platform::Array> variableNames(const platform::Value& v, bool simpleOnly = false,
                                                        bool accessors = true);
    static platform::Ref<platform::Array> variableNamesfromClass(const platform::ClassInfo& c);
    static platform::Ref<platform::Array> variableNamesAlphabetical(const platform::Value& v);
    // Records {name, type} of the public fields and read-write accessors.
    static platform::Ref<platform::Array> getClassVariablesArray(const platform::Value& v);
    static platform::Ref<platform::Bag> propertyValueObject(const platform::Value& v, bool trace = false,
                                                            bool excludeDisplayObjects = false,
                                                            bool simpleOnly = false);
    static platform::Ref<platform::Bag> defaultValueObject(const platform::ClassInfo& c,
                                                           bool excludeDisplayObjects = true);
    static void copyValuesBetweenExistingInstances(platform::Object* source, platform::Object* target,
                                                   bool checkExists = true, bool onlyIfHigher = false);
    static void nullValues(platform::Object* v, const platform::Bag* templ = nullptr);

    // Teardown.
    static void destroyMember(const platform::Value& member, bool fast = true);
    static void destroyAndNullifyPublicMembers(platform::Object* object, bool fast = false,
                                               const std::vector<std::string>& skip = {});

    // Runtime services.
    static void GC();
    // Bytes of memory the process holds resident; 0 when the system does not say.
    static double processMemory();
    static std::string reportMemory(double divider = MEGABYTES, int32_t precision = 2, bool pretty = true,
                                    bool trace = true);
    static std::string formatMemory(double amount, double divider = MEGABYTES, int32_t precision = 2,
                                    bool pretty = true);
    static platform::Ref<platform::Clip> cycle(const platform::Ref<platform::Function>& fn,
                                               platform::Ref<platform::Clip> clip = nullptr);
    // ((target width - placed width) / 2, (target height - placed height) / 2);
    // a stage target is measured by its full-screen size on a device.
    static platform::Ref<platform::Point> offset(platform::DisplayObject* target, platform::DisplayObject* placed);
    static platform::Ref<platform::Rectangle> normaliseRectangle(const platform::Rectangle& r,
                                                                 const std::string& style = "expand");
    static double getNumericalSetting(const std::string& memberName, const platform::Object* source = nullptr,
                                      double given = __builtin_nan(""), double defaultValue = 1);

    // Forgets the class-lookup cache (tests).
    static void clearCaches();

private:
    template <size_t N>
    static bool isKindOf(const platform::Value& v, const std::array<platform::Kind, N>& kinds) {
        for (platform::Kind k : kinds)
            if (v.kind() == k) return true;
        return false;
    }
};

}  // namespace helpers
