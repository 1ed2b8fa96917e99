#include "numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case {
    double value;
    const char *text;
};

class FormatShortest : public ::testing::TestWithParam<Case> {};

TEST_P(FormatShortest, WritesShortestRoundTripText)
{
    const auto [value, expected] = GetParam();
    const QString text = quillet::formatShortest(value);
    EXPECT_EQ(text.toStdString(), expected);
    if (std::isfinite(value)) {
        bool ok = false;
        EXPECT_EQ(text.toDouble(&ok), value) << "does not read back";
        EXPECT_TRUE(ok);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatShortest,
    ::testing::Values(Case{0.0, "0.0"}, Case{-0.0, "-0.0"}, Case{1.0, "1.0"}, Case{0.5, "0.5"},
                      Case{-0.25, "-0.25"}, Case{0.995, "0.995"}, Case{0.1, "0.1"},
                      Case{1.0 / 3.0, "0.3333333333333333"}, Case{2.0, "2.0"},
                      Case{123.456, "123.456"}, Case{1e-05, "1e-05"}, Case{-1e-05, "-1e-05"},
                      Case{0.0001, "0.0001"}, Case{0.00012, "0.00012"},
                      Case{9.999999999999999e-05, "9.999999999999999e-05"},
                      Case{1e16, "1e+16"}, Case{9999999999999998.0, "9999999999999998.0"},
                      Case{1e15, "1000000000000000.0"}, Case{1.5e300, "1.5e+300"},
                      Case{2.5e-300, "2.5e-300"}, Case{5e-324, "5e-324"},
                      Case{std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
                      Case{std::numeric_limits<double>::infinity(), "inf"},
                      Case{-std::numeric_limits<double>::infinity(), "-inf"},
                      Case{std::numeric_limits<double>::quiet_NaN(), "nan"}));

} // namespace
