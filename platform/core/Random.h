#pragma once
// The runtime's uniform random draw in [0, 1). Tests can install a source of
// their own to make draws repeatable.

#include <functional>

namespace platform {

double random01();
// Installs a source (null restores the default generator).
void setRandomSource(std::function<double()> source);
// Re-seeds the default generator.
void seedRandom(unsigned seed);

}  // namespace platform
