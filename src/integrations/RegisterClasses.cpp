#include "integrations/RegisterClasses.h"

namespace integrations {

// None of this package's classes is named by data or the shell yet.
void registerClasses() {}

}  // namespace integrations
