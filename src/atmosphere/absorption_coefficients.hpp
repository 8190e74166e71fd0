// Absorption coefficients κ (per atm-cm) of the gases at a temperature, from
// the values of their absorption records.  A cross section σ (cm² per
// molecule) times the Loschmidt number L gives the absorption per atm-cm;
// those products are held in single precision, except for ozone in the
// ultraviolet and visible, kept in double.
#pragma once

#include "atmosphere/absorption_records.hpp"

namespace telvan {

// Reference temperatures (K) of the linear temperature laws σ + c (T - T₀).
constexpr double kNo2ReferenceTemperature = 220;
constexpr double kNo3ReferenceTemperature = 230;
constexpr double kSo2ReferenceTemperature = 213;
constexpr double kCh2oReferenceTemperature = 293;

// Fixed temperatures (K) of the standard columns of SO2 (ultraviolet),
// HNO3 and ClNO3, and the offset of CH2O below the ground temperature.
constexpr double kSo2LayerTemperature = 247.1;
constexpr double kHno3LayerTemperature = 234.2;
constexpr double kClno3LayerTemperature = 230;
constexpr double kCh2oBelowGround = 24;

// (σ + c (T - T₀)) L: NO2, NO3, SO2 (ultraviolet), CH2O.
float linearCrossSectionCoefficient(const CrossSectionRecord& record, double temperature, double referenceTemperature);

// HNO3: 0.1 σ exp(0.001 b (T - 298)) × (1e-20 L, itself single precision);
// the file gives σ in units of 1e-21 cm², b in 1e-3 K⁻¹.
float hno3Coefficient(const CrossSectionRecord& record, double temperature);

// ClNO3: σ (1 + a (T - 296) + b (T - 296)²) L.
float clno3Coefficient(const ChlorineNitrateRecord& record, double temperature);

// σ L of a cross section without temperature dependence (BrO, HNO2).
float crossSectionCoefficient(float sigma);

// Ozone, ultraviolet and visible: σ₃ L with σ₃ = a (1 + b r) / (1 + c r),
// r = 1 - T / T₀, T₀ = 228 K below 345 nm and 223 K from 345 nm on.
double ozoneUvCoefficient(const OzoneUvRecord& record, double temperature, float wavelength);

// O2-O2 collision pairs: the optical depth per unit mass, σ₄ × 1e-46 × the
// O4 column (molecules² cm⁻⁵).
double o4OpticalDepth(float sigma4, double o4Column);

}  // namespace telvan
