#include "ui/RegisterClasses.h"

namespace ui {

// None of this package's classes is named by data or the shell yet.
void registerClasses() {}

}  // namespace ui
