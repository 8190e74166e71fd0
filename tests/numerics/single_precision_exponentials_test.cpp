/*
 * Holds the vectorised exponentials to std::exp on each path that processorVectorPaths lists. The
 * single-precision results, plain or as offset + scale × e^x, must match in their bits after one
 * rounding to float, while the double-precision approximations get a relative tolerance inside
 * their range and must match in their bits outside it. Three tests only build argument lists and
 * pass them to expectLibraryValues; the affine and double-precision tests loop over the paths
 * themselves, since their references differ.
 */
#include "numerics/single_precision_exponentials.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "radiation/diffuse_irradiance.hpp"

namespace telvan {
namespace {

// Every element must be bit for bit what the library gives once rounded to
// single precision, by every path the processor has.
void expectLibraryValues(const std::vector<double>& x) {
    std::vector<float> out(x.size());
    for (const VectorPath path : processorVectorPaths()) {
        single_precision_detail::singlePrecisionExponentials(x.data(), 0.0, 1.0, out.data(), x.size(), path);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const float expected = static_cast<float>(std::exp(x[i]));
            // Comparing bits rather than values lets a NaN match itself and tells -0 from +0; it
            // also means a NaN must carry the library's sign and payload.
            if (std::memcmp(&expected, &out[i], sizeof(float)) != 0) {
                if (++wrong <= 5) ADD_FAILURE() << "exp(" << x[i] << "): " << out[i] << " instead of " << expected;
            }
        }
        EXPECT_EQ(wrong, 0u) << vectorPathName(path);
    }
    // The entry point of the model takes the processor's best path.
    std::vector<float> best(x.size());
    singlePrecisionExponentials(x.data(), best.data(), x.size());
    // Offset 0 and scale 1 reduce the affine form to plain e^x, so this call and the
    // three-argument one must fill identical buffers.
    single_precision_detail::singlePrecisionExponentials(x.data(), 0.0, 1.0, out.data(), x.size(), processorVectorPath());
    EXPECT_EQ(std::memcmp(best.data(), out.data(), x.size() * sizeof(float)), 0);
}

TEST(SinglePrecisionExponentials, EdgesOfTheDomainAndBeyond) {
    const double inf = std::numeric_limits<double>::infinity();
    // Float thresholds decide several of these: e^-87.33 is just above the smallest normal float,
    // e^-103 is a float subnormal, and e^-104 is below half the smallest subnormal and rounds to
    // 0. In double, e^-745 is still the smallest subnormal and e^-746 is 0.
    expectLibraryValues({0.0, -0.0, -1e-300, -4.9e-324, -1e-17, -1e-8, -0.5 * std::log(2.0), -std::log(2.0), -1.0, -10.0,
                         -86.99999, -87.0, -87.00001, -87.33, -88.0, -103.0, -104.0, -120.0, -745.0, -746.0, -1e300, -inf,
                         1e-300, 1e-10, 0.5, 5.0, 80.0, 1e300, inf, std::numeric_limits<double>::quiet_NaN()});
}

TEST(SinglePrecisionExponentials, RandomArgumentsOfOpticalPaths) {
    std::mt19937_64 random(2002);
    std::uniform_real_distribution<double> uniform(-87.0, 0.0);
    std::uniform_real_distribution<double> decade(-12.0, 2.0);
    std::vector<double> x;
    for (int i = 0; i < 400000; ++i) x.push_back(uniform(random));
    for (int i = 0; i < 400000; ++i) x.push_back(-std::pow(10.0, decade(random)));  // thin to thick paths
    expectLibraryValues(x);
}

// Arguments whose exponential falls next to the midpoint between two
// single-precision values: the cases where the rounding is in doubt.
TEST(SinglePrecisionExponentials, ResultsNextToSinglePrecisionMidpoints) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<float> value(1e-37f, 1.0f);
    std::vector<double> x;
    for (int i = 0; i < 100000; ++i) {
        const float f = value(random);
        // The sum of two neighbouring floats needs one bit more than a float holds, so the
        // midpoint is exact in double. With f at least 1e-37 its logarithm stays above about
        // -85.2, where the results are normal floats.
        const double midpoint = 0.5 * (static_cast<double>(f) + std::nextafter(f, 2.0f));
        const double at = std::log(midpoint);
        x.push_back(at);
        x.push_back(std::nextafter(at, 0.0));
        x.push_back(std::nextafter(at, -1.0));
    }
    expectLibraryValues(x);
}

// The forward-fraction forms 0.5 e^x and 1 - 0.5 e^x as the physics
// writes them, with exponents of both signs.
TEST(SinglePrecisionExponentials, AffineFormsAgreeWithTheLibrary) {
    std::mt19937_64 random(11);
    // At the upper end 1 - 0.5 e^3 is about -9.04, so the second form also yields negative
    // results.
    std::uniform_real_distribution<double> exponent(-90.0, 3.0);
    std::vector<double> x;
    for (int i = 0; i < 300000; ++i) x.push_back(exponent(random));
    x.push_back(0.0);
    x.push_back(-std::log(2.0));  // 1 - 0.5 e^x = 0.75 exactly
    // forwardFraction takes the exponential itself, not the exponent: 0.5 × 1 = 0.5 and 1 - 0.5 ×
    // 0.5 = 0.75.
    EXPECT_EQ(forwardFraction<ScalarLane>(kRayleighForwardForm, 1.0), 0.5f);
    EXPECT_EQ(forwardFraction<ScalarLane>(kAerosolForwardForm, 0.5), 0.75f);
    for (const ForwardFractionForm form : {kRayleighForwardForm, kAerosolForwardForm})
    for (const VectorPath path : processorVectorPaths()) {
        const double a = form.offset, b = form.scale;
        std::vector<float> out(x.size());
        single_precision_detail::singlePrecisionExponentials(x.data(), a, b, out.data(), x.size(), path);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const float expected = forwardFraction<ScalarLane>(form, std::exp(x[i]));
            if (std::memcmp(&expected, &out[i], sizeof(float)) != 0 && ++wrong <= 5) {
                ADD_FAILURE() << a << " + " << b << " exp(" << x[i] << "): " << out[i] << " instead of " << expected;
            }
        }
        EXPECT_EQ(wrong, 0u) << "a = " << a << ", b = " << b << ", " << vectorPathName(path);
    }
}

// The double-precision approximations: within 2^-50 of the library inside
// [-700, 0], the library's own values outside.
TEST(SinglePrecisionExponentials, ApproximationsOfDoublePrecisionExponentials) {
    std::mt19937_64 random(23);
    std::uniform_real_distribution<double> uniform(-700.0, 0.0);
    std::uniform_real_distribution<double> decade(-15.0, 2.5);
    std::vector<double> x = {0.0, -0.0, -1e-300, -700.0, -699.999, -0.5 * std::log(2.0)};
    for (int i = 0; i < 200000; ++i) x.push_back(uniform(random));
    for (int i = 0; i < 200000; ++i) x.push_back(-std::pow(10.0, decade(random)));
    // Marks where the tolerance stops and the bit comparison starts, so it must be taken before
    // the out-of-range arguments are appended.
    const std::size_t inside = x.size();
    for (const double v : {-700.001, -745.0, -800.0, 1e-300, 0.5, 700.0, -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        x.push_back(v);
    }
    std::vector<double> out(x.size());
    for (const VectorPath path : processorVectorPaths()) {
        single_precision_detail::approximateExponentials(x.data(), out.data(), x.size(), path);
        double worst = 0;
        for (std::size_t i = 0; i < inside; ++i) worst = std::max(worst, std::fabs(out[i] / std::exp(x[i]) - 1.0));
        // 2^-50 is about 8.9e-16, four times the spacing of doubles just above 1.
        EXPECT_LT(worst, 0x1p-50) << vectorPathName(path);
        for (std::size_t i = inside; i < x.size(); ++i) {
            const double expected = std::exp(x[i]);
            EXPECT_EQ(std::memcmp(&expected, &out[i], sizeof expected), 0) << "exp(" << x[i] << "), " << vectorPathName(path);
        }
    }
}

}  // namespace
}  // namespace telvan
