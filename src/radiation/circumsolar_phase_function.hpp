// Aerosol phase function at small scattering angles (0 to about 10 degrees),
// the forward peak that makes the sky bright around the sun.  Three
// families, chosen by the aerosol model of the run:
//  - the S&F models: 26 rational fits in the scattering angle, tabulated by
//    relative humidity and wavelength, interpolated between the table nodes
//    (log-linearly in wavelength where the values allow it, linearly in
//    humidity);
//  - the SRA models (and the user model, which takes SRA_CONTL): a cubic in
//    ln(θ + 1) beyond 1 degree and a quadratic in θ within it, whose seven
//    coefficients are rational functions of the wavelength;
//  - the B&D models: one rational fit, independent of wavelength.
#pragma once

#include <cstdint>

namespace telvan {

inline constexpr int kPhaseSetCount = 26;

// Value of rational set 1 … 26 at the scattering angle θ (degrees).
double phaseSetValue(int set, double theta);

// What the phase function needs at one wavelength, selected once per
// wavelength and then evaluated at every angle of the integration grid.
struct PhaseFunctionSelection {
    enum class Family : std::uint8_t { Tabulated, Sra, Bd };
    Family family = Family::Bd;

    // Tabulated family: the sets at the bracketing (humidity row, wavelength
    // column) nodes, in the order (low row, low column), (low row, high
    // column), (high row, low column), (high row, high column).
    int sets[4] = {0, 0, 0, 0};
    bool wavelengthBracket = false;
    bool humidityBracket = false;
    std::uint8_t wavelengthColumn = 0;  // the lower (or only) wavelength node, 0 … 4
    double wavelength = 0;  // µm
    double wavelengthLow = 0, wavelengthHigh = 0;
    double humidity = 0;  // %
    double humidityLow = 0, humidityHigh = 0;

    // SRA family: c0 … c3 of the cubic in ln(θ + 1), a0 … a2 of the quadratic.
    double c[4] = {0, 0, 0, 0};
    double a[3] = {0, 0, 0};
};

// Nodes of the tabulated family.
inline constexpr int kPhaseHumidityNodeCount = 4;
inline constexpr int kPhaseWavelengthNodeCount = 5;

// aerosolModelIndex: 1 … 4 S&F, 5 … 7 SRA, 8 and 9 B&D; 0 (user-defined)
// and any other index use SRA_CONTL.  relativeHumidity in %, wavelength in µm.
PhaseFunctionSelection selectPhaseFunction(std::int32_t aerosolModelIndex, float relativeHumidity, float wavelengthMicron);

// Tabulated family: the selection for the wavelength bracket of the table
// columns col1 and col2 (equal or adjacent, 0 … 4) at the given relative
// humidity, with the wavelength at the low node.  (aerosolModelIndex must
// be an S&F model.)
PhaseFunctionSelection tabulatedSelectionForColumns(std::int32_t aerosolModelIndex, float relativeHumidity, int col1, int col2);

// Tabulated family, log-linear branch in wavelength between the node values
// y1 and y2 (their logarithms logY1 and logY2): whether it applies, and its
// slope.  Otherwise the interpolation is linear.
bool tabulatedLogLinear(const PhaseFunctionSelection& selection, double y1, double y2, double logY1, double logY2,
                        double& slope);

// Tabulated family: the phase function from the four node values y (the
// sets of the selection at the angle) and their natural logarithms (only
// read where the value exceeds 1E-05).
double interpolateTabulatedPhase(const PhaseFunctionSelection& selection, const double y[4], const double logY[4]);

// SRA family at θ (degrees), with lnThetaPlusOne = ln(θ + 1).
double sraPhase(const PhaseFunctionSelection& selection, double theta, double lnThetaPlusOne);

// B&D family at θ (degrees).
double bdPhase(double theta);

}  // namespace telvan
