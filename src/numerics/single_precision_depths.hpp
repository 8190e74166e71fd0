// Optical depths per unit Rayleigh mass of product transmittances, held in
// single precision, for a whole array at once: exactly
// static_cast<float>((0 - std::log(max(t, floor))) / massRayleigh), the
// depth of a transmittance t of the sun's path (tauMixedGas, tauTraceGas).
// A series evaluated for several elements at a time gives the logarithm to
// about 2^-51; where that leaves the single-precision rounding in any doubt,
// or t lies outside (0, 1], the element is taken from std::log.
#pragma once

#include <cstddef>
#include <cstdint>

namespace telvan {

// `doubt` is scratch space of n bytes.
void singlePrecisionDepths(const double* transmittance, float massRayleigh, float* out, std::uint8_t* doubt,
                           std::size_t n);

}  // namespace telvan
