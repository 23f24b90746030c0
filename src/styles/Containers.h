#pragma once
// Named container styles; each read builds a new style the caller may change.

#include "styles/ContainerStyleVars.h"

namespace styles {

class Containers {
public:
    // Corner radius 3, fill 0x35817F, stroke colour 0x4444EE at width 0 (so no outline).
    static platform::Ref<ContainerStyleVars> style_1();

    Containers() = delete;
};

}  // namespace styles
