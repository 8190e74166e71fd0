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
#include "sun/sun_geometry.hpp"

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

// One wavelength step, after the direct beam.  Reads from `point` the
// wavelength, extraterrestrial, extraterrestrialHorizontal, tAbsorbers,
// directHorizontal, tRayleigh, tauRayleigh, tauOzone, tWaterDiffuse,
// tMixedGasDiffuse, tTraceGasDiffuse, tauAerosol, tauAerosolScattering,
// tAerosolScattering and singleScatteringAlbedo.  Sets asymmetry,
// diffuseRayleigh, diffuseAerosol, skyDiffuse, tAbsorbersDiffuse,
// zonalAlbedoSpectral, atmosphericReflectance, diffuseBackscatter,
// diffuseHorizontal and globalHorizontal.  `ozoneColumn` and
// `ozonePollution` (the O3 pollution increment) are in atm-cm.
void computeDiffuseIrradiance(const SunGeometry& sun, const DiffuseCoefficients& coefficients,
                              const AerosolState& aerosol, float ozoneColumn, float ozonePollution,
                              const ZonalGround& ground, SpectralPoint& point);

// Photon fluxes (cm⁻² s⁻¹ nm⁻¹) of the global, direct normal and diffuse
// irradiance of `point`.
// What the diffuse computation of a wavelength needs that does not depend
// on the sun: forward fractions of the diffuse light, transmittances of the
// diffuse path, the asymmetry factor and the zonal reflectance of the
// wavelength.  Needs tauRayleigh, tauOzone, tauAerosol,
// tauAerosolScattering, singleScatteringAlbedo and the diffuse-path gas
// products of `point`.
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

// The sun-dependent part of a wavelength's diffuse computation.
void computeDiffuseIrradiance(const DiffuseInvariants& invariants, const SunGeometry& sun,
                              const DiffuseCoefficients& coefficients, const AlbedoSunFactors& albedoSun,
                              float betaAerosol, const ZonalGround& ground, SpectralPoint& point);

// The exponentials and powers of the sun-dependent part: they need only the
// sun, the wavelength's invariants and its Rayleigh and aerosol-scattering
// values, so a case can evaluate them for all wavelengths in one sweep.
struct DiffuseSunTerms {
    double TOd = 1;                // ozone transmittance of the diffuse path
    float FR = 0.5f;               // Rayleigh forward fraction of the beam
    double rayleighScattered = 0;  // 1 - TR^0.9
    float Fa = 0;                  // aerosol forward fraction, corrected for thick aerosol
};
DiffuseSunTerms diffuseSunTerms(const DiffuseInvariants& invariants, const DiffuseCoefficients& coefficients,
                                float cosZenith, float tauRayleigh, float tRayleigh, float tauAerosolScattering);
// The same from the two forward fractions before the thick-aerosol
// correction, FR = 0.5 e^x where rayleighForwardCorrected (0.5 elsewhere)
// and Fa = 1 - 0.5 e^y, with x and y the exponents below.
DiffuseSunTerms diffuseSunTerms(const DiffuseInvariants& invariants, const DiffuseCoefficients& coefficients,
                                float cosZenith, float tRayleigh, float tauAerosolScattering, float FR, float Fa);
bool rayleighForwardCorrected(const DiffuseCoefficients& coefficients, float tauRayleigh);
double rayleighForwardExponent(const DiffuseCoefficients& coefficients, float tauRayleigh);
double aerosolForwardExponent(const DiffuseInvariants& invariants, float cosZenith);
double aerosolForwardExponent(float A, float B, float cosZenith);
// The same from the ozone depth of the diffuse path and its 0.95 power, the
// only invariants the terms read.
DiffuseSunTerms diffuseSunTerms(double tauOzone, double tauOzonePower, const DiffuseCoefficients& coefficients,
                                float cosZenith, float tRayleigh, float tauAerosolScattering, float FR, float Fa);
// The rest of the sun-dependent part, from those terms.
void computeDiffuseIrradiance(const DiffuseInvariants& invariants, const DiffuseSunTerms& terms, const SunGeometry& sun,
                              const AlbedoSunFactors& albedoSun, float betaAerosol, const ZonalGround& ground,
                              SpectralPoint& point);

void computePhotonFluxes(SpectralPoint& point);

}  // namespace telvan
