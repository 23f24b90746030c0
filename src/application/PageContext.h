#pragma once
// The start page of a GPU application: it shows "LOADING", obtains the GPU
// context and then asks the application for its first real page. The page
// moves on once both the context has arrived and its own transition-on has
// completed, whichever comes second, and only once.
//
// Without any context (no driver, or no profile the driver can give) the
// "LOADING" message gives way to one saying that graphics are not available,
// so the app does not sit on a frozen "LOADING"; it still quits normally.

#include "ui/Page.h"

#include "platform/core/Function.h"

#include <string>

namespace application {

class PageContext : public ui::Page {
    PLATFORM_CLASS(PageContext, ui::Page)
public:
    static constexpr const char* NO_GRAPHICS_TITLE = "SORRY";
    static constexpr const char* NO_GRAPHICS_MESSAGE = "\nGraphics are not available on this device";

    bool context_ready = false;
    double start_timer = 0;
    bool transitioned_on() const { return transitioned_on_; }
    bool context_failed() const { return context_failed_; }

    void transitionOnComplete() override;
    void destroy() override;

protected:
    PageContext() = default;

    void setVariables() override;
    void init() override;
    virtual void initGPU();
    virtual void contextRecieved(platform::Notice* event = nullptr);
    virtual void homePage();
    // The GPU slot's error notice: the context cannot be had.
    virtual void contextFailed(platform::Notice* event = nullptr);
    virtual void showNoGraphics();

private:
    void stopListening();
    bool transitioned_on_ = false;
    bool context_failed_ = false;
    platform::Ref<platform::Function> initGPUFn_;
    platform::Ref<platform::Function> receivedFn_;
    platform::Ref<platform::Function> failedFn_;
};

}  // namespace application
