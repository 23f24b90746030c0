#include "view/RegisterClasses.h"

#include "ApplicationCustom.h"
#include "MainCustom.h"
#include "view/pages/home/PageHome.h"
#include "view/pages/record/PageRecord.h"

#include "platform/core/ClassInfo.h"

namespace view {

// The app's entry and application classes, which start-up finds by their
// bare names, stand at the top of the tree but belong to the app's package;
// so do the pages, which the application and the pages name ("PageHome",
// "PageRecord").
void registerClasses() {
    auto& registry = platform::ClassRegistry::instance();
    registry.add<MainCustom>();
    registry.add<ApplicationCustom>();
    registry.add<pages::home::PageHome>();
    registry.add<pages::record::PageRecord>();
}

}  // namespace view
