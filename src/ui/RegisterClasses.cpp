#include "ui/RegisterClasses.h"

#include "ui/PageGPU.h"
#include "ui/Scroll.h"
#include "units/UnitBase.h"

#include "platform/core/ClassInfo.h"

namespace ui {

namespace {
platform::Ref<tool::MultiEvent> makeUnitScroller(platform::Stage* stage, const units::UnitBase::DisplayRef& content,
                                                 const units::UnitBase::BagRef& props) {
    return Scroll::create(stage, content, content, props);
}
}  // namespace

// The GPU page is the GPU application's page after the context page unless
// the app names its own. Units hand their scrolling to the scroller, which
// stands above them.
void registerClasses() {
    platform::ClassRegistry::instance().add<PageGPU>();
    units::UnitBase::setScrollerMaker(&makeUnitScroller);
}

}  // namespace ui
