// Reflectance of the ground at one wavelength and sun position: for the
// diffuse sky light, for the direct beam, and a nominal value.
#pragma once

#include "radiation/albedo_table.hpp"

namespace telvan {

// The three reflectances of the material of `table` (loaded by
// loadAlbedoTable) at λ (µm), for a sun at `Zenit` degrees with cosine
// `cosZenith`.  Water follows formulas; every other material interpolates
// its rows linearly and holds the first and last rows beyond them.  Each
// result is at most 1.
AlbedoValues spectralAlbedo(const AlbedoTable& table, float wavelengthMicron, double Zenit, float cosZenith);

}  // namespace telvan
