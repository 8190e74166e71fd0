/*
 * Works out how much aureole light a simulated radiometer takes in around the sun.
 * setUpCircumsolarRadiometer settles the state and the angles and tabulates what depends only on
 * θ; prepareCircumsolarSky can then add what the aerosol model, humidity and zonal albedo fix.
 * Given a wavelength, circumsolarRadianceSum picks a phase function and sums aerosol and molecular
 * scattering over the points, from the prepared sky when its keys match and by direct evaluation
 * otherwise. Both paths must keep the same operations in the same order, so a change to one needs
 * the same change in the other.
 */
#include "radiation/circumsolar_correction.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/constants.hpp"
#include "io/io_failure.hpp"
#include "numerics/exact_powers.hpp"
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

// Keeps the argument of std::acos within its domain. Rounding can carry a cosine slightly past ±1,
// for instance where two circles just touch, and the resulting NaN would spread through the whole
// sum.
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

// Calls penumbraFunction, so state, S, R and Q must be set beforehand. A derived Limit can be
// negative: Slope 4 with Apert 1 gives -2, pointsUpTo returns -19, and the count is held at 0,
// which leaves the tables empty and the integral 0.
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
        // The customary factor 1/3 of the rule is left out here and comes in with the π/3 of
        // circumsolarIrradiance. With n = 5 the weights are 1, 4, 2, 4 and 1 times delta.
        const double weight = (ordinal == 1 || ordinal == n) ? delta : (ordinal % 2 == 0 ? 4 * delta : 2 * delta);
        r.theta[k] = theta;
        // The sine stands for 2 sin θ cos θ, the ring of sky at θ projected on the receiver; the π
        // that belongs to it is also applied in circumsolarIrradiance.
        r.pointFactor[k] = penumbraFunction(r, thetaRadians) * std::sin(2 * thetaRadians) * weight;
        const double c = std::cos(thetaRadians);
        r.cosSquared[k] = c * c;
        r.lnThetaPlusOne[k] = std::log(theta + 1.0);
        for (int s = 1; s <= kPhaseSetCount; ++s) {
            const std::size_t at = static_cast<std::size_t>(s - 1) * size + k;
            const double value = phaseSetValue(s, theta);
            r.setValues[at] = value;
            // The 0 only fills the place of a logarithm that does not exist. tabulatedLogLinear
            // turns down node values of 1e-05 or less before it looks at their logarithms, so the
            // filler never enters an interpolation.
            r.setLogs[at] = value > 0 ? std::log(value) : 0.0;
        }
    }
}

}  // namespace

// Mode 0 returns at once with the card's angles and empty tables. A nonzero mode is replaced by a
// state found from the angles, tested in the order invalid, too wide, full geometry, aperture
// only; just the last two go on to the integration.
CircumsolarRadiometer setUpCircumsolarRadiometer(const CircumsolarCard& card) {
    CircumsolarRadiometer r;
    if (card.circumsolarMode == 0) {
        r.Slope = card.Slope;
        r.Apert = card.Apert;
        r.Limit = card.Limit;
        return r;
    }
    float slope = card.Slope, apert = card.Apert, limit = card.Limit;
    // Apert alone is enough; without it both Slope and Limit are needed. The derivation below
    // relies on this: in the full geometry at most one angle can be missing.
    if (!((apert > 0 || slope > 0) && (apert > 0 || limit > 0))) {
        r.state = kCircumsolarInvalidAngles;
    } else if (slope >= kLargestHalfAngle || apert >= kLargestHalfAngle || limit >= kLargestHalfAngle) {
        r.state = kCircumsolarTooWide;
    } else if (slope > 0 || limit > 0) {
        // A radiometer described by two of its angles: the aperture lies
        // midway between the slope and limit angles.
        r.state = kCircumsolarFullGeometry;
        // At most one of these three lines acts. Slope 1 and Apert 2.5 give Limit 4; Limit 4 and
        // Apert 2.5 give Slope 1; Slope 1 and Limit 4 give Apert 2.5.
        if (limit <= 0) limit = static_cast<float>(2.0 * apert - slope);
        if (slope <= 0) slope = static_cast<float>(2.0 * apert - limit);
        if (apert <= 0) apert = static_cast<float>((static_cast<double>(slope) + limit) / 2.0);
        r.pointCount = pointsUpTo(limit);
        const double tanSlope = std::tan(static_cast<double>(slope) * kDegreesToRadians);
        const double tanLimit = std::tan(static_cast<double>(limit) * kDegreesToRadians);
        // R and Q divide by this difference. It vanishes for equal Slope and Limit on the card,
        // and also when one is missing and the other equals Apert: Slope 2.5 and Apert 2.5 derive
        // a Limit of 2.5.
        if (tanLimit == tanSlope) {
            throw DeckRejected("CARD 13a: the Limit half-angle (" + degrees(limit) + " deg.) equals the Slope half-angle (" + degrees(slope) +
                               " deg.); the penumbra of the radiometer is undefined. Limit must differ from Slope.");
        }
        r.S = static_cast<float>(static_cast<double>(slope) * kDegreesToRadians);
        // R is the ratio of two circle radii and Q × tan θ the distance between their centres, in
        // units of the smaller radius. Slope 1 and Limit 4 give R ≈ 1.665 and Q ≈ 38.1, so the
        // distance is R - 1 ≈ 0.665 at 1 degree, where the smaller circle begins to leave the
        // larger, and R + 1 ≈ 2.665 at 4 degrees, where they part.
        r.R = static_cast<float>((tanLimit + tanSlope) / (tanLimit - tanSlope));
        r.Q = static_cast<float>(2.0 / (tanLimit - tanSlope));
    } else {
        r.state = kCircumsolarApertureOnly;
        r.pointCount = pointsUpTo(apert);
    }
    r.Slope = slope;
    r.Apert = apert;
    r.Limit = limit;
    // Has to follow the assignments of S, R and Q, because the penumbra is tabulated from them.
    // The skipped states are negative and keep empty tables.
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
    // The circles of radii 1 and R, with centres Q tan θ apart, share a chord: a - b is its
    // distance from the first centre and a + b from the second. At the Slope angle x1 = 2π and x2
    // = 0, which gives 1; at the Limit angle both are 0, which gives 0.
    const double a = (Q / 2) * t;
    const double b = (R * R - 1) / 2 / (t * Q);
    const double x1 = 2 * std::acos(clampCosine(a - b));
    const double x2 = 2 * std::acos(clampCosine((a + b) / R));
    return (R * R * (x2 - std::sin(x2)) + x1 - std::sin(x1)) * 2 / (4 * static_cast<double>(kPi));
}

namespace {

// The node values of the tabulated sets of `sel` at point i, and their logarithms.
void tabulatedNodeValues(const CircumsolarRadiometer& r, const PhaseFunctionSelection& sel, std::size_t i, double y[4],
                         double logY[4]) {
    // The order is that of sel.sets: the low humidity row at the low and high wavelength nodes,
    // then the high row likewise. Set 3 with n = 41 and i = 5 is read at 2 × 41 + 5 = 87.
    const auto n = r.theta.size();
    for (int k = 0; k < 4; ++k) {
        const std::size_t at = static_cast<std::size_t>(sel.sets[k] - 1) * n + i;
        y[k] = r.setValues[at];
        logY[k] = r.setLogs[at];
    }
}

bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The integral with the prepared sky: the same operations, in the same
// order, on the same values as the general evaluation below, with what does
// not depend on the wavelength taken from the tables.
double preparedRadianceSum(const CircumsolarRadiometer& r, const PhaseFunctionSelection& sel, double tauScattering,
                           double K) {
    const double pi = kPi;
    const CircumsolarSky& sky = r.sky;
    const auto n = r.theta.size();
    const double* const shape = sky.molecularShape.data();
    const double* const pointFactor = r.pointFactor.data();
    double sum = 0;
    switch (sel.family) {
        case PhaseFunctionSelection::Family::Tabulated: {
            // A wavelength of 0.6 µm lies between nodes 1 and 2, so its bracket is 1 + 5 = 6 and
            // its points begin at 6n.
            const std::size_t bracket = tabulatedPhaseBracket(sel.wavelengthColumn, sel.wavelengthBracket);
            const TabulatedPhasePoint* const points = sky.tabulated.data() + bracket * n;
            if (!sel.wavelengthBracket) {
                for (std::size_t i = 0; i < n; ++i) {
                    const double f = tauScattering * points[i].fixedPhase + K * shape[i] / (4 * pi);
                    sum += pointFactor[i] * f;
                }
                return sum;
            }
            const double dw = sel.wavelength - sel.wavelengthLow;
            const double range = sel.wavelengthHigh - sel.wavelengthLow;
            const double dh = sel.humidity - sel.humidityLow;
            const double humidityRange = sel.humidityHigh - sel.humidityLow;
            // The exponentials of the log-linear interpolations first, a
            // block of points at a time (each exactly std::exp), then the
            // sum in the order of the points.
            constexpr std::size_t kBlock = 64;
            double arguments[2 * kBlock], exponentials[2 * kBlock];
            for (std::size_t first = 0; first < n; first += kBlock) {
                const std::size_t count = std::min(kBlock, n - first);
                const TabulatedPhasePoint* const block = points + first;
                std::size_t m = 0;
                for (std::size_t j = 0; j < count; ++j) {
                    const TabulatedPhasePoint& t = block[j];
                    if (t.lowLogLinear) arguments[m++] = t.lowValue + t.lowStep * dw;
                    if (sel.humidityBracket && t.highLogLinear) arguments[m++] = t.highValue + t.highStep * dw;
                }
                exactExponentials(arguments, exponentials, m);
                // The exponentials were packed without gaps, so this loop must take them under the
                // same conditions and in the same order as the loop above stored their arguments.
                // fromHigh is therefore read before A and B are tested, even where it goes unused.
                const double* e = exponentials;
                for (std::size_t j = 0; j < count; ++j) {
                    const TabulatedPhasePoint& t = block[j];
                    const std::size_t i = first + j;
                    // The division by range stays here, after the product with dw. Folding it into
                    // lowStep beforehand could round differently from linear() and break the
                    // agreement with the general path.
                    const double A = t.lowLogLinear ? *e++ : t.lowValue + t.lowStep * dw / range;
                    double phase = A;
                    if (sel.humidityBracket) {
                        const double fromHigh = t.highLogLinear ? *e++ : t.highValue + t.highStep * dw / range;
                        const double B = t.humidityPhase;
                        phase = B;
                        if (A > 0 && B > 0) phase = A + (fromHigh - A) * dh / humidityRange;
                    }
                    const double f = tauScattering * phase + K * shape[i] / (4 * pi);
                    sum += pointFactor[i] * f;
                }
            }
            return sum;
        }
        case PhaseFunctionSelection::Family::Sra:
            for (std::size_t i = 0; i < n; ++i) {
                const double f = tauScattering * sraPhase(sel, r.theta[i], r.lnThetaPlusOne[i]) + K * shape[i] / (4 * pi);
                sum += pointFactor[i] * f;
            }
            return sum;
        case PhaseFunctionSelection::Family::Bd:
            break;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double f = tauScattering * sky.fixedPhase[i] + K * shape[i] / (4 * pi);
        sum += pointFactor[i] * f;
    }
    return sum;
}

}  // namespace

void prepareCircumsolarSky(CircumsolarRadiometer& r, std::int32_t aerosolModelIndex, float relativeHumidity,
                           float zonalAlbedo) {
    CircumsolarSky& sky = r.sky;
    sky = CircumsolarSky{};
    if (r.state <= 0) return;
    const auto n = r.theta.size();
    sky.aerosolModelIndex = aerosolModelIndex;
    sky.relativeHumidity = relativeHumidity;
    sky.zonalAlbedo = zonalAlbedo;
    const double isotropicPart = 1.4794 * static_cast<double>(zonalAlbedo) + 0.76032;
    sky.molecularShape.resize(n);
    for (std::size_t i = 0; i < n; ++i) sky.molecularShape[i] = isotropicPart + 0.71904 * r.cosSquared[i];

    // Only the family is used here, and it follows from the model alone, so the 0.5 µm has no
    // effect on the result.
    switch (selectPhaseFunction(aerosolModelIndex, relativeHumidity, 0.5f).family) {
        case PhaseFunctionSelection::Family::Bd:
            sky.fixedPhase.resize(n);
            for (std::size_t i = 0; i < n; ++i) sky.fixedPhase[i] = bdPhase(r.theta[i]);
            break;
        case PhaseFunctionSelection::Family::Sra:
            break;
        case PhaseFunctionSelection::Family::Tabulated:
            sky.tabulated.resize(kTabulatedPhaseBrackets * n);
            for (int interval = 0; interval <= 1; ++interval) {
                // The five single nodes fill blocks 0 to 4 and the four intervals blocks 5 to 8.
                // Block 9 would be an interval beyond the last node; it keeps its default values,
                // and bracket() never selects it.
                for (int column = 0; column + interval < kPhaseWavelengthNodeCount; ++column) {
                    const PhaseFunctionSelection sel =
                        tabulatedSelectionForColumns(aerosolModelIndex, relativeHumidity, column, column + interval);
                    TabulatedPhasePoint* const points =
                        sky.tabulated.data() + tabulatedPhaseBracket(column, interval == 1) * n;
                    for (std::size_t i = 0; i < n; ++i) {
                        double y[4], logY[4];
                        tabulatedNodeValues(r, sel, i, y, logY);
                        TabulatedPhasePoint& t = points[i];
                        if (!sel.wavelengthBracket) {
                            // Nothing here depends on the wavelength.
                            t.fixedPhase = interpolateTabulatedPhase(sel, y, logY);
                            continue;
                        }
                        if (sel.humidityBracket) {
                            t.humidityPhase = y[0] + (y[2] - y[0]) * (sel.humidity - sel.humidityLow) /
                                                         (sel.humidityHigh - sel.humidityLow);
                        }
                        double slope = 0;
                        t.lowLogLinear = tabulatedLogLinear(sel, y[0], y[1], logY[0], logY[1], slope);
                        t.lowValue = t.lowLogLinear ? logY[0] : y[0];
                        t.lowStep = t.lowLogLinear ? slope : y[1] - y[0];
                        // slope may still hold the figure of the low row after this call, so it is
                        // used only under the flag. Without a humidity bracket both rows are the
                        // same and the high values go unread.
                        t.highLogLinear = tabulatedLogLinear(sel, y[2], y[3], logY[2], logY[3], slope);
                        t.highValue = t.highLogLinear ? logY[2] : y[2];
                        t.highStep = t.highLogLinear ? slope : y[3] - y[2];
                    }
                }
            }
            break;
    }
    // Set last, so that a failed allocation above leaves the sky unprepared and the general path
    // in use.
    sky.prepared = true;
}

double circumsolarRadianceSum(const CircumsolarRadiometer& r, std::int32_t aerosolModelIndex, float relativeHumidity,
                              float zonalAlbedo, const SpectralPoint& p) {
    const double pi = kPi;
    const double tauRayleigh = p.tauRayleigh;
    const double tauScattering = p.tauAerosolScattering;
    // Molecular and multiple-scattering term: the Rayleigh depth plus an
    // empirical second-order term in the total scattering depth.
    const double T = tauRayleigh + tauScattering;
    // With a Rayleigh depth of 0.1 and an aerosol scattering depth of 0.2, T is 0.3 and K = 0.1 +
    // 1.38 × 0.09 = 0.2242.
    const double K = tauRayleigh + 1.38 * T * T;

    const PhaseFunctionSelection sel = selectPhaseFunction(aerosolModelIndex, relativeHumidity, p.wavelengthMicron);
    const CircumsolarSky& sky = r.sky;
    if (sky.prepared && sky.aerosolModelIndex == aerosolModelIndex && sameBits(sky.relativeHumidity, relativeHumidity) &&
        sameBits(sky.zonalAlbedo, zonalAlbedo)) {
        return preparedRadianceSum(r, sel, tauScattering, K);
    }

    const double isotropicPart = 1.4794 * static_cast<double>(zonalAlbedo) + 0.76032;
    const auto n = r.theta.size();
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double phase;
        switch (sel.family) {
            case PhaseFunctionSelection::Family::Tabulated: {
                double y[4], logY[4];
                tabulatedNodeValues(r, sel, i, y, logY);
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

double circumsolarApertureShare(const CircumsolarRadiometer& r, const SunGeometry& sun) {
    // Share of the aperture above the horizon when the sun is within Apert
    // of it: the circular segment cut by the horizon.
    double F = 1;
    if (sun.Zenit > 90.0 - r.Apert) {
        // x is the central angle of the hidden segment. With Apert 2.5 and the sun 1.25 degrees
        // up, the cosine is 0.5, x ≈ 2.094 and F ≈ 0.804. On the horizon F is 0.5, and with the
        // sun Apert or more below it the clamp brings F to 0.
        const double x = 2 * std::acos(clampCosine((kPi / 2.0 - sun.zenithRadians) / (static_cast<double>(r.Apert) * kDegreesToRadians)));
        F = 1 - 0.5 * (x - std::sin(x)) / kPi;
    }
    return F;
}

}  // namespace telvan
