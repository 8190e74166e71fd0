// Circumsolar correction of a simulated pyrheliometer.  An instrument of
// aperture half-angle Apert sees the sun's disc fully within the Slope
// half-angle, partly (its penumbra) out to the Limit half-angle, and with it
// the bright aureole of sky around the sun.  The aureole radiance is modelled
// from single scattering by aerosol (its forward phase function) and by air
// molecules plus ground-reflected light, integrated over the field of view
// with the penumbra as weight, and moved from the diffuse irradiance to the
// direct beam, at most 90 % of the diffuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/record_writer.hpp"
#include "radiation/circumsolar_phase_function.hpp"
#include "model/spectral_point.hpp"
#include "model/constants.hpp"
#include "numerics/lanes.hpp"
#include "sun/sun_geometry.hpp"

namespace telvan {

// Circumsolar states that replace the card-13 value of circumsolarMode.
enum CircumsolarState : std::int32_t {
    kCircumsolarInvalidAngles = -2,  // angles 0 or less: skipped
    kCircumsolarTooWide = -1,        // a half-angle of 5 degrees or more: skipped
    kCircumsolarOff = 0,
    kCircumsolarApertureOnly = 1,    // no penumbra
    kCircumsolarFullGeometry = 2,    // penumbra between Slope and Limit
};

// Half-angles of 5 degrees or more are refused: the aureole model holds
// close to the sun only.
inline constexpr float kLargestHalfAngle = 5.0f;

// One integration point of the tabulated phase function in one wavelength
// bracket of its table, with what does not depend on the wavelength.  In
// wavelength, at the low humidity row (low*) and at the high one (high*),
// the interpolation is log-linear (value: ln y at the low node, step: the
// slope per µm) or linear (value: y at the low node, step: its change to the
// high node).
struct TabulatedPhasePoint {
    double lowValue = 0, lowStep = 0;
    double highValue = 0, highStep = 0;
    double humidityPhase = 0;  // at the low wavelength node, linear in humidity
    double fixedPhase = 0;     // the phase of a bracket without a wavelength interval
    bool lowLogLinear = false, highLogLinear = false;
};

// Wavelength brackets of the tabulated phase function: a single node or the
// interval from a node to the next, numbered by the (low) node, the
// intervals after the nodes.
inline constexpr int kTabulatedPhaseBrackets = 2 * kPhaseWavelengthNodeCount;
inline constexpr std::size_t tabulatedPhaseBracket(int column, bool interval) {
    return static_cast<std::size_t>(column + (interval ? kPhaseWavelengthNodeCount : 0));
}

// The sky of the integration for one aerosol model, relative humidity and
// zonal albedo (those of the run): per point, what does not depend on the
// wavelength.
struct CircumsolarSky {
    bool prepared = false;
    std::int32_t aerosolModelIndex = 0;
    float relativeHumidity = 0;
    float zonalAlbedo = 0;
    std::vector<double> molecularShape;  // 1.4794 ρ + 0.76032 + 0.71904 cos² θ
    std::vector<double> fixedPhase;      // B&D family: the phase function
    std::vector<TabulatedPhasePoint> tabulated;  // S&F family: [bracket × n + i]
};

// The radiometer of the run, set from card 13a, with everything of the
// integration that depends only on the angles.
struct CircumsolarRadiometer {
    std::int32_t state = kCircumsolarOff;
    float Slope = 0;  // degrees, as derived
    float Apert = 0;
    float Limit = 0;
    std::int32_t pointCount = 0;  // n: angles 0, 0.1, … degrees of the integration
    float S = 0;                  // Slope, rad
    float R = 0;                  // (tan Limit + tan Slope) / (tan Limit - tan Slope)
    float Q = 0;                  // 2 / (tan Limit - tan Slope)

    // Per integration point (θ = 0.1 i degrees, i = 0 … n-1).
    std::vector<double> theta;           // degrees
    std::vector<double> pointFactor;     // penumbra × sin 2θ × Simpson weight (rad)
    std::vector<double> cosSquared;      // cos² θ
    std::vector<double> lnThetaPlusOne;  // ln(θ + 1), for the SRA fits
    std::vector<double> setValues;       // rational set s at point i: [(s - 1) n + i]
    std::vector<double> setLogs;         // their natural logarithms (0 where not positive)

    CircumsolarSky sky;  // set by prepareCircumsolarSky
};

// Cards 13 and 13a: whether a radiometer is described, and its half-angles
// as given (degrees; 0 for one not given).
struct CircumsolarCard {
    std::int32_t circumsolarMode = 0;
    float Slope = 0;
    float Apert = 0;
    float Limit = 0;
};

// Card-13 processing, after card 13a: turns the card's circumsolarMode into
// the state, derives the missing half-angles (the radiometer's Slope, Apert
// and Limit; as given in state 0), and prepares the integration.  Throws
// DeckRejected when the derived Limit equals Slope in the full geometry (the
// penumbra function divides by tan Limit - tan Slope).
CircumsolarRadiometer setUpCircumsolarRadiometer(const CircumsolarCard& card);

// Once the aerosol model, the relative humidity and the zonal albedo of the
// run are known (states 1 and 2): prepares the sky of the integration, which
// every wavelength of circumsolarRadianceSum with these three values then
// uses.  The integral is the same with or without it.
void prepareCircumsolarSky(CircumsolarRadiometer& radiometer, std::int32_t aerosolModelIndex, float relativeHumidity,
                           float zonalAlbedo);

// The radiometer lines of the deck phase (after the zonal albedo line, before
// the local one): the geometry line, then the warning of the state.  Nothing
// for state 0.
void writeCircumsolarReport(RecordSink& report, const CircumsolarRadiometer& radiometer);

// Fraction of the sun's disc the instrument sees at an off-axis angle θ (rad).
double penumbraFunction(const CircumsolarRadiometer& radiometer, double thetaRadians);

// The field-of-view integral of the sky radiance at a wavelength, per unit
// direct beam and Rayleigh mass: it depends on the radiometer, the aerosol
// and the optical depths only (reads wavelengthMicron, tauRayleigh and
// tauAerosolScattering of `point`).  zonalAlbedo is the card-10a constant
// (0.2 with a spectral zonal albedo).
double circumsolarRadianceSum(const CircumsolarRadiometer& radiometer, std::int32_t aerosolModelIndex,
                              float relativeHumidity, float zonalAlbedo, const SpectralPoint& point);

// The share F of the aperture above the horizon for the sun position (1
// unless the sun is within the aperture of the horizon).
double circumsolarApertureShare(const CircumsolarRadiometer& radiometer, const SunGeometry& sun);

// The aureole irradiance C (W m-2 nm-1) the instrument receives, from the
// integral, the Rayleigh mass and the direct normal irradiance: m DN Σ π/3.
template <class D>
TELVAN_LANE_INLINE D circumsolarIrradiance(double massRayleigh, D directNormal, D radianceSum) {
    const double pi = kPi;
    return massRayleigh * directNormal * radianceSum * pi / 3;
}

// What stays the same for every wavelength of the case.
struct CircumsolarCase {
    bool active = false;        // state 1 or 2
    double apertureShare = 1;   // F
    double massRayleigh = 0;
    double cosZenith = 0;
};
template <class L>
struct CircumsolarSplit {
    typename L::D circumsolar;              // at normal incidence; 0 when inactive
    typename L::D directCircumsolar;        // direct normal plus circumsolar
    typename L::D diffuseMinusCircumsolar;
};
// Per wavelength, after diffuseHorizontal and before the tilted plane: the
// aureole moves from the diffuse irradiance to the direct beam, at most 90 %
// of the diffuse.  Inactive, the direct and diffuse values pass unchanged.
// When F × cosZenith is not positive (the sun on the horizon) circumsolar is
// 0.
template <class L>
TELVAN_LANE_INLINE CircumsolarSplit<L> circumsolarSplit(const CircumsolarCase& c, typename L::D radianceSum,
                                            typename L::D directNormal, typename L::D diffuseHorizontal) {
    using D = typename L::D;
    CircumsolarSplit<L> s{L::d(0.0), directNormal, diffuseHorizontal};
    if (!c.active) return s;
    const D C = circumsolarIrradiance(c.massRayleigh, directNormal, radianceSum);
    const D tenth = 0.1 * diffuseHorizontal;
    const D rest = diffuseHorizontal - c.apertureShare * C * c.cosZenith;
    s.diffuseMinusCircumsolar = lanes::select(tenth < rest, rest, tenth);
    const double denominator = c.apertureShare * c.cosZenith;
    s.circumsolar = denominator > 0 ? (diffuseHorizontal - s.diffuseMinusCircumsolar) / denominator : L::d(0.0);
    s.directCircumsolar = directNormal + s.circumsolar;
    return s;
}

}  // namespace telvan
