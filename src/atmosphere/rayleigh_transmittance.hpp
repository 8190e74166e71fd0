// Rayleigh scattering by the air molecules.
#pragma once

#include "model/spectral_point.hpp"

namespace telvan {

// Vertical Rayleigh optical depth at `wavelengthMicron` µm for a site
// pressure of `pressureRatio` × 1013.25 mb.  Independent of the sun.
float rayleighOpticalDepth(float wavelengthMicron, float pressureRatio);

// Per wavelength: sets point.tauRayleigh and point.tRayleigh (sun's path of
// relative mass `massRayleigh`).
void computeRayleighTransmittance(float wavelengthMicron, float pressureRatio, float massRayleigh, SpectralPoint& point);

}  // namespace telvan
