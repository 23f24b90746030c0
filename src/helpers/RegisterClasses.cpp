#include "helpers/RegisterClasses.h"

namespace helpers {

// None of this package's classes is named by data or the shell yet.
void registerClasses() {}

}  // namespace helpers
