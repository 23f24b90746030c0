#include "RegisterAppClasses.h"

#include "ApplicationCustom.h"
#include "MainCustom.h"
#include "view/templates/page/PageCustom.h"

#include "platform/core/ClassInfo.h"

void registerAppClasses() {
    auto& registry = platform::ClassRegistry::instance();
    registry.add<MainCustom>();
    registry.add<ApplicationCustom>();
    view::templates::page::PageCustom::app_finder = [](application::Application* app) {
        return dynamic_cast<ApplicationCustom*>(app);
    };
}
