#include "helpers/Finance.h"

#include "helpers/Numbers.h"
#include "platform/core/Convert.h"

#include <cmath>

namespace helpers {

std::string Finance::prettyNumber(double number, const std::string& delimiter, bool addDollar, bool showCents) {
    if (!std::isfinite(number)) return platform::numberToText(number);
    bool negative = number < 0;
    double n = std::fabs(number);
    double whole = showCents ? std::floor(n) : Numbers::round(n);
    std::string fraction;
    if (showCents) {
        double cents = Numbers::roundTo(n - whole, 2);
        // A fraction that rounds up to a whole carries into the whole part, and
        // one that rounds to nothing is written as 0, so the text never ends in ".".
        if (cents >= 1) {
            whole += 1;
            cents = 0;
        }
        std::string text = platform::numberToText(cents);
        auto point = text.find('.');
        fraction = point == std::string::npos ? "0" : text.substr(point + 1);
    }
    std::string digits = platform::numberToText(whole);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) grouped += delimiter;
        grouped += digits[i];
    }
    std::string out = (addDollar ? "$" : "") + grouped;
    if (showCents) out += "." + fraction;
    return negative ? "-" + out : out;
}

}  // namespace helpers
