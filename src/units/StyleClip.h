#pragma once
// The library clip that a unit's `pStyle` names. The name comes from data,
// so only registered display classes that are not units are made; any other
// name gives null and one log line, and the unit builds its own clip.

#include "platform/display/DisplayContainer.h"

#include <string>

namespace units {

class StyleClip {
public:
    static platform::Ref<platform::DisplayContainer> create(const std::string& qualifiedName, const std::string& who);
};

}  // namespace units
