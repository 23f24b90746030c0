#include "globals/RegisterClasses.h"

namespace globals {

// The app's constants and tests are static classes: nothing is created by name.
void registerClasses() {}

}  // namespace globals
