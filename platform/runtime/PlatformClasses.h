#pragma once
// The platform's own classes that data names and the program creates by name:
// the plain container kinds, the embedded fonts, sounds and pictures, and the library
// clips read from the assets. The program's start-up registers them once,
// with every package of the system; nothing else adds a platform class.

namespace platform {

// Safe to call more than once.
void registerClasses();

}  // namespace platform
