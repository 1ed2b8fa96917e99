/*
 * Checks the words and the JSON that describe a fitted colour map. The wording tests feed
 * hand-built reports with known figures to the line formatter, so the expected strings can be
 * worked out by hand and no fit is run. The summary test then joins a title and those same lines.
 * The JSON test instead fits a real gradient and compares what comes back from serialised text
 * with the map itself, number by number.
 */
#include "core/code/colormaptext.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using quillet::colorMapJson;
using quillet::colorMapSummary;
using quillet::colorMapTitle;
using quillet::fitReportLines;

TEST(Title, NamesSpacingAndMixAsTheCopySelectorDoes)
{
    // Three weights times two mixes give six rows. The titles start in lower case unless the first
    // word is a name such as RGB or Oklab; the summary test covers the capitalised form.
    const struct {
        GradientWeight weight;
        GradientMix mix;
        const char *title;
    } cases[] = {
        {GradientWeight::Unweighted, GradientMix::Oklab, "unweighted stops, Oklab mix"},
        {GradientWeight::Unweighted, GradientMix::RGB, "unweighted stops, RGB mix"},
        {GradientWeight::RGB, GradientMix::Oklab, "RGB-spaced stops, Oklab mix"},
        {GradientWeight::RGB, GradientMix::RGB, "RGB-spaced stops, RGB mix"},
        {GradientWeight::Oklab, GradientMix::Oklab, "Oklab-spaced stops, Oklab mix"},
        {GradientWeight::Oklab, GradientMix::RGB, "Oklab-spaced stops, RGB mix"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(colorMapTitle(c.weight, c.mix), QString::fromLatin1(c.title));
}

// Green deviates most; blue jumps most where t wraps (9.8/255).
FitReport reportWith(std::vector<Excursion> red, std::vector<Excursion> blue)
{
    FitReport report;
    // In each initialiser the third value is the list of excursions and the fifth the jump at the
    // wrap. The jumps are 0.01, 0.02 and 9.8/255 (about 0.038), so blue's is the one reported.
    report.channels[0] = {0.002, 0.25, std::move(red), 0.001, 0.01, 0.3};
    report.channels[1] = {0.0072, 0.50196, {}, 0.003, 0.02, 0.1};
    // Blue's deviation equals green's, 0.0072 or 1.836/255. The expected lines name green, so on a
    // tie the earlier channel must win.
    report.channels[2] = {0.0072, 0.9, std::move(blue), 0.002, 9.8 / 255.0, 0.2};
    return report;
}

FitReport cyclicReport()
{
    // The channels keep their nonzero wrap jumps, so "Wraps seamlessly" in the expected lines has
    // to come from the flag and not from the figures.
    FitReport report = reportWith({}, {});
    report.cyclic = true;
    return report;
}

TEST(ReportLines, WorstChannelThenEachExcursion)
{
    // An excursion is its start, its end and its extreme value, and the extreme decides the
    // wording: 1.0312 reads "above 1 ... up to 1.031", -0.033 reads "below 0 ... down to -0.033".
    // The last row has six excursions: four are listed in channel order and two are only counted,
    // even though one of those reaches -1.0, further out than any listed.
    const struct {
        const char *what;
        FitReport report;
        QStringList lines;
    } cases[] = {
        {"inside", reportWith({}, {}),
         {QStringLiteral("Largest deviation 1.84/255, green at t = 0.502"),
          QStringLiteral("Jumps by 9.8/255 where t wraps (blue)"), QStringLiteral("Stays within [0, 1]")}},
        {"cyclic", cyclicReport(),
         {QStringLiteral("Largest deviation 1.84/255, green at t = 0.502"), QStringLiteral("Wraps seamlessly"),
          QStringLiteral("Stays within [0, 1]")}},
        {"outside",
         reportWith({{0.121, 0.1764, 1.0312}}, {{0.0, 0.011, -0.033}}),
         {QStringLiteral("Largest deviation 1.84/255, green at t = 0.502"),
          QStringLiteral("Jumps by 9.8/255 where t wraps (blue)"),
          QStringLiteral("Red above 1 for t in [0.121, 0.176], up to 1.031"),
          QStringLiteral("Blue below 0 for t in [0.000, 0.011], down to -0.033")}},
        {"many times outside",
         reportWith({{0.0, 0.1, -0.1}, {0.2, 0.3, 1.1}, {0.4, 0.5, -0.1}}, {{0.6, 0.7, 1.2}, {0.8, 0.9, 1.3}, {0.95, 1.0, -1.0}}),
         {QStringLiteral("Largest deviation 1.84/255, green at t = 0.502"),
          QStringLiteral("Jumps by 9.8/255 where t wraps (blue)"),
          QStringLiteral("Red below 0 for t in [0.000, 0.100], down to -0.100"),
          QStringLiteral("Red above 1 for t in [0.200, 0.300], up to 1.100"),
          QStringLiteral("Red below 0 for t in [0.400, 0.500], down to -0.100"),
          QStringLiteral("Blue above 1 for t in [0.600, 0.700], up to 1.200"),
          QStringLiteral("and 2 more times outside [0, 1]")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fitReportLines(c.report), c.lines) << c.what;
}

TEST(Summary, CapitalisedTitleAboveTheReport)
{
    // The coefficients stay empty because the summary draws only on the weight, the mix and the
    // report.
    const ColorMap map{GradientWeight::Unweighted, GradientMix::RGB, {}, reportWith({}, {})};
    EXPECT_EQ(colorMapSummary(map), QStringLiteral("Unweighted stops, RGB mix\n"
                                                   "Largest deviation 1.84/255, green at t = 0.502\n"
                                                   "Jumps by 9.8/255 where t wraps (blue)\n"
                                                   "Stays within [0, 1]"));
}

TEST(Json, CoefficientsExactlyAndTheWholeReport)
{
    const ColorMap map = ColorGradient{Color(0, 0, 0), Color(1, 1, 1)}.fitColorMap(256, GradientWeight::RGB,
                                                                                  GradientMix::Oklab);
    // Through text and back, as a reader of the file gets it.
    const QJsonObject json =
        QJsonDocument::fromJson(QJsonDocument(colorMapJson(map, QStringLiteral("cmap_RGBOklab_x"))).toJson()).object();
    EXPECT_EQ(json[QStringLiteral("function")].toString(), QStringLiteral("cmap_RGBOklab_x"));
    EXPECT_EQ(json[QStringLiteral("weight")].toString(), QStringLiteral("RGB"));
    EXPECT_EQ(json[QStringLiteral("mix")].toString(), QStringLiteral("Oklab"));
    EXPECT_EQ(json[QStringLiteral("form")].toString(), QStringLiteral("polynomial"));
    const QJsonArray coefficients = json[QStringLiteral("coefficients")].toArray();
    ASSERT_EQ(coefficients.size(), 7);
    // JSON numbers are doubles. A float widened to double and narrowed again is unchanged, so
    // exact equality is the right test here.
    for (int k = 0; k < 7; ++k)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(float(coefficients[k].toArray()[channel].toDouble()), map.coefficients[std::size_t(k)][channel]);
    const QJsonObject report = json[QStringLiteral("report")].toObject();
    for (int channel = 0; channel < 3; ++channel) {
        const ChannelReport &expected = map.report.channels[std::size_t(channel)];
        const QJsonObject got = report[channelName(channel)].toObject();
        EXPECT_EQ(got[QStringLiteral("deviation")].toDouble(), expected.deviation);
        // Compared exactly, so the writer has to scale in double precision as this line does.
        EXPECT_EQ(got[QStringLiteral("deviation255")].toDouble(), expected.deviation * 255.0);
        EXPECT_EQ(got[QStringLiteral("at")].toDouble(), expected.at);
        EXPECT_EQ(got[QStringLiteral("rms")].toDouble(), expected.rms);
        EXPECT_EQ(got[QStringLiteral("wrapJump")].toDouble(), expected.wrapJump);
        EXPECT_EQ(got[QStringLiteral("slopeJump")].toDouble(), expected.slopeJump);
        const QJsonArray outside = got[QStringLiteral("outside")].toArray();
        // The sizes must match before the loop below indexes both lists with the same k.
        ASSERT_EQ(std::size_t(outside.size()), expected.excursions.size());
        // With an empty list the loop would compare nothing and the test would still pass.
        ASSERT_FALSE(outside.isEmpty()) << "a hard edge overshoots";
        for (qsizetype k = 0; k < outside.size(); ++k) {
            const QJsonObject excursion = outside[k].toObject();
            EXPECT_EQ(excursion[QStringLiteral("from")].toDouble(), expected.excursions[std::size_t(k)].from);
            EXPECT_EQ(excursion[QStringLiteral("to")].toDouble(), expected.excursions[std::size_t(k)].to);
            EXPECT_EQ(excursion[QStringLiteral("extreme")].toDouble(), expected.excursions[std::size_t(k)].extreme);
        }
    }
}

} // namespace
