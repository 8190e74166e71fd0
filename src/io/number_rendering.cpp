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
    if (magnitude != 0 && isExactTie(magnitude, -(decimals + 1))) {
        magnitude = std::nextafter(magnitude, std::numeric_limits<double>::infinity());
    }
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return asterisks(width, out);
    std::string_view digits(buf, static_cast<std::size_t>(end - buf));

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
