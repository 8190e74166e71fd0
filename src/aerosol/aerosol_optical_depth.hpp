// Spectral aerosol optics of one wavelength: Ångström's law for the
// optical depth, τa = β λ^-α (λ in µm), with its variants, and the
// transmittances of the aerosol along the sun's path.
#pragma once

#include "aerosol/aerosol_state.hpp"
#include "model/spectral_point.hpp"

namespace telvan {

// Reads the wavelength (nm, µm) and singleScatteringAlbedo of `point`
// (computed first in the step) and sets tauAerosol, tauAerosolScattering,
// tAerosol, tAerosolScattering and tAerosolAbsorption.  `massAerosol` is
// the aerosol optical mass of the case.  Needs beta1 (setBeta1).
// Optical depths of a wavelength (no sun dependence): total τa and
// scattering τs = ω τa; absent when beta ≤ 0 (no aerosol).
struct AerosolDepths {
    bool present = false;
    float total = 0;
    float scattering = 0;
};
AerosolDepths aerosolOpticalDepths(const AerosolState& aerosol, float wavelength, float wavelengthMicron,
                                   float singleScatteringAlbedo);

// Sets tauAerosol, tauAerosolScattering and the three transmittances of
// the sun's path for the aerosol mass of the case.
void computeAerosolTransmittances(const AerosolDepths& depths, float massAerosol, SpectralPoint& point);
// The three transmittances alone (1 without aerosol).
struct AerosolTransmittances {
    float scattering = 1;
    float total = 1;
    float absorption = 1;
};
AerosolTransmittances aerosolTransmittances(const AerosolDepths& depths, float massAerosol);
// The absorption transmittance from the scattering and total ones.
float aerosolAbsorption(const AerosolDepths& depths, const AerosolTransmittances& transmittances, float massAerosol);

void computeAerosolOptics(const AerosolState& aerosol, float massAerosol, SpectralPoint& point);

// The wavelength-dependent Ångström exponent of S&F_RURAL in the "USSA"
// atmosphere (λ in µm): a piecewise fit whose break points carry their own
// values.
float ruralUssaExponent(float wavelengthMicron);

}  // namespace telvan
