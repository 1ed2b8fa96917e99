#include "core/fitreport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <stdexcept>
#include <vector>

namespace {

// Red p(t) = a + b t, green and blue 0.5; all other coefficients 0.
ColorMapCoefficients line(float a, float b)
{
    ColorMapCoefficients c{};
    c[0] = glm::vec3(a, 0.5f, 0.5f);
    c[1] = glm::vec3(b, 0.0f, 0.0f);
    return c;
}

std::vector<double> positions(int n)
{
    std::vector<double> t;
    for (int i = 0; i < n; ++i)
        t.push_back(double(i) / double(n - 1));
    return t;
}

// The colours the coefficients give, so that every deviation is 0.
std::vector<Color> exactly(const ColorMapCoefficients &c, const std::vector<double> &t)
{
    std::vector<Color> colours;
    for (const double x : t)
        colours.emplace_back(float(c[0].x + c[1].x * x), 0.5f, 0.5f);
    return colours;
}

struct ExcursionCase {
    const char *what;
    float a, b;
    int samples;
    std::vector<Excursion> expected;
};

class Excursions : public ::testing::TestWithParam<ExcursionCase>
{
};

TEST_P(Excursions, RunsOutsideTheUnitRangeWithTheirEnds)
{
    const ExcursionCase &c = GetParam();
    const ColorMapCoefficients coefficients = line(c.a, c.b);
    const std::vector<double> t = positions(c.samples);
    const FitReport report = reportFit(quillet::MapBasis::polynomial(), coefficients, t, exactly(coefficients, t));
    const std::vector<Excursion> &found = report.channels[0].excursions;
    ASSERT_EQ(found.size(), c.expected.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        EXPECT_NEAR(found[k].from, c.expected[k].from, 2e-9) << k;
        EXPECT_NEAR(found[k].to, c.expected[k].to, 2e-9) << k;
        EXPECT_NEAR(found[k].extreme, c.expected[k].extreme, 1e-6) << k;
    }
    EXPECT_TRUE(report.channels[1].excursions.empty());
    EXPECT_TRUE(report.channels[2].excursions.empty());
    EXPECT_EQ(report.leavesUnitRange(), !c.expected.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Excursions,
    ::testing::Values(
        ExcursionCase{"inside", 0.1f, 0.8f, 11, {}},
        ExcursionCase{"touching 0 and 1 is inside", 0.0f, 1.0f, 11, {}},
        // 2t - 0.5 is below 0 up to t = 0.25 and above 1 from t = 0.75; the
        // ends between samples are found by bisection.
        ExcursionCase{"both ends", -0.5f, 2.0f, 11, {{0.0, 0.25, -0.5}, {0.75, 1.0, 1.5}}},
        ExcursionCase{"only the start", -0.25f, 1.0f, 9, {{0.0, 0.25, -0.25}}},
        ExcursionCase{"everywhere above", 1.5f, 0.25f, 5, {{0.0, 1.0, 1.75}}},
        // With two samples a steep line jumps from below to above: two runs,
        // each one sample long, whose ends still lie where the line crosses.
        ExcursionCase{"jump between neighbours", -5.0f, 10.0f, 2, {{0.0, 0.5, -5.0}, {0.6, 1.0, 5.0}}}),
    [](const auto &info) {
        std::string name = info.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(Deviation, LargestDifferenceAndWhereItIsFirstReached)
{
    // Quarters, so that the colours are exact in single precision.
    const ColorMapCoefficients c = line(0.25f, 0.5f);
    const std::vector<double> t = positions(5);
    std::vector<Color> colours = exactly(c, t);
    colours[1]._color.g += 0.125f;
    colours[3]._color.g -= 0.125f;
    colours[2]._color.b -= 0.0625f;
    const FitReport report = reportFit(quillet::MapBasis::polynomial(), c, t, colours);
    EXPECT_EQ(report.channels[0].deviation, 0.0);
    EXPECT_EQ(report.channels[1].deviation, 0.125);
    EXPECT_EQ(report.channels[1].at, 0.25);
    EXPECT_EQ(report.channels[2].deviation, 0.0625);
    EXPECT_EQ(report.channels[2].at, 0.5);
    EXPECT_EQ(report.worstChannel(), 1);
}

TEST(Report, RefusesMismatchedSamples)
{
    const ColorMapCoefficients c = line(0.0f, 1.0f);
    EXPECT_THROW(reportFit(quillet::MapBasis::polynomial(), c, positions(3), std::vector<Color>(2, Color(0, 0, 0))), std::invalid_argument);
    EXPECT_THROW(reportFit(quillet::MapBasis::polynomial(), c, {}, {}), std::invalid_argument);
}

} // namespace
