#include "radiation/tilted_surface.hpp"

#include <algorithm>
#include <cmath>

#include "model/constants.hpp"

namespace telvan {

namespace {

// Deck angles below this value ask for a surface that follows the sun.
constexpr float kTrackingThreshold = -400.0f;

const RecordLayout kTiltAnglesLayout(
    R"-(/, "* ANGLES (deg.) FOR TILTED SURFACE CALCULATIONS: ", /, "   Surface Tilt = ", F7.3, )-"
    R"-("   Surface Azimuth (from North) = ", F7.3, /, 1X, "  Incidence Angle = ", F7.3, /, /, )-"
    R"-("  Diffuse irradiance ratios (tilted plane/horizontal):", /, 5X, F7.4, )-"
    R"-("  (isotropic approximate conversion--for reference)", /, 5X, F7.4, )-"
    R"-("  (anisotropic conversion model--used here)", /, /)-");

}  // namespace

TiltGeometry computeTiltGeometry(const TiltCard& card, const SunGeometry& sun) {
    TiltGeometry g;
    g.tilt = card.tilt < kTrackingThreshold ? static_cast<float>(sun.Zenit) : card.tilt;
    g.surfaceAzimuth = card.surfaceAzimuth < kTrackingThreshold ? static_cast<float>(sun.azimuth) : card.surfaceAzimuth;

    g.tiltRadians = static_cast<float>(static_cast<double>(g.tilt) * kDegreesToRadians);
    g.azimuthDifference = static_cast<float>((sun.azimuth - g.surfaceAzimuth) * kDegreesToRadians);
    const double cosTilt = std::cos(static_cast<double>(g.tiltRadians));
    const double sinTilt = std::sin(static_cast<double>(g.tiltRadians));
    const double cosAzimuthDifference = std::cos(static_cast<double>(g.azimuthDifference));

    // A surface that tracks the sun (any negative deck tilt) receives the beam
    // at normal incidence.  When the plane faces the sun exactly, rounding can
    // carry the cosine a little above 1; it is held in [-1, 1] itself so that
    // the projected beam never exceeds the normal beam.
    const float cosIncidence =
        card.tilt >= 0 ? static_cast<float>(cosTilt * sun.cosZenith + sinTilt * sun.sinZenith * cosAzimuthDifference) : 1.0f;
    g.cosIncidence = std::clamp(cosIncidence, -1.0f, 1.0f);
    g.incidence = static_cast<float>(std::acos(static_cast<double>(g.cosIncidence)) / kDegreesToRadians);
    g.cosIncidenceLit = std::max(0.0f, g.cosIncidence);

    g.isotropicRatio = static_cast<float>((1.0 + cosTilt) / 2.0);
    g.groundViewFactor = static_cast<float>((1.0 - cosTilt) / 2.0);
    g.absCosAzimuthDifference = static_cast<float>(std::fabs(cosAzimuthDifference));

    // Anisotropic diffuse ratio: a circumsolar-like term F growing with the
    // incidence cosine and a tilt term G (horizon band), with weights fitted
    // as polynomials of the solar elevation over 100 degrees.
    // Only the ratio is single precision; its terms are kept in double.
    const double x = static_cast<double>(sun.elevation) / 100.0;
    const double a = (-0.897 - 3.364 * x + 3.96 * x * x - 1.909 * x * x * x);
    const double b = (4.448 - 12.962 * x + 34.601 * x * x - 48.784 * x * x * x + 27.511 * x * x * x * x);
    const double c = (-2.77 + 9.164 * x - 18.876 * x * x + 23.776 * x * x * x - 13.014 * x * x * x * x);
    const double d = (0.312 - 0.217 * x - 0.805 * x * x + 0.318 * x * x * x);
    const double e = (0.408 - 0.323 * x + 0.384 * x * x - 0.17 * x * x * x);

    const double ci = g.cosIncidence;
    const double F = std::exp(a + b * ci + c * ci * ci + d * ci * ci * ci);
    const double sinSquaredTilt = sinTilt * sinTilt;
    const double beta = g.tiltRadians;
    const double G = (1.0 - 0.2249 * sinSquaredTilt + 0.1231 * std::sin(2.0 * beta) - 0.0342 * std::sin(4.0 * beta)) / 0.7751;
    g.anisotropicRatio = static_cast<float>(F + e * G);
    return g;
}

void writeTiltAngles(RecordSink& report, const TiltGeometry& g) {
    writeRecords(report, kTiltAnglesLayout, {g.tilt, g.surfaceAzimuth, g.incidence, g.isotropicRatio, g.anisotropicRatio});
}

float aerosolRayleighRatio(const SpectralPoint& p) {
    return p.tauRayleigh > 0 ? static_cast<float>(static_cast<double>(p.tauAerosolScattering) / p.tauRayleigh) : 0.5f;
}

}  // namespace telvan
