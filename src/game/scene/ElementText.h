#pragma once
// The first text node of an element, as the scene's stored files write each
// value: "" for a missing element or one without text.

#include "platform/xml/XML.h"

#include <string>

namespace game::scene {

inline std::string elementText(const platform::XML* element) {
    if (!element) return "";
    for (const auto& c : element->children())
        if (c->isText()) return c->textValue();
    return "";
}

}  // namespace game::scene
