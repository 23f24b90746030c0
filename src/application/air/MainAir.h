#pragma once
// The phone variant of the entry object: the launch picture that fits the
// screen's orientation as the splash, the device kept awake, running on in
// the background, no automatic exit, and the hardware back key quitting the
// app. The runtime's activate, deactivate and key notices are heard on a
// device only; the three run settings are made on every platform.

#include "application/Main.h"

#include "platform/runtime/EmbeddedPictures.h"

namespace application::air {

class MainAir : public Main {
    PLATFORM_CLASS(MainAir, Main)
public:
    MainAir();

    // The embedded landscape and portrait launch pictures. A subclass may
    // name its own, or none: without a picture class the splash is a
    // placeholder of the design size.
    const platform::ClassInfo* _splash_default = &platform::pictures::splash_default::staticClass();
    const platform::ClassInfo* _splash_default_portrait = &platform::pictures::splash_default_portrait::staticClass();

    void setVariables() override;
    void initApplication() override;
    virtual void handleActivate();
    virtual void handleDeactivate();
    virtual void handleKeys(platform::Notice* notice);

private:
    platform::Ref<platform::Function> activateFn_;
    platform::Ref<platform::Function> deactivateFn_;
    platform::Ref<platform::Function> keysFn_;
};

}  // namespace application::air
