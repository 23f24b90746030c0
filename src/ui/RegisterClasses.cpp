#include "ui/RegisterClasses.h"

#include "ui/PageGPU.h"

#include "platform/core/ClassInfo.h"

namespace ui {

// The GPU page is the GPU application's page after the context page unless
// the app names its own.
void registerClasses() { platform::ClassRegistry::instance().add<PageGPU>(); }

}  // namespace ui
