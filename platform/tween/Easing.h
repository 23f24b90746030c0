#pragma once
// The named easing curves of the tweening engine, as progress functions on
// [0, 1]: f(0) = 0 and f(1) = 1 (the back and elastic curves overshoot between).

#include <string>
#include <string_view>
#include <vector>

namespace platform {

using EasingFunction = double (*)(double t);

// The curve of that name, matched regardless of letter case; null when unknown.
EasingFunction findEasing(std::string_view name);

// Every known name in its usual spelling ("linear", "easeInOutCubic", ...).
std::vector<std::string> easingNames();

}  // namespace platform
