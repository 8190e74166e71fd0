#include "io/number_rendering.hpp"

#include "io/decimal_powers.hpp"
#include "io/fast_fields.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace telvan {

namespace {

void fill(char c, int n, std::string& out) {
    if (n > 0) out.append(static_cast<std::size_t>(n), c);
}

// Is the positive, finite value v exactly halfway between two decimals
// whose last digit has place value 10^(p+1)?  That is: is its exact decimal
// expansion ...5 with the 5 at place 10^p and nothing after it?
//
// With v = m * 2^s and m odd: for s < 0 the expansion ends at place 10^s
// with the digit 5 (m * 5^-s / 10^-s), so the tie is p == s; for s >= 0 the
// value is a whole number, and it ends in 5 * 10^p exactly when s == p and
// 5^(p+1) divides m.
bool isExactTie(double v, int p) {
    int exponent = 0;
    const double fraction = std::frexp(v, &exponent);
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int s = exponent - 53;
    if (m == 0) return false;
    while ((m & 1u) == 0) {
        m >>= 1;
        ++s;
    }
    if (s < 0) return p == s;
    if (p != s || p + 1 > 22) return false;
    std::uint64_t power = 1;
    for (int i = 0; i < p + 1; ++i) power *= 5;
    return m % power == 0;
}

void asterisks(int width, std::string& out) { fill('*', width, out); }

// Appends a field of `width` characters: the padding blanks, the sign and
// the optional 0 of a text of `needed` characters; returns where the rest
// of the text goes.
char* beginField(std::string& out, int width, int needed, bool negative, bool leadingZero) {
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(width));
    char* q = out.data() + start;
    const int pad = width - needed;
    std::memset(q, ' ', static_cast<std::size_t>(pad));
    q += pad;
    if (negative) *q++ = '-';
    if (leadingZero) *q++ = '0';
    return q;
}

using detail::kInversePowersOfTen;
using detail::kLargestDecimalPower;
using detail::kPowersOfTen;

// magnitude × 10^scale: a multiplication by the power or by the inverse
// power (relative error below 3.4e-16 with the rounding of the power).
bool scaleByPowerOfTen(double magnitude, int scale, double& scaled) {
    if (scale > kLargestDecimalPower || scale < -kLargestDecimalPower) return false;
    scaled = scale >= 0 ? magnitude * kPowersOfTen[scale] : magnitude * kInversePowersOfTen[-scale];
    return scaled > 0 && scaled < 1e300;
}

bool fastRound(double magnitude, int scale, std::uint64_t& rounded) {
    double scaled = 0;
    return scaleByPowerOfTen(magnitude, scale, scaled) && detail::roundScaled(scaled, rounded);
}

using detail::fastSignificant;
using detail::kDigitPairs;

// Writes the decimal digits of v ending at `end`, at least `count` of them
// (leading zeros); returns the first character written.
char* writeDigits(std::uint64_t v, int count, char* end) {
    char* p = end;
    while (v >= 100) {
        const std::size_t pair = static_cast<std::size_t>(v % 100) * 2;
        v /= 100;
        *--p = kDigitPairs[pair + 1];
        *--p = kDigitPairs[pair];
        count -= 2;
    }
    if (v >= 10) {
        const std::size_t pair = static_cast<std::size_t>(v) * 2;
        *--p = kDigitPairs[pair + 1];
        *--p = kDigitPairs[pair];
        count -= 2;
    } else {
        *--p = static_cast<char>('0' + v);
        --count;
    }
    while (count-- > 0) *--p = '0';
    return p;
}

}  // namespace

void renderWhole(std::int32_t value, int width, std::string& out) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    const int length = static_cast<int>(end - buf);
    if (length > width) return asterisks(width, out);
    fill(' ', width - length, out);
    out.append(buf, end);
}

void renderFixed(double value, int width, int decimals, std::string& out) {
    if (!std::isfinite(value)) return asterisks(width, out);
    double magnitude = std::fabs(value);
    char buf[400];
    std::string_view digits;
    std::uint64_t rounded = 0;
    if (decimals <= 15 && fastRound(magnitude, decimals, rounded)) {
        // "integer digits . decimals" of the rounded value.
        char* end = buf + sizeof buf;
        char* p = end;
        if (decimals > 0) {
            std::uint64_t power = 1;
            for (int i = 0; i < decimals; ++i) power *= 10;
            p = writeDigits(rounded % power, decimals, end);
            *--p = '.';
            p = writeDigits(rounded / power, 1, p);
        } else {
            p = writeDigits(rounded, 1, end);
        }
        digits = std::string_view(p, static_cast<std::size_t>(end - p));
    } else {
        if (magnitude != 0 && isExactTie(magnitude, -(decimals + 1))) {
            magnitude = std::nextafter(magnitude, std::numeric_limits<double>::infinity());
        }
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
        if (ec != std::errc()) return asterisks(width, out);
        digits = std::string_view(buf, static_cast<std::size_t>(end - buf));
    }

    bool allZero = true;
    for (char c : digits) {
        if (c >= '1' && c <= '9') allZero = false;
    }
    const bool negative = std::signbit(value) && !allZero;
    const bool zeroIntegerPart = digits.size() >= 1 && digits[0] == '0' && (digits.size() == 1 || digits[1] == '.');
    std::string_view body = zeroIntegerPart ? digits.substr(1) : digits;  // without the optional 0
    const bool addPoint = decimals == 0;                                   // "Fw.0" still shows the point
    int needed = static_cast<int>(body.size()) + (negative ? 1 : 0) + (addPoint ? 1 : 0);
    if (needed > width) return asterisks(width, out);
    const bool leadingZero = zeroIntegerPart && needed + 1 <= width;
    if (leadingZero) ++needed;
    char* q = beginField(out, width, needed, negative, leadingZero);
    std::memcpy(q, body.data(), body.size());
    q += body.size();
    if (addPoint) *q = '.';
}

void renderExponent(double value, int width, int digits, char letter, std::string& out) {
    if (!std::isfinite(value) || digits < 1 || digits > 40) return asterisks(width, out);
    char mantissa[64];
    int exponent = 0;  // of the fraction 0.ddd
    const bool zero = value == 0;
    std::uint64_t m = 0;
    if (zero) {
        std::memset(mantissa, '0', static_cast<std::size_t>(digits));
    } else if (fastSignificant(std::fabs(value), digits, m, exponent)) {
        writeDigits(m, digits, mantissa + digits);
    } else {
        double magnitude = std::fabs(value);
        char buf[96];
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific, digits - 1);
            if (ec != std::errc()) return asterisks(width, out);
            *end = '\0';
            // buf holds "d[.ddd]e[+-]xx"
            int k = 0;
            const char* p = buf;
            for (; p < end && *p != 'e'; ++p) {
                if (*p != '.') mantissa[k++] = *p;
            }
            const int scientificExponent = std::atoi(p + 1);
            exponent = scientificExponent + 1;
            if (attempt == 0 && isExactTie(magnitude, scientificExponent - digits)) {
                magnitude = std::nextafter(magnitude, std::numeric_limits<double>::infinity());
                continue;
            }
            break;
        }
    }
    const bool negative = !zero && value < 0;
    const int absExponent = exponent < 0 ? -exponent : exponent;
    if (absExponent > 999) return asterisks(width, out);
    int needed = (negative ? 1 : 0) + 1 + digits + 4;
    if (needed > width) return asterisks(width, out);
    const bool leadingZero = needed + 1 <= width;
    if (leadingZero) ++needed;

    char* q = beginField(out, width, needed, negative, leadingZero);
    *q++ = '.';
    std::memcpy(q, mantissa, static_cast<std::size_t>(digits));
    q += digits;
    if (absExponent <= 99) {
        *q++ = letter;
        *q++ = exponent < 0 ? '-' : '+';
    } else {
        *q++ = exponent < 0 ? '-' : '+';
        *q++ = static_cast<char>('0' + absExponent / 100);
    }
    *q++ = static_cast<char>('0' + absExponent / 10 % 10);
    *q = static_cast<char>('0' + absExponent % 10);
}

namespace detail {

namespace {

// The decade tables of the fast fields, worked out at compile time.

constexpr std::array<DoubleDecade, 2048> makeDoubleDecades() {
    std::array<DoubleDecade, 2048> t{};
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (int b = 0; b < 2048; ++b) {
        DoubleDecade& d = t[static_cast<std::size_t>(b)];
        d.upper = 0;
        d.scale[0] = d.scale[1] = kInfinity;
        writeExponentPart(0, 'D', d.exponentText[0]);
        writeExponentPart(0, 'D', d.exponentText[1]);
        if (b == 2047) continue;  // infinities and NaN
        if (b == 0) {
            // Zero in the lower entry, every denormal in the upper one.
            d.upper = std::numeric_limits<double>::denorm_min();
            d.scale[0] = 0;
            continue;
        }
        const int x = b - 1023;
        const double low = std::bit_cast<double>(static_cast<std::uint64_t>(b) << 52);  // 2^x
        // floor(x log10 2), estimated a little low, then corrected against the powers of ten.
        int f = (x * 78913 >> 18) - 1;
        while (f + 1 <= kLargestDecimalPower && decimalPower(f + 1) <= low) ++f;
        while (f >= -kLargestDecimalPower && decimalPower(f) > low) --f;
        for (int k = 0; k < 2; ++k) {
            const int e = f + 1 + k;  // of 0.ddddd × 10^e
            const int p = 5 - e;
            if (p >= -kLargestDecimalPower && p <= kLargestDecimalPower) {
                const double power = decimalPower(p);
                d.scale[k] = power <= std::numeric_limits<double>::max() / 0x1p20 ? power * 0x1p20 : kInfinity;  // exact, or infinite
            }
            writeExponentPart(e, 'D', d.exponentText[k]);
        }
        if (d.scale[0] == kInfinity) {  // the lower decade out of range: the binade decides nothing
            d.scale[1] = kInfinity;
            continue;
        }
        // The upper entry from the first value whose five digits round
        // up to 100000, beyond the margin of a whole number, in the
        // arithmetic of writeDoubleField11 (monotonic in the value):
        // every value from there on is at least 0.999995 × 10^e.
        const double lowerScale = d.scale[0];
        const auto roundsUp = [lowerScale](std::uint64_t bits) {
            return fixedRounding(std::bit_cast<double>(bits) * lowerScale, 200000) > (std::int64_t{100000} << kFractionBits);
        };
        // The values [first, last) of the binade, by their bits: the
        // search is narrowed to a few ulps around the estimate when
        // that brackets the step.
        std::uint64_t first = std::bit_cast<std::uint64_t>(low);
        std::uint64_t last = static_cast<std::uint64_t>(b + 1) << 52;
        if (roundsUp(first)) {
            last = first;
        } else if (!roundsUp(last - 1)) {
            first = last;
        } else {
            const double estimate = (99999.5 * 0x1p20) / lowerScale;
            const std::uint64_t below = std::bit_cast<std::uint64_t>(estimate) - 4096;
            const std::uint64_t above = std::bit_cast<std::uint64_t>(estimate) + 4096;
            if (below > first && above < last - 1 && !roundsUp(below) && roundsUp(above)) {
                first = below;
                last = above;
            }
        }
        while (first < last) {
            const std::uint64_t middle = first + (last - first) / 2;
            if (roundsUp(middle)) {
                last = middle;
            } else {
                first = middle + 1;
            }
        }
        d.upper = std::bit_cast<double>(first);  // 2^(x+1) when no value of the binade rounds up
    }
    return t;
}

// 10^n in extended precision: exact up to 10^27, and within a few units of
// its last place beyond.
constexpr long double extendedPowerOfTen(int n) {
    long double p = 1;
    for (int i = 0; i < (n < 0 ? -n : n); ++i) p *= 10;
    return n < 0 ? 1 / p : p;
}
constexpr long double extendedPowerOfTwo(int n) {
    long double p = 1;
    for (int i = 0; i < (n < 0 ? -n : n); ++i) p *= 2;
    return n < 0 ? 1 / p : p;  // exact
}
constexpr std::uint64_t roundedWhole(long double v) { return static_cast<std::uint64_t>(v + 0.5L); }

constexpr SingleDecades makeSingleDecades() {
    SingleDecades t{};
    constexpr int kShift = kSingleFractionBits;
    // (1/2 + µ) / 1000 × 2^54.
    constexpr std::uint64_t kHalf = roundedWhole((extendedPowerOfTwo(kShift - 1) + extendedPowerOfTwo(kShift - kSingleMarginBits)) / 1000);
    constexpr std::uint64_t kRoundsUp = std::uint64_t{100} << kShift;  // floor(Zc) = 100000
    for (std::uint32_t top = 0; top < 512; ++top) {
        const std::size_t lower = 2 * top;
        const std::size_t upper = 2 * top + 1;
        const std::uint32_t b = top & 0xff;
        // Undecided: no digits, no half.
        for (std::size_t k : {lower, upper}) {
            t.multiplier[k] = t.offset[k] = 0;
            writeExponentPart(0, 'D', t.exponentText[k]);
            for (int i = 4; i < 8; ++i) t.exponentText[k][i] = ' ';
        }
        std::uint32_t threshold = 0x800000;  // every significand in the upper entry
        if (b == 0) {
            // Zero (the significand 2^23 with the implicit bit) in the
            // lower entry, every denormal in the upper one.
            t.offset[lower] = kHalf;
            threshold = 0x800001;
        } else if (top < 256 && b != 255) {  // negative values do not fit D10.5; infinities, NaN
            // Values: significand m (2^23 ≤ m < 2^24) × 2^(b − 150); e of
            // the lowest, 2^(b − 127), with 10^(e − 1) ≤ 2^(b − 127) < 10^e.
            const long double lowest = extendedPowerOfTwo(static_cast<int>(b) - 127);
            int e = (static_cast<int>(b) - 127) * 78913 >> 18;
            while (extendedPowerOfTen(e) <= lowest) ++e;
            while (extendedPowerOfTen(e - 1) > lowest) --e;
            // Zc = m × 2^(b − 150) × 10^(5 − e) / 1000 × 2^54, one decade less in the upper entry.
            const long double unit = extendedPowerOfTwo(static_cast<int>(b) - 150 + kShift);
            t.multiplier[lower] = roundedWhole(unit * extendedPowerOfTen(2 - e));
            t.multiplier[upper] = roundedWhole(unit * extendedPowerOfTen(1 - e));
            t.offset[lower] = t.offset[upper] = kHalf;
            // The upper entry from the first significand whose floor(Zc)
            // reaches 100000 (monotonic in m).
            std::uint32_t first = 8388608u;
            std::uint32_t last = 16777216u;
            while (first < last) {
                const std::uint32_t middle = first + (last - first) / 2;
                if (middle * t.multiplier[lower] + t.offset[lower] >= kRoundsUp) {
                    last = middle;
                } else {
                    first = middle + 1;
                }
            }
            threshold = first;  // 2^24 when no value of the binade rounds up
            writeExponentPart(e, 'D', t.exponentText[lower]);
            writeExponentPart(e + 1, 'D', t.exponentText[upper]);
        }
        t.carry[top] = 0x1000000 - threshold;
        // bits = (top − 1) × 2^23 + m: the offset takes away the multiplier times (top − 1) × 2^23.
        const std::uint64_t notSignificand = (static_cast<std::uint64_t>(top) - 1) << 23;
        t.offset[lower] -= t.multiplier[lower] * notSignificand;
        t.offset[upper] -= t.multiplier[upper] * notSignificand;
    }
    return t;
}

}  // namespace

constexpr std::array<DoubleDecade, 2048> kDoubleDecades = makeDoubleDecades();
constexpr SingleDecades kSingleDecades = makeSingleDecades();

}  // namespace detail

void writeExponentFieldExact(double v, int width, int digits, char letter, char* q) {
    std::string text;
    renderExponent(v, width, digits, letter, text);
    std::memcpy(q, text.data(), static_cast<std::size_t>(width));
}

void writeFixedFieldExact(double v, int width, int decimals, char* q) {
    std::string text;
    renderFixed(v, width, decimals, text);
    std::memcpy(q, text.data(), static_cast<std::size_t>(width));
}

void renderText(std::string_view text, int width, std::string& out) {
    const int length = static_cast<int>(text.size());
    if (width > length) {
        fill(' ', width - length, out);
        out.append(text);
    } else {
        out.append(text.substr(0, static_cast<std::size_t>(width)));
    }
}

}  // namespace telvan
