#include "radiation/diffuse_irradiance.hpp"

#include <cmath>

#include "aerosol/asymmetry_factor.hpp"
#include "model/constants.hpp"
#include "radiation/spectral_albedo.hpp"

namespace telvan {

namespace {

// Below this cosine the aerosol correction exponent no longer follows the sun.
constexpr float kLowestCosine = 0.07f;
// Cosine of the mean zenith angle of the diffuse light (about 53 degrees).
constexpr double kDiffuseCosine = 0.6;
// Aerosol scattering optical depth above which multiple scattering
// lowers the forward fractions.
constexpr float kThickAerosol = 0.2f;

float toFloat(double v) { return static_cast<float>(v); }

}  // namespace

DiffuseCoefficients diffuseCoefficients(float cosZenith, float massOzone) {
    const double mu = cosZenith;
    const double mO = massOzone;
    DiffuseCoefficients c;
    c.cR1 = toFloat(0.17 * (1.0 - std::exp(-8.0 * mu)));
    c.cR2 = toFloat(3.65 - 2.3 * std::exp(-4.0 * mu));
    c.cR3 = toFloat(mu + 0.72);
    const double muLimited = cosZenith < kLowestCosine ? static_cast<double>(kLowestCosine) : mu;
    c.pA = toFloat(std::exp(0.24 / std::pow(muLimited, 1.24)) - 0.5);
    c.kD = toFloat((12.392 * mO - 11.012) / (1.0 + 0.23644 * mO));
    c.kC = toFloat(3.2656 * (1.0 - std::exp(-0.46464 * std::pow(mO, 1.25))) - 0.965936 * c.kD);
    c.kE = toFloat(2.0 * c.kC + 1.93187 * c.kD);
    c.kF = toFloat(std::exp(0.31045 + 0.001684 * mO - 0.28549 / (mO * mO * mO * mO)));
    return c;
}

DiffuseInvariants diffuseInvariants(const AerosolState& aerosol, float ozoneColumn, float ozonePollution,
                                    const ZonalGround& ground, const SpectralPoint& p) {
    DiffuseInvariants v;
    const double tauR = p.tauRayleigh;

    // Ozone optical depth of the diffuse path (TOd needs its 0.95 power).
    v.tauOzone = p.tauOzone;
    if (v.tauOzone > 0.0 && v.tauOzone <= 2.0) v.tauOzonePower = std::pow(v.tauOzone, 0.95);

    // Rayleigh forward fraction of the light reflected up from the ground.
    v.FRd = kRayleighForwardUncorrected;
    if (tauR >= 0.1686) {
        v.FRd = forwardFraction<ScalarLane>(kRayleighForwardForm, std::exp(-0.1957 * std::pow(tauR - 0.0648, 1.32)));
    }

    // Aerosol forward fractions from the asymmetry factor, with a correction
    // for thick aerosol (multiple scattering) of the diffuse one.
    v.asymmetry = asymmetryFactor(aerosol, p.wavelengthMicron);
    const float G = toFloat(std::log(1.0 - v.asymmetry));
    v.A = toFloat(((0.4129 * G + 0.1595) * G + 1.459) * G);
    v.B = toFloat(((-0.5874 * G - 0.3824) * G + 0.0783) * G);
    v.Fad = forwardFraction<ScalarLane>(kAerosolForwardForm, std::exp((v.B * kDiffuseCosine + v.A) * kDiffuseCosine));
    const double tauS = p.tauAerosolScattering;
    if (p.tauAerosolScattering > kThickAerosol) {
        const float X2 = toFloat(std::fmax(1.0, 3.5 - 0.6 * (4.53 - 0.82 * tauS) + 0.36 * (8.26 - 6.02 * tauS)));
        const double excess = tauS - static_cast<double>(kThickAerosol);
        v.Fad = toFloat(v.Fad * std::exp(-std::pow(excess / X2, 1.072)));
    }

    // Transmittances of the diffuse path.
    const double omega = p.singleScatteringAlbedo;
    v.TRd = toFloat(std::exp(-kDiffusePathMass * tauR));
    const float tauAd = toFloat(kDiffusePathMass * p.tauAerosol);
    v.Tasd = toFloat(std::exp(-omega * tauAd));
    v.Taad = toFloat(std::exp(-(1.0 - omega) * tauAd));
    // Ozone absorption of the reflected ultraviolet on its way up.
    v.TOu = 1.0;
    if (p.wavelength <= 379.5f) {
        v.TOu = std::exp(-(23.088 * (static_cast<double>(ozoneColumn) + ozonePollution) + 4.8344) * 100000.0 *
                         std::pow(0.38 - static_cast<double>(p.wavelengthMicron), 5.8));
    }
    v.gasDiffuse = p.tMixedGasDiffuse * p.tTraceGasDiffuse;
    v.sqrtTasd = std::sqrt(static_cast<double>(v.Tasd));
    v.oneMinusTRd = 1.0 - v.TRd;
    v.aerosolReflectanceFactor = std::pow(1.0 - v.Fad, 0.9);
    v.oneMinusTasdSquared = 1.0 - static_cast<double>(v.Tasd) * v.Tasd;

    if (ground.albedoChoice >= 0) v.zonal = albedoSpectralPart(*ground.table, p.wavelengthMicron);
    return v;
}

bool rayleighForwardCorrected(const DiffuseCoefficients& k, float tauRayleigh) {
    return static_cast<double>(tauRayleigh) >= k.cR1;
}

double rayleighForwardBase(const DiffuseCoefficients& k, float tauRayleigh) {
    return (static_cast<double>(tauRayleigh) - k.cR1) / k.cR2;
}

double rayleighForwardExponent(const DiffuseCoefficients& k, float tauRayleigh) {
    return rayleighForwardExponentOfPower<ScalarLane>(std::pow(rayleighForwardBase(k, tauRayleigh), static_cast<double>(k.cR3)));
}

double aerosolForwardExponent(float A, float B, float cosZenith) {
    const double mu = cosZenith;
    return (B * mu + A) * mu;
}

bool diffuseOzoneExponent(double tauOzone, double tauOzonePower, const DiffuseCoefficients& k, double& exponent) {
    const double tauO = tauOzone;
    if (!diffuseOzonePresent(tauO)) return false;  // no ozone: TOd = 1
    if (tauO > 2.0) {
        exponent = -static_cast<double>(k.kE) - k.kF * (tauO - 2.0);
    } else {
        exponent = -k.kC * tauO - k.kD * tauOzonePower;
    }
    return true;
}

bool diffuseOzonePresent(double tauOzone) { return tauOzone > 0.0; }

bool thickAerosolForward(float tauAerosolScattering) { return tauAerosolScattering > kThickAerosol; }

DiffuseSunTerms diffuseSunTerms(double TOd, const DiffuseCoefficients& k, float cosZenith, double tRayleighPower,
                                float tauAerosolScattering, float FR, float Fa) {
    const double mu = cosZenith;
    DiffuseSunTerms t;

    // 1. Ozone transmittance of the diffuse path.
    t.TOd = TOd;

    // 3. Rayleigh forward fraction of the sun's beam, and the scattered
    // share of the beam for step 4.
    t.FR = FR;
    t.rayleighScattered = rayleighScatteredShare(tRayleighPower);

    // 5., 6. Aerosol forward fraction of the sun's beam, corrected for
    // thick aerosol.
    const double tauS = tauAerosolScattering;
    float Fc = 1.0f;
    if (thickAerosolForward(tauAerosolScattering)) {
        const float X1 = toFloat(std::fmax(1.0, 3.5 - (4.53 - 0.82 * tauS) * mu + (8.26 - 6.02 * tauS) * mu * mu));
        const double excess = tauS - static_cast<double>(kThickAerosol);
        Fc = toFloat(std::exp(-std::pow(excess / X1, static_cast<double>(k.pA))));
    }
    t.Fa = toFloat(static_cast<double>(Fa) * Fc);
    return t;
}

void computePhotonFluxes(SpectralPoint& p) {
    p.globalPhotonFlux = photonFlux(p.globalHorizontal, p.wavelengthMicron);
    p.directPhotonFlux = photonFlux(p.directNormal, p.wavelengthMicron);
    p.diffusePhotonFlux = photonFlux(p.diffuseHorizontal, p.wavelengthMicron);
}

}  // namespace telvan
