// The renderings of Fw.d and Dw.d against an independent oracle: the exact
// decimal expansion of the value (printf with enough digits is exact for
// doubles) rounded by hand, halves away from zero.
#include "io/number_rendering.hpp"

#include "io/fast_fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace telvan {
namespace {

// Adds one unit in the last place of a string of decimal digits; returns true on a carry out.
bool increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return false;
        }
    }
    return true;
}

// Exact decimal digits of |x| with the point after `integerDigits` digits.
std::string exactFixed(double x, std::size_t& integerDigits) {
    char buf[2000];
    std::snprintf(buf, sizeof buf, "%.1100f", std::fabs(x));
    std::string s = buf;
    const std::size_t point = s.find('.');
    integerDigits = point;
    return s.substr(0, point) + s.substr(point + 1);
}

// Oracle for Fw.d: digits of |x| rounded to d decimals, halves away from zero.
std::string oracleFixed(double x, int width, int decimals) {
    std::size_t integerDigits = 0;
    std::string digits = exactFixed(x, integerDigits);
    const std::size_t keep = integerDigits + static_cast<std::size_t>(decimals);
    std::string kept = digits.substr(0, keep);
    if (digits[keep] >= '5') {
        if (increment(kept)) {
            kept = "1" + kept;
            ++integerDigits;
        }
    }
    std::string integer = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    const std::string fraction = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    while (integer.size() > 1 && integer[0] == '0') integer.erase(0, 1);
    const bool zero = integer == "0" && fraction.find_first_not_of('0') == std::string::npos;
    const bool negative = std::signbit(x) && !zero;
    std::string body = (integer == "0" ? "" : integer) + "." + fraction;
    int needed = static_cast<int>(body.size()) + (negative ? 1 : 0);
    if (needed > width) return std::string(static_cast<std::size_t>(width), '*');
    if (integer == "0" && needed + 1 <= width) {
        body = "0" + body;
        ++needed;
    }
    return std::string(static_cast<std::size_t>(width - needed), ' ') + (negative ? "-" : "") + body;
}

// Oracle for Dw.d with exponent letter D.
std::string oracleExponent(double x, int width, int digits) {
    if (x == 0) {
        std::string body = "." + std::string(static_cast<std::size_t>(digits), '0') + "D+00";
        if (static_cast<int>(body.size()) + 1 <= width) body = "0" + body;
        return std::string(static_cast<std::size_t>(width) - body.size(), ' ') + body;
    }
    char buf[2000];
    std::snprintf(buf, sizeof buf, "%.800e", std::fabs(x));
    const std::string s = buf;
    const std::size_t e = s.find('e');
    std::string all = s.substr(0, 1) + s.substr(2, e - 2);  // every significant digit
    int exponent = std::atoi(s.c_str() + e + 1) + 1;         // of the fraction 0.ddd
    std::string kept = all.substr(0, static_cast<std::size_t>(digits));
    if (all[static_cast<std::size_t>(digits)] >= '5' && increment(kept)) {
        kept = "1" + kept.substr(0, kept.size() - 1);
        ++exponent;
    }
    const int a = std::abs(exponent);
    char expo[16];
    if (a <= 99) {
        std::snprintf(expo, sizeof expo, "D%c%02d", exponent < 0 ? '-' : '+', a);
    } else {
        std::snprintf(expo, sizeof expo, "%c%03d", exponent < 0 ? '-' : '+', a);
    }
    std::string body = (x < 0 ? "-." : ".") + kept + expo;
    if (static_cast<int>(body.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    if (static_cast<int>(body.size()) + 1 <= width) body = (x < 0 ? "-0." : "0.") + kept + expo;
    return std::string(static_cast<std::size_t>(width) - body.size(), ' ') + body;
}

TEST(NumberRendering, RandomValuesAgreeWithTheExactDecimalExpansion) {
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> power(-60, 20);
    for (int i = 0; i < 40000; ++i) {
        double x = unit(random) * std::pow(10.0, power(random));
        if (i % 3 == 0) x = static_cast<float>(x);  // the spreadsheet writes single-precision values
        std::string got;
        renderExponent(x, 11, 5, 'D', got);
        ASSERT_EQ(got, oracleExponent(x, 11, 5)) << x;
        got.clear();
        renderExponent(x, 10, 5, 'D', got);
        ASSERT_EQ(got, oracleExponent(x, 10, 5)) << x;
        got.clear();
        renderExponent(x, 10, 4, 'D', got);
        ASSERT_EQ(got, oracleExponent(x, 10, 4)) << x;
        if (std::fabs(x) < 1e7) {
            got.clear();
            renderFixed(x, 9, 3, got);
            ASSERT_EQ(got, oracleFixed(x, 9, 3)) << x;
            got.clear();
            renderFixed(x, 7, 2, got);
            ASSERT_EQ(got, oracleFixed(x, 7, 2)) << x;
        }
    }
}

// The fast forms of the table fields (F7.1, F7.3, D11.5, D10.5 of doubles)
// against the oracle: random values over the range the table sees, and the
// neighbourhoods of halves where the fast path must hand over.
TEST(NumberRendering, TableFieldsAgreeWithTheExactDecimalExpansion) {
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> power(-40, 12);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) values.push_back(unit(random) * std::pow(10.0, power(random)));
    for (int n = 0; n < 2000; ++n) {
        const double tie = (n + 0.5) / 8.0;
        values.insert(values.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9), -tie,
                                     n + 0.05, (n + 0.5) * 1e-3, 9999.95, 99999.5e-5});
    }
    for (double x : values) {
        char field[12] = {};
        writeExponentField5(x, 11, 'D', field);
        ASSERT_EQ(std::string(field, 11), oracleExponent(x, 11, 5)) << x;
        writeExponentField5(x, 10, 'D', field);
        ASSERT_EQ(std::string(field, 10), oracleExponent(x, 10, 5)) << x;
        if (std::fabs(x) < 1e8) {
            writeFixedField(x, 7, 1, field);
            ASSERT_EQ(std::string(field, 7), oracleFixed(x, 7, 1)) << x;
            writeFixedField(x, 7, 3, field);
            ASSERT_EQ(std::string(field, 7), oracleFixed(x, 7, 3)) << x;
        }
    }
}

TEST(NumberRendering, ValuesAtAndAroundExactHalves) {
    // Halves of the last digit that are exact binary values, and their neighbours.
    for (int n = 0; n < 4000; ++n) {
        const double tie = (n + 0.5) / 8.0;  // exact in binary, ties at 3 decimals and fewer
        for (double x : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9), -tie}) {
            for (int d : {1, 2, 3}) {
                std::string got;
                renderFixed(x, 12, d, got);
                ASSERT_EQ(got, oracleFixed(x, 12, d)) << x << " F12." << d;
            }
            for (int d : {2, 3, 4, 5}) {
                std::string got;
                renderExponent(x, 12, d, 'D', got);
                ASSERT_EQ(got, oracleExponent(x, 12, d)) << x << " D12." << d;
            }
        }
    }
    // Whole-number ties such as 125 in two digits and 150 in one.
    for (double x : {125.0, 150.0, 250.0, 1250.0, 15.0, 35.0, 4500.0, 1.5e10, 2.5e15}) {
        for (int d : {1, 2, 3}) {
            std::string got;
            renderExponent(x, 12, d, 'D', got);
            ASSERT_EQ(got, oracleExponent(x, 12, d)) << x;
        }
    }
}

}  // namespace
}  // namespace telvan

namespace telvan {
namespace {

// The single-precision form of the spreadsheet fields against the exact
// rendering, over every binary exponent of a float.
TEST(NumberRendering, SinglePrecisionFieldsAreTheExactRendering) {
    std::mt19937 random(99);
    std::uniform_int_distribution<std::uint32_t> significand(0, 0x7fffff);
    for (std::uint32_t biased = 0; biased < 255; ++biased) {
        for (int k = 0; k < 300; ++k) {
            std::uint32_t bits = (biased << 23) | significand(random);
            if (k % 2) bits |= 0x80000000u;
            float v = 0;
            std::memcpy(&v, &bits, sizeof v);
            for (int width : {10, 11}) {
                char got[12] = {};
                writeExponentField5(v, width, 'D', got);
                std::string want;
                renderExponent(static_cast<double>(v), width, 5, 'D', want);
                ASSERT_EQ(std::string(got, static_cast<std::size_t>(width)), want) << v;
            }
        }
    }
    // Powers of ten and their neighbours, where the decimal exponent steps.
    for (int e = -44; e <= 38; ++e) {
        const float p = static_cast<float>(std::pow(10.0, e));
        for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e38f), p * 0.999995f, p * 0.999994f}) {
            char got[11] = {};
            writeExponentField5(v, 10, 'D', got);
            std::string want;
            renderExponent(static_cast<double>(v), 10, 5, 'D', want);
            ASSERT_EQ(std::string(got, 10), want) << v;
        }
    }
}

}  // namespace
}  // namespace telvan
