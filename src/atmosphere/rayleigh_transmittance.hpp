// Rayleigh scattering by the air molecules.
#pragma once

namespace telvan {

// Vertical Rayleigh optical depth at `wavelengthMicron` µm for a site
// pressure of `pressureRatio` × 1013.25 mb.  Independent of the sun.
float rayleighOpticalDepth(float wavelengthMicron, float pressureRatio);

}  // namespace telvan
