#include "base/RegisterClasses.h"

namespace base {

// None of this package's classes is named by data or the shell yet.
void registerClasses() {}

}  // namespace base
