/*
 * Holds the application on a waiting page until the GPU context exists, then moves to the first
 * real page. init shows the message and defers initGPU by a frame; initGPU sets up listeners and
 * GPU settings and asks for the context. Two events then have to meet, contextRecieved and
 * transitionOnComplete: each records its own flag and checks the other's, and the later one calls
 * homePage. A failure sets a third flag and swaps the message instead.
 */
#include "application/PageContext.h"

#include "application/ApplicationGPU.h"
#include "application/Chrome.h"
#include "application/DialogManager.h"
#include "application/global/E.h"
#include "game/display/GPU.h"
#include "helpers/Cycle.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/loop/FrameLoop.h"

#include <cmath>
#include <string>

namespace application {

using game::display::GPU;
using global::E;
using platform::Function;

PLATFORM_DEFINE_CLASS(PageContext, "com.trevalon.application")

void PageContext::bindMembers(platform::ClassBuilder<PageContext>& b) {
    b.field<&PageContext::context_ready>("context_ready");
    b.field<&PageContext::start_timer>("start_timer");
}

namespace {

double now() { return platform::FrameLoop::instance().millisecondsSinceStart(); }

// Rounds to whole milliseconds for the log, so 1234.6 reads as 1235.
std::string millis(double ms) { return platform::numberToText(std::round(ms)); }

}  // namespace

void PageContext::setVariables() {
    Super::setVariables();
    show_temp_title = false;
}

void PageContext::init() {
    // Taken before the base init, so the logged wait covers the page's own set-up as well.
    start_timer = now();
    Super::init();
    if (Chrome* c = chrome())
        if (DialogManager* d = c->dialogs())
            d->message("LOADING", "\nWon't be a minute", "", nullptr, 0, true, nullptr, false);
    initGPUFn_ = Function::bind(this, &PageContext::initGPU);
    helpers::Cycle::next(initGPUFn_);
}

// Everything is in place before GPU::getContext is called at the end: a context that already
// exists is delivered during that call, so a listener or setting added after it would come too
// late.
void PageContext::initGPU() {
    // The bound call comes a frame later; a page left by then asks for nothing.
    if (!application()) return;
    Chrome* c = chrome();
    if (c) c->addFeedback(platform::Value("context requested"));
    receivedFn_ = Function::bind(this, &PageContext::contextRecieved);
    failedFn_ = Function::bind(this, &PageContext::contextFailed);
    GPU::instance()->addEventListener(GPU::CONTEXT_AVAILABLE, receivedFn_);
    platform::GpuSlot::first().addEventListener("error", failedFn_);
    GPU::application_scale = application()->scale();
    GPU::application_offset_x = application()->offset_x;
    GPU::application_offset_y = application()->offset_y;
    GPU::use_alpha = true;
    GPU::use_world_transform = true;
    if (platform::Stage* s = E::stage.get()) GPU::clear_colour = s->color();
    GPU::auto_refresh = true;
    // An existing context arrives inside this call.
    GPU::getContext();
    if (c)
        c->addFeedback(platform::Value("width = " + platform::numberToText(E::width()) +
                                       ", height = " + platform::numberToText(E::height())));
}

// Without a notice, as in a direct call using the default argument, the listeners stay on; the
// rest runs the same way.
void PageContext::contextRecieved(platform::Notice* event) {
    if (event) stopListening();
    GPU::setGPUZoom(GPU::GPU_ZOOM_NATIVE);
    context_ready = true;
    platform::logLine("CONTEXT PAGE WAIT TIME: " + millis(now() - start_timer));
    // If the transition-on is still running, nothing more happens here and transitionOnComplete
    // finds context_ready set.
    if (transitioned_on_) homePage();
}

void PageContext::contextFailed(platform::Notice*) {
    // The GPU has logged the reason already; one line is enough.
    stopListening();
    context_failed_ = true;
    // Before the transition-on ends the message replaces "LOADING" and the
    // end of the transition-on leaves it standing.
    showNoGraphics();
}

void PageContext::showNoGraphics() {
    if (Chrome* c = chrome())
        if (DialogManager* d = c->dialogs())
            d->message(NO_GRAPHICS_TITLE, NO_GRAPHICS_MESSAGE, "", nullptr, 0, false, nullptr, false);
}

void PageContext::transitionOnComplete() {
    // A failure message stays: only "LOADING" is hidden here.
    if (context_failed_) hide_dialog_after_transition_on = false;
    Super::transitionOnComplete();
    // Set after the base call. A context that arrives during that call does not go home by itself,
    // and the check below then does it, so homePage runs once.
    transitioned_on_ = true;
    if (context_ready) homePage();
}

// Leaves the waiting page. If the application is not an ApplicationGPU or its next page has no
// class, the page logs this and stays; in the first case the logged name is empty.
void PageContext::homePage() {
    platform::logLine("PAGE LOAD HOME PAGE - complete: " + millis(now()));
    auto* app = dynamic_cast<ApplicationGPU*>(application());
    const platform::ClassInfo* next = app ? app->pageAfterGpuClass() : nullptr;
    if (!next) {
        platform::logLine("PageContext - no page is registered as \"" + (app ? app->page_after_gpu : std::string()) +
                          "\"");
        return;
    }
    app->transitionTo(next);
}

// Reached from success, failure and destroy. The null tests cover a page destroyed before initGPU
// has bound the functions.
void PageContext::stopListening() {
    if (receivedFn_) GPU::instance()->removeEventListener(GPU::CONTEXT_AVAILABLE, receivedFn_);
    if (failedFn_) platform::GpuSlot::first().removeEventListener("error", failedFn_);
}

void PageContext::destroy() {
    // The listeners sit on shared GPU objects, not on the page, so the base teardown is preceded
    // by taking them off.
    stopListening();
    Super::destroy();
}

}  // namespace application
