// Constants of the model that several subsystems share, each written once.
#pragma once

#include <limits>

namespace telvan {

// π as the model holds it, in single precision, and the degree-to-radian
// factor formed from it in single precision (0.0174532924).
inline constexpr float kPi = 3.1415927f;
inline constexpr float kDegreesToRadians = kPi / 180.0f;

// Loschmidt number, molecules per cm³ at 273.15 K and 1013.25 mb: turns
// cross sections (cm² per molecule) into absorption per atm-cm.
inline constexpr double kLoschmidt = 2.68719e19;

// Photons per second per W at 1 µm: λ(µm) / (h c) × 1e-4 m² per cm².
inline constexpr double kPhotonFactor = 5.0340361e14;

// Relative optical mass of the diffuse path between the ground and the sky
// (the light of a mean zenith angle of about 53 degrees).  The gases and the
// diffuse transmittances take it in double precision; the water-vapour
// amount of that path in single precision, where it is rounded to 1.66f.
inline constexpr double kDiffusePathMass = 1.66;
inline constexpr float kDiffusePathMassSingle = 1.66f;

// A diffuse path whose absorber transmittance is this or less takes part in
// no reflection between the ground and the sky.
inline constexpr double kOpaqueDiffusePath = 1E-12;

// Ratios of aerosol to Rayleigh scattering depth between which the sky of a
// tilted plane blends from isotropic (at and below the first) to
// anisotropic (at and above the second), linearly in the ratio.
inline constexpr float kIsotropicSky = 0.5f;
inline constexpr float kAnisotropicSky = 1.5f;

// A product transmittance below the smallest normal double (it underflowed
// to 0, or nearly) is taken at that value when its optical depth is formed,
// so the depth stays finite: at most 708.4 along the path, divided by the
// Rayleigh mass.
inline constexpr double kProductTransmittanceFloor = std::numeric_limits<double>::min();

// Rayleigh extinction of a clear atmosphere at 550 nm in the Koschmieder
// relation (km⁻¹), subtracted from the reciprocal visual range.
inline constexpr float kClearAirExtinction = 0.002933842f;

// Tolerance of the wavelength matching of the absorption files (nm).
inline constexpr float kWavelengthMatchTolerance = 1e-6f;

}  // namespace telvan
