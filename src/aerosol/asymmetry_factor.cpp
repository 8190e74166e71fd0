#include "aerosol/asymmetry_factor.hpp"

namespace telvan {

namespace {
// B&D models: one phase function at every wavelength.
constexpr float kBdAsymmetry = 0.8042f;
// The forward fractions of the diffuse computation use ln(1 - g).
constexpr float kMaxAsymmetry = 0.99f;
}  // namespace

float asymmetryFactor(const AerosolState& aerosol, float wavelengthMicron) {
    const std::int32_t index = aerosol.aerosolModelIndex;
    float g = aerosol.userAsymmetry;
    if (index == kBdC1 || index == kBdC) {
        g = kBdAsymmetry;
    } else if (index >= kSfRural && index <= kSraMaritime) {
        const auto& Q = aerosol.Q;
        const float l = wavelengthMicron;
        const float l2 = l * l;
        const float l3 = l2 * l;
        const float l4 = l * l3;
        g = static_cast<float>(static_cast<double>(Q[0]) + static_cast<double>(Q[1]) * l + static_cast<double>(Q[2]) * l2 +
                               static_cast<double>(Q[3]) * l3 + static_cast<double>(Q[4]) * l4);
    }
    return g > kMaxAsymmetry ? kMaxAsymmetry : g;
}

}  // namespace telvan
