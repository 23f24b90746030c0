#pragma once
// The classes of the view package that data or the shell create by name. The
// program's start-up calls this once (app/Packages.h); a class not
// added here cannot be created from a name.

namespace view {

void registerClasses();

}  // namespace view
