// Constants of the model that several subsystems share.
#pragma once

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

// Rayleigh extinction of a clear atmosphere at 550 nm in the Koschmieder
// relation (km⁻¹), subtracted from the reciprocal visual range.
inline constexpr float kClearAirExtinction = 0.002933842f;

// Tolerance of the wavelength matching of the absorption files (nm).
inline constexpr float kWavelengthMatchTolerance = 1e-6f;

}  // namespace telvan
