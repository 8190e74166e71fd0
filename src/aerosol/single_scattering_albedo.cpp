#include "aerosol/single_scattering_albedo.hpp"

#include <cmath>

namespace telvan {

float singleScatteringAlbedo(const AerosolState& aerosol, float wavelength, float wavelengthMicron) {
    if (aerosol.beta <= 0.0f) return 1.0f;
    const std::int32_t index = aerosol.aerosolModelIndex;
    if (index >= kSfRural && index <= kSraMaritime) {
        const auto& P = aerosol.P;
        if (wavelength > 1999.0f) {
            // Beyond 2 µm the cubic diverges; a dip centred on P7 µm of
            // depth P5 and sharpness P6 takes over.
            const float e = static_cast<float>(std::exp(static_cast<double>(P[5]) * (wavelengthMicron - static_cast<double>(P[6]))));
            return static_cast<float>(1.0 - static_cast<double>(P[4]) * e / ((1.0 + e) * (1.0 + e)));
        }
        const float l = wavelengthMicron;
        const float l2 = l * l;
        const float l3 = l2 * l;
        return static_cast<float>(static_cast<double>(P[0]) + static_cast<double>(P[1]) * l +
                                  static_cast<double>(P[2]) * l2 + static_cast<double>(P[3]) * l3);
    }
    if (index == kBdC1) {
        // λ in nm in both laws; the linear one from 2001 nm on.  The
        // coefficients are single-precision constants, the sums wider.
        if (wavelength >= 2001.0f) return static_cast<float>(static_cast<double>(0.8569f) + static_cast<double>(4.36E-5f) * wavelength);
        return static_cast<float>(static_cast<double>(0.9441f) -
                                  static_cast<double>(0.08817f) * std::exp(1.0 - static_cast<double>(0.0033815f) * wavelength));
    }
    if (index == kBdC) return 1.0f;
    return aerosol.userSingleScatteringAlbedo;
}

}  // namespace telvan
