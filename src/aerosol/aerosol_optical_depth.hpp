// Spectral aerosol optics of one wavelength: Ångström's law for the
// optical depth, τa = β λ^-α (λ in µm), with its variants, and the
// absorption of the aerosol along the sun's path.
#pragma once

#include <cstddef>

#include "aerosol/aerosol_state.hpp"
#include "numerics/lanes.hpp"

namespace telvan {

// Optical depths of a wavelength (no sun dependence): total τa and
// scattering τs = ω τa; absent when beta ≤ 0 (no aerosol).
struct AerosolDepths {
    bool present = false;
    float total = 0;
    float scattering = 0;
};
AerosolDepths aerosolOpticalDepths(const AerosolState& aerosol, float wavelength, float wavelengthMicron,
                                   float singleScatteringAlbedo);

// The exponent of an aerosol transmittance of the sun's path, e^(-τ ma):
// τ the scattering depth ωτa (for the scattering transmittance) or the
// total depth τa (for the total one), single precision; ma the aerosol air
// mass of the case (double); dimensionless.  A case evaluates the
// exponentials of all wavelengths in one sweep, each rounded to single
// precision (numerics/single_precision_exponentials).
template <class L>
TELVAN_LANE_INLINE typename L::D aerosolSunPathExponent(typename L::F tau, typename L::D massAerosol) {
    return -lanes::wide(tau) * massAerosol;
}

// The absorption transmittance of the sun's path, from the scattering and
// total ones, e^-ωτa m and e^-τa m, which the case evaluates for all
// wavelengths in one sweep.
float aerosolAbsorption(const AerosolDepths& depths, float tScattering, float tTotal, float massAerosol);
// The same for whole arrays where the scattering transmittance is positive
// (1 where present[i] is 0): out[i] for i < n, a multiple of four; returns
// whether some wavelength with aerosol has none, which aerosolAbsorption
// then takes.
bool aerosolAbsorptions(const float* present, const float* tScattering, const float* tTotal, float* out, std::size_t n);

// The wavelength-dependent Ångström exponent of S&F_RURAL in the "USSA"
// atmosphere (λ in µm): a piecewise fit whose break points carry their own
// values.
float ruralUssaExponent(float wavelengthMicron);

}  // namespace telvan
