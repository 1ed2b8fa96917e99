/*
 * Checks the text written for doubles and for GLSL floats against tables of exact strings. Each
 * row becomes a test of its own, which formats the value, compares the text and then parses it
 * back, so the text has to be both the expected one and lossless.
 */
#include "core/code/numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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
    // Infinities and NaN are held to their text alone; NaN would fail the read-back in any case,
    // as it never equals itself.
    if (std::isfinite(value)) {
        bool ok = false;
        EXPECT_EQ(text.toDouble(&ok), value) << "does not read back";
        EXPECT_TRUE(ok);
    }
}

// Neighbouring rows pin where the exponent form begins: 0.0001 stays plain while
// 9.999999999999999e-05 does not, and 9999999999999998.0 stays plain while 1e16 does not.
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

namespace {

struct FloatCase {
    float value;
    const char *text;
};

class FormatGlslFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatGlslFloat, ShortestFloatWithAPointOrExponent)
{
    const auto [value, expected] = GetParam();
    const QString text = quillet::formatGlslFloat(value);
    EXPECT_EQ(text.toStdString(), expected);
    EXPECT_EQ(std::strtof(text.toLatin1().constData(), nullptr), value) << "does not read back";
}

// The digits must be the fewest that identify a float, not a double: 0.15000000596046448f is the
// float nearest to 0.15, so two digits are enough.
INSTANTIATE_TEST_SUITE_P(Table, FormatGlslFloat,
                         ::testing::Values(FloatCase{1.0f, "1.0"}, FloatCase{0.0f, "0.0"}, FloatCase{-0.5f, "-0.5"},
                                           FloatCase{3.2e-05f, "3.2e-05"}, FloatCase{1e20f, "1e+20"},
                                           FloatCase{-12345.0f, "-12345.0"}, FloatCase{0.1f, "0.1"},
                                           FloatCase{16777216.0f, "16777216.0"},
                                           FloatCase{0.15000000596046448f, "0.15"},
                                           FloatCase{1.17549435e-38f, "1.1754944e-38"}));

} // namespace
