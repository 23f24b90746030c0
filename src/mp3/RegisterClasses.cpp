#include "mp3/RegisterClasses.h"

namespace mp3 {

// None of this package's classes is named by data or the shell yet.
void registerClasses() {}

}  // namespace mp3
