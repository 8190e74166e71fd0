#include "numerics/single_precision_depths.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "model/constants.hpp"

namespace telvan {

namespace {

// ln t = k ln 2 + ln m with t = 2^k m, m in [sqrt(1/2), sqrt(2)]; ln m =
// 2 atanh s with s = (m - 1) / (m + 1), |s| <= 0.1716, by its series
// 2 (s + s^3/3 + ... + s^19/19), whose remainder is below 2^-52 ln m.
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp0;
constexpr std::uint64_t kSignificand = 0x000fffffffffffffULL;
constexpr std::uint64_t kOne = 0x3ff0000000000000ULL;
constexpr std::uint64_t kTwo52Bits = 0x4330000000000000ULL;  // 2^52
// Half-width of the interval that surely holds both this evaluation and the
// library's: far above the error of either.
constexpr double kBelow = 1.0 - 0x1p-40;
constexpr double kAbove = 1.0 + 0x1p-40;

__attribute__((target_clones("avx2", "default")))
bool seriesDepths(const double* transmittance, double massRayleigh, float* out, std::uint8_t* doubt, std::size_t n) {
    std::uint8_t any = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = transmittance[i];
        const std::uint64_t inside = static_cast<std::uint64_t>(t >= kProductTransmittanceFloor) & static_cast<std::uint64_t>(t <= 1.0);
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(t) & (0 - inside);
        const std::uint64_t safe = bits | ((inside ^ 1) * std::uint64_t{0x3ff0000000000000});  // 1 outside
        // t = 2^e m with m in [1, 2), then m halved (and e raised) above sqrt(2).
        const std::uint64_t biased = safe >> 52;  // the sign bit is 0
        const double m1 = std::bit_cast<double>((safe & kSignificand) | kOne);
        const std::uint64_t big = static_cast<std::uint64_t>(m1 >= kSqrt2);
        const double m = std::bit_cast<double>(std::bit_cast<std::uint64_t>(m1) - (big << 52));
        // The exponent as a double: biased + big (at most 2047) through the
        // low bits of 2^52, less the bias.
        const double k = std::bit_cast<double>((biased + big) | kTwo52Bits) - (0x1p52 + 1023.0);
        const double s = (m - 1.0) / (m + 1.0);
        const double s2 = s * s;
        double p = 1.0 / 19;
        p = p * s2 + 1.0 / 17;
        p = p * s2 + 1.0 / 15;
        p = p * s2 + 1.0 / 13;
        p = p * s2 + 1.0 / 11;
        p = p * s2 + 1.0 / 9;
        p = p * s2 + 1.0 / 7;
        p = p * s2 + 1.0 / 5;
        p = p * s2 + 1.0 / 3;
        const double lnM = 2.0 * s + 2.0 * s * s2 * p;
        const double ln = k * kLn2 + lnM;
        const double depth = (0.0 - ln) / massRayleigh;
        const float low = static_cast<float>(depth * kBelow);
        const float high = static_cast<float>(depth * kAbove);
        const auto d = static_cast<std::uint8_t>((inside ^ 1) | static_cast<std::uint64_t>(low != high));
        out[i] = low;
        doubt[i] = d;
        any |= d;
    }
    return any != 0;
}

float libraryDepth(double t, float massRayleigh) {
    return static_cast<float>((0.0 - std::log(std::max(t, kProductTransmittanceFloor))) / massRayleigh);
}

}  // namespace

void singlePrecisionDepths(const double* transmittance, float massRayleigh, float* out, std::uint8_t* doubt,
                           std::size_t n) {
#ifdef TELVAN_LIBRARY_EXPONENTIALS
    // The build that takes every logarithm from the library.
    (void)doubt;
    for (std::size_t i = 0; i < n; ++i) out[i] = libraryDepth(transmittance[i], massRayleigh);
    return;
#endif
    if (!seriesDepths(transmittance, massRayleigh, out, doubt, n)) return;
    for (std::size_t i = 0; i < n; ++i) {
        if (doubt[i] != 0) out[i] = libraryDepth(transmittance[i], massRayleigh);
    }
}

}  // namespace telvan
