#include "numerics/exact_powers.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "numerics/exact_power_tables.hpp"

namespace telvan {

namespace {

namespace t = power_tables;

// Beyond this |y ln x| the element is taken from the library (the result
// stays far inside the normal doubles: e^±90 is about 1e±39).
constexpr double kLargestExponent = 90.0;
// Beyond this |y| too: the error of ln x, about 2^-67, is multiplied by y.
constexpr double kLargestY = 64.0;
// An element is in doubt when x^y may lie within 1/32 of an ulp of the
// midpoint between two doubles: the library's error beyond half an ulp
// (at most about 0.013 ulp for |y ln x| <= 90 by its own error analysis,
// 0.52 ulp in all) plus this evaluation's (below 2^-59.5 relative, 0.011
// ulp).  The ulp of a double is its power of two times 2^-52.
constexpr double kDoubtScale = 0x1p-52 / 32;
// Adding 1.5 × 2^52 rounds to an integer, which then stands in the low bits.
constexpr double kRoundingShift = 0x1.8p52;
constexpr double kSmallestNormal = 0x1p-1022;
constexpr double kLargest = 0x1.fffffffffffffp1023;
constexpr std::uint64_t kExponentBits = 0x7ff0000000000000;

// Exact products and sums as a rounded value and its error.  The products
// use the processor's fused multiply-add where it has one (kFma), Dekker's
// splitting elsewhere.
template <bool kFma>
[[gnu::always_inline]] inline void twoProduct(double a, double b, double& p, double& e) {
    p = a * b;
    if constexpr (kFma) {
        e = std::fma(a, b, -p);
    } else {
        constexpr double kSplit = 134217729.0;  // 2^27 + 1
        const double ca = kSplit * a, cb = kSplit * b;
        const double ah = ca - (ca - a), bh = cb - (cb - b);
        const double al = a - ah, bl = b - bh;
        e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    }
}
[[gnu::always_inline, maybe_unused]] inline void twoSum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}
// An integer of magnitude below 2^51 as a double, through the low bits of
// 1.5 × 2^52 (the vector units convert no 64-bit integers).
[[gnu::always_inline, maybe_unused]] inline double smallIntegerAsDouble(std::int64_t k) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(kRoundingShift) + static_cast<std::uint64_t>(k)) -
           kRoundingShift;
}

// x^y rounded to double, with whether the library's value may differ
// (1) or x, y lie outside the domain of this evaluation.
struct Power {
    double value;
    std::uint64_t doubt;
};

template <bool kFma>
[[gnu::always_inline]] inline double mulAdd(double a, double b, double c) {
    if constexpr (kFma) {
        return std::fma(a, b, c);
    } else {
        return a * b + c;
    }
}

// e^(wHigh + wLow) rounded to double, with its doubt flag; `inside` is 0
// where the caller's arguments lie outside its domain.
template <bool kFma>
[[gnu::always_inline]] inline Power exponential(double wHigh, double wLow, std::uint64_t inside) {
    inside &= static_cast<std::uint64_t>(std::fabs(wHigh) <= kLargestExponent);  // false for NaN too
    const std::uint64_t keep = 0 - inside;
    wHigh = std::bit_cast<double>(std::bit_cast<std::uint64_t>(wHigh) & keep);
    wLow = std::bit_cast<double>(std::bit_cast<std::uint64_t>(wLow) & keep);

    // e^w = 2^(n/128) e^u with n = round(128 w / ln 2), |u| <= ln 2 / 256;
    // n × high part is exact, and so is wHigh less it (the two are within a
    // factor of two of each other).
    const double shift = wHigh * t::k128OverLn2 + kRoundingShift;
    const double n = shift - kRoundingShift;
    const std::int64_t ni =
        static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(shift) - std::bit_cast<std::uint64_t>(kRoundingShift));
    const double u = (wHigh - n * t::kLn2Over128High) + (wLow - n * t::kLn2Over128Low);
    // e^u - 1 - u = u^2 (1/2 + u/6 + ... + u^4/720); the next term is below 2^-71.
    double q = mulAdd<kFma>(u, 1.0 / 720, 1.0 / 120);
    q = mulAdd<kFma>(u, q, 1.0 / 24);
    q = mulAdd<kFma>(u, q, 1.0 / 6);
    q = mulAdd<kFma>(u, q, 1.0 / 2);
    q = u * u * q;
    const t::ExpEntry& power2 = t::kExp[static_cast<std::uint64_t>(ni) & ((1u << t::kTableBits) - 1)];
    // 2^(j/128) e^u = high (1 + p), p = u + q + the table's relative rest.
    const double p = u + (q + power2.relativeLow);
    // 2^(n div 128): n is within ±16620, the scale a normal double.
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>((ni >> t::kTableBits) + 1023) << 52);
    const double resultHigh = power2.high * scale;
    const double resultLow = (power2.high * p) * scale;

    // Rounded with a margin either way: if both round alike, so do the true
    // value and the library's.
    const double margin = std::bit_cast<double>(std::bit_cast<std::uint64_t>(resultHigh) & kExponentBits) * kDoubtScale;
    const double below = resultHigh + (resultLow - margin);
    const double above = resultHigh + (resultLow + margin);
    return {resultHigh + resultLow, (inside ^ 1) | static_cast<std::uint64_t>(below != above)};
}

template <bool kFma>
[[gnu::always_inline]] inline Power power(double x, double y) {
    // ln x = k ln 2 + ln z with z in [0.7071, 1.4142): z = 2^-k x.
    std::uint64_t inside = static_cast<std::uint64_t>(x >= kSmallestNormal) & static_cast<std::uint64_t>(x <= kLargest) &
                           static_cast<std::uint64_t>(std::fabs(y) <= kLargestY);
    std::uint64_t ix = std::bit_cast<std::uint64_t>(x);
    const std::uint64_t keepX = 0 - inside;  // outside, x is taken as 1
    ix = (ix & keepX) | (std::bit_cast<std::uint64_t>(1.0) & ~keepX);
    const std::uint64_t shifted = ix - t::kLogOffset;
    const std::uint64_t i = (shifted >> (52 - t::kTableBits)) & ((1u << t::kTableBits) - 1);
    const double k = smallIntegerAsDouble(static_cast<std::int64_t>(shifted) >> 52);
    const double z = std::bit_cast<double>(ix - (shifted & (std::uint64_t{0xfff} << 52)));
    const t::LogEntry& entry = t::kLog[i];

    // ln z = -ln c + ln(1 + r) with r = z c - 1, |r| < 2^-8, kept exactly as
    // r + rLow (z c lies in [0.99, 1.01], so subtracting 1 is exact).
    double product, rLow;
    twoProduct<kFma>(z, entry.inverse, product, rLow);
    const double r = product - 1.0;
    // ln(1 + r) - r = r^2 (-1/2 + r/3 - ... + r^5/7); the next term is below 2^-67.
    double series = mulAdd<kFma>(r, 1.0 / 7, -1.0 / 6);
    series = mulAdd<kFma>(r, series, 1.0 / 5);
    series = mulAdd<kFma>(r, series, -1.0 / 4);
    series = mulAdd<kFma>(r, series, 1.0 / 3);
    series = mulAdd<kFma>(r, series, -1.0 / 2);
    series = r * r * series;
    // k ln2High - ln c's high part is exact (multiples of 2^-42 below 2^10);
    // with r summed exactly, the rest and the errors apart (the first-order
    // share of rLow is rLow / (1 + r)).
    double high, highError;
    twoSum(k * t::kLn2High + entry.logHigh, r, high, highError);
    const double low = highError + ((k * t::kLn2Low + entry.logLow) + (rLow * (1.0 - r) + series));

    // w = y ln x as wHigh + wLow.
    double wHigh, wError;
    twoProduct<kFma>(y, high, wHigh, wError);
    return exponential<kFma>(wHigh, mulAdd<kFma>(y, low, wError), inside);
}

// What a loop evaluates: x^y from two operands, each an array or one value
// for every element, or e^x.
struct Array {
    const double* v;
    double operator()(std::size_t i) const { return v[i]; }
    Array from(std::size_t start) const { return {v + start}; }
};
struct Constant {
    double v;
    double operator()(std::size_t) const { return v; }
    Constant from(std::size_t) const { return *this; }
};
template <class Base, class Exponent>
struct PowerOf {
    Base x;
    Exponent y;
    template <bool kFma>
    [[gnu::always_inline]] Power at(std::size_t i) const {
        return power<kFma>(x(i), y(i));
    }
    double library(std::size_t i) const { return std::pow(x(i), y(i)); }
    PowerOf from(std::size_t start) const { return {x.from(start), y.from(start)}; }
};
struct ExponentialOf {
    const double* x;
    template <bool kFma>
    [[gnu::always_inline]] Power at(std::size_t i) const {
        return exponential<kFma>(x[i], 0.0, 1);
    }
    double library(std::size_t i) const { return std::exp(x[i]); }
    ExponentialOf from(std::size_t start) const { return {x + start}; }
};

// The loops have no branches, so that the compiler evaluates several
// elements per instruction (four with 256-bit vectors); they return whether
// any element is in doubt.  The flags are as wide as the values, so that a
// vector holds as many of the one as of the other.
template <bool kFma, class Operation>
[[gnu::always_inline]] inline bool loop(Operation op, double* out, std::uint64_t* doubt, std::size_t n) {
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Power p = op.template at<kFma>(i);
        out[i] = p.value;
        doubt[i] = p.doubt;
        any |= p.doubt;
    }
    return any != 0;
}

template <class Operation>
__attribute__((target("avx2,fma"))) bool approximateFma(Operation op, double* out, std::uint64_t* doubt, std::size_t n) {
    return loop<true>(op, out, doubt, n);
}
// The same lines, eight elements per instruction, for processors with
// 512-bit vectors.
template <class Operation>
__attribute__((target(TELVAN_WIDE_TARGET))) bool approximateWide(Operation op, double* out, std::uint64_t* doubt,
                                                                 std::size_t n) {
    return loop<true>(op, out, doubt, n);
}
template <class Operation>
bool approximatePlain(Operation op, double* out, std::uint64_t* doubt, std::size_t n) {
    return loop<false>(op, out, doubt, n);
}

template <class Operation>
bool approximate(Operation op, double* out, std::uint64_t* doubt, std::size_t n, VectorPath path) {
    switch (path) {
        case VectorPath::Wide: return approximateWide(op, out, doubt, n);
        case VectorPath::Fma: return approximateFma(op, out, doubt, n);
        case VectorPath::Portable: break;
    }
    return approximatePlain(op, out, doubt, n);
}

// Blocks of this many elements, so that the doubt flags fit on the stack.
[[maybe_unused]] constexpr std::size_t kBlock = 256;

template <class Operation>
void evaluate(Operation op, double* out, std::size_t n, VectorPath path = processorVectorPath()) {
#ifdef TELVAN_LIBRARY_EXPONENTIALS
    // The library build: every power and exponential through the library.
    (void)path;
    for (std::size_t i = 0; i < n; ++i) out[i] = op.library(i);
#else
    std::uint64_t doubt[kBlock];
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t m = std::min(kBlock, n - start);
        const Operation block = op.from(start);
        const bool any = approximate(block, out + start, doubt, m, path);
        if (!any) continue;
        for (std::size_t i = 0; i < m; ++i) {
            if (doubt[i] != 0) out[start + i] = block.library(i);
        }
    }
#endif
}

}  // namespace

void exactPowers(const double* x, double y, double* out, std::size_t n) {
    evaluate(PowerOf<Array, Constant>{{x}, {y}}, out, n);
}

void exactPowers(const double* x, const double* y, double* out, std::size_t n) {
    evaluate(PowerOf<Array, Array>{{x}, {y}}, out, n);
}

void exactPowers(double x, const double* y, double* out, std::size_t n) {
    evaluate(PowerOf<Constant, Array>{{x}, {y}}, out, n);
}

void exactExponentials(const double* x, double* out, std::size_t n) { evaluate(ExponentialOf{x}, out, n); }

void exact_powers_detail::exactPowers(const double* x, const double* y, double* out, std::size_t n, VectorPath path) {
    evaluate(PowerOf<Array, Array>{{x}, {y}}, out, n, path);
}

void exact_powers_detail::exactExponentials(const double* x, double* out, std::size_t n, VectorPath path) {
    evaluate(ExponentialOf{x}, out, n, path);
}

}  // namespace telvan
