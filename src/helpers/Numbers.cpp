#include "helpers/Numbers.h"

#include "helpers/Pool.h"
#include "platform/core/Convert.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace helpers {

using platform::Value;

int32_t Numbers::pDynamicId = 0;

int32_t Numbers::getDynamicId() { return pDynamicId++; }

void Numbers::resetDynamicId() { pDynamicId = 0; }

double Numbers::round(double v) {
    if (!std::isfinite(v)) return v;
    double r = std::floor(v);
    if (v - r >= 0.5) r += 1;
    // Keep the sign of a negative value that rounds to zero, as the language does.
    if (r == 0 && v < 0) return -0.0;
    return r;
}

double Numbers::floor(double v) { return std::floor(v); }
double Numbers::pow(double base, double exponent) { return std::pow(base, exponent); }
// The language's max and min give NaN when either side is NaN.
double Numbers::max(double a, double b) { return std::isnan(a) || std::isnan(b) ? NaN : std::max(a, b); }
double Numbers::min(double a, double b) { return std::isnan(a) || std::isnan(b) ? NaN : std::min(a, b); }
double Numbers::sqrt(double v) { return std::sqrt(v); }
double Numbers::abs(double v) { return std::fabs(v); }
double Numbers::ceil(double v) { return std::ceil(v); }
double Numbers::random() { return platform::random01(); }

double Numbers::roundTo(double value, int32_t precision) {
    int32_t m = platform::toInt32(std::pow(10.0, precision));
    return round(value * m) / m;
}

double Numbers::ratioToPercent(double ratio, int32_t decimals) { return roundTo(ratio * 100, decimals); }

double Numbers::getRandInRange(double min, double max) { return min + random() * (max - min); }
double Numbers::getRandInRangeNaN(double min, double max) { return getRandInRange(min, max); }
double Numbers::randomSigned(double amount) { return getRandInRange(-amount, amount); }

int32_t Numbers::getRandIntInRange(int32_t min, int32_t max, bool) {
    return platform::toInt32(round(min + random() * (static_cast<double>(max) - min)));
}

double Numbers::deviation(double maxDeviation, bool centre) {
    return centre ? (random() * 2 - 1) * maxDeviation : random() * maxDeviation;
}

double Numbers::deviate(double base, double maxDeviation, bool centre) {
    return base + deviation(maxDeviation, centre);
}

double Numbers::deviateDown(double base, double maxDeviation) {
    return base - base * maxDeviation / 2 + deviation(maxDeviation / 2, true);
}

platform::Ref<platform::Array> Numbers::getRandDivisions(int32_t count, double start, double end, bool includeStart,
                                                         bool includeEnd, double variation, bool doRound) {
    platform::Ref<platform::Array> list;
    if (includeStart)
        list = platform::Array::of({start});
    else
        list = Pool::array();
    double p = start;
    for (int32_t i = 0; i < count; ++i) {
        double remaining = end - p;
        double share = remaining / (count - i);
        double step = remaining == share ? remaining : getRandInRange(share * (1 - variation), share * (1 + variation));
        p += step;
        if (doRound) p = round(p);
        list->push(p);
    }
    if (!includeEnd && !list->empty()) list->pop();
    return list;
}

double Numbers::clamp(double value, double min, double max) {
    double v = value > min ? value : min;
    return v < max ? v : max;
}

double Numbers::clampOrig(double value, double min, double max) {
    double v = value;
    if (!std::isnan(min)) v = std::isnan(v) ? v : std::max(v, min);
    if (!std::isnan(max)) v = std::isnan(v) ? v : std::min(v, max);
    return v;
}

double Numbers::signedClamp(double value, double min, double max) {
    double sign = value < 0 ? -1 : 1;
    return sign * clamp(std::fabs(value), min, max);
}

double Numbers::wrap(double value, double min, double max) {
    if (value >= min && value <= max) return value;
    double range = max - min;
    double r = std::fmod(value - min, range);
    if (r == 0) return value >= 0 ? max : min;
    if (r < 0) return r + max;
    return r + min;
}

uint32_t Numbers::upperPowerOfTwo(uint32_t n) {
    n -= 1;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

int32_t Numbers::largestFactor(int32_t n, bool roundPrime) {
    int32_t found = 0;
    if (n > 3) {
        int32_t limit = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(n))));
        for (int32_t i = limit; i >= 2; --i) {
            if (n % i == 0) {
                found = i;
                break;
            }
        }
    }
    if (found) return found;
    return roundPrime ? static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(n < 0 ? 0 : n)))) : 1;
}

int32_t Numbers::squareRows(int32_t n, const std::string& widerAxis, bool) {
    int32_t f = largestFactor(n, true);
    std::string axis = widerAxis.empty() ? "vertical" : widerAxis;
    if (axis == "vertical") return f;
    return f == 0 ? 0 : static_cast<int32_t>(std::ceil(static_cast<double>(n) / f));
}

int32_t Numbers::squareCols(int32_t n, const std::string& widerAxis, bool) {
    int32_t f = largestFactor(n, true);
    std::string axis = widerAxis.empty() ? "horizontal" : widerAxis;
    if (axis == "horizontal") return f;
    return f == 0 ? 0 : static_cast<int32_t>(std::ceil(static_cast<double>(n) / f));
}

double Numbers::stripLeading0s(const std::string& text) { return platform::textToNumber(text); }

std::string Numbers::addLeading0s(int32_t value, int32_t minDigits) {
    std::string s = std::to_string(value);
    while (static_cast<int32_t>(s.size()) < minDigits) s = "0" + s;
    return s;
}

int32_t Numbers::getDigitCount(int32_t value) { return static_cast<int32_t>(std::to_string(value).size()); }

int32_t Numbers::dir(double v) {
    if (v > 0) return 1;
    if (v < 0) return -1;
    return 0;
}

int32_t Numbers::random_dir() { return random() > 0.5 ? 1 : -1; }

int32_t Numbers::roundUpSigned(double v) { return platform::toInt32(v < 0 ? std::floor(v) : std::ceil(v)); }

bool Numbers::isWithin(double v, double low, double high, bool inclusive) {
    return inclusive ? (low <= v && v <= high) : (low < v && v < high);
}

bool Numbers::isSet(const Value& value, bool allowZero, bool allowNegative) {
    if (value.isBoolean() && !value.asBool()) return false;
    if (value.isString()) {
        const std::string& s = value.asString();
        if (s == "false" || s.empty() || s == " " || s == "NaN" || s == "null") return false;
    }
    if (value.isNullish()) return false;
    double n = platform::toNumber(value);
    if (std::isnan(n)) return false;
    if (!allowZero && n == 0) return false;
    if (!allowNegative && (n < 0 || (value.isString() && value.asString().find('-') != std::string::npos)))
        return false;
    return true;
}

}  // namespace helpers
