// Fast forms of the Fw.d and Dw.d renderings for the spectral table and
// spreadsheet lines, which are written about 2000 times per case.  They
// decide the rounding with one multiplication (of doubles, or of the
// significand of a float by a 64-bit whole number) and report every value
// they cannot decide that way (values near a rounding half, exact ties,
// denormals, fields that overflow) so that it goes to the exact rendering:
// the text is always that of renderFixed and renderExponent.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <string>

#include "io/decimal_powers.hpp"
#include "io/number_rendering.hpp"

namespace telvan::detail {

// round(scaled), halves away from zero, when `scaled` (relative error below
// 4e-16) is far enough from a half to decide.
inline bool roundScaled(double scaled, std::uint64_t& rounded) {
    if (!(scaled < 1e12)) return false;
    const std::int64_t truncated = static_cast<std::int64_t>(scaled);
    const std::uint64_t whole = static_cast<std::uint64_t>(truncated);
    const double offHalf = scaled - static_cast<double>(truncated) - 0.5;
    const double margin = 1e-6 + scaled * 1e-15;
    if (offHalf < margin && offHalf > -margin) return false;
    rounded = whole + (offHalf > 0 ? 1u : 0u);
    return true;
}

// The d significant digits (a whole number of exactly d digits) and the
// exponent e of a positive, normal value written as 0.ddd × 10^e.
inline bool fastSignificant(double magnitude, int digits, std::uint64_t& mantissa, int& exponent) {
    if (digits > 12) return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0 || biased == 0x7ff) return false;
    // magnitude lies in [2^x, 2^(x+1)): floor(log10) is the estimate, or one
    // more (or, rarely, one less: 78913 / 2^18 is a hair above log10 2).
    const int x = biased - 1023;
    int e = ((x * 78913) >> 18) + 1;
    const int scale = digits - e;
    if (scale > kLargestDecimalPower || scale < -kLargestDecimalPower) return false;
    double scaled = scale >= 0 ? magnitude * kPowersOfTen[scale] : magnitude * kInversePowersOfTen[-scale];
    const double top = kPowersOfTen[digits];
    const double bottom = kPowersOfTen[digits - 1];
    // Half of all values need the one-decade step down: taken without a
    // branch, which the processor could not predict.
    const bool up = scaled >= top;
    const double lowered = scaled * 0.1;
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, &lowered, sizeof a);
    std::memcpy(&b, &scaled, sizeof b);
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(up);
    const std::uint64_t chosen = (a & mask) | (b & ~mask);
    std::memcpy(&scaled, &chosen, sizeof scaled);
    e += static_cast<int>(up);
    if (scaled < bottom) {
        scaled *= 10;
        --e;
    }
    if (!(scaled >= bottom && scaled < top)) return false;
    std::uint64_t rounded = 0;
    if (!roundScaled(scaled, rounded)) return false;
    if (rounded == static_cast<std::uint64_t>(top)) {
        rounded = static_cast<std::uint64_t>(bottom);
        ++e;
    }
    mantissa = rounded;
    exponent = e;
    return true;
}

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// "000" to "999", four bytes each (the fourth is a blank).
inline constexpr auto kDigitTriples = [] {
    std::array<char, 4000> t{};
    for (int i = 0; i < 1000; ++i) {
        t[4 * i] = static_cast<char>('0' + i / 100);
        t[4 * i + 1] = static_cast<char>('0' + i / 10 % 10);
        t[4 * i + 2] = static_cast<char>('0' + i % 10);
        t[4 * i + 3] = ' ';
    }
    return t;
}();

// ".00" to ".99", four bytes each (the fourth is a blank), continued to
// 262 so that every number below 2^18 has an entry (those from 100 on are
// never the text of a decided field).
inline constexpr auto kPointPairs = [] {
    std::array<char, 4 * 263> t{};
    for (int i = 0; i < 263; ++i) {
        t[4 * i] = '.';
        t[4 * i + 1] = static_cast<char>('0' + i / 10 % 10);
        t[4 * i + 2] = static_cast<char>('0' + i % 10);
        t[4 * i + 3] = ' ';
    }
    return t;
}();

// ".ddddd" of m at q[0..6) when m < 100000 (other values below 263000
// write digits that are not m's); q[6] is written too (a blank), for whatever
// follows to overwrite.
inline void writePointAndFiveDigits(std::uint32_t m, char* q) {
    const std::uint32_t high = m / 1000;
    const std::uint32_t low = m - high * 1000;
    std::memcpy(q, kPointPairs.data() + 4 * static_cast<std::size_t>(high), 4);
    std::memcpy(q + 3, kDigitTriples.data() + 4 * static_cast<std::size_t>(low), 4);
}

// Rounding in fixed point: for a scaled value s ≥ 0 (the digits and their
// fraction times 2^20), x = trunc(s + 2^19) holds the digits rounded half
// up in x >> 20 and the fraction of the digits plus one half in its low 20
// bits.  The rounding is decided when that fraction is not within 2^-20 of
// a whole number (s carries a relative error below 2.3e-16, far below that
// margin at these magnitudes) and the digits are below the limit.  Values
// from the limit on, infinities and NaN become the limit, so that x >> 20
// never exceeds it.
inline constexpr int kFractionBits = 20;
constexpr std::int64_t fixedRounding(double scaled, std::int64_t limit) {
    const double cap = static_cast<double>(limit << kFractionBits);
    scaled = scaled < cap ? scaled : cap;
    return static_cast<std::int64_t>(scaled + 0x1p19);
}
inline bool fixedRoundingDecided(std::int64_t x, std::int64_t limit) {
    const std::uint64_t fraction = static_cast<std::uint64_t>(x) & ((std::uint64_t{1} << kFractionBits) - 1);
    return (fraction - 1 < (std::uint64_t{1} << kFractionBits) - 2) & (x < (limit << kFractionBits));
}

// The four-column exponent part at q[0..4).
constexpr void writeExponentPart(int exponent, char letter, char* q) {
    const int a = exponent < 0 ? -exponent : exponent;
    if (a <= 99) {
        q[0] = letter;
        q[1] = exponent < 0 ? '-' : '+';
    } else {
        q[0] = exponent < 0 ? '-' : '+';
        q[1] = static_cast<char>('0' + a / 100);
    }
    q[2] = static_cast<char>('0' + a / 10 % 10);
    q[3] = static_cast<char>('0' + a % 10);
}

// The decision of D11.5 and D10.5 for doubles, by biased binary exponent b
// (values in [2^x, 2^(x+1)), x = b - 1023): values below `upper` have the
// decimal exponent e of 0.ddddd × 10^e of the lower entry (that of the
// lowest value of the binade), values from it on e + 1: `upper` is the first
// value whose five digits round up to 100000.  magnitude × scale is the five
// digits and their fraction times 2^20 (two roundings).  Zero has the scale
// 0 (the digits 00000); denormals (the upper entry of b = 0), infinities and
// NaN (b = 2047) and binary exponents whose scale would leave the range of
// doubles have the scale +infinity, which decides nothing.  The table is
// worked out by the compiler.
struct DoubleDecade {
    double upper = 0;
    double scale[2] = {};
    char exponentText[2][4] = {};
};
extern const std::array<DoubleDecade, 2048> kDoubleDecades;
inline const DoubleDecade* doubleDecades() { return kDoubleDecades.data(); }

// The same for single-precision values at width 10 (the spreadsheet), in
// whole numbers.  For each value of the top nine bits of a float (sign and
// biased exponent) there are two entries, for the significands below a
// threshold and for those from it on.  With the 24-bit significand m of a
// value and the digits D (the value times 10^(5 − e), not rounded), the
// entry's multiplier gives
//
//     x = m × multiplier + offset ≈ (D + 1/2 + µ) / 1000 × 2^54,  µ = 2^-20,
//
// so that x >> 54 is the first two of the five rounded digits, and
// y = (x mod 2^54) × 1000 holds the last three in y >> 54 and the fraction
// of D + 1/2 + µ in its low 54 bits: Zc = 1000 x / 2^54 stands for
// Z = D + 1/2 + µ.  The multiplier and the offset are rounded to whole
// numbers, so |x − Z / 1000 × 2^54| ≤ 2^24 × (1/2 + 2^-20) + 1/2 < 2^23 + 32,
// and |Zc − Z| < 1000 × (2^23 + 32) / 2^54 < µ / 2.  The digits are decided
// when the fraction of Zc is at least 2µ: D + 1/2 = Z − µ then lies strictly
// between floor(Zc) and floor(Zc) + 1, more than µ / 2 from either, so
// floor(Zc) is D rounded half up, and no value within that distance of a
// half is taken.
//
// The upper entry (decimal exponent e + 1) starts at the first significand
// whose floor(Zc) reaches 100000 (monotonic in m): below it the digits never
// exceed 99999, from it on D ≥ 99999.5 − 2µ and the digits of the upper
// entry have five figures.  In the upper entry D < 2 × 10^4, so x >> 54 is
// below 100 in every entry.  A zero of either sign has the multiplier 0 and
// the offset of 1/2 + µ (the digits 00000); negative values (which do not
// fit D10.5), denormals, infinities and NaN have the multiplier 0 and the
// offset 0: a fraction of 0, which decides nothing.
//
// So that a field takes few operations, the entry is chosen by a carry and
// the product taken of the float's bits: bits + carry[top] reaches the next
// multiple of 2^23 exactly for the significands from the threshold on, and
// the offset holds its part of the half minus the multiplier times the bits
// that are not the significand (arithmetic modulo 2^64).  The table is worked
// out by the compiler.
inline constexpr int kSingleFractionBits = 54;
inline constexpr int kSingleMarginBits = 20;  // µ = 2^-20
struct SingleDecades {
    std::uint32_t carry[512] = {};  // 2^24 − threshold, by top nine bits
    // By entry, 2 × (bits >> 23) + upper:
    std::uint64_t multiplier[1024] = {};
    std::uint64_t offset[1024] = {};
    char exponentText[1024][8] = {};  // "D±dd" and four blanks
};
extern const SingleDecades kSingleDecades;
inline const SingleDecades& singleDecades() { return kSingleDecades; }

// The entry of a float's bits, and x of the field.
inline std::size_t singleEntry(std::uint32_t bits, const SingleDecades& t) {
    const std::uint64_t top = bits >> 23;
    return static_cast<std::size_t>(top + ((bits + std::uint64_t{t.carry[top]}) >> 23));
}
inline std::uint64_t singleFixed(std::uint32_t bits, std::size_t entry, const SingleDecades& t) {
    return bits * t.multiplier[entry] + t.offset[entry];
}

}  // namespace telvan::detail

namespace telvan {

// Dw.d and Fw.d of v at q[0..width) through the exact rendering.
void writeExponentFieldExact(double v, int width, int digits, char letter, char* q);
void writeFixedFieldExact(double v, int width, int decimals, char* q);

namespace detail {

static_assert(std::endian::native == std::endian::little, "the fields are composed in little-endian words");

// D10.5 of one single-precision value at q[0..10), a blank and three more
// characters; returns the least of `nearest` and the field's distance from
// undecided (zero when it is not decided).
inline constexpr std::uint64_t kSingleFraction = (std::uint64_t{1} << kSingleFractionBits) - 1;
// The fraction of Zc from 2µ on: bits 35 to 53 of y.
inline constexpr std::uint64_t kSingleDecided =
    kSingleFraction & ~((std::uint64_t{1} << (kSingleFractionBits + 1 - kSingleMarginBits)) - 1);
inline std::uint64_t writeSingleField10(const float* value, char* q, const SingleDecades& decades, std::uint64_t nearest) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, value, sizeof bits);
    const std::size_t entry = singleEntry(bits, decades);
    const std::uint64_t x = singleFixed(bits, entry, decades);
    const std::uint64_t y = (x & kSingleFraction) * 1000;
    const std::uint64_t decided = y & kSingleDecided;
    std::memcpy(q, kPointPairs.data() + 4 * static_cast<std::size_t>(x >> kSingleFractionBits), 4);
    std::memcpy(q + 3, kDigitTriples.data() + 4 * static_cast<std::size_t>(y >> kSingleFractionBits), 4);
    std::memcpy(q + 6, decades.exponentText[entry], 8);
    return decided < nearest ? decided : nearest;
}

// D10.5 of `count` single-precision values, each field followed by a blank:
// the field of values[i] at q[11 i .. 11 i + 10), the blank after it, and
// three more characters (blanks or not) after the last.  Returns whether
// every field was decided; when not, the text is to be written again field
// by field (writeExponentField5).
inline bool writeSingleFields10(const float* values, std::size_t count, char* q, const SingleDecades& decades) {
    std::uint64_t nearest = kSingleDecided;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < count; ++i) nearest = writeSingleField10(values + i, q + 11 * i, decades, nearest);
    return nearest != 0;
}

// The same for a count known when compiling (a whole line of the
// spreadsheet): the fields at fixed places.
template <std::size_t N>
inline bool writeSingleFields10(const float* values, char* q, const SingleDecades& decades) {
    std::uint64_t nearest = kSingleDecided;
#pragma GCC unroll 64
    for (std::size_t i = 0; i < N; ++i) nearest = writeSingleField10(values + i, q + 11 * i, decades, nearest);
    return nearest != 0;
}

// D11.5 of a double at q[0..11), followed by four blanks; returns whether
// the field was decided (when not, the characters are to be written again).
inline bool writeDoubleField11(double v, char* q, const DoubleDecade* decades) {
    const bool negative = v < 0;
    const double magnitude = std::fabs(v);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const DoubleDecade& d = decades[bits >> 52];
    // Both products, then the entry's: the multiplication does not wait for
    // the comparison (the product dropped may be infinite, or NaN for 0 × ∞).
    const double lower = magnitude * d.scale[0];
    const double upper = magnitude * d.scale[1];
    const bool up = magnitude >= d.upper;
    const std::int64_t x = fixedRounding(up ? upper : lower, 100000);
    q[0] = negative ? '-' : '0';
    writePointAndFiveDigits(static_cast<std::uint32_t>(x >> kFractionBits), q + 1);
    std::memcpy(q + 7, d.exponentText[up], 4);
    std::memcpy(q + 11, "    ", 4);
    return fixedRoundingDecided(x, 100000);
}

// Fw.d of a value for width 7 and 1 ≤ d ≤ 5 at q[0..7), followed by a
// blank; returns whether the field was decided.  The six digits of the
// rounded value are placed with the point among them in one 64-bit word,
// and the leading zeros of the whole part but its last become blanks.
inline bool writeFixedField7(double v, int decimals, char* q) {
    const bool negative = v < 0;
    const std::int64_t x = fixedRounding(std::fabs(v) * (kPowersOfTen[decimals] * 0x1p20), 1000000);
    const std::uint32_t n = static_cast<std::uint32_t>(x >> kFractionBits);  // at most 10^6
    const bool fits = !(negative && n != 0);  // a minus sign needs a column of its own
    const std::uint32_t m = n < 1000000 ? n : 0;
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    std::memcpy(&high, kDigitTriples.data() + 4 * static_cast<std::size_t>(m / 1000), 4);
    std::memcpy(&low, kDigitTriples.data() + 4 * static_cast<std::size_t>(m % 1000), 4);
    // bytes 0..5: the six digits (the first character in the lowest byte), byte 6: a blank
    const std::uint64_t digits = (high & 0xffffffu) | (static_cast<std::uint64_t>(low) << 24);
    const int point = 6 - decimals;  // byte of the point
    const std::uint64_t below = (std::uint64_t{1} << (8 * point)) - 1;
    std::uint64_t word = (digits & below) | (std::uint64_t{'.'} << (8 * point)) | ((digits & ~below) << 8);
    // The first significant digit of the whole part, the last always shown.
    const std::uint64_t leading = ((word ^ 0x3030303030303030u) & ((std::uint64_t{1} << (8 * (point - 1))) - 1)) |
                                  (std::uint64_t{1} << (8 * (point - 1)));
    const std::uint64_t blanks = (std::uint64_t{1} << (std::countr_zero(leading) & ~7)) - 1;
    word = (word & ~blanks) | (0x2020202020202020u & blanks);
    std::memcpy(q, &word, 8);
    return fixedRoundingDecided(x, 1000000) & fits;
}

}  // namespace detail

// D10.5 or D11.5 (width 10 or 11, five digits after the point) of v, written
// at q[0..width).
inline void writeExponentField5(double v, int width, char letter, char* q) {
    char field[16];
    if (detail::writeDoubleField11(v, field, detail::doubleDecades()) && (width == 11 || field[0] == '0')) [[likely]] {
        std::memcpy(q, field + (width == 11 ? 0 : 1), static_cast<std::size_t>(width));
        if (letter != 'D' && field[7] == 'D') q[width - 4] = letter;
        return;
    }
    writeExponentFieldExact(v, width, 5, letter, q);
}

// Fw.d of v at q[0..width).
inline void writeFixedField(double v, int width, int decimals, char* q) {
    char field[8];
    if (width == 7 && decimals >= 1 && decimals <= 5 && detail::writeFixedField7(v, decimals, field)) [[likely]] {
        std::memcpy(q, field, 7);
        return;
    }
    writeFixedFieldExact(v, width, decimals, q);
}

// The same for a single-precision value.
inline void writeExponentField5(float v, int width, char letter, char* q) {
    char field[16];
    if (width == 10 && detail::writeSingleFields10(&v, 1, field, detail::singleDecades())) [[likely]] {
        std::memcpy(q, field, 10);
        if (letter != 'D') q[6] = letter;
        return;
    }
    writeExponentField5(static_cast<double>(v), width, letter, q);
}

}  // namespace telvan
