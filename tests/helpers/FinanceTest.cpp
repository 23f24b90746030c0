#include "helpers/Finance.h"

#include "helpers/Misc.h"

#include <gtest/gtest.h>

using helpers::Finance;

namespace {

TEST(Finance, PrettyNumberTable) {
    struct Row {
        double n;
        const char* delimiter;
        bool dollar, cents;
        const char* expected;
    };
    for (Row r : {Row{-1234.5, ",", true, false, "-$1,235"}, Row{999, ",", true, false, "$999"},
                  Row{1000, " ", false, false, "1 000"}, Row{1234567, ",", true, false, "$1,234,567"},
                  Row{1.5, ",", true, true, "$1.5"}, Row{1.05, ",", true, true, "$1.05"},
                  Row{2.25, ",", false, true, "2.25"}, Row{0.4, ",", true, false, "$0"},
                  // A fraction rounding to a whole carries instead of leaving "$1."
                  Row{1.999, ",", true, true, "$2.0"}, Row{1000.001, ",", true, true, "$1,000.0"}}) {
        EXPECT_EQ(Finance::prettyNumber(r.n, r.delimiter, r.dollar, r.cents), r.expected) << r.n;
    }
}

TEST(Finance, MemoryFiguresGoThroughThePrettyForm) {
    EXPECT_EQ(helpers::Misc::formatMemory(3 * 1048576.0 + 524288), "$4");
    EXPECT_EQ(helpers::Misc::formatMemory(3 * 1048576.0 + 524288, 1048576, 2, false), "3.5");
}

}  // namespace
