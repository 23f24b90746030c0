#pragma once
// Number helpers and the one process-wide id sequence.
//
// Every rounding here rounds a half up, towards positive infinity (2.5 gives 3,
// -2.5 gives -2). Integer arguments and results are 32-bit signed; a real
// given where an integer is expected loses its fraction (NaN becomes 0).

#include "platform/core/Containers.h"

#include <cstdint>
#include <string>

namespace helpers {

class Numbers {
public:
    // The next id that getDynamicId hands out (0 at start).
    static int32_t pDynamicId;
    static int32_t getDynamicId();
    static void resetDynamicId();

    // The standard functions under short names.
    static double pow(double base, double exponent);
    static double max(double a, double b);
    static double min(double a, double b);
    static double sqrt(double v);
    static double abs(double v);
    static double round(double v);
    static double floor(double v);
    static double ceil(double v);
    static double random();

    static double roundTo(double value, int32_t precision = 2);
    static double ratioToPercent(double ratio, int32_t decimals = 0);
    static double getRandInRange(double min, double max);
    static double getRandInRangeNaN(double min, double max);
    static double randomSigned(double amount);
    static int32_t getRandIntInRange(int32_t min, int32_t max, bool convertNaNTo0 = true);
    static double deviation(double maxDeviation, bool centre = true);
    static double deviate(double base, double maxDeviation, bool centre = true);
    static double deviateDown(double base, double maxDeviation);
    static platform::Ref<platform::Array> getRandDivisions(int32_t count = 10, double start = 0, double end = 1,
                                                           bool includeStart = false, bool includeEnd = true,
                                                           double variation = 0.9, bool round = true);
    static double clamp(double value, double min, double max);
    static double clampOrig(double value, double min = NaN, double max = NaN);
    static double signedClamp(double value, double min = 0, double max = Infinity);
    static double wrap(double value, double min, double max);
    static uint32_t upperPowerOfTwo(uint32_t n);
    static int32_t largestFactor(int32_t n, bool roundPrime = false);
    static int32_t squareRows(int32_t n, const std::string& widerAxis = "", bool roundPrime = true);
    static int32_t squareCols(int32_t n, const std::string& widerAxis = "", bool roundPrime = true);
    static double zeroToOneToMinusOneToOne(double v) { return v * 2 - 1; }
    static double minusOneToOneToZeroToOne(double v) { return (1 + v) / 2; }
    static double stripLeading0s(const std::string& text);
    static std::string addLeading0s(int32_t value, int32_t minDigits = 2);
    static int32_t getDigitCount(int32_t value);
    static bool isEven(int32_t n) { return n % 2 == 0; }
    static int32_t dir(double v);
    static int32_t random_dir();
    static int32_t roundUpSigned(double v);
    static bool isWithin(double v, double low, double high, bool inclusive = true);
    static bool isSet(const platform::Value& value, bool allowZero = true, bool allowNegative = false);

    static constexpr double NaN = __builtin_nan("");
    static constexpr double Infinity = __builtin_inf();
};

}  // namespace helpers
