/*
 * Checks singlePrecisionDepths bit for bit against a reference that takes the double-precision
 * logarithm, divides by the mass and rounds once to float. One test gathers transmittances from
 * the edges, the wide exponent range and the neighbourhood of rounding midpoints, then hands the
 * list to the checker once for each of four masses.
 */
#include "numerics/single_precision_depths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace telvan {
namespace {

float libraryDepth(double t, float massRayleigh) {
    // The clamp gives zero and subnormal t the depth of the smallest normal double, about 708.4 /
    // mass. Subtracting from 0.0 instead of negating yields +0 at t = 1, where -log(1) would be -0
    // and differ in its bits.
    return static_cast<float>((0.0 - std::log(std::max(t, std::numeric_limits<double>::min()))) / massRayleigh);
}

void expectLibraryDepths(const std::vector<double>& t, float massRayleigh) {
    std::vector<float> out(t.size());
    std::vector<std::uint8_t> doubt(t.size());
    singlePrecisionDepths(t.data(), massRayleigh, out.data(), doubt.data(), t.size());
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const float expected = libraryDepth(t[i], massRayleigh);
        if (std::memcmp(&expected, &out[i], sizeof expected) != 0 && ++wrong <= 5) {
            ADD_FAILURE() << "t = " << t[i] << ", mass " << massRayleigh << ": " << out[i] << " instead of " << expected;
        }
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(SinglePrecisionDepths, AgreeWithTheLibraryOverTransmittancesAndMasses) {
    const double tiny = std::numeric_limits<double>::min();
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> exponent(-307.0, 0.0);
    for (const float mass : {1.0f, 1.5f, 11.3f, 38.0f}) {
        std::vector<double> t = {1.0, std::nextafter(1.0, 0.0), 0.5, std::sqrt(0.5), std::nextafter(std::sqrt(0.5), 1.0),
                                 tiny, tiny / 4, 0.0, 1.0 + 1e-12, 2.0};
        for (int i = 0; i < 100000; ++i) t.push_back(unit(random));
        for (int i = 0; i < 100000; ++i) t.push_back(std::pow(10.0, exponent(random)));
        for (int i = 0; i < 20000; ++i) t.push_back(1.0 - 1e-6 * unit(random));  // thin paths
        // Depths next to the midpoint between two single-precision values.
        for (int i = 0; i < 20000; ++i) {
            const float d = static_cast<float>(40.0 * unit(random));
            const double midpoint = 0.5 * (static_cast<double>(d) + std::nextafter(d, 100.0f));
            // At mass 38 a midpoint above about 18.6 puts t below the smallest normal double, so
            // those draws exercise the clamp instead of the rounding.
            const double at = std::exp(-midpoint * mass);
            t.push_back(at);
            t.push_back(std::nextafter(at, 0.0));
            t.push_back(std::nextafter(at, 1.0));
        }
        expectLibraryDepths(t, mass);
    }
}

}  // namespace
}  // namespace telvan
