// Lanes: the width at which the per-wavelength physics is evaluated.  Every
// formula of a wavelength is written once, as a function template over a
// lane type:
//   ScalarLane  one wavelength, double and float;
//   VectorLane  four wavelengths at a time, vectors of the compiler (GCC
//               and Clang vector extensions) of double and float.
// Every vector operation is the IEEE operation of each lane, so a lane of
// the vector gives exactly what the scalar instantiation gives on its own.
// A formula reads values and case constants, never arrays: loading and
// storing belong to the loop that runs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The helpers below, and every step written over a lane type, are always
// inlined where they are used and never cross a call boundary: 256-bit
// vectors are passed differently with and without AVX, so a step left out
// of line (as an unoptimised build would leave it) called from the AVX2
// clone would read its arguments from the wrong place.  The note about that
// ABI therefore does not concern them.
#pragma GCC diagnostic ignored "-Wpsabi"
#define TELVAN_LANE_INLINE inline __attribute__((always_inline))

// The lane loops get an AVX2 clone beside the baseline one, chosen at load
// time.  Clang checks the vectors passed to the helpers below before it
// inlines them and refuses the AVX2 clone (the helpers are compiled for the
// baseline), so with Clang the lane loops are built for the baseline only:
// the same IEEE operations lane by lane, the same results.
#if defined(__clang__)
#define TELVAN_LANE_CLONES
#else
#define TELVAN_LANE_CLONES __attribute__((target_clones("avx2", "default")))
#endif

namespace telvan::lanes {

inline constexpr std::size_t kWidth = 4;

using D4 = double __attribute__((vector_size(32)));
using F4 = float __attribute__((vector_size(16)));
using DMask = std::int64_t __attribute__((vector_size(32)));  // what comparing D4 gives
using FMask = std::int32_t __attribute__((vector_size(16)));  // what comparing F4 gives

// Widening is exact; narrowing rounds to nearest, as a cast does.
TELVAN_LANE_INLINE double wide(float v) { return v; }
TELVAN_LANE_INLINE D4 wide(F4 v) { return __builtin_convertvector(v, D4); }
TELVAN_LANE_INLINE float narrow(double v) { return static_cast<float>(v); }
TELVAN_LANE_INLINE F4 narrow(D4 v) { return __builtin_convertvector(v, F4); }
// A mask of double comparisons for a choice between floats.
TELVAN_LANE_INLINE bool narrowMask(bool m) { return m; }
TELVAN_LANE_INLINE FMask narrowMask(DMask m) { return __builtin_convertvector(m, FMask); }

// Per lane: `a` where the mask holds, `b` elsewhere.  Both are evaluated.
TELVAN_LANE_INLINE double select(bool m, double a, double b) { return m ? a : b; }
TELVAN_LANE_INLINE float select(bool m, float a, float b) { return m ? a : b; }
TELVAN_LANE_INLINE D4 select(DMask m, D4 a, D4 b) { return m ? a : b; }
TELVAN_LANE_INLINE F4 select(FMask m, F4 a, F4 b) { return m ? a : b; }

TELVAN_LANE_INLINE D4 loadD(const double* p) {
    D4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
TELVAN_LANE_INLINE F4 loadF(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
TELVAN_LANE_INLINE void store(double* p, D4 v) { std::memcpy(p, &v, sizeof v); }
TELVAN_LANE_INLINE void store(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }

TELVAN_LANE_INLINE D4 splat(double x) { return D4{x, x, x, x}; }
TELVAN_LANE_INLINE F4 splat(float x) { return F4{x, x, x, x}; }

// Eight wavelengths at a time, for processors with 512-bit vectors.
using D8 = double __attribute__((vector_size(64)));
using F8 = float __attribute__((vector_size(32)));
using DMask8 = std::int64_t __attribute__((vector_size(64)));
using FMask8 = std::int32_t __attribute__((vector_size(32)));
TELVAN_LANE_INLINE D8 wide(F8 v) { return __builtin_convertvector(v, D8); }
TELVAN_LANE_INLINE F8 narrow(D8 v) { return __builtin_convertvector(v, F8); }
TELVAN_LANE_INLINE FMask8 narrowMask(DMask8 m) { return __builtin_convertvector(m, FMask8); }
TELVAN_LANE_INLINE D8 select(DMask8 m, D8 a, D8 b) { return m ? a : b; }
TELVAN_LANE_INLINE F8 select(FMask8 m, F8 a, F8 b) { return m ? a : b; }
TELVAN_LANE_INLINE void store(double* p, D8 v) { std::memcpy(p, &v, sizeof v); }
TELVAN_LANE_INLINE void store(float* p, F8 v) { std::memcpy(p, &v, sizeof v); }

}  // namespace telvan::lanes

namespace telvan {

struct ScalarLane {
    using D = double;
    using F = float;
    using DMask = bool;
    using FMask = bool;
    TELVAN_LANE_INLINE static D d(double x) { return x; }
    TELVAN_LANE_INLINE static F f(float x) { return x; }
};

struct VectorLane {
    using D = lanes::D4;
    using F = lanes::F4;
    using DMask = lanes::DMask;
    using FMask = lanes::FMask;
    static constexpr std::size_t kWidth = 4;
    TELVAN_LANE_INLINE static D d(double x) { return lanes::splat(x); }
    TELVAN_LANE_INLINE static F f(float x) { return lanes::splat(x); }
    TELVAN_LANE_INLINE static D loadD(const double* p) { return lanes::loadD(p); }
    TELVAN_LANE_INLINE static F loadF(const float* p) { return lanes::loadF(p); }
};

// Eight wavelengths at a time (512-bit vectors of double).
struct WideVectorLane {
    using D = lanes::D8;
    using F = lanes::F8;
    using DMask = lanes::DMask8;
    using FMask = lanes::FMask8;
    static constexpr std::size_t kWidth = 8;
    TELVAN_LANE_INLINE static D d(double x) { return D{x, x, x, x, x, x, x, x}; }
    TELVAN_LANE_INLINE static F f(float x) { return F{x, x, x, x, x, x, x, x}; }
    TELVAN_LANE_INLINE static D loadD(const double* p) {
        D v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    TELVAN_LANE_INLINE static F loadF(const float* p) {
        F v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
};

}  // namespace telvan
