// Spectral asymmetry factor g(λ) of the aerosol phase function: the mean
// cosine of the scattering angle, from 0 (symmetric) towards 1 (all
// forward).
#pragma once

#include "aerosol/aerosol_state.hpp"

namespace telvan {

// g at one wavelength (λ in µm), limited above at 0.99 and not below.
// Computed for every model, also without aerosol.
float asymmetryFactor(const AerosolState& aerosol, float wavelengthMicron);

}  // namespace telvan
