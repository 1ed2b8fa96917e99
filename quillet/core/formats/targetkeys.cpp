#include "core/formats/targetkeys.h"

#include "core/blend.h"
#include "core/formats/followedcurves.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillet {

namespace {

// Where the drawing is measured for the report, besides the finer search
// of each stretch between keys.
constexpr int ReportSamples = 4096;

// The blend and mix of Quillet's that draw as the target does.
Blend targetBlend(TargetDrawing::Space space)
{
    return space == TargetDrawing::Space::Stored ? Blend{} : Blend{BlendSpace::Linear, HuePath::None};
}

GradientMix targetMix(TargetDrawing::Space space)
{
    return space == TargetDrawing::Space::Oklab ? GradientMix::Oklab : GradientMix::RGB;
}

Color clampedColour(Color colour)
{
    colour._color = glm::clamp(colour._color, 0.0f, 1.0f);
    return colour;
}

bool beyondUnit(const Color &colour)
{
    for (int c = 0; c < 3; ++c)
        if (!(colour._color[c] >= 0.0f && colour._color[c] <= 1.0f))
            return true;
    return false;
}

} // namespace

TargetKeys targetKeys(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, const TargetDrawing &target)
{
    TargetKeys result;
    const std::vector<Color> &stops = gradient._colors;
    const std::vector<double> weights = gradient.determineWeights(weight);
    // The curves are followed within this call: the gradient and its weights
    // by reference, not copied into each.
    const auto exactAt = [&gradient, &weights, mix, clamps = target.clamps](double t) {
        const Color colour = gradient.evaluate(t, weights, mix);
        return clamps ? clampedColour(colour) : colour;
    };

    // The stops at their weights, and stop 0 again at 1 unless the last
    // stop is pinned there.
    std::vector<Color> keys;
    StopPins positions;
    for (std::size_t k = 0; k < stops.size(); ++k) {
        keys.push_back(target.clamps ? clampedColour(stops[k]) : stops[k]);
        positions.push_back(k == 0 ? std::nullopt : std::optional(weights[k]));
    }
    if (weights.back() < 1.0) {
        keys.push_back(keys.front());
        positions.push_back(1.0);
    }
    const int most = target.mostKeys > 0 ? std::min(target.mostKeys, MostTargetKeys) : MostTargetKeys;
    const Blend drawnBlend = targetBlend(target.space);
    const GradientMix drawnMix = targetMix(target.space);
    const bool sameBlend = blendOfMix(gradient.blend(), mix) == drawnBlend && mix == drawnMix;
    for (const Color &stop : stops)
        result.clamped = result.clamped || (target.clamps && beyondUnit(stop));

    std::vector<CurvedStretch> curves;
    if (int(keys.size()) > most) {
        // More stops than the target holds: from the two ends, keys where
        // the drawing is furthest off.
        keys = {keys.front(), keys.back()};
        positions = {std::nullopt, 1.0};
        curves.push_back({0, exactAt});
    } else if (!sameBlend || result.clamped) {
        for (std::size_t k = 0; k + 1 < keys.size(); ++k)
            curves.push_back({k, exactAt});
    }
    const int budget = most - int(keys.size());
    FollowedCurves followed = followCurves(std::move(keys), std::move(positions), curves, drawnBlend, drawnMix, budget);
    result.exact = curves.empty();

    const ColorGradient drawn(followed.stops, drawnBlend, followed.pins);
    const std::vector<double> drawnWeights = drawn.determineWeights(GradientWeight::Unweighted);
    for (std::size_t k = 0; k < followed.stops.size(); ++k)
        result.keys.push_back({drawnWeights[k], followed.stops[k]});
    if (result.keys.back().position < 1.0)
        result.keys.push_back({1.0, followed.stops.front()});
    // The report: the search's own figure for each stretch, and both
    // measures over the whole gradient.
    result.largestDifference = result.exact ? 0.0 : followed.largestDifference;
    for (int i = 0; i < ReportSamples; ++i) {
        const double t = (i + 0.5) / ReportSamples;
        const Color ours = exactAt(t);
        const Color theirs = drawn.evaluate(t, drawnWeights, drawnMix);
        for (int c = 0; c < 3; ++c)
            result.largestDifference =
                std::max(result.largestDifference, std::abs(double(ours._color[c]) - double(theirs._color[c])));
        result.largestDeltaE =
            std::max(result.largestDeltaE, deltaEOK(perceivedOklab(ours._color), perceivedOklab(theirs._color)));
        result.clamped = result.clamped || (target.clamps && beyondUnit(gradient.evaluate(t, weights, mix)));
    }
    return result;
}

QString targetKeysText(const TargetKeys &keys)
{
    QString text = keys.exact && keys.largestDifference == 0.0
                       ? QStringLiteral("exact")
                       : QStringLiteral("largest difference %1/255, deltaE OK %2")
                             .arg(QString::number(keys.largestDifference * 255.0, 'f', 2),
                                  QString::number(keys.largestDeltaE, 'f', 4));
    if (keys.clamped)
        text += QStringLiteral(", clamped to 0..1");
    return text;
}

} // namespace quillet
