#include "atmosphere/rayleigh_transmittance.hpp"

#include <cmath>

namespace telvan {

float rayleighOpticalDepth(float wavelengthMicron, float pressureRatio) {
    const double l2 = static_cast<double>(wavelengthMicron) * wavelengthMicron;
    // Inverse of the sea-level optical depth: a fit in powers of λ² (µm).
    const double inverse = 117.3405 * l2 * l2 - 1.5107 * l2 + 0.017535 - 0.00087743 / l2;
    return static_cast<float>(pressureRatio / inverse);
}

}  // namespace telvan
