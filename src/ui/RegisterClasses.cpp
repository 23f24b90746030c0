#include "ui/RegisterClasses.h"

namespace ui {

// None of this package's classes is named by data yet: the dialog manager
// makes its dialogs from the class it holds.
void registerClasses() {}

}  // namespace ui
