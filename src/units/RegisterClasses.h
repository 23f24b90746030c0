#pragma once
// The unit classes that data may name (a grid item's "unit" attribute) and
// that the shell creates by name. The program's start-up calls this once
// (app/Packages.h); a unit class not added here cannot be created
// from a name.

namespace units {

void registerClasses();

}  // namespace units
