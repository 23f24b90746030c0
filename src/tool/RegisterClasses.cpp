#include "tool/RegisterClasses.h"

namespace tool {

// None of this package's classes is named by data or the shell yet.
void registerClasses() {}

}  // namespace tool
