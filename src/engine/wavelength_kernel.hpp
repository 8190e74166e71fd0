// The sun-dependent step of every wavelength of a pass that follows the
// exponentials and powers: the physics of a wavelength in the order a
// photon meets it (direct beam, scattered light, the ground and the
// atmosphere above it, the circumsolar split, the tilted plane), run four
// wavelengths at a time on the arrays of the pass.  The formulas are the
// lane templates of the physics headers; this loop only loads, calls them
// and stores.
#pragma once

#include <cstddef>
#include <cstdint>

#include "radiation/circumsolar_correction.hpp"
#include "radiation/diffuse_irradiance.hpp"
#include "radiation/tilted_surface.hpp"

namespace telvan {

// What stays the same for every wavelength of the case.
struct WavelengthCase {
    double spectrumScale = 1;  // of the extraterrestrial spectrum
    double cosZenith = 0;
    SkyCase sky;
    ZonalGround zonal;  // its table is not read here: the albedos come in the arrays
    CircumsolarCase circumsolar;
    bool tilted = false;
    TiltGeometry tilt;
    LocalGround local;
};

// Arrays of the wavelengths, padded to a multiple of four.
struct WavelengthInputs {
    // Of the run.
    const float* fileIrradiance = nullptr;
    const double* gasDiffuse = nullptr;
    const float* Taad = nullptr;
    const float* FRd = nullptr;
    const double* sqrtTasd = nullptr;
    const double* oneMinusTRd = nullptr;
    const double* TOu = nullptr;
    const double* aerosolReflectanceFactor = nullptr;
    const double* oneMinusTasdSquared = nullptr;
    const float* aerosolRayleighRatio = nullptr;
    const double* circumsolarSum = nullptr;
    // Of the case.
    const float* tRayleigh = nullptr;
    const float* tAerosolScattering = nullptr;
    const float* tAerosolAbsorption = nullptr;
    const double* tWater = nullptr;
    const double* tWaterDiffuse = nullptr;
    const double* tMixedGas = nullptr;
    const double* tTraceGas = nullptr;
    const double* tOzone = nullptr;
    const double* TOd = nullptr;
    const float* FR = nullptr;
    const double* rayleighScattered = nullptr;
    const float* Fa = nullptr;
    const float* zonalBeam = nullptr;  // when the zonal ground is spectral
    const float* zonalDiffuse = nullptr;
    const float* localNominal = nullptr;  // when the local ground is spectral
    const float* localBeam = nullptr;
    const float* localDiffuse = nullptr;
    // 1 where tWater and tMixedGas are approximations (to 2^-50 or so) whose
    // only use is the single-precision tAbsorbers, 0 where they are exact.
    const float* approximate = nullptr;
};

struct WavelengthOutputs {
    float* extraterrestrial = nullptr;
    float* tScattering = nullptr;
    float* tAbsorbers = nullptr;
    float* extraterrestrialHorizontal = nullptr;
    double* tBeam = nullptr;
    double* directNormal = nullptr;
    double* directHorizontal = nullptr;
    double* diffuseRayleigh = nullptr;
    double* diffuseAerosol = nullptr;
    double* skyDiffuse = nullptr;
    double* tAbsorbersDiffuse = nullptr;
    float* zonalAlbedoSpectral = nullptr;
    double* atmosphericReflectance = nullptr;
    double* diffuseBackscatter = nullptr;
    double* diffuseHorizontal = nullptr;
    double* globalHorizontal = nullptr;
    double* circumsolar = nullptr;  // written when the radiometer is active
    double* directCircumsolar = nullptr;
    double* diffuseMinusCircumsolar = nullptr;
    double* directTilt = nullptr;
    double* diffuseTilt = nullptr;
    double* groundReflected = nullptr;
    double* globalTilt = nullptr;
    float* localAlbedoSpectral = nullptr;  // written on a tilted plane
    // 1 where tAbsorbers, formed from approximations, might round otherwise
    // than from the exact values: the wavelength must be done again with them.
    float* doubt = nullptr;
};

// Wavelengths [begin, end), both multiples of four.  Returns whether any
// of them is in doubt.
bool computeWavelengthLanes(const WavelengthCase& c, const WavelengthInputs& in, const WavelengthOutputs& out,
                            std::size_t begin, std::size_t end);

}  // namespace telvan
