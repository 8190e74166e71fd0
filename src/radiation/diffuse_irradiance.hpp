// Diffuse and global irradiance on a horizontal surface at one wavelength:
// the light scattered down by the air molecules (Rayleigh) and by the
// aerosol, plus the light the ground reflects and the atmosphere sends
// back down, summed over all orders of reflection.
#pragma once

#include <cstdint>

#include "aerosol/aerosol_state.hpp"
#include "radiation/albedo_table.hpp"
#include "radiation/spectral_albedo.hpp"
#include "model/spectral_point.hpp"
#include "model/constants.hpp"
#include "numerics/lanes.hpp"

namespace telvan {

// From this zenith angle (degrees) on, the light available for scattering
// follows the Rayleigh mass rather than the vanishing cosine.
inline constexpr double kGrazingZenith = 89.0;

// Coefficients of the sun position (single precision), once per case or
// time step after the optical masses.
struct DiffuseCoefficients {
    float cR1 = 0;  // Rayleigh optical depth above which less than half the scattered beam goes down
    float cR2 = 0;
    float cR3 = 0;
    float pA = 0;   // exponent of the aerosol forward-fraction correction for thick aerosol
    float kD = 0;   // ozone absorption of the diffuse path
    float kC = 0;
    float kE = 0;
    float kF = 0;
};

DiffuseCoefficients diffuseCoefficients(float cosZenith, float massOzone);

// The zonal (surrounding) ground: a constant albedo when `albedoChoice` is
// negative, otherwise the material of `table`.
struct ZonalGround {
    std::int32_t albedoChoice = -1;
    float albedo = 0;                    // constant, used when albedoChoice < 0
    const AlbedoTable* table = nullptr;  // used when albedoChoice >= 0
};

// What the diffuse computation of a wavelength needs that does not depend
// on the sun: forward fractions of the diffuse light, transmittances of the
// diffuse path, the asymmetry factor and the zonal reflectance of the
// wavelength.  Reads tauRayleigh, tauOzone, tauAerosol,
// tauAerosolScattering, singleScatteringAlbedo, wavelength,
// wavelengthMicron and the diffuse-path gas products of `point`;
// `ozoneColumn` and `ozonePollution` (the O3 pollution increment) are in
// atm-cm.
struct DiffuseInvariants {
    double tauOzone = 0;
    double tauOzonePower = 0;  // tauOzone^0.95 where 0 < tauOzone <= 2
    float FRd = 0.5f;
    float asymmetry = 0;
    float A = 0, B = 0;        // aerosol forward-fraction coefficients from g
    float Fad = 0;
    float TRd = 1, Tasd = 1, Taad = 1;
    double TOu = 1;
    double gasDiffuse = 1;     // tMixedGasDiffuse × tTraceGasDiffuse
    double sqrtTasd = 1;
    double oneMinusTRd = 0;
    double aerosolReflectanceFactor = 0;  // (1 - Fad)^0.9
    double oneMinusTasdSquared = 0;
    AlbedoSpectralPart zonal;
};
DiffuseInvariants diffuseInvariants(const AerosolState& aerosol, float ozoneColumn, float ozonePollution,
                                    const ZonalGround& ground, const SpectralPoint& point);

// The forward fractions (dimensionless) of the sun's beam come from
// exponentials that a case evaluates for all wavelengths in one sweep:
//   FR = 0.5 e^x where rayleighForwardCorrected, 0.5 elsewhere, with x the
//        Rayleigh exponent;
//   Fa = 1 - 0.5 e^y, with y the aerosol exponent (A, B of the invariants).
// The Rayleigh exponent is -b^cR3 with b the base below.  Those of the
// diffuse path, FRd and Fad, have the same forms.
bool rayleighForwardCorrected(const DiffuseCoefficients& coefficients, float tauRayleigh);
double rayleighForwardBase(const DiffuseCoefficients& coefficients, float tauRayleigh);
double rayleighForwardExponent(const DiffuseCoefficients& coefficients, float tauRayleigh);
// The Rayleigh exponent from the power b^cR3 of its base.
template <class L>
TELVAN_LANE_INLINE typename L::D rayleighForwardExponentOfPower(typename L::D basePower) {
    return -basePower;
}
// A forward fraction is offset + scale e^x, rounded to single precision.
// The whole-array exponentials of numerics/single_precision_exponentials
// take the form's two numbers and round each element exactly as
// forwardFraction does.
struct ForwardFractionForm {
    double offset;
    double scale;
};
inline constexpr ForwardFractionForm kRayleighForwardForm{0.0, 0.5};   // 0.5 e^x
inline constexpr ForwardFractionForm kAerosolForwardForm{1.0, -0.5};   // 1 - 0.5 e^x
inline constexpr float kRayleighForwardUncorrected = 0.5f;             // FR (and FRd) where not corrected
template <class L>
TELVAN_LANE_INLINE typename L::F forwardFraction(ForwardFractionForm form, typename L::D exponential) {
    return lanes::narrow(L::d(form.offset) + L::d(form.scale) * exponential);
}
double aerosolForwardExponent(float A, float B, float cosZenith);

// The sun-dependent terms of a wavelength's diffuse light, from the ozone
// transmittance of the diffuse path TOd (e^exponent where
// diffuseOzoneExponent, from the ozone depth of the diffuse path and its
// 0.95 power, sets one; 1 where it returns false), the Rayleigh
// transmittance of the beam to the power kRayleighScatteredExponent, and
// the two forward fractions before the thick-aerosol correction.
struct DiffuseSunTerms {
    double TOd = 1;                // ozone transmittance of the diffuse path
    float FR = 0.5f;               // Rayleigh forward fraction of the beam
    double rayleighScattered = 0;  // 1 - TR^0.9
    float Fa = 0;                  // aerosol forward fraction, corrected for thick aerosol
};
constexpr double kRayleighScatteredExponent = 0.9;
bool diffuseOzoneExponent(double tauOzone, double tauOzonePower, const DiffuseCoefficients& coefficients,
                          double& exponent);
// Whether it sets one (whatever the coefficients).
bool diffuseOzonePresent(double tauOzone);
DiffuseSunTerms diffuseSunTerms(double TOd, const DiffuseCoefficients& coefficients, float cosZenith,
                                double tRayleighPower, float tauAerosolScattering, float FR, float Fa);
// Its parts for a sweep over a pass: the scattered share of the beam, and
// whether the aerosol is thick enough for Fa to be corrected (elsewhere Fa
// and, always, TOd and FR are those given).
inline double rayleighScatteredShare(double tRayleighPower) { return 1.0 - tRayleighPower; }
bool thickAerosolForward(float tauAerosolScattering);

// The scattered light of a wavelength, by lanes (see numerics/lanes.hpp).
template <class L>
struct SkyLight {
    typename L::D extraterrestrial;            // W m-2 nm-1, in double
    typename L::F extraterrestrialHorizontal;
    typename L::F tAbsorbers;                  // of the sun's path, ozone apart
    typename L::F tRayleigh, tAerosolScattering;
    typename L::D TOd;                         // the terms of diffuseSunTerms
    typename L::F FR;
    typename L::D rayleighScattered;
    typename L::F Fa;
};
// What stays the same for every wavelength of the case.
struct SkyCase {
    bool grazing = false;   // Zenit >= kGrazingZenith
    bool aerosol = false;   // beta > 0
    double massRayleigh = 0;
};
template <class L>
struct SkyDiffuse {
    typename L::D rayleigh;  // diffuseRayleigh
    typename L::D aerosol;   // diffuseAerosol
    typename L::D sky;       // skyDiffuse, their sum
};
template <class L>
TELVAN_LANE_INLINE SkyDiffuse<L> skyDiffuse(const SkyCase& c, const SkyLight<L>& in) {
    using lanes::wide;
    SkyDiffuse<L> d;
    // 2. Irradiance available for scattering: near the horizon it follows
    // the Rayleigh mass rather than the vanishing cosine.
    const typename L::D H0 = c.grazing ? in.extraterrestrial / c.massRayleigh : wide(in.extraterrestrialHorizontal);
    const typename L::D S = wide(in.tAbsorbers) * H0 * in.TOd;
    // 3., 4. The Rayleigh component: the forward share of what the
    // molecules scatter out of the beam.
    d.rayleigh = wide(in.FR) * S * in.rayleighScattered;
    // 5. to 8. The aerosol component, the forward share of what the aerosol
    // scatters out of the beam that the molecules left.
    d.aerosol = c.aerosol ? wide(in.Fa) * S * wide(in.tRayleigh) * (1.0 - wide(in.tAerosolScattering)) : L::d(0.0);
    d.sky = d.rayleigh + d.aerosol;
    return d;
}

// 9. Absorption of the diffuse path (mass 1.66): gases, water vapour and
// aerosol absorption, tAbsorbersDiffuse.
template <class L>
TELVAN_LANE_INLINE typename L::D diffusePathAbsorbers(typename L::D gasDiffuse, typename L::D tWaterDiffuse, typename L::F Taad) {
    return gasDiffuse * tWaterDiffuse * lanes::wide(Taad);
}

// The ground and the atmosphere above it at a wavelength.
template <class L>
struct GroundExchange {
    typename L::D directHorizontal;
    typename L::D skyDiffuse;
    typename L::D tAbsorbersDiffuse;
    typename L::F zonalBeam, zonalDiffuse;  // albedos of a spectral zonal ground
    // Of the invariants: reflectance of the atmosphere for the light going up.
    typename L::F FRd;
    typename L::D sqrtTasd, oneMinusTRd, TOu, aerosolReflectanceFactor, oneMinusTasdSquared;
};
template <class L>
struct GroundReflections {
    typename L::F zonalAlbedoSpectral;
    typename L::D atmosphericReflectance;
    typename L::D diffuseBackscatter;
    typename L::D diffuseHorizontal;
    typename L::D globalHorizontal;
};
// 10. to 12.: the zonal albedo (`ground`: the deck constant or a spectral
// material, whose beam and diffuse albedos the caller gives) and the light
// that goes back and forth between the ground and the atmosphere, summed
// over all orders of reflection.
template <class L>
TELVAN_LANE_INLINE GroundReflections<L> groundReflections(const ZonalGround& ground, const GroundExchange<L>& in) {
    using lanes::narrow;
    using lanes::narrowMask;
    using lanes::select;
    using lanes::wide;
    using D = typename L::D;
    using F = typename L::F;
    GroundReflections<L> r;
    // 10. Ground albedos for the beam and the diffuse light, and the share
    // fb of the beam in the light reaching the ground.
    const D Htot = in.directHorizontal + in.skyDiffuse;
    D fb = L::d(0.0);
    F rhoB = L::f(ground.albedo);
    F rhoD = rhoB;
    const bool spectral = ground.albedoChoice >= 0;
    if (spectral) {
        fb = select(Htot > 0.0, in.directHorizontal / Htot, L::d(0.0));
        rhoB = in.zonalBeam;
        rhoD = in.zonalDiffuse;
    }
    F zonal = select(rhoB > rhoD, rhoB, rhoD);
    // 11. Multiple reflections, unless the diffuse path is opaque: the
    // reflectance of the atmosphere (Rayleigh and aerosol) for the light the
    // ground sends up.
    const auto reflects = in.tAbsorbersDiffuse > kOpaqueDiffusePath;
    const D rhoR = (1.0 - wide(in.FRd)) * in.tAbsorbersDiffuse * in.sqrtTasd * in.oneMinusTRd * in.TOu;
    const F rhoA = narrow(in.aerosolReflectanceFactor * in.tAbsorbersDiffuse * in.oneMinusTasdSquared);
    r.atmosphericReflectance = select(reflects, wide(rhoA) + rhoR, L::d(0.0));
    if (spectral) zonal = select(narrowMask(reflects), narrow(fb * wide(rhoB) + (1.0 - fb) * wide(rhoD)), zonal);
    r.zonalAlbedoSpectral = zonal;
    r.diffuseBackscatter = select(reflects,
                                  wide(zonal) * Htot * r.atmosphericReflectance /
                                      (1.0 - wide(rhoD) * r.atmosphericReflectance),
                                  L::d(0.0));
    // 12.
    r.diffuseHorizontal = in.skyDiffuse + r.diffuseBackscatter;
    r.globalHorizontal = in.directHorizontal + r.diffuseHorizontal;
    return r;
}

// Photon flux (cm⁻² s⁻¹ nm⁻¹) of an irradiance (W m-2 nm-1) at a wavelength
// in µm.
inline double photonFlux(double irradiance, float wavelengthMicron) {
    return irradiance * (static_cast<double>(wavelengthMicron) * kPhotonFactor);
}

// Photon fluxes (cm⁻² s⁻¹ nm⁻¹) of the global, direct normal and diffuse
// irradiance of `point`.
void computePhotonFluxes(SpectralPoint& point);

}  // namespace telvan
