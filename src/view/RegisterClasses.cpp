#include "view/RegisterClasses.h"

namespace view {

// None of this package's classes is named by data or the shell yet.
void registerClasses() {}

}  // namespace view
