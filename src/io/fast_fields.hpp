// Fast forms of the Dw.d rendering for the spectral table and spreadsheet
// lines, which are written about 2000 times per case.  They decide the
// rounding with one double multiplication and hand every value they cannot
// decide that way (values near a rounding half, exact ties, denormals) to
// the exact rendering, so the text is always that of renderExponent.
#pragma once

#include <array>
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

// For each biased binary exponent b (values in [2^x, 2^(x+1)), x = b - 1023),
// the decade floor(log10 2^x) and the power of ten that, if reached, raises
// it by one (the interval holds at most one power of ten).
struct DecadeTable {
    int floorLog10[2048];
    double nextPower[2048];
};
inline const DecadeTable& decadeTable() {
    static const DecadeTable table = [] {
        DecadeTable t{};
        for (int b = 1; b < 2047; ++b) {
            const int x = b - 1023;
            const double low = std::ldexp(1.0, x);
            int f = static_cast<int>(std::floor(x * 0.30102999566398120));
            // Correct the estimate against the exact powers of ten.
            while (f + 1 <= kLargestDecimalPower && decimalPower(f + 1) <= low) ++f;
            while (f >= -kLargestDecimalPower && decimalPower(f) > low) --f;
            t.floorLog10[b] = f;
            t.nextPower[b] = f + 1 <= kLargestDecimalPower ? decimalPower(f + 1) : 1e308;
        }
        return t;
    }();
    return table;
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

// The five digits of m (10000 ≤ m ≤ 99999) at q[0..5); q[5] is written too
// (a blank), for whatever follows to overwrite.
inline void writeFiveDigits(std::uint64_t m, char* q) {
    const std::uint32_t v = static_cast<std::uint32_t>(m);
    const std::uint32_t high = v / 1000;
    const std::uint32_t low = v - high * 1000;
    std::memcpy(q, kDigitPairs + 2 * high, 2);
    std::memcpy(q + 2, kDigitTriples.data() + 4 * low, 4);
}

// The four-column exponent part at q[0..4).
inline void writeExponentPart(int exponent, char letter, char* q) {
    const int a = exponent < 0 ? -exponent : exponent;
    if (a <= 99) {
        q[0] = letter;
        q[1] = exponent < 0 ? '-' : '+';
        std::memcpy(q + 2, kDigitPairs + 2 * a, 2);
    } else {
        q[0] = exponent < 0 ? '-' : '+';
        q[1] = static_cast<char>('0' + a / 100);
        std::memcpy(q + 2, kDigitPairs + 2 * (a % 100), 2);
    }
}

}  // namespace telvan::detail

namespace telvan {

// Dw.d of v at q[0..width) through the exact rendering.
void writeExponentFieldExact(double v, int width, int digits, char letter, char* q);

namespace detail {

// The field of a value whose five digits (10000 ≤ rounded ≤ 99999) and
// exponent are decided: [0 or -].ddddd and the exponent part.
inline void writeDecidedField5(std::uint64_t rounded, int exponent, bool negative, int width, char letter, char* q) {
    char* p = q;
    if (width == 11) *p++ = negative ? '-' : '0';
    *p++ = '.';
    writeFiveDigits(rounded, p);
    writeExponentPart(exponent, letter, p + 5);
}

}  // namespace detail

// D10.5 or D11.5 (width 10 or 11, five digits after the point) of v, written
// at q[0..width).
inline void writeExponentField5(double v, int width, char letter, char* q) {
    const bool negative = v < 0;
    const double magnitude = negative ? -v : v;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    // Normal values from 1e-290 to 1e290, and a sign that fits the width.
    if (biased > 60 && biased < 1986 && !(negative && width == 10)) [[likely]] {
        // The decimal exponent e of 0.ddddd × 10^e: floor(log10) + 1, from
        // the binary exponent and one comparison with a power of ten.
        const detail::DecadeTable& decades = detail::decadeTable();
        const int e = decades.floorLog10[biased] + 1 + static_cast<int>(magnitude >= decades.nextPower[biased]);
        const double scaled = magnitude * detail::decimalPower(5 - e);
        // round half up = away from zero for this positive value; a value
        // within 1e-6 of a half goes to the exact rendering.
        const double shifted = scaled + 0.5;
        const std::int64_t truncated = static_cast<std::int64_t>(shifted);  // signed: a single conversion each way
        std::uint64_t rounded = static_cast<std::uint64_t>(truncated);
        const double distance = shifted - static_cast<double>(truncated);
        if (distance > 1e-6 && distance < 1 - 1e-6 && scaled >= 9999.5 && scaled < 100000.0) [[likely]] {
            int exponent = e;
            if (rounded == 100000) {
                rounded = 10000;
                ++exponent;
            }
            if (rounded >= 10000) [[likely]] {
                detail::writeDecidedField5(rounded, exponent, negative, width, letter, q);
                return;
            }
        }
    }
    if (v == 0) {
        char* p = q;
        if (width == 11) *p++ = '0';
        std::memcpy(p, ".00000", 6);
        p[6] = letter;
        std::memcpy(p + 7, "+00", 3);
        return;
    }
    writeExponentFieldExact(v, width, 5, letter, q);
}

// Fw.d of v at q[0..width) for 1 ≤ d ≤ 6 (the wavelength and spectrum
// columns of the table).
void writeFixedFieldExact(double v, int width, int decimals, char* q);
inline void writeFixedField(double v, int width, int decimals, char* q) {
    const bool negative = v < 0;
    const double magnitude = negative ? -v : v;
    if (decimals >= 1 && decimals <= 6 && magnitude < 1e9) [[likely]] {
        const double scaled = magnitude * detail::kPowersOfTen[decimals];
        const double shifted = scaled + 0.5;
        const std::int64_t truncated = static_cast<std::int64_t>(shifted);
        const double distance = shifted - static_cast<double>(truncated);
        if (distance > 1e-6 && distance < 1 - 1e-6) [[likely]] {
            const std::uint64_t rounded = static_cast<std::uint64_t>(truncated);
            const std::uint64_t power = static_cast<std::uint64_t>(detail::kPowersOfTen[decimals]);
            const std::uint64_t integer = rounded / power;
            std::uint64_t fraction = rounded % power;
            int integerDigits = 0;
            for (std::uint64_t i = integer; i != 0; i /= 10) ++integerDigits;
            const bool signShown = negative && rounded != 0;
            int needed = integerDigits + 1 + decimals + (signShown ? 1 : 0);
            if (needed <= width) {
                const bool leadingZero = integer == 0 && needed + 1 <= width;
                if (leadingZero) ++needed;
                char* end = q + width;
                char* p = end;
                for (int k = 0; k < decimals; ++k) {
                    *--p = static_cast<char>('0' + fraction % 10);
                    fraction /= 10;
                }
                *--p = '.';
                for (std::uint64_t i = integer; i != 0; i /= 10) *--p = static_cast<char>('0' + i % 10);
                if (leadingZero) *--p = '0';
                if (signShown) *--p = '-';
                while (p > q) *--p = ' ';
                return;
            }
        }
    }
    writeFixedFieldExact(v, width, decimals, q);
}

// The same for a single-precision value (the spreadsheet columns), in whole
// numbers only: for every binary exponent of a float, a 64-bit multiplier
// turns the 24-bit significand into the five digits and their fraction as a
// 64.64 fixed-point number (relative error below 2^-53), with the
// significand at which the decimal exponent steps up.
namespace detail {

struct FloatDecade {
    std::uint32_t threshold = 0;  // significands from here on belong to the next decade
    int exponent = 0;             // e of 0.ddddd × 10^e below the threshold
    std::uint64_t below = 0;      // multipliers: significand × multiplier = digits × 2^64
    std::uint64_t above = 0;
    char exponentText[2][4] = {};  // "D±dd" for e and e + 1
};

const FloatDecade* floatDecades();  // 256 entries, by biased exponent

}  // namespace detail

inline void writeExponentField5(float v, int width, char letter, char* q,
                                const detail::FloatDecade* decades = detail::floatDecades()) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    // Normal values only, and at width 10 only positive ones (a sign leaves
    // no room for the leading zero there): one unsigned comparison.
    const std::uint32_t tested = width == 10 ? bits : bits & 0x7fffffffu;
    if (tested - 0x00800000u < 0x7f000000u) [[likely]] {
        const bool negative = (bits >> 31) != 0;
        const std::uint32_t significand = (bits & 0x7fffff) | 0x800000;
        const detail::FloatDecade& d = decades[(tested >> 23) & 0xff];
        const bool up = significand >= d.threshold;
        const std::uint64_t multiplier = up ? d.above : d.below;
        const unsigned __int128 product = static_cast<unsigned __int128>(significand) * multiplier;
        const std::uint64_t digits = static_cast<std::uint64_t>(product >> 64);
        const std::uint64_t fraction = static_cast<std::uint64_t>(product);
        constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
        constexpr std::uint64_t kMargin = std::uint64_t{1} << 44;  // 1e-6 of a unit is about 2^44.1
        // Not within the margin of a half: one unsigned comparison (the
        // subtraction wraps for fractions below the window), so that the
        // rounding direction, which is random, costs no branch.
        const bool clearOfHalf = fraction - (kHalf - kMargin) > 2 * kMargin;
        const std::uint64_t rounded = digits + (fraction >> 63);
        // Five digits: a value that rounds up to the next decade takes the
        // general path.
        if (clearOfHalf && rounded - 10000 < 90000) [[likely]] {
            char* p = q;
            if (width == 11) *p++ = negative ? '-' : '0';
            *p = '.';
            detail::writeFiveDigits(rounded, p + 1);
            std::memcpy(p + 6, d.exponentText[up ? 1 : 0], 4);
            if (letter != 'D') p[6] = letter;
            return;
        }
    }
    writeExponentField5(static_cast<double>(v), width, letter, q);
}

}  // namespace telvan
