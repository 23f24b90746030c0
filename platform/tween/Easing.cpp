/*
 * Finds easing curves by name; each maps progress from 0 to 1 onto a value that starts at 0 and
 * ends at 1. Most families are written once as an ease-in function, and the templates out, inOut
 * and outIn derive the other shapes at compile time. kCurves ties names to functions and serves
 * both findEasing() and easingNames().
 */
#include "platform/tween/Easing.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;

double linear(double t) { return t; }

double inQuad(double t) { return t * t; }
double inCubic(double t) { return t * t * t; }
double inQuart(double t) { return t * t * t * t; }
double inQuint(double t) { return t * t * t * t * t; }
double inSine(double t) { return 1 - std::cos(t * kPi / 2); }
// The power alone would give 2^-10, about 0.001, at t = 0; the test makes the curve start at
// exactly 0.
double inExpo(double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }
// Needs t within -1 to 1; beyond that the square root is of a negative number and gives NaN.
double inCirc(double t) { return 1 - std::sqrt(1 - t * t); }
// Goes below 0 before it rises: at t = 0.5 it gives about -0.088.
double inBack(double t) { return t * t * ((kBack + 1) * t - kBack); }
double inElastic(double t) {
    // The ends are returned as they are, because the formula at t = 0 leaves a small remainder.
    if (t == 0 || t == 1) return t;
    // p is the length of one swing. With s a quarter of it, the sine is -1 at t = 1, so the curve
    // arrives at 1.
    const double p = 0.3, s = p / 4;
    double u = t - 1;
    return -(std::pow(2, 10 * u) * std::sin((u - s) * (2 * kPi) / p));
}
// Four parabolas that meet at the value 1. As 7.5625 is 2.75 squared, the first reaches 1 at t = 1
// / 2.75, and the second starts there with 0.25 + 0.75.
double outBounce(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
// Here the ease-out is the written form; out<inBounce> mirrors it back to outBounce.
double inBounce(double t) { return 1 - outBounce(1 - t); }

// The other three shapes of each curve follow from its ease-in form.
template <EasingFunction In>
double out(double t) {
    return 1 - In(1 - t);
}
template <EasingFunction In>
double inOut(double t) {
    // Each half runs the curve at double speed and half height. With inQuad, t = 0.75 gives 1 -
    // 0.25 / 2 = 0.875.
    return t < 0.5 ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}
template <EasingFunction In>
double outIn(double t) {
    // Ease-out up to 0.5, then ease-in from there. With inQuad, t = 0.25 gives 0.75 / 2 = 0.375.
    return t < 0.5 ? out<In>(2 * t) / 2 : 0.5 + In(2 * t - 1) / 2;
}

// The in-out back curve overshoots more than the mirrored ease-in would.
double inOutBack(double t) {
    const double s = kBack * 1.525;
    double u = 2 * t;
    // Both branches give 0.5 at u = 1, so the halves join without a jump.
    if (u < 1) return 0.5 * (u * u * ((s + 1) * u - s));
    u -= 2;
    return 0.5 * (u * u * ((s + 1) * u + s) + 2);
}

struct Named {
    std::string name;
    EasingFunction fn;
};

// Expands to four table entries; In must be a function known at compile time, as it is a template
// argument.
#define PLATFORM_EASE_FAMILY(Name, In)                                                                    \
    Named{"easeIn" Name, In}, Named{"easeOut" Name, out<In>}, Named{"easeInOut" Name, inOut<In>}, Named { \
        "easeOutIn" Name, outIn<In>                                                                       \
    }

// The order here is the order easingNames() returns. Back is spelled out because its in-out shape
// is inOutBack, not the template's.
const Named kCurves[] = {
    Named{"linear", linear},
    PLATFORM_EASE_FAMILY("Quad", inQuad),
    PLATFORM_EASE_FAMILY("Cubic", inCubic),
    PLATFORM_EASE_FAMILY("Quart", inQuart),
    PLATFORM_EASE_FAMILY("Quint", inQuint),
    PLATFORM_EASE_FAMILY("Sine", inSine),
    PLATFORM_EASE_FAMILY("Expo", inExpo),
    PLATFORM_EASE_FAMILY("Circ", inCirc),
    PLATFORM_EASE_FAMILY("Elastic", inElastic),
    Named{"easeInBack", inBack},
    Named{"easeOutBack", out<inBack>},
    Named{"easeInOutBack", inOutBack},
    Named{"easeOutInBack", outIn<inBack>},
    PLATFORM_EASE_FAMILY("Bounce", inBounce),
};
#undef PLATFORM_EASE_FAMILY

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for a negative char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

EasingFunction findEasing(std::string_view name) {
    // The first match wins, and "EASEINQUAD" finds easeInQuad. An unknown name gives null, which
    // the caller must check before calling the result.
    for (const Named& c : kCurves)
        if (sameIgnoringCase(c.name, name)) return c.fn;
    return nullptr;
}

std::vector<std::string> easingNames() {
    std::vector<std::string> out;
    for (const Named& c : kCurves) out.push_back(c.name);
    return out;
}

}  // namespace platform
