#pragma once
// The style of a background box.

#include "styles/StyleBoxBase.h"

namespace styles {

class ContainerStyleVars : public StyleBoxBase {
    PLATFORM_CLASS(ContainerStyleVars, StyleBoxBase)
protected:
    ContainerStyleVars() = default;
};

}  // namespace styles
