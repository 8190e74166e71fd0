// Powers x^y for whole arrays, each element exactly std::pow(x, y).
//
// The powers are evaluated several elements at a time as e^(y ln x) in
// double-double arithmetic (about 2^-63 relative error where |y ln x| <= 90),
// and the result rounded to double.  The C library's pow is within 0.52 ulp
// of x^y; where the true value could lie so close to the midpoint between
// two doubles that the library's rounding and this one might differ (about
// one element in twenty), or where x is not a positive normal number, y is
// not finite or |y ln x| > 90, the element is taken from std::pow.  So every
// element is the library's value, bit for bit, whichever way it was found.
#pragma once

#include <cstddef>

#include "numerics/vector_paths.hpp"

namespace telvan {

// out[i] = std::pow(x[i], y) for i < n.
void exactPowers(const double* x, double y, double* out, std::size_t n);
// out[i] = std::pow(x[i], y[i]) for i < n.
void exactPowers(const double* x, const double* y, double* out, std::size_t n);
// out[i] = std::pow(x, y[i]) for i < n: one base, many exponents.
void exactPowers(double x, const double* y, double* out, std::size_t n);

// out[i] = std::exp(x[i]) for i < n, by the same means (the library's exp
// is within 0.511 ulp; elements with |x| > 90 are taken from it).
void exactExponentials(const double* x, double* out, std::size_t n);

namespace exact_powers_detail {
// The same by a chosen path (one the processor has), for the tests.
void exactPowers(const double* x, const double* y, double* out, std::size_t n, VectorPath path);
void exactExponentials(const double* x, double* out, std::size_t n, VectorPath path);
}  // namespace exact_powers_detail

}  // namespace telvan
