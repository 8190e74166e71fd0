#include "io/number_rendering.hpp"

#include "io/decimal_powers.hpp"
#include "io/fast_fields.hpp"

#include <array>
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

const FloatDecade* floatDecades() {
    static const std::array<FloatDecade, 256> table = [] {
        std::array<FloatDecade, 256> t{};
        for (int b = 1; b < 255; ++b) {
            // Values b: significand m (2^23 ≤ m < 2^24) × 2^(b − 150).
            const long double unit = std::ldexp(1.0L, b - 150);
            const long double low = unit * 8388608.0L;  // 2^23
            int f = static_cast<int>(std::floor(std::log10(low)));
            // floor(log10) of the lowest value of the binade, exactly.
            while (std::pow(10.0L, f + 1) <= low) ++f;
            while (std::pow(10.0L, f) > low) --f;
            FloatDecade& d = t[static_cast<std::size_t>(b)];
            d.exponent = f + 1;
            // The next power of ten as a significand (above 2^24 - 1: none in this binade).
            const long double next = std::ceil(std::pow(10.0L, f + 1) / unit);
            d.threshold = next > 16777216.0L ? 16777216u : static_cast<std::uint32_t>(next);
            // digits × 2^64 = m × unit × 10^(5 − e) × 2^64.
            const long double two64 = 18446744073709551616.0L;
            d.below = static_cast<std::uint64_t>(std::round(unit * std::pow(10.0L, 5 - d.exponent) * two64));
            d.above = static_cast<std::uint64_t>(std::round(unit * std::pow(10.0L, 4 - d.exponent) * two64));
            writeExponentPart(d.exponent, 'D', d.exponentText[0]);
            writeExponentPart(d.exponent + 1, 'D', d.exponentText[1]);
        }
        return t;
    }();
    return table.data();
}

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
