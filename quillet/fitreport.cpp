/*
 * Measures how far a fitted colour map strays from the colours it was fitted to. reportFit checks
 * its input and runs reportChannel once per channel; that walks the samples in one pass, keeping
 * the largest deviation and gathering each run below 0 or above 1 into an excursion. boundary then
 * refines a run's ends by bisection on the same polynomial.
 */
#include "fitreport.h"

#include "colorgradient.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace {

double channelPolynomial(const ColorMapCoefficients &c, int channel, double t)
{
    return ColorGradient::polynomial(t, c[0][channel], c[1][channel], c[2][channel], c[3][channel], c[4][channel],
                                     c[5][channel], c[6][channel]);
}

// -1 below 0, +1 above 1, 0 inside.
int side(double value)
{
    return value < 0.0 ? -1 : value > 1.0 ? 1 : 0;
}

// Where the channel leaves side s between t = inside (not on side s) and
// t = outside (on it): bisection to within 1e-9, returning the outside end.
double boundary(const ColorMapCoefficients &c, int channel, double inside, double outside, int s)
{
    // Each step keeps inside off side s and outside on it, so a crossing stays between them. They
    // come in either order, hence the abs: at a run's end, outside < inside. A gap of 0.1 takes 27
    // halvings.
    while (std::abs(outside - inside) > 1e-9) {
        const double middle = 0.5 * (inside + outside);
        if (side(channelPolynomial(c, channel, middle)) == s)
            outside = middle;
        else
            inside = middle;
    }
    return outside;
}

ChannelReport reportChannel(const ColorMapCoefficients &c, int channel, std::span<const double> t,
                            std::span<const Color> colours)
{
    ChannelReport report;
    const std::size_t n = t.size();
    std::size_t runStart = 0;
    int runSide = 0;
    double extreme = 0.0;
    for (std::size_t i = 0; i <= n; ++i) {
        // The extra round at i == n uses 0.5, a value inside the range, so that a run lasting to
        // the final sample is still closed.
        const double value = i < n ? channelPolynomial(c, channel, t[i]) : 0.5;
        if (i < n) {
            const double deviation = std::abs(value - double(colours[i]._color[channel]));
            if (deviation > report.deviation) {
                report.deviation = deviation;
                report.at = t[i];
            }
        }
        const int s = side(value);
        // Closing comes before opening: a jump from below 0 to above 1 does both in one round, and
        // the old extreme must be stored before it is overwritten. Values 0.5, -0.1, -0.3, 0.2
        // open a run at i = 1 and close it at i = 3 with extreme -0.3.
        if (s != runSide && runSide != 0) {
            // The run ends at sample i - 1.
            const double from =
                runStart == 0 ? t[0] : boundary(c, channel, t[runStart - 1], t[runStart], runSide);
            const double to = i == n ? t[i - 1] : boundary(c, channel, t[i], t[i - 1], runSide);
            report.excursions.push_back({from, to, extreme});
        }
        if (s != runSide && s != 0) {
            runStart = i;
            extreme = value;
        }
        if (s != 0)
            extreme = s < 0 ? std::min(extreme, value) : std::max(extreme, value);
        runSide = s;
    }
    return report;
}

} // namespace

int FitReport::worstChannel() const
{
    int worst = 0;
    for (int channel = 1; channel < 3; ++channel)
        if (channels[std::size_t(channel)].deviation > channels[std::size_t(worst)].deviation)
            worst = channel;
    return worst;
}

bool FitReport::leavesUnitRange() const
{
    for (const ChannelReport &channel : channels)
        if (!channel.excursions.empty())
            return true;
    return false;
}

FitReport reportFit(const ColorMapCoefficients &coefficients, std::span<const double> t,
                    std::span<const Color> colours)
{
    // reportChannel indexes colours by the count of positions, so the lengths must agree. The
    // order of t is not checked.
    if (t.size() != colours.size() || t.empty())
        throw std::invalid_argument("a fit report needs one colour per position, and at least one");
    FitReport report;
    for (int channel = 0; channel < 3; ++channel)
        report.channels[std::size_t(channel)] = reportChannel(coefficients, channel, t, colours);
    return report;
}

QString channelName(int channel)
{
    static const char *const names[] = {"red", "green", "blue"};
    return QString::fromLatin1(names[channel]);
}
