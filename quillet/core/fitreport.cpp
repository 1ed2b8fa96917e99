/*
 * Measures how far a fitted map strays from its sample colours, one channel at a time. reportFit
 * checks its input, then runs reportChannel for red, green and blue: a single pass over the
 * samples gathers the deviations and the runs outside [0, 1], and bisection on the map itself
 * refines where a run starts and ends. The FitReport methods read those stored figures and
 * evaluate nothing again.
 */
#include "core/fitreport.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace {

// One channel of one map.
struct Channel {
    // Held by reference, so a Channel must not outlive the basis and coefficients it was made
    // from.
    const quillet::MapBasis &basis;
    std::span<const glm::vec3> coefficients;
    int channel;

    double operator()(double t) const { return basis.value(t, coefficients, channel); }
};

// -1 below 0, +1 above 1, 0 inside.
int side(double value)
{
    // Exactly 0 and exactly 1 count as inside.
    return value < 0.0 ? -1 : value > 1.0 ? 1 : 0;
}

// Where the channel leaves side s between t = inside (not on side s) and
// t = outside (on it): bisection to within 1e-9, returning the outside end.
double boundary(const Channel &f, double inside, double outside, int s)
{
    // Each pass keeps `outside` on side s, so the returned end belongs to the run. `inside` may be
    // the larger of the two, hence the abs. A gap of 0.001 takes 20 halvings: 0.001 / 2^20 is
    // about 0.95e-9.
    while (std::abs(outside - inside) > 1e-9) {
        const double middle = 0.5 * (inside + outside);
        if (side(f(middle)) == s)
            outside = middle;
        else
            inside = middle;
    }
    return outside;
}

ChannelReport reportChannel(const Channel &f, std::span<const double> t, std::span<const Color> colours)
{
    ChannelReport report;
    const int channel = f.channel;
    const std::size_t n = t.size();
    double squares = 0.0;
    double sizes = 0.0;
    std::size_t runStart = 0;
    int runSide = 0;
    double extreme = 0.0;
    for (std::size_t i = 0; i <= n; ++i) {
        // The extra pass at i = n feeds in 0.5, a value inside, so that a run still open at the
        // last sample is closed by the same code.
        const double value = i < n ? f(t[i]) : 0.5;
        if (i < n) {
            const double deviation = std::abs(value - double(colours[i]._color[channel]));
            squares += deviation * deviation;
            sizes += deviation;
            if (deviation > report.deviation) {
                report.deviation = deviation;
                report.at = t[i];
            }
        }
        const int s = side(value);
        // Closing comes before opening, because opening overwrites runStart and extreme. A step
        // from -0.1 straight to 1.2 ends one run and starts the next at the same sample.
        if (s != runSide && runSide != 0) {
            // The run ends at sample i - 1.
            const double from =
                runStart == 0 ? t[0] : boundary(f, t[runStart - 1], t[runStart], runSide);
            const double to = i == n ? t[i - 1] : boundary(f, t[i], t[i - 1], runSide);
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
    report.rms = std::sqrt(squares / double(n));
    report.mean = sizes / double(n);
    report.wrapJump = std::abs(f(1.0) - f(0.0));
    report.slopeJump = std::abs(f.basis.slope(1.0, f.coefficients, channel) - f.basis.slope(0.0, f.coefficients, channel));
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

int FitReport::worstJumpChannel() const
{
    int worst = 0;
    for (int channel = 1; channel < 3; ++channel)
        if (channels[std::size_t(channel)].wrapJump > channels[std::size_t(worst)].wrapJump)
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

double FitReport::largestError() const
{
    return channels[std::size_t(worstChannel())].deviation;
}

double FitReport::meanError() const
{
    return (channels[0].mean + channels[1].mean + channels[2].mean) / 3.0;
}

FitReport reportFit(const quillet::MapBasis &basis, std::span<const glm::vec3> coefficients,
                    std::span<const double> t, std::span<const Color> colours)
{
    // The means divide by the count and a run may read t[0], so an empty fit is refused here.
    if (t.size() != colours.size() || t.empty())
        throw std::invalid_argument("a fit report needs one colour per position, and at least one");
    if (coefficients.size() != std::size_t(basis.terms()))
        throw std::invalid_argument("a fit report needs one coefficient per term of the basis");
    // deltaEMax and deltaEMean stay empty, as no gradient is passed in to compare with.
    FitReport report;
    report.cyclic = basis.form() == quillet::MapForm::Cyclic || basis.form() == quillet::MapForm::Cosine;
    for (int channel = 0; channel < 3; ++channel)
        report.channels[std::size_t(channel)] = reportChannel({basis, coefficients, channel}, t, colours);
    return report;
}

QString channelName(int channel)
{
    // The channel must be 0, 1 or 2.
    static const char *const names[] = {"red", "green", "blue"};
    return QString::fromLatin1(names[channel]);
}
