#include "view/RegisterClasses.h"

#include "view/pages/record/PageRecord.h"

#include "platform/core/ClassInfo.h"

namespace view {

// The pages the application asks for by name.
void registerClasses() { platform::ClassRegistry::instance().add<pages::record::PageRecord>(); }

}  // namespace view
