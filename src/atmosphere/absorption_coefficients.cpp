/*
 * Turns the values of one absorption record into a coefficient or depth by stateless formulas,
 * evaluated mostly in double and, but for ozone and O4, rounded to single precision on return.
 */
#include "atmosphere/absorption_coefficients.hpp"

#include <cmath>

#include "model/constants.hpp"

namespace telvan {

float linearCrossSectionCoefficient(const CrossSectionRecord& record, double temperature, double referenceTemperature) {
    const double sigma = record.sigma + record.temperatureCoefficient * (temperature - referenceTemperature);
    return static_cast<float>(sigma * kLoschmidt);
}

float hno3Coefficient(const CrossSectionRecord& record, double temperature) {
    // Rounded before it enters the product; folding it into the double expression would change the
    // last digits.
    constexpr float kScaledLoschmidt = static_cast<float>(1e-20 * kLoschmidt);
    return static_cast<float>(0.1 * record.sigma * std::exp(0.001 * record.temperatureCoefficient * (temperature - 298)) *
                              kScaledLoschmidt);
}

float clno3Coefficient(const ChlorineNitrateRecord& record, double temperature) {
    const double dt = temperature - 296;
    return static_cast<float>(record.sigma * (1 + record.a * dt + record.b * dt * dt) * kLoschmidt);
}

float crossSectionCoefficient(float sigma) { return static_cast<float>(sigma * kLoschmidt); }

double ozoneUvCoefficient(const OzoneUvRecord& record, double temperature, float wavelength) {
    // At T = T₀, r is 0 and the cross section is simply a.
    const double t0 = wavelength < 345 ? 228 : 223;
    const double r = 1 - temperature / t0;
    return record.a * (1 + record.b * r) / (1 + record.c * r) * kLoschmidt;
}

// 1e-46 must stay a double, since it lies below the smallest single-precision number.
double o4OpticalDepth(float sigma4, double o4Column) { return sigma4 * 1e-46 * o4Column; }

}  // namespace telvan
