// Exponentials whose results are kept in single precision, for a whole
// array at once.  The result of every element is exactly
// static_cast<float>(std::exp(x)): a polynomial evaluated for several
// elements at a time gives e^x to about 2^-52 relative error, and where that
// leaves the single-precision rounding in any doubt (about one element in
// 30 000) or x lies outside [-87, 0], the element is taken from std::exp.
// The same holds for a + b e^x, whose rounding is monotonic in e^x.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numerics/vector_paths.hpp"

namespace telvan {

// out[i] = static_cast<float>(std::exp(x[i])) for i < n.
void singlePrecisionExponentials(const double* x, float* out, std::size_t n);
// out[i] = static_cast<float>(a + b * std::exp(x[i])), the same for the
// forms 0.5 e^x (a = 0, b = 0.5) and 1 - 0.5 e^x (a = 1, b = -0.5).
void singlePrecisionExponentials(const double* x, double a, double b, float* out, std::size_t n);

// out[i] = e^x[i] to about 2^-52 relative error for x in [-700, 0], and
// exactly std::exp(x[i]) elsewhere: for values that enter the model only
// through a single-precision rounding whose doubt the caller checks (and
// that it takes from the library where they are printed).
void approximateExponentials(const double* x, double* out, std::size_t n);

namespace single_precision_detail {
// The same by a chosen path (one the processor has), for the tests.
void singlePrecisionExponentials(const double* x, double a, double b, float* out, std::size_t n, VectorPath path);
void approximateExponentials(const double* x, double* out, std::size_t n, VectorPath path);
}  // namespace single_precision_detail

}  // namespace telvan
