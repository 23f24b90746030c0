#include "tool/RegisterClasses.h"

#include "platform/core/ClassInfo.h"
#include "tool/MultiByteLoader.h"

namespace tool {

void registerClasses() {
    // The sprite-sheet importer finds its byte loader by name.
    platform::ClassRegistry::instance().add<MultiByteLoader>();
}

}  // namespace tool
