// The exponentials and powers of one case, evaluated for every wavelength
// of the pass before the wavelengths are followed one by one.  Each kind is
// computed in a sweep of its own over the whole pass: a sweep repeats one
// short formula with no dependence between wavelengths, which the processor
// overlaps, while the step of a single wavelength is one long chain.
#pragma once

#include <cstdint>
#include <vector>

#include "aerosol/aerosol_optical_depth.hpp"
#include "atmosphere/gas_transmittances.hpp"
#include "atmosphere/water_vapour_transmittance.hpp"
#include "radiation/diffuse_irradiance.hpp"

namespace telvan {

// The sun-dependent values of one wavelength (with those of the arrays
// below).
struct SunPathValues {
    float tAerosolAbsorption = 1;
    double tMixedGas = 1;
    double tTraceGas = 1;
    SunPathOzone ozone;
    WaterVapourTransmittance water;  // sun 1, diffuse 1, depth 0 where the water vapour does not absorb
    DiffuseSunTerms diffuse;
};

// The arrays of one pass, sized once from the plan of the run.
struct SunPathArrays {
    std::vector<SunPathValues> values;   // per wavelength of the plan
    // Per wavelength: vertical optical depths (0 without aerosol), and the
    // transmittances of the case along the sun's path.
    std::vector<float> tauRayleigh, tauAerosolScattering, tauAerosol;
    std::vector<float> tRayleigh, tAerosolScattering, tAerosol;
    // Per single-precision gas term without a pollution layer: its depth and
    // the index of its optical mass.
    std::vector<double> singleGasDepth;
    std::vector<std::uint8_t> singleGasMass;
    std::vector<double> gasFactors;      // per gas term of the plan
    std::vector<std::uint32_t> gasSlot;  // per gas term: 2 × wavelength + 1 for a trace gas
    std::vector<double> gasProducts;     // per slot
    GasTermKinds gasKinds;
    std::vector<std::uint32_t> waterPoint;  // per water-vapour record of the plan: its wavelength
    // Scratch of the single-precision exponentials.
    std::vector<double> arguments;
    std::vector<float> singles;
    std::vector<std::uint8_t> doubt;
    std::vector<float> rayleighForward;
    std::vector<std::uint32_t> indices;
};

}  // namespace telvan
