#include "application/RegisterClasses.h"

namespace application {

// None of this package's classes is named by data or the shell yet.
void registerClasses() {}

}  // namespace application
