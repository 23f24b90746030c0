#pragma once
// The app's context page: once the context is there the GPU draws in the
// adjusted zoom, set in the same call as the home page request, so the first
// GPU page is drawn in it.

#include "application/PageContext.h"

namespace view::pages::context {

class PageContextCustom : public application::PageContext {
    PLATFORM_CLASS(PageContextCustom, application::PageContext)
protected:
    PageContextCustom() = default;

    void contextRecieved(platform::Notice* event = nullptr) override;
};

}  // namespace view::pages::context
