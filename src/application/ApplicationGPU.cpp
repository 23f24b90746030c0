#include "application/ApplicationGPU.h"

#include "application/Chrome.h"
#include "application/PageContext.h"
#include "ui/PageGPU.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"

namespace application {

PLATFORM_DEFINE_CLASS(ApplicationGPU, "com.trevalon.application")

void ApplicationGPU::bindMembers(platform::ClassBuilder<ApplicationGPU>& b) {
    b.field<&ApplicationGPU::page_after_gpu>("page_after_gpu");
}

ApplicationGPU::ApplicationGPU() : page_after_gpu(ui::PageGPU::staticQualifiedName()) {
    start_location_ = &PageContext::staticClass();
}

const platform::ClassInfo* ApplicationGPU::pageAfterGpuClass() const {
    return page_after_gpu.empty() ? nullptr : platform::ClassRegistry::instance().findByName(page_after_gpu);
}

void ApplicationGPU::prepareTransOn() {
    platform::logLine("Application - prepareTransOn");
    page_ = createRequestedPage();
    // The context page moves on by itself; a page that is ready already has
    // nothing to wait for.
    if (!page_ || page_->ready || dynamic_cast<PageContext*>(page_.get())) {
        resumeTransitionQueue();
        return;
    }
    // The base's preparation handler: "event_asynchronous_complete" (a GPU
    // page's capture and group are done) or "event_ready" resume the queue,
    // "event_element_captured" reports progress. A closure of the same object
    // and method is the listener the handler removes.
    page_->listen(platform::Function::bind(this, &ApplicationGPU::doPagePrepareEvent));
}

void ApplicationGPU::elementCaptured() {
    // The load bar follows the share of its list that the page's pipeline has captured.
    auto* page = dynamic_cast<ui::PageGPU*>(page_.get());
    if (!page || !page->graphics || !chrome()) return;
    chrome()->updateLoadPercent(page->graphics->percent_entity_manager_captured());
}

}  // namespace application
