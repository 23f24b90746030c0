#include "styles/ContainerStyleVars.h"

namespace styles {

PLATFORM_DEFINE_CLASS(ContainerStyleVars, "com.trevalon.styles", )

}  // namespace styles
