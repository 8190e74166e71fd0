#include "radiation/circumsolar_correction.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "driver/run_constants.hpp"
#include "io/io_failure.hpp"
#include "radiation/circumsolar_phase_function.hpp"

namespace telvan {

namespace {

const RecordLayout kGeometryLayout(
    R"-("* GEOMETRY (half-angles) OF THE SIMULATED RADIOMETER ", "(deg.):", /, "   Slope = ", F5.2, )-"
    R"-("   Aperture = ", F5.2, "   Limit = ", F5.2, /)-");
const RecordLayout kInvalidAnglesLayout(
    R"-("** WARNING! The values of both Apert and Slope or Limit", " for the circumsolar", /, )-"
    R"-(" correction are incorrectly less ", "than or equal to 0.0.", /, "This calculation is therefore ", "skipped!", /)-");
const RecordLayout kApertureOnlyLayout(
    R"-("** WARNING! The radiometer's Slope and Limit angles ", "are not provided.", /, "Circumsolar calculations will ", )-"
    R"-("therefore be performed for", /, "an average geometry ", "corresponding to the Aperture angle.", /)-");
const RecordLayout kTooWideLayout(
    R"-("** WARNING! Circumsolar calculations cannot be done for", " this geometry.", /, )-"
    R"-("  All half angles must be < 5 deg.", /)-");

// Angular step of the integration, degrees.
constexpr double kStepDegrees = 0.1;

double clampCosine(double c) {
    return std::clamp(c, -1.0, 1.0);
}

// Number of points for a half-angle: one every 0.1 degree from 0 up to it.
// 10 × angle is rounded to single precision first, so that 0.7 gives 8
// points, as the decimal value means, and not 7.
std::int32_t pointsUpTo(float halfAngle) {
    return static_cast<std::int32_t>(std::trunc(static_cast<float>(10.0 * halfAngle))) + 1;
}

std::string degrees(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

void prepareIntegration(CircumsolarRadiometer& r) {
    const std::int32_t n = std::max<std::int32_t>(r.pointCount, 0);
    const auto size = static_cast<std::size_t>(n);
    r.theta.resize(size);
    r.pointFactor.resize(size);
    r.cosSquared.resize(size);
    r.lnThetaPlusOne.resize(size);
    r.setValues.resize(size * kPhaseSetCount);
    r.setLogs.resize(size * kPhaseSetCount);
    const double delta = kStepDegrees * kDegreesToRadians;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double theta = kStepDegrees * i;
        const double thetaRadians = theta * kDegreesToRadians;
        // Simpson's rule over the points 1 … n: ends once, even points four
        // times, odd inner points twice the step.
        const std::int32_t ordinal = i + 1;
        const double weight = (ordinal == 1 || ordinal == n) ? delta : (ordinal % 2 == 0 ? 4 * delta : 2 * delta);
        r.theta[k] = theta;
        r.pointFactor[k] = penumbraFunction(r, thetaRadians) * std::sin(2 * thetaRadians) * weight;
        const double c = std::cos(thetaRadians);
        r.cosSquared[k] = c * c;
        r.lnThetaPlusOne[k] = std::log(theta + 1.0);
        for (int s = 1; s <= kPhaseSetCount; ++s) {
            const std::size_t at = static_cast<std::size_t>(s - 1) * size + k;
            const double value = phaseSetValue(s, theta);
            r.setValues[at] = value;
            r.setLogs[at] = value > 0 ? std::log(value) : 0.0;
        }
    }
}

}  // namespace

CircumsolarRadiometer setUpCircumsolarRadiometer(InputDeck& deck) {
    CircumsolarRadiometer r;
    if (deck.circumsolarMode == 0) {
        r.Slope = deck.Slope;
        r.Apert = deck.Apert;
        r.Limit = deck.Limit;
        return r;
    }
    float slope = deck.Slope, apert = deck.Apert, limit = deck.Limit;
    if (!((apert > 0 || slope > 0) && (apert > 0 || limit > 0))) {
        r.state = kCircumsolarInvalidAngles;
    } else if (slope >= kLargestHalfAngle || apert >= kLargestHalfAngle || limit >= kLargestHalfAngle) {
        r.state = kCircumsolarTooWide;
    } else if (slope > 0 || limit > 0) {
        // A radiometer described by two of its angles: the aperture lies
        // midway between the slope and limit angles.
        r.state = kCircumsolarFullGeometry;
        if (limit <= 0) limit = static_cast<float>(2.0 * apert - slope);
        if (slope <= 0) slope = static_cast<float>(2.0 * apert - limit);
        if (apert <= 0) apert = static_cast<float>((static_cast<double>(slope) + limit) / 2.0);
        r.pointCount = pointsUpTo(limit);
        const double tanSlope = std::tan(static_cast<double>(slope) * kDegreesToRadians);
        const double tanLimit = std::tan(static_cast<double>(limit) * kDegreesToRadians);
        if (tanLimit == tanSlope) {
            throw DeckRejected("CARD 13a: the Limit half-angle (" + degrees(limit) + " deg.) equals the Slope half-angle (" + degrees(slope) +
                               " deg.); the penumbra of the radiometer is undefined. Limit must differ from Slope.");
        }
        r.S = static_cast<float>(static_cast<double>(slope) * kDegreesToRadians);
        r.R = static_cast<float>((tanLimit + tanSlope) / (tanLimit - tanSlope));
        r.Q = static_cast<float>(2.0 / (tanLimit - tanSlope));
    } else {
        r.state = kCircumsolarApertureOnly;
        r.pointCount = pointsUpTo(apert);
    }
    r.Slope = slope;
    r.Apert = apert;
    r.Limit = limit;
    deck.circumsolarMode = r.state;
    deck.Slope = slope;
    deck.Apert = apert;
    deck.Limit = limit;
    if (r.state > 0) prepareIntegration(r);
    return r;
}

void writeCircumsolarReport(RecordSink& report, const CircumsolarRadiometer& r) {
    switch (r.state) {
        case kCircumsolarApertureOnly:
        case kCircumsolarFullGeometry:
            writeRecords(report, kGeometryLayout, {r.Slope, r.Apert, r.Limit});
            if (r.state == kCircumsolarApertureOnly) writeRecords(report, kApertureOnlyLayout, {});
            break;
        case kCircumsolarInvalidAngles:
            writeRecords(report, kInvalidAnglesLayout, {});
            break;
        case kCircumsolarTooWide:
            writeRecords(report, kTooWideLayout, {});
            break;
        default:
            break;
    }
}

double penumbraFunction(const CircumsolarRadiometer& r, double thetaRadians) {
    // Inside the slope angle the whole disc is seen.  On the axis itself
    // (tan θ = 0) the overlap formula divides by zero; its term of the
    // integral vanishes there (sin 2θ = 0), and the axis counts as fully seen.
    const double t = std::tan(thetaRadians);
    if (r.state != kCircumsolarFullGeometry || !(thetaRadians > r.S) || t <= 0) return 1.0;
    // Overlap of the disc of directions seen through the aperture with the
    // field stop, by the two circular segments x1 and x2.
    const double R = r.R, Q = r.Q;
    const double a = (Q / 2) * t;
    const double b = (R * R - 1) / 2 / (t * Q);
    const double x1 = 2 * std::acos(clampCosine(a - b));
    const double x2 = 2 * std::acos(clampCosine((a + b) / R));
    return (R * R * (x2 - std::sin(x2)) + x1 - std::sin(x1)) * 2 / (4 * static_cast<double>(kPi));
}

double circumsolarRadianceSum(const CircumsolarRadiometer& r, std::int32_t aerosolModelIndex, float relativeHumidity,
                              float zonalAlbedo, const SpectralPoint& p) {
    const double pi = kPi;
    const double tauRayleigh = p.tauRayleigh;
    const double tauScattering = p.tauAerosolScattering;
    // Molecular and multiple-scattering term: the Rayleigh depth plus an
    // empirical second-order term in the total scattering depth.
    const double T = tauRayleigh + tauScattering;
    const double K = tauRayleigh + 1.38 * T * T;
    const double isotropicPart = 1.4794 * static_cast<double>(zonalAlbedo) + 0.76032;

    const PhaseFunctionSelection sel = selectPhaseFunction(aerosolModelIndex, relativeHumidity, p.wavelengthMicron);
    const auto n = r.theta.size();
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double phase;
        switch (sel.family) {
            case PhaseFunctionSelection::Family::Tabulated: {
                double y[4], logY[4];
                for (int k = 0; k < 4; ++k) {
                    const std::size_t at = static_cast<std::size_t>(sel.sets[k] - 1) * n + i;
                    y[k] = r.setValues[at];
                    logY[k] = r.setLogs[at];
                }
                phase = interpolateTabulatedPhase(sel, y, logY);
                break;
            }
            case PhaseFunctionSelection::Family::Sra:
                phase = sraPhase(sel, r.theta[i], r.lnThetaPlusOne[i]);
                break;
            default:
                phase = bdPhase(r.theta[i]);
                break;
        }
        // Sky radiance per unit direct beam and air mass at θ.
        const double f = tauScattering * phase + K * (isotropicPart + 0.71904 * r.cosSquared[i]) / (4 * pi);
        sum += r.pointFactor[i] * f;
    }
    return sum;
}

double modelledCircumsolarIrradiance(const CircumsolarRadiometer& r, std::int32_t aerosolModelIndex, float relativeHumidity, float zonalAlbedo,
                                     float massRayleigh, const SpectralPoint& p) {
    return circumsolarIrradiance(circumsolarRadianceSum(r, aerosolModelIndex, relativeHumidity, zonalAlbedo, p),
                                 massRayleigh, p.directNormal);
}

double circumsolarIrradiance(double radianceSum, float massRayleigh, double directNormal) {
    const double pi = kPi;
    return static_cast<double>(massRayleigh) * directNormal * radianceSum * pi / 3;
}

void computeCircumsolar(const CircumsolarRadiometer& r, std::int32_t aerosolModelIndex, float relativeHumidity, float zonalAlbedo,
                        const SunGeometry& sun, SpectralPoint& p) {
    const double sum = r.state > 0 ? circumsolarRadianceSum(r, aerosolModelIndex, relativeHumidity, zonalAlbedo, p) : 0.0;
    computeCircumsolar(r, sum, sun, p);
}

double circumsolarApertureShare(const CircumsolarRadiometer& r, const SunGeometry& sun) {
    // Share of the aperture above the horizon when the sun is within Apert
    // of it: the circular segment cut by the horizon.
    double F = 1;
    if (sun.Zenit > 90.0 - r.Apert) {
        const double x = 2 * std::acos(clampCosine((kPi / 2.0 - sun.zenithRadians) / (static_cast<double>(r.Apert) * kDegreesToRadians)));
        F = 1 - 0.5 * (x - std::sin(x)) / kPi;
    }
    return F;
}

void computeCircumsolar(const CircumsolarRadiometer& r, double radianceSum, const SunGeometry& sun, SpectralPoint& p) {
    computeCircumsolar(r, radianceSum, sun, r.state > 0 ? circumsolarApertureShare(r, sun) : 1.0, p);
}

void computeCircumsolar(const CircumsolarRadiometer& r, double radianceSum, const SunGeometry& sun, double F,
                        SpectralPoint& p) {
    if (r.state <= 0) {
        p.directCircumsolar = p.directNormal;
        p.diffuseMinusCircumsolar = p.diffuseHorizontal;
        return;
    }
    const double C = circumsolarIrradiance(radianceSum, sun.massRayleigh, p.directNormal);
    p.diffuseMinusCircumsolar = std::max(0.1 * p.diffuseHorizontal, p.diffuseHorizontal - F * C * sun.cosZenith);
    const double denominator = F * sun.cosZenith;
    p.circumsolar = denominator > 0 ? (p.diffuseHorizontal - p.diffuseMinusCircumsolar) / denominator : 0.0;
    p.directCircumsolar = p.directNormal + p.circumsolar;
}

}  // namespace telvan
