#include "game/RegisterClasses.h"

namespace game {

// None of this package's classes is named by data or the shell yet.
void registerClasses() {}

}  // namespace game
