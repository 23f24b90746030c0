/*
 * Registers a class that adds no fields to its inherited ones.
 */
#include "styles/ContainerStyleVars.h"

namespace styles {

PLATFORM_DEFINE_CLASS_NO_MEMBERS(ContainerStyleVars, "com.trevalon.styles")

}  // namespace styles
