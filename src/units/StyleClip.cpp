/*
 * Looks the name up in the class registry, makes the object and hands it on only if it is a
 * display container.
 */
#include "units/StyleClip.h"

#include "units/UnitBase.h"

#include "platform/core/Log.h"

namespace units {

platform::Ref<platform::DisplayContainer> StyleClip::create(const std::string& qualifiedName, const std::string& who) {
    const platform::ClassInfo* info = platform::ClassRegistry::instance().find(qualifiedName);
    if (info && info->create && !UnitBase::isUnitClass(info->qualifiedName)) {
        platform::Ref<platform::Object> made = info->create();
        // An object of another kind is released at the end of this block, and the refusal is
        // logged.
        if (auto* container = dynamic_cast<platform::DisplayContainer*>(made.get()))
            return platform::Ref<platform::DisplayContainer>(container);
    }
    platform::logLine(who + " - unknown style class: " + qualifiedName);
    return nullptr;
}

}  // namespace units
