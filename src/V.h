#pragma once
// The app's view record: the application object and what every page and
// screen reads of it. `app` is set first thing in the application's
// constructor and never cleared, so everything that reads it runs after.

class ApplicationCustom;

namespace view::chrome {
class ChromeCustom;
}

namespace globals {

class V {
public:
    static ApplicationCustom* app;
    static double scale();
    static double offset_x();
    static double offset_y();
    static double dpi_multiplier();
    static view::chrome::ChromeCustom* chrome();
};

}  // namespace globals
