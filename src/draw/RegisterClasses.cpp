#include "draw/RegisterClasses.h"

namespace draw {

// None of this package's classes is named by data or the shell yet.
void registerClasses() {}

}  // namespace draw
