#include "view/RegisterClasses.h"

#include "view/pages/home/PageHome.h"
#include "view/pages/record/PageRecord.h"

#include "platform/core/ClassInfo.h"

namespace view {

// The pages, which the application and the pages name ("PageHome",
// "PageRecord").
void registerClasses() {
    auto& registry = platform::ClassRegistry::instance();
    registry.add<pages::home::PageHome>();
    registry.add<pages::record::PageRecord>();
}

}  // namespace view
