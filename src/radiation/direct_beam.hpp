// The direct solar beam at one wavelength: the extraterrestrial irradiance
// times the product of the transmittances of every scatterer and absorber
// along the sun's path.
#pragma once

#include "model/spectral_point.hpp"

namespace telvan {

// Reads extraterrestrial, tRayleigh, tOzone, tWater, tMixedGas, tTraceGas,
// tAerosolScattering and tAerosolAbsorption of `point`; sets tScattering,
// tAbsorbers, tBeam, directNormal, directHorizontal and
// extraterrestrialHorizontal.  `cosZenith` is that of the case.
void computeDirectBeam(float cosZenith, SpectralPoint& point);

}  // namespace telvan
