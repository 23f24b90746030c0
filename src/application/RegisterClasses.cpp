#include "application/RegisterClasses.h"

#include "application/ApplicationCustom.h"
#include "application/air/MainAir.h"

#include "platform/core/ClassInfo.h"

namespace application {

// The entry classes and the application class, made by name at start-up.
void registerClasses() {
    auto& registry = platform::ClassRegistry::instance();
    registry.add<air::MainAir>();
    registry.add<MainCustom>();
    registry.add<ApplicationCustom>();
}

}  // namespace application
