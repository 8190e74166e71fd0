// Renderings of the edit descriptors of the record writer.  Every function
// appends exactly `width` characters to `out`.
//
// Rounding is applied to the exact binary value of the item, halves away
// from zero (0.125 in F5.2 is " 0.13", unlike printf's ties-to-even).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telvan {

// Iw: right-justified digits, a minus sign when negative.
void renderWhole(std::int32_t value, int width, std::string& out);

// Fw.d: fixed point with d decimals; a lone 0 before the point only when
// there is room for it; no minus sign on a value that rounds to zero.
void renderFixed(double value, int width, int decimals, std::string& out);

// Dw.d / Ew.d: a fraction in [0.1, 1) with d digits times a power of ten,
// exponent part of 4 columns ("D+03", "-119").
void renderExponent(double value, int width, int digits, char letter, std::string& out);

// Aw: blanks then the text when w is larger; otherwise its first w characters.
void renderText(std::string_view text, int width, std::string& out);

}  // namespace telvan
