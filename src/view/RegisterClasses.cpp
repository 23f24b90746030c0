#include "view/RegisterClasses.h"

#include "ApplicationCustom.h"
#include "MainCustom.h"
#include "view/pages/home/PageHome.h"

#include "platform/core/ClassInfo.h"

namespace view {

// The app's entry and application classes, which start-up finds by their
// bare names, stand at the top of the tree but belong to the app's package;
// so does the first page, which the application names ("PageHome").
void registerClasses() {
    auto& registry = platform::ClassRegistry::instance();
    registry.add<MainCustom>();
    registry.add<ApplicationCustom>();
    registry.add<pages::home::PageHome>();
}

}  // namespace view
