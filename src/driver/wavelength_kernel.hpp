// The sun-dependent step of every wavelength of a pass that follows the
// exponentials and powers: direct beam, diffuse and global irradiance with
// the multiple reflections, the circumsolar split and the tilted plane,
// evaluated four wavelengths at a time on arrays.  It is the same
// arithmetic, in the same order and precisions, as computeDirectBeam,
// computeDiffuseIrradiance, computeCircumsolar and computeTiltedIrradiance,
// which remain the one-wavelength form (and the tests compare the two).
#pragma once

#include <cstddef>
#include <cstdint>

namespace telvan {

// What stays the same for every wavelength of the case.
struct WavelengthCase {
    double spectrumScale = 1;    // of the extraterrestrial spectrum
    double cosZenith = 0;
    double massRayleigh = 0;
    bool grazing = false;        // Zenit of 89 degrees or more: the scattered light follows the Rayleigh mass
    bool aerosol = false;        // beta > 0
    bool spectralZonal = false;  // a zonal albedo material instead of a constant
    float zonalAlbedo = 0;       // the constant
    bool circumsolar = false;    // a circumsolar radiometer is active
    double apertureShare = 1;
    bool tilted = false;
    bool spectralLocal = false;  // a local albedo material instead of the deck constant
    float localAlbedo = 0;
    double cosIncidenceLit = 0, isotropicRatio = 0, anisotropicRatio = 0, groundViewFactor = 0, absCosAzimuthDifference = 0;
};

// Arrays of the wavelengths, padded to a multiple of four.
struct WavelengthInputs {
    // Of the run.
    const float* fileIrradiance;
    const double* gasDiffuse;
    const float* Taad;
    const float* FRd;
    const double *sqrtTasd, *oneMinusTRd, *TOu, *aerosolReflectanceFactor, *oneMinusTasdSquared;
    const float* aerosolRayleighRatio;
    const double* circumsolarSum;
    // Of the case.
    const float *tRayleigh, *tAerosolScattering, *tAerosolAbsorption;
    const double *tWater, *tWaterDiffuse, *tMixedGas, *tTraceGas, *tOzone;
    const double* TOd;
    const float* FR;
    const double* rayleighScattered;
    const float* Fa;
    const float *zonalBeam, *zonalDiffuse;               // when spectralZonal
    const float *localNominal, *localBeam, *localDiffuse;  // when spectralLocal
    // 1 where tWater and tMixedGas are approximations (to 2^-50 or so) whose
    // only use is the single-precision tAbsorbers, 0 where they are exact.
    const float* approximate;
};

struct WavelengthOutputs {
    float *extraterrestrial, *tScattering, *tAbsorbers, *extraterrestrialHorizontal;
    double *tBeam, *directNormal, *directHorizontal;
    double *diffuseRayleigh, *diffuseAerosol, *skyDiffuse, *tAbsorbersDiffuse;
    float* zonalAlbedoSpectral;
    double *atmosphericReflectance, *diffuseBackscatter, *diffuseHorizontal, *globalHorizontal;
    double *circumsolar, *directCircumsolar, *diffuseMinusCircumsolar;
    double *directTilt, *diffuseTilt, *groundReflected, *globalTilt;
    float* localAlbedoSpectral;
    // 1 where tAbsorbers, formed from approximations, might round otherwise
    // than from the exact values: the wavelength must be done again with them.
    float* doubt;
};

// Wavelengths [begin, end), both multiples of four.  Returns whether any
// of them is in doubt.
bool computeWavelengthLanes(const WavelengthCase& c, const WavelengthInputs& in, const WavelengthOutputs& out,
                            std::size_t begin, std::size_t end);

}  // namespace telvan
