// Spectral single-scattering albedo ω(λ) of the aerosol: the share of the
// light an aerosol particle removes from a beam that it scatters rather
// than absorbs.
#pragma once

#include "aerosol/aerosol_state.hpp"

namespace telvan {

// ω at one wavelength (λ in nm and in µm).  1 when the turbidity `beta` is
// 0 or less (no aerosol).  Not limited to [0, 1].
float singleScatteringAlbedo(const AerosolState& aerosol, float wavelength, float wavelengthMicron);

}  // namespace telvan
