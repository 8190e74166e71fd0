// The evaluations of the vectorised exponentials and powers, chosen at run
// time by what the processor has: 512-bit vectors with fused multiply-adds
// (Wide), 256-bit vectors with them (Fma), or neither (Portable).  Each
// path evaluates the same formulas and only its doubt decides; every
// result is the library's whichever path ran.
#pragma once

#include <vector>

namespace telvan {

enum class VectorPath { Portable, Fma, Wide };

// The code generation of the wide path (GCC otherwise keeps to 256-bit
// vectors with AVX-512 as well).
#if defined(__clang__)
#define TELVAN_WIDE_TARGET "avx512f,avx512vl,avx512dq,avx2,fma"
#else
#define TELVAN_WIDE_TARGET "avx512f,avx512vl,avx512dq,avx2,fma,prefer-vector-width=512"
#endif

// The best path this processor has.
VectorPath processorVectorPath();
// Every path this processor has, for the tests, and their names.
std::vector<VectorPath> processorVectorPaths();
inline const char* vectorPathName(VectorPath path) {
    switch (path) {
        case VectorPath::Wide: return "512-bit vectors";
        case VectorPath::Fma: return "fused multiply-adds";
        case VectorPath::Portable: break;
    }
    return "portable";
}

}  // namespace telvan
