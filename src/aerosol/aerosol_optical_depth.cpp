/*
 * Computes the aerosol's optical depth at one wavelength and, from the scattering and total
 * transmittances of the sun's path, its absorption transmittance. aerosolOpticalDepths chooses a
 * power law from the model and the wavelength; it reads tau500, beta and beta1, so setTurbidity
 * and then setBeta1 must have run. The absorption is a ratio of two transmittances, which fails
 * once the scattering one has underflowed to 0. aerosolAbsorptions does the ratio for whole arrays
 * and only reports such wavelengths; aerosolAbsorption handles them one by one from the depths.
 */
#include "aerosol/aerosol_optical_depth.hpp"

#include <cmath>

namespace telvan {

namespace {

// Exponent of B&D_C1 from 1001 nm on.
constexpr double kBdC1InfraredExponent = 0.825;

// The absorption transmittance as the ratio of the total to the scattering one.
// (For one wavelength or four side by side.)
[[gnu::always_inline]] inline float absorptionRatio(float tScattering, float tTotal) {
    return static_cast<float>(static_cast<double>(tTotal) / tScattering);
}
[[gnu::always_inline]] inline lanes::F4 absorptionRatio(lanes::F4 tScattering, lanes::F4 tTotal) {
    return lanes::narrow(lanes::wide(tTotal) / lanes::wide(tScattering));
}

// l2 arrives already rounded to single precision, while the sum runs in double; computing the
// square here in double would shift the last digits.
double quadratic(float c0, float c1, float c2, float l, float l2) {
    return static_cast<double>(c0) + static_cast<double>(c1) * l + static_cast<double>(c2) * l2;
}

double cubic(float c0, float c1, float c2, float c3, float l, float l2, float l3) {
    return quadratic(c0, c1, c2, l, l2) + static_cast<double>(c3) * l3;
}

}  // namespace

float ruralUssaExponent(float wavelengthMicron) {
    const float l = wavelengthMicron;
    const float l2 = l * l;
    const float l3 = l2 * l;
    double a;
    // Up to 1.06 µm a break point is met by exact float equality and lies outside the open
    // intervals on both sides. At 0.337 the result is 0.989, where the fit below it would give
    // about 0.9896.
    if (l == 0.3f) {
        a = 0.93178f;
    } else if (l > 0.3f && l < 0.337f) {
        a = quadratic(1.443f, -4.6051f, 9.6723f, l, l2);
    } else if (l == 0.337f) {
        a = 0.989f;
    } else if (l > 0.337f && l < 0.55f) {
        a = quadratic(0.98264f, 0.032539f, -0.040251f, l, l2);
    } else if (l == 0.55f) {
        a = 0.98839f;
    } else if (l > 0.55f && l < 0.694f) {
        a = cubic(-32.0108f, 151.02f, -229.75f, 116.83f, l, l2, l3);
    } else if (l == 0.694f) {
        a = 1.192f;
    } else if (l > 0.694f && l < 1.06f) {
        a = cubic(-1.9669f, 9.576f, -9.4345f, 3.1621f, l, l2, l3);
    } else if (l == 1.06f) {
        a = 1.3485f;
    } else if (l > 1.06f && l <= 1.536f) {
        // From here on each interval includes its upper end, so 2.0 µm still takes the cubic and
        // not the quadratic that follows.
        a = cubic(-0.25628f, 3.0677f, -1.9011f, 0.41005f, l, l2, l3);
    } else if (l > 1.536f && l <= 2.0f) {
        a = cubic(-1.3018f, 3.7405f, -1.6633f, 0.25856f, l, l2, l3);
    } else if (l > 2.0f && l <= 2.25f) {
        a = quadratic(2.1665f, -0.40189f, 0.057873f, l, l2);
    } else if (l > 2.25f && l <= 2.5f) {
        a = quadratic(2.1188f, -0.35073f, 0.044553f, l, l2);
    } else if (l > 2.5f && l <= 2.7f) {
        a = quadratic(4.3108f, -1.5493f, 0.17324f, l, l2);
    } else if (l > 2.7f && l <= 3.0f) {
        a = quadratic(2.1947f, -0.33892f, 0.015213f, l, l2);
    } else if (l > 3.0f && l <= 3.39f) {
        a = cubic(-2.993f, 3.3795f, -0.86713f, 0.073101f, l, l2, l3);
    } else if (l > 3.39f && l <= 3.75f) {
        a = quadratic(1.6801f, -0.12171f, 0.0068994f, l, l2);
    } else if (l > 3.75f) {
        a = quadratic(2.0473f, -0.27977f, 0.022939f, l, l2);
    } else {
        // Below 0.3 µm.
        a = quadratic(1.1696f, -4.6814f, 12.96f, l, l2);
    }
    return static_cast<float>(a);
}

AerosolDepths aerosolOpticalDepths(const AerosolState& aerosol, float wavelength, float wavelengthMicron,
                                   float singleScatteringAlbedo) {
    AerosolDepths d;
    // The default depths (absent, both 0) are the answer without aerosol.
    if (aerosol.beta <= 0.0f) return d;
    const double l = wavelengthMicron;
    float tau;
    if (aerosol.ruralUssaExponents) {
        const double a = ruralUssaExponent(wavelengthMicron);
        // 2λ is λ / 0.5 µm, so at 500 nm the base is 1 and the depth equals tau500 whatever the
        // exponent.
        tau = static_cast<float>(aerosol.tau500 / std::pow(2.0 * l, a));
    } else if (wavelength <= 499.0f) {
        tau = static_cast<float>(aerosol.beta1 / std::pow(l, static_cast<double>(aerosol.alpha1)));
    } else if (wavelength >= 1001.0f && aerosol.aerosolModelIndex == kBdC1) {
        // Both this law and the alpha2 law give beta at 1 µm, so the change of exponent there
        // makes no jump.
        tau = static_cast<float>(aerosol.beta / std::pow(l, kBdC1InfraredExponent));
    } else {
        tau = static_cast<float>(aerosol.beta / std::pow(l, static_cast<double>(aerosol.alpha2)));
    }
    d.present = true;
    d.total = tau;
    d.scattering = static_cast<float>(static_cast<double>(singleScatteringAlbedo) * tau);
    return d;
}

// The mass must be the one behind both transmittances. With depths 3 and 2.7 and mass 40, e^-108
// is 0 in single precision, and the fallback gives e^(-0.3 · 40), about 6.1e-6.
float aerosolAbsorption(const AerosolDepths& d, float tScattering, float tTotal, float massAerosol) {
    // A very long slant path underflows both single-precision
    // transmittances; their ratio is then the absorption along that path.
    return tScattering > 0.0f
               ? absorptionRatio(tScattering, tTotal)
               : static_cast<float>(std::exp(-(static_cast<double>(d.total) - d.scattering) * static_cast<double>(massAerosol)));
}

// Four wavelengths at a time: every ratio is evaluated (a division by 0 is
// harmless) and the one that holds chosen.
TELVAN_LANE_CLONES
bool aerosolAbsorptions(const float* present, const float* tScattering, const float* tTotal, float* out, std::size_t n) {
    const lanes::F4 zero = lanes::splat(0.0f), one = lanes::splat(1.0f);
    lanes::FMask underflow = {0, 0, 0, 0};
    // No remainder is handled: an n that is not a multiple of four would read and write past the
    // arrays.
    for (std::size_t i = 0; i < n; i += lanes::kWidth) {
        const lanes::FMask aerosol = lanes::loadF(present + i) != zero;
        const lanes::F4 s = lanes::loadF(tScattering + i);
        lanes::store(out + i, lanes::select(aerosol, absorptionRatio(s, lanes::loadF(tTotal + i)), one));
        // A flagged lane holds a quotient by 0 in `out`, which the caller has to replace. Lanes
        // without aerosol are not flagged, as they already hold 1.
        underflow |= aerosol & ~(s > zero);
    }
    return (underflow[0] | underflow[1] | underflow[2] | underflow[3]) != 0;
}

}  // namespace telvan
