#include "numerics/single_precision_exponentials.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#ifdef TELVAN_LIBRARY_EXPONENTIALS
// The library build evaluates none of the loops below.
#pragma GCC diagnostic ignored "-Wunused-function"
#endif

namespace telvan {

namespace {

// e^x = 2^k e^r with k = round(x / ln 2) and r = x - k ln 2, |r| <= ln 2 / 2.
// ln 2 is split so that k × kLn2High is exact for every k of the domain.
constexpr double kInverseLn2 = 0x1.71547652b82fep0;
constexpr double kLn2High = 0x1.62e42fee00000p-1;
constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
// Adding 1.5 × 2^52 rounds to an integer, which then stands in the low bits.
constexpr double kRoundingShift = 0x1.8p52;
// Below this the single-precision result would leave the normal range.
constexpr double kLowestArgument = -87.0;
// Below this e^x would come close to the end of the normal doubles.
constexpr double kLowestDoubleArgument = -700.0;
// Half-width of the interval that surely holds both this evaluation and the
// library's: far above the error of either (about 2^-52).
constexpr double kBelow = 1.0 - 0x1p-40;
constexpr double kAbove = 1.0 + 0x1p-40;

// Taylor coefficients 1/n! for n = 2 ... 13; the remainder r^14/14! is
// below 5e-18 for |r| <= ln 2 / 2.
constexpr double kC2 = 1.0 / 2, kC3 = 1.0 / 6, kC4 = 1.0 / 24, kC5 = 1.0 / 120, kC6 = 1.0 / 720, kC7 = 1.0 / 5040,
                 kC8 = 1.0 / 40320, kC9 = 1.0 / 362880, kC10 = 1.0 / 3628800, kC11 = 1.0 / 39916800,
                 kC12 = 1.0 / 479001600, kC13 = 1.0 / 6227020800;

template <bool kFma>
[[gnu::always_inline]] inline double mulAdd(double a, double b, double c) {
    if constexpr (kFma) {
        return std::fma(a, b, c);
    } else {
        return a * b + c;
    }
}

// e^x for x in the domain (x = 0 elsewhere: the result is then 1); the
// mask tells which.  With fused multiply-adds (kFma) or without, the error
// is about 2^-52 either way; the short form (kShort) stops at r^11/11!,
// whose remainder r^12/12! is below 2^-47, for the single-precision
// results, whose doubt interval is 2^-40 wide.
struct Exponential {
    double value;
    std::uint64_t inside;
};
template <bool kFma, bool kShort>
[[gnu::always_inline]] inline Exponential polynomialExponential(double xi, double lowest) {
    const std::uint64_t inside = static_cast<std::uint64_t>(xi >= lowest) & static_cast<std::uint64_t>(xi <= 0.0);
    const double xc = std::bit_cast<double>(std::bit_cast<std::uint64_t>(xi) & (0 - inside));  // 0 outside
    const double t = xc * kInverseLn2 + kRoundingShift;
    const double k = t - kRoundingShift;
    const double r = (xc - k * kLn2High) - k * kLn2Low;
    double p = kC11;
    if constexpr (!kShort) {
        p = mulAdd<kFma>(kC13, r, kC12);
        p = mulAdd<kFma>(p, r, kC11);
    }
    p = mulAdd<kFma>(p, r, kC10);
    p = mulAdd<kFma>(p, r, kC9);
    p = mulAdd<kFma>(p, r, kC8);
    p = mulAdd<kFma>(p, r, kC7);
    p = mulAdd<kFma>(p, r, kC6);
    p = mulAdd<kFma>(p, r, kC5);
    p = mulAdd<kFma>(p, r, kC4);
    p = mulAdd<kFma>(p, r, kC3);
    p = mulAdd<kFma>(p, r, kC2);
    p = mulAdd<kFma>(p, r, 1.0);
    const double er = mulAdd<kFma>(p, r, 1.0);
    // 2^k from the integer in the low bits of t (k + 1023 is in [13, 1023]).
    const double scale = std::bit_cast<double>((std::bit_cast<std::uint64_t>(t) + 1023) << 52);
    return {er * scale, inside};
}

// The loops are written without branches so that the compiler evaluates
// several elements per instruction; a version for processors with 256-bit
// vectors and fused multiply-adds is chosen at run time.  They return
// whether any element is in doubt (or outside the domain).  The flags are
// as wide as the results, so that a vector holds as many of the one as of
// the other.
template <bool kFma>
[[gnu::always_inline]] inline bool singleLoop(const double* x, double a, double b, float* out, std::uint32_t* doubt,
                                              std::size_t n) {
    std::uint32_t any = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Exponential e = polynomialExponential<kFma, true>(x[i], kLowestArgument);
        const float low = static_cast<float>(a + b * (e.value * kBelow));
        const float high = static_cast<float>(a + b * (e.value * kAbove));
        const auto d = static_cast<std::uint32_t>((e.inside ^ 1) | static_cast<std::uint64_t>(low != high));
        out[i] = low;
        doubt[i] = d;
        any |= d;
    }
    return any != 0;
}

template <bool kFma>
[[gnu::always_inline]] inline bool doubleLoop(const double* x, double* out, std::size_t n) {
    std::uint64_t outside = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Exponential e = polynomialExponential<kFma, false>(x[i], kLowestDoubleArgument);
        out[i] = e.value;
        outside |= e.inside ^ 1;
    }
    return outside != 0;
}

__attribute__((target("avx2,fma"))) bool singleLoopFma(const double* x, double a, double b, float* out,
                                                        std::uint32_t* doubt, std::size_t n) {
    return singleLoop<true>(x, a, b, out, doubt, n);
}
bool singleLoopPlain(const double* x, double a, double b, float* out, std::uint32_t* doubt, std::size_t n) {
    return singleLoop<false>(x, a, b, out, doubt, n);
}
__attribute__((target("avx2,fma"))) bool doubleLoopFma(const double* x, double* out, std::size_t n) {
    return doubleLoop<true>(x, out, n);
}
bool doubleLoopPlain(const double* x, double* out, std::size_t n) { return doubleLoop<false>(x, out, n); }
// The same lines, eight elements per instruction.
__attribute__((target(TELVAN_WIDE_TARGET))) bool singleLoopWide(const double* x, double a, double b, float* out,
                                                                std::uint32_t* doubt, std::size_t n) {
    return singleLoop<true>(x, a, b, out, doubt, n);
}
__attribute__((target(TELVAN_WIDE_TARGET))) bool doubleLoopWide(const double* x, double* out, std::size_t n) {
    return doubleLoop<true>(x, out, n);
}

bool singleLoopOf(VectorPath path, const double* x, double a, double b, float* out, std::uint32_t* doubt, std::size_t n) {
    switch (path) {
        case VectorPath::Wide: return singleLoopWide(x, a, b, out, doubt, n);
        case VectorPath::Fma: return singleLoopFma(x, a, b, out, doubt, n);
        case VectorPath::Portable: break;
    }
    return singleLoopPlain(x, a, b, out, doubt, n);
}
bool doubleLoopOf(VectorPath path, const double* x, double* out, std::size_t n) {
    switch (path) {
        case VectorPath::Wide: return doubleLoopWide(x, out, n);
        case VectorPath::Fma: return doubleLoopFma(x, out, n);
        case VectorPath::Portable: break;
    }
    return doubleLoopPlain(x, out, n);
}

// Blocks of this many elements, so that the doubt flags fit on the stack.
[[maybe_unused]] constexpr std::size_t kBlock = 256;

}  // namespace

void singlePrecisionExponentials(const double* x, double a, double b, float* out, std::size_t n) {
    single_precision_detail::singlePrecisionExponentials(x, a, b, out, n, processorVectorPath());
}

void single_precision_detail::singlePrecisionExponentials(const double* x, double a, double b, float* out, std::size_t n,
                                                          VectorPath path) {
#ifdef TELVAN_LIBRARY_EXPONENTIALS
    // The library build: every exponential through the library.
    (void)path;
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(a + b * std::exp(x[i]));
#else
    std::uint32_t flags[kBlock];
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t m = std::min(kBlock, n - start);
        const bool any = singleLoopOf(path, x + start, a, b, out + start, flags, m);
        if (!any) continue;
        for (std::size_t i = 0; i < m; ++i) {
            if (flags[i] != 0) out[start + i] = static_cast<float>(a + b * std::exp(x[start + i]));
        }
    }
#endif
}

void approximateExponentials(const double* x, double* out, std::size_t n) {
    single_precision_detail::approximateExponentials(x, out, n, processorVectorPath());
}

void single_precision_detail::approximateExponentials(const double* x, double* out, std::size_t n, VectorPath path) {
#ifdef TELVAN_LIBRARY_EXPONENTIALS
    (void)path;
    for (std::size_t i = 0; i < n; ++i) out[i] = std::exp(x[i]);
#else
    if (!doubleLoopOf(path, x, out, n)) return;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(x[i] >= kLowestDoubleArgument && x[i] <= 0.0)) out[i] = std::exp(x[i]);
    }
#endif
}

void singlePrecisionExponentials(const double* x, float* out, std::size_t n) {
    singlePrecisionExponentials(x, 0.0, 1.0, out, n);
}

}  // namespace telvan
