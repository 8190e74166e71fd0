#include "numerics/exact_powers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace telvan {
namespace {

using Pairs = std::vector<std::pair<double, double>>;

// Every element must be bit for bit std::pow, by each of the three forms
// and by both paths.
void expectLibraryValues(const Pairs& pairs) {
    const std::size_t n = pairs.size();
    std::vector<double> x(n), y(n), expected(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = pairs[i].first;
        y[i] = pairs[i].second;
        expected[i] = std::pow(x[i], y[i]);
    }
    auto check = [&](const std::vector<double>& out, const char* form) {
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (std::memcmp(&out[i], &expected[i], sizeof(double)) == 0) continue;
            if (++wrong <= 5) {
                ADD_FAILURE() << form << ": pow(" << std::hexfloat << x[i] << ", " << y[i] << ") = " << out[i]
                              << " instead of " << expected[i];
            }
        }
        EXPECT_EQ(wrong, 0u) << form;
    };
    std::vector<double> out(n);
    for (const VectorPath path : processorVectorPaths()) {
        exact_powers_detail::exactPowers(x.data(), y.data(), out.data(), n, path);
        check(out, vectorPathName(path));
    }
    // One exponent for the whole array, and one base for the whole array:
    // runs of equal exponents and of equal bases.
    for (std::size_t begin = 0; begin < n;) {
        std::size_t end = begin + 1;
        while (end < n && y[end] == y[begin] && end - begin < 1000) ++end;
        exactPowers(x.data() + begin, y[begin], out.data() + begin, end - begin);
        begin = end;
    }
    check(out, "one exponent");
    for (std::size_t begin = 0; begin < n;) {
        std::size_t end = begin + 1;
        while (end < n && std::memcmp(&x[end], &x[begin], sizeof(double)) == 0 && end - begin < 1000) ++end;
        exactPowers(x[begin], y.data() + begin, out.data() + begin, end - begin);
        begin = end;
    }
    check(out, "one base");
}

TEST(ExactPowers, SpecialValuesAndTheEdgesOfTheDomain) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double least = std::numeric_limits<double>::min();
    const double most = std::numeric_limits<double>::max();
    const std::vector<double> bases = {0.0,  -0.0, tiny,  least / 2, least, std::nextafter(least, 1.0), 1e-300, 1e-40,
                                       1e-5, 0.5,  std::nextafter(1.0, 0.0), 1.0, std::nextafter(1.0, 2.0), 2.0, 10.0,
                                       1e40, 1e300, most, inf, -1.0, -2.0, -0.5, -inf, nan};
    const std::vector<double> exponents = {0.0, -0.0, 1.0, -1.0, 2.0, 3.0, 0.5, -0.5, 0.9, 0.25, 0.1, 1.072, 1.32,
                                           5.8, -2.0, 63.9, 64.0, 64.5, 1e3, -1e3, 1e-300, inf, -inf, nan};
    Pairs pairs;
    for (const double x : bases) {
        for (const double y : exponents) pairs.emplace_back(x, y);
    }
    // Either side of |y ln x| = 90, where the evaluation hands over to the library.
    for (const double w : {89.999, 90.0, 90.001, -89.999, -90.0, -90.001}) {
        for (const double y : {0.9, 1.5, -0.7, 30.0}) {
            const double x = std::exp(w / y);
            for (const double v : {std::nextafter(x, 0.0), x, std::nextafter(x, inf)}) pairs.emplace_back(v, y);
        }
    }
    expectLibraryValues(pairs);
}

// Results that are doubles or exact midpoints between two doubles: squares
// of numbers with 26 and 27 significant bits, their square roots, inverses.
TEST(ExactPowers, ExactResultsAndExactMidpoints) {
    std::mt19937_64 random(53);
    Pairs pairs;
    for (int i = 0; i < 20000; ++i) {
        for (const int bits : {26, 27}) {
            const std::uint64_t mantissa = (random() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1));
            const double x = std::ldexp(static_cast<double>(mantissa), -bits + static_cast<int>(random() % 40) - 20);
            pairs.emplace_back(x, 2.0);
            pairs.emplace_back(x * x, 0.5);
            pairs.emplace_back(x, -1.0);
            pairs.emplace_back(x, 1.0);
            pairs.emplace_back(x, 3.0);
        }
    }
    expectLibraryValues(pairs);
}

// The powers of the sun-dependent sweeps: the scattered share of the beam
// (Rayleigh transmittance, a single-precision value, to the power 0.9), the
// forward-fraction bases (0 to 1) to exponents cos Z + 0.72, the water-vapour
// corrections (optical masses 1 to 40 and amount-mass products to fitted
// exponents of either sign), and arguments across the whole domain.
TEST(ExactPowers, RandomArgumentsOfTheSunPathSweeps) {
    std::mt19937_64 random(2002);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Pairs pairs;
    for (int i = 0; i < 1000000; ++i) {
        const double path = std::pow(10.0, -4.0 + 5.6 * unit(random));  // mass × optical depth
        pairs.emplace_back(static_cast<double>(static_cast<float>(std::exp(-path))), 0.9);
    }
    for (int i = 0; i < 600000; ++i) {
        pairs.emplace_back(std::pow(10.0, -6.0 * unit(random)), 0.72 + unit(random));
    }
    for (int i = 0; i < 600000; ++i) {
        const double mass = static_cast<float>(1.0 + 39.0 * unit(random) * unit(random));
        pairs.emplace_back(mass, -3.0 + 6.0 * unit(random));
        pairs.emplace_back(mass * (0.01 + 20.0 * unit(random)), -2.0 + 4.0 * unit(random));
    }
    for (int i = 0; i < 800000; ++i) {
        const double x = std::ldexp(0.5 + 0.5 * unit(random), static_cast<int>(unit(random) * 400.0) - 200);
        pairs.emplace_back(x, (unit(random) - 0.5) * 2.0 * (i % 2 == 0 ? 1.0 : 60.0));
    }
    expectLibraryValues(pairs);
}

// The exponentials by the same means: the domain's edges, arguments whose
// result is next to a midpoint (logarithms of midpoints), and the optical
// paths of a run.
TEST(ExactExponentials, EdgesMidpointsAndOpticalPaths) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> x = {0.0,   -0.0, 1e-300, -1e-300, 1e-17, -1e-17, 0.5, -0.5, 1.0, -1.0, 89.999, 90.0,
                             90.001, -89.999, -90.0, -90.001, 700.0, -700.0, 710.0, -746.0, inf, -inf,
                             std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 300000; ++i) {
        const double v = std::ldexp(1.0 + unit(random), static_cast<int>(unit(random) * 60.0) - 40);
        const double midpoint = v + 0.5 * (std::nextafter(v, inf) - v);
        const double at = std::log(midpoint);
        x.push_back(at);
        x.push_back(std::nextafter(at, inf));
        x.push_back(-std::pow(10.0, -6.0 + 8.0 * unit(random)));  // optical paths
        x.push_back(-180.0 * unit(random) + 90.0);
    }
    std::vector<double> out(x.size());
    for (const VectorPath path : processorVectorPaths()) {
        exact_powers_detail::exactExponentials(x.data(), out.data(), x.size(), path);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double expected = std::exp(x[i]);
            if (std::memcmp(&out[i], &expected, sizeof(double)) == 0) continue;
            if (++wrong <= 5) {
                ADD_FAILURE() << "exp(" << std::hexfloat << x[i] << ") = " << out[i] << " instead of " << expected;
            }
        }
        EXPECT_EQ(wrong, 0u) << vectorPathName(path);
    }
}

TEST(ExactPowers, EmptyAndShortArrays) {
    std::vector<double> out(3, -1.0);
    exactPowers(static_cast<const double*>(nullptr), 0.9, out.data(), 0);
    EXPECT_EQ(out[0], -1.0);
    const double x[3] = {0.25, 4.0, 0.3};
    exactPowers(x, 0.5, out.data(), 3);
    EXPECT_EQ(out[0], 0.5);
    EXPECT_EQ(out[1], 2.0);
    EXPECT_EQ(out[2], std::pow(0.3, 0.5));
}

}  // namespace
}  // namespace telvan
