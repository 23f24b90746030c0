#pragma once
// Money texts: numbers grouped in threes with an optional dollar sign.

#include <string>

namespace helpers {

class Finance {
public:
    // The number rounded (halves up) and grouped in threes ("$1,235"); with
    // cents, the whole part and then "." and the fraction's digits to two
    // places ("$1.5" for 1.5).
    static std::string prettyNumber(double number, const std::string& delimiter = ",", bool addDollar = true,
                                    bool showCents = false);
};

}  // namespace helpers
