#pragma once
// The classes of the ui package that data or the shell create by name. The
// program's start-up calls this once (application/Packages.h).

namespace ui {

void registerClasses();

}  // namespace ui
