#pragma once
// The application of an app whose pages are drawn through the GPU. It starts
// on the context page, which obtains the GPU context and then asks for
// `page_after_gpu`. Its page-creation step knows that a GPU page is ready
// only once its capture is done, and that the context page is never waited
// for (it moves on by itself once the context is there).

#include "application/Application.h"

#include <string>

namespace application {

class ApplicationGPU : public Application {
    PLATFORM_CLASS(ApplicationGPU, Application)
public:
    ApplicationGPU();

    // The first real page, by its registered name: the class may come from a
    // package that is registered after this one.
    std::string page_after_gpu;
    // The class registered under `page_after_gpu`, or null.
    const platform::ClassInfo* pageAfterGpuClass() const;

protected:
    void prepareTransOn() override;
    // The load bar follows the capture of the page being prepared.
    void elementCaptured() override;
};

}  // namespace application
