// Rayleigh scattering by the air molecules.
#pragma once

#include "numerics/lanes.hpp"

namespace telvan {

// Vertical Rayleigh optical depth at `wavelengthMicron` µm for a site
// pressure of `pressureRatio` × 1013.25 mb.  Independent of the sun.
float rayleighOpticalDepth(float wavelengthMicron, float pressureRatio);

// The exponent of the Rayleigh transmittance of the sun's path,
// TR = e^(-mR τR), with τR the vertical optical depth (single precision)
// and mR the Rayleigh air mass of the case (double); dimensionless.  A case
// evaluates the exponentials of all wavelengths in one sweep, each rounded
// to single precision (numerics/single_precision_exponentials).
template <class L>
TELVAN_LANE_INLINE typename L::D rayleighSunPathExponent(typename L::F tauRayleigh, typename L::D massRayleigh) {
    return -massRayleigh * lanes::wide(tauRayleigh);
}

}  // namespace telvan
