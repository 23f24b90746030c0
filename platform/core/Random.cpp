/*
 * Draws from an installed source while one is set, otherwise from one shared Mersenne Twister that
 * random_device seeds on first use.
 */
#include "platform/core/Random.h"

#include <random>

namespace platform {

namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}
std::function<double()>& source() {
    static std::function<double()> s;
    return s;
}
}  // namespace

double random01() {
    if (source()) {
        double v = source()();
        // A source must stay inside [0, 1); clamp what it gives.
        if (!(v >= 0)) return 0;
        // The largest double below 1, which keeps the upper end open.
        if (v >= 1) return std::nextafter(1.0, 0.0);
        return v;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator());
}

void setRandomSource(std::function<double()> s) { source() = std::move(s); }

void seedRandom(unsigned seed) { generator().seed(seed); }

}  // namespace platform
