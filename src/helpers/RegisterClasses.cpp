#include "helpers/RegisterClasses.h"

#include "platform/core/ClassInfo.h"
#include "platform/files/Files.h"

namespace helpers {

void registerClasses() {
    // The file facade of helpers.air finds its file-access class by name.
    platform::ClassRegistry::instance().add<platform::Files>();
}

}  // namespace helpers
