// The arrays of one pass, per wavelength of the run's plan and padded to a
// multiple of four: what does not depend on the sun in the form the
// four-wavelength step reads, the exponentials and powers of the case, and
// the results of the step.  Each kind of exponential is computed in a sweep
// of its own over the whole pass: a sweep repeats one short formula with no
// dependence between wavelengths.
#pragma once

#include <cstdint>
#include <vector>

#include "aerosol/aerosol_optical_depth.hpp"
#include "atmosphere/gas_transmittances.hpp"
#include "atmosphere/water_vapour_transmittance.hpp"
#include "radiation/spectral_albedo.hpp"
#include "engine/wavelength_kernel.hpp"

namespace telvan {

struct SunPathArrays {
    std::size_t count = 0;   // wavelengths of the plan
    std::size_t padded = 0;  // count rounded up to a multiple of four

    // Of the run.
    std::vector<float> tauRayleigh, tauAerosolScattering, tauAerosol;  // 0 without aerosol
    std::vector<float> fileIrradiance, Taad, FRd, aerosolRayleighRatio, integrationWeight;
    std::vector<double> gasDiffuse, sqrtTasd, oneMinusTRd, TOu, aerosolReflectanceFactor, oneMinusTasdSquared,
        circumsolarSum;
    // What the sweeps read of each wavelength, side by side (a wavelength's
    // plan is a few hundred bytes: reading one field of each would read the
    // whole plan).
    std::vector<AerosolDepths> aerosolDepths;
    std::vector<float> aerosolPresent;  // 1 where the wavelength has aerosol, 0 elsewhere
    std::vector<GasSunPath> ozonePaths;        // of the wavelengths where ozone absorbs along the sun's path
    std::vector<std::uint32_t> ozonePoints;  // those wavelengths
    BeamAlbedoSweep zonalBeamSweep, localBeamSweep;
    std::vector<float> forwardA, forwardB;             // aerosol forward-fraction coefficients
    // The wavelengths with ozone on the diffuse path, with its depth and the
    // 0.95 power of it; those where a thick aerosol corrects the forward
    // fraction of the beam.
    std::vector<std::uint32_t> ozoneDiffusePoints;
    std::vector<double> ozoneDiffuseDepth, ozoneDiffusePower;
    std::vector<std::uint32_t> thickAerosolPoints;
    // The wavelengths that have a photopic response, UV weights, a printed line.
    std::vector<std::uint32_t> photopicPoints, uvPoints, printedPoints;
    std::vector<float> photopicResponses, uvWavelengths;  // of those points, in their order
    // Per single-precision gas term without a pollution layer: its depth and
    // the index of its optical mass.
    std::vector<double> singleGasDepth;
    std::vector<std::uint8_t> singleGasMass;
    std::vector<std::uint32_t> singleGasAt, approximateGasAt;  // their places in gasFactors
    // The same of the double-precision terms whose exponentials may be approximations.
    std::vector<double> approximateGasDepth;
    std::vector<std::uint8_t> approximateGasMass;
    std::vector<std::uint32_t> gasAt;       // per gas term: gas × padded + wavelength, its place in gasFactors
    GasTermKinds gasKinds;
    std::vector<std::uint32_t> waterPoint;  // per water-vapour record of the plan: its wavelength
    // Where tWater and tMixedGas only enter tAbsorbers (the wavelength is not
    // printed): 1 per wavelength, and the double-precision gas terms and
    // water records whose exponentials may be approximations.
    std::vector<float> approximate;
    std::vector<std::uint32_t> exactDoubleTerms, approximateDoubleTerms;
    std::vector<std::uint32_t> exactWater;
    // The water records whose mass or joint correction is a power law, with
    // their exponents (and amount ratios), and the powers of the case (1
    // for the other records).
    std::vector<std::uint32_t> waterMassPowerAt, waterJointPowerAt;
    std::vector<double> waterMassExponent, waterJointExponent, waterJointRatio;
    std::vector<double> waterMassPowers, waterJointPowers;
    // The records in one sweep, and those it leaves to the record-by-record
    // path.
    WaterVapourSweep waterSweep;
    std::vector<std::uint32_t> waterOneByOne;
    std::vector<double> waterDepth, waterDiffuse;  // per record (padded as the sweep), of the case

    // Of the case: transmittances along the sun's path (1 where a gas or the
    // aerosol does not absorb), the ozone depth, the diffuse terms.
    std::vector<float> tRayleigh, tAerosolScattering, tAerosol, tAerosolAbsorption;
    std::vector<double> tWater, tWaterDiffuse, waterOpticalDepth, tMixedGas, tTraceGas, tOzone, tauOzone;
    std::vector<double> TOd, rayleighScattered;
    std::vector<float> FR, Fa;
    std::vector<float> tauMixedGas, tauTraceGas;  // per unit Rayleigh mass, for the printed lines
    std::vector<float> zonalBeam, zonalDiffuse, localNominal, localBeam, localDiffuse;

    // Results of the four-wavelength step.
    std::vector<float> extraterrestrial, tScattering, tAbsorbers, extraterrestrialHorizontal, zonalAlbedoSpectral,
        localAlbedoSpectral, absorbersInDoubt;
    std::vector<double> tBeam, directNormal, directHorizontal, diffuseRayleigh, diffuseAerosol, skyDiffuse,
        tAbsorbersDiffuse, atmosphericReflectance, diffuseBackscatter, diffuseHorizontal, globalHorizontal,
        circumsolar, directCircumsolar, diffuseMinusCircumsolar, directTilt, diffuseTilt, groundReflected, globalTilt;

    // Scratch.
    std::vector<double> gasFactors;   // per gas (kSunPathGases) and wavelength
    std::vector<double> arguments, approximations, powers;
    std::vector<float> singles;
    std::vector<std::uint8_t> doubt;
    std::vector<std::uint32_t> indices;

    WavelengthInputs inputs() const;
    WavelengthOutputs outputs();
};

}  // namespace telvan
