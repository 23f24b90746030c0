/*
 * Reads go straight to the application object at each call, so nothing is cached; chrome() gives
 * null for any other chrome type.
 */
#include "V.h"

#include "ApplicationCustom.h"
#include "view/chrome/ChromeCustom.h"

namespace globals {

ApplicationCustom* V::app = nullptr;

double V::scale() { return app->scale(); }
double V::offset_x() { return app->offset_x; }
double V::offset_y() { return app->offset_y; }
double V::dpi_multiplier() { return app->dpi_multiplier; }
view::chrome::ChromeCustom* V::chrome() { return dynamic_cast<view::chrome::ChromeCustom*>(app->chrome()); }

}  // namespace globals
