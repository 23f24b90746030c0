#pragma once
// The app's chrome: a denser cover behind screens and dialogs (0.9), and a
// light white tint on buttons that have no hover handlers of their own
// (the dialogs' buttons) while the pointer is over them.

#include "application/Chrome.h"

namespace view::chrome {

class ChromeCustom : public application::Chrome {
    PLATFORM_CLASS(ChromeCustom, application::Chrome)
public:
    static constexpr double COVER_ALPHA = 0.9;
    static constexpr double HOVER_TINT = 0.2;

    virtual void defaultButtonOver(platform::Notice* notice);
    virtual void defaultButtonOut(platform::Notice* notice);

protected:
    ChromeCustom(application::Application* app, platform::Ref<platform::Bag> bag);

    void setVariables() override;
    void afterBase() override;
    void initButtons() override;
    virtual void chromeDusted(platform::Notice* notice);
};

}  // namespace view::chrome
