#include "io/number_rendering.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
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

// Powers of ten held exactly in extended precision (64-bit significand).
constexpr long double kPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                        1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                        1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int kLargestPower = 27;

// round(magnitude × 10^scale), halves away from zero, decided with one
// extended-precision operation (relative error below 1.1e-19).  Returns
// false when the result cannot be decided that way: a scale beyond the
// table, a result above 1e12, or a fraction within 1e-6 of one half (exact
// ties included); the exact path then decides.
bool fastRound(double magnitude, int scale, long double& scaled, std::uint64_t& rounded) {
    if (scale > kLargestPower || scale < -kLargestPower) return false;
    scaled = scale >= 0 ? static_cast<long double>(magnitude) * kPowersOfTen[scale]
                        : static_cast<long double>(magnitude) / kPowersOfTen[-scale];
    if (!(scaled < 1e12L)) return false;
    const long double whole = std::floor(scaled);
    const long double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5L) < 1e-6L) return false;
    rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5L ? 1u : 0u);
    return true;
}

// The d significant digits (as a whole number of exactly d digits) and the
// exponent e of a positive value written as 0.ddd × 10^e.
bool fastSignificant(double magnitude, int digits, std::uint64_t& mantissa, int& exponent) {
    if (digits > 12) return false;
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    // floor(log10(magnitude)) + 1 or one less; corrected below.
    int e = static_cast<int>(std::floor((binaryExponent - 1) * 0.30102999566398120)) + 1;
    const long double top = kPowersOfTen[digits];
    const long double bottom = kPowersOfTen[digits - 1];
    long double scaled = 0;
    std::uint64_t rounded = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int scale = digits - e;
        if (scale > kLargestPower || scale < -kLargestPower) return false;
        scaled = scale >= 0 ? static_cast<long double>(magnitude) * kPowersOfTen[scale]
                            : static_cast<long double>(magnitude) / kPowersOfTen[-scale];
        if (scaled >= top) {
            ++e;
        } else if (scaled < bottom) {
            --e;
        } else {
            break;
        }
    }
    if (!(scaled >= bottom && scaled < top)) return false;
    if (!fastRound(magnitude, digits - e, scaled, rounded)) return false;
    if (rounded == static_cast<std::uint64_t>(top)) {
        rounded = static_cast<std::uint64_t>(bottom);
        ++e;
    }
    mantissa = rounded;
    exponent = e;
    return true;
}

// Writes the decimal digits of v, at least `count` of them (leading zeros).
char* writeDigits(std::uint64_t v, int count, char* end) {
    char* p = end;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
        --count;
    } while (v != 0 || count > 0);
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
    long double scaled = 0;
    std::uint64_t rounded = 0;
    if (decimals <= 15 && fastRound(magnitude, decimals, scaled, rounded)) {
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
    fill(' ', width - needed, out);
    if (negative) out.push_back('-');
    if (leadingZero) out.push_back('0');
    out.append(body);
    if (addPoint) out.push_back('.');
}

void renderExponent(double value, int width, int digits, char letter, std::string& out) {
    if (!std::isfinite(value) || digits < 1) return asterisks(width, out);
    char mantissa[64];
    int exponent = 0;  // of the fraction 0.ddd
    const bool zero = value == 0;
    if (zero) {
        for (int i = 0; i < digits; ++i) mantissa[i] = '0';
    } else if (std::uint64_t m = 0; fastSignificant(std::fabs(value), digits, m, exponent)) {
        writeDigits(m, digits, mantissa + digits);
    } else {
        double magnitude = std::fabs(value);
        char buf[64];
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, digits - 1);
            if (ec != std::errc() || end == buf + sizeof buf) return asterisks(width, out);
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
    char exponentText[5];
    const int absExponent = exponent < 0 ? -exponent : exponent;
    if (absExponent <= 99) {
        exponentText[0] = letter;
        exponentText[1] = exponent < 0 ? '-' : '+';
        exponentText[2] = static_cast<char>('0' + absExponent / 10);
        exponentText[3] = static_cast<char>('0' + absExponent % 10);
    } else if (absExponent <= 999) {
        exponentText[0] = exponent < 0 ? '-' : '+';
        exponentText[1] = static_cast<char>('0' + absExponent / 100);
        exponentText[2] = static_cast<char>('0' + absExponent / 10 % 10);
        exponentText[3] = static_cast<char>('0' + absExponent % 10);
    } else {
        return asterisks(width, out);
    }
    int needed = (negative ? 1 : 0) + 1 + digits + 4;
    if (needed > width) return asterisks(width, out);
    const bool leadingZero = needed + 1 <= width;
    if (leadingZero) ++needed;
    fill(' ', width - needed, out);
    if (negative) out.push_back('-');
    if (leadingZero) out.push_back('0');
    out.push_back('.');
    out.append(mantissa, static_cast<std::size_t>(digits));
    out.append(exponentText, 4);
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
