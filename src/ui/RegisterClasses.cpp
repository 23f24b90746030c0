#include "ui/RegisterClasses.h"

#include "application/DialogManager.h"
#include "ui/Dialog.h"
#include "ui/PageGPU.h"
#include "ui/Scroll.h"
#include "units/UnitBase.h"

#include "platform/core/ClassInfo.h"

namespace ui {

// The GPU page is the GPU application's page after the context page unless
// the app names its own. Units hand their scrolling to the scroller, which
// stands above them. The dialog manager's plain dialog is the dialog of this
// package.
void registerClasses() {
    platform::ClassRegistry::instance().add<PageGPU>();
    units::UnitBase::scroller_maker = [](platform::Stage* stage, const units::UnitBase::DisplayRef& content,
                                         const units::UnitBase::BagRef& props) {
        return platform::Ref<tool::MultiEvent>(Scroll::create(stage, content, content, props));
    };
    application::DialogManager::plain_dialog = &Dialog::staticClass();
}

}  // namespace ui
