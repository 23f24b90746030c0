#pragma once
// The classes of the ui package that data or the shell create by name. The
// program's start-up calls this once (app/Packages.h); a class not
// added here cannot be created from a name. It also gives the units below
// the scroller they hand their scrolling to.

namespace ui {

void registerClasses();

}  // namespace ui
