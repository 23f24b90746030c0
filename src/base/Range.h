#pragma once
// A numeric span with the mapping between its values and ratios (0 at min, 1
// at max; ratios outside 0..1 extrapolate).

#include "platform/core/ClassInfo.h"

#include <string>

namespace base {

class Range : public platform::Object {
    PLATFORM_CLASS(Range, platform::Object)
public:
    // The item type the range stands for, by name; nothing reads it.
    Range(double min = 0, double max = 0, std::string type = "");

    double min;
    double max;
    std::string type;

    double range() const { return max - min; }
    double mid() const { return min + range() / 2; }
    double valueFromRatio(double ratio) const { return min + ratio * range(); }
    // Not a finite number when the ends are equal.
    double ratioFromValue(double value) const { return (value - min) / range(); }
};

}  // namespace base
