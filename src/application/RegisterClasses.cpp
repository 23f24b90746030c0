#include "application/RegisterClasses.h"

#include "application/air/MainAir.h"

#include "platform/core/ClassInfo.h"

namespace application {

// The shell's own entry class, which --main can pick in place of the app's.
// The app's entry and application classes are the app's package's.
void registerClasses() { platform::ClassRegistry::instance().add<air::MainAir>(); }

}  // namespace application
