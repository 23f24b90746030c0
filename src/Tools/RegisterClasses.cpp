#include "Tools/RegisterClasses.h"

namespace Tools {

// None of this package's classes is named by data or the shell yet.
void registerClasses() {}

}  // namespace Tools
