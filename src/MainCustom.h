#pragma once
// The recorder app's entry: a portrait design of 1080 by 1920 run at high
// quality; the application class stays "ApplicationCustom".

#include "application/air/MainAir.h"

class MainCustom : public application::air::MainAir {
    PLATFORM_CLASS(MainCustom, application::air::MainAir)
public:
    void setVariables() override;
    void initEnvironment() override;

private:
    // Analytics is not started in this app.
    void initAnalytics() {}
};
