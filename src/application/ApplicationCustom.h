#pragma once
// The program's own entry and application classes until the recorder app's
// take these names: an entry object for a 1080 by 1920 portrait design and
// an application that puts up its loading ring ("LOADING") as it starts.
// They keep the program's road from start-up to the running application
// walkable on its own.

#include "application/Application.h"
#include "application/air/MainAir.h"

namespace application {

class MainCustom : public air::MainAir {
    PLATFORM_CLASS(MainCustom, air::MainAir)
public:
    void setVariables() override;
};

class ApplicationCustom : public Application {
    PLATFORM_CLASS(ApplicationCustom, Application)
public:
    platform::Clip* loader() const { return loader_.get(); }

protected:
    void init() override;
    platform::Ref<platform::Clip> loader_;
};

}  // namespace application
