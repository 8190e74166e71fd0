// Spectral aerosol optics of one wavelength: Ångström's law for the
// optical depth, τa = β λ^-α (λ in µm), with its variants, and the
// absorption of the aerosol along the sun's path.
#pragma once

#include "aerosol/aerosol_state.hpp"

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

// The absorption transmittance of the sun's path, from the scattering and
// total ones, e^-ωτa m and e^-τa m, which the case evaluates for all
// wavelengths in one sweep.
float aerosolAbsorption(const AerosolDepths& depths, float tScattering, float tTotal, float massAerosol);

// The wavelength-dependent Ångström exponent of S&F_RURAL in the "USSA"
// atmosphere (λ in µm): a piecewise fit whose break points carry their own
// values.
float ruralUssaExponent(float wavelengthMicron);

}  // namespace telvan
