#include "styles/RegisterClasses.h"

namespace styles {

// Styles are built by code from bags; data never names a style class.
void registerClasses() {}

}  // namespace styles
