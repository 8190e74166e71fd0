// The renderings of Fw.d and Dw.d against an independent oracle: the exact
// decimal expansion of the value (printf with enough digits is exact for
// doubles) rounded by hand, halves away from zero.
#include "io/number_rendering.hpp"

#include "io/fast_fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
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

namespace telvan {
namespace {

std::string exactExponent(double v, int width) {
    std::string text;
    renderExponent(v, width, 5, 'D', text);
    return text;
}

std::string exactFixed(double v, int width, int decimals) {
    std::string text;
    renderFixed(v, width, decimals, text);
    return text;
}

// Values next to the places where the fast fields decide differently: the
// halves between two five-digit renderings (the value whose rendering is
// that of v, moved to the half above and below it) and the points where the
// decimal exponent steps (0.999995 × 10^k, where the rounding reaches the
// next decade, and 10^k).  Each as the nearest value of type T and its
// neighbours.
template <typename T>
void addNeighbours(long double target, int ulps, std::vector<T>& out) {
    T v = static_cast<T>(target);
    for (int i = 0; i < ulps; ++i) v = std::nextafter(v, T(0));
    for (int i = 0; i < 2 * ulps + 1; ++i, v = std::nextafter(v, std::numeric_limits<T>::infinity())) out.push_back(v);
}
template <typename T>
void addHalvesAround(T v, std::vector<T>& out) {
    const std::string text = exactExponent(static_cast<double>(v), 11);  // "0.ddddd" and the exponent part
    if (text.find('*') != std::string::npos || v <= 0) return;
    const long double digits = std::stold(text.substr(2, 5));
    const int exponent = text[7] == 'D' ? std::stoi(text.substr(8)) : std::stoi(text.substr(7));
    for (long double half : {digits - 0.5L, digits + 0.5L}) addNeighbours<T>(half * std::pow(10.0L, exponent - 5), 2, out);
}
template <typename T>
void addDecadeSteps(int lowest, int highest, int ulps, std::vector<T>& out) {
    for (int k = lowest; k <= highest; ++k) {
        addNeighbours<T>(std::pow(10.0L, k), ulps, out);
        addNeighbours<T>(0.999995L * std::pow(10.0L, k), ulps, out);
    }
}

// The D10.5 fields of single-precision values, one by one and in lines of
// 33, over every sign and binary exponent: random significands, the ends of
// each binade, the decade steps and the halves next to every sampled value.
TEST(NumberRendering, SinglePrecisionFieldsAgreeWithTheExactRenderingOverEveryBinade) {
    std::mt19937 random(4711);
    std::uniform_int_distribution<std::uint32_t> significand(0, 0x7fffff);
    std::vector<float> values;
    for (std::uint32_t top = 0; top < 512; ++top) {
        for (std::uint32_t m : {0u, 1u, 2u, 0x7ffffeu, 0x7fffffu}) values.push_back(std::bit_cast<float>((top << 23) | m));
        for (int k = 0; k < 200; ++k) {
            const float v = std::bit_cast<float>((top << 23) | significand(random));
            values.push_back(v);
            if (k < 20) addHalvesAround(v, values);
        }
    }
    addDecadeSteps<float>(-45, 38, 40, values);
    for (float v : {0.0f, -0.0f, 1.0f, 0.5f, 12345.5f, 99999.5f, 0.999995f, 0.99999994f, 1e-40f, -1e-40f,
                    std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        values.push_back(v);
    }
    const detail::SingleDecades& decades = detail::singleDecades();
    for (float v : values) {
        const std::string want = exactExponent(static_cast<double>(v), 10);
        char field[16] = {};
        writeExponentField5(v, 10, 'D', field);
        ASSERT_EQ(std::string(field, 10), want) << v;
        if (detail::writeSingleFields10(&v, 1, field, decades)) {
            ASSERT_EQ(std::string(field, 10), want) << v;
        }
    }
    // Lines: decided only when every field is, and then every field is exact.
    std::shuffle(values.begin(), values.end(), random);
    for (std::size_t start = 0; start + 33 <= values.size(); start += 33) {
        char line[33 * 11 + 8] = {};
        const bool decided = detail::writeSingleFields10(values.data() + start, 33, line, decades);
        char fixedLine[33 * 11 + 8] = {};  // the same count known when compiling
        ASSERT_EQ(detail::writeSingleFields10<33>(values.data() + start, fixedLine, decades), decided);
        ASSERT_EQ(std::string(fixedLine, sizeof fixedLine), std::string(line, sizeof line));
        bool each = true;
        for (std::size_t i = 0; i < 33; ++i) {
            char field[16] = {};
            each = detail::writeSingleFields10(&values[start + i], 1, field, decades) && each;
            if (decided) {
                ASSERT_EQ(std::string(line + 11 * i, 10), exactExponent(static_cast<double>(values[start + i]), 10));
                ASSERT_EQ(line[11 * i + 10], ' ');
            }
        }
        ASSERT_EQ(decided, each);
    }
}

// Where the D10.5 of floats steps to the next decimal exponent in its own
// arithmetic (the first significand of each binade in the upper entry) and
// the significands around it, in every binade of positive floats: the
// fields agree with the exact rendering, and the digits taken from the
// tables stay in their ranges (the first two below 100, the last three
// below 1000) at both ends of every entry, decided or not.
TEST(NumberRendering, SinglePrecisionFieldsAtTheStepOfEveryBinade) {
    const detail::SingleDecades& decades = detail::singleDecades();
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << detail::kSingleFractionBits) - 1;
    std::size_t steps = 0;
    for (std::uint32_t top = 0; top < 512; ++top) {
        const std::uint32_t threshold = 0x1000000u - decades.carry[top];  // in 2^23 .. 2^24
        std::vector<std::uint32_t> significands = {0x800000u, 0xffffffu};
        for (std::uint32_t m = threshold < 0x800010u ? 0x800000u : threshold - 16; m <= threshold + 16 && m <= 0xffffffu; ++m) {
            significands.push_back(m);
        }
        if (top >= 1 && top <= 254 && threshold > 0x800000u && threshold < 0x1000000u) ++steps;  // zero and denormals apart
        for (std::uint32_t m : significands) {
            const std::uint32_t bits = (top << 23) | (m & 0x7fffffu);
            const std::size_t entry = detail::singleEntry(bits, decades);
            ASSERT_EQ(entry, 2 * top + (m >= threshold ? 1u : 0u)) << top << " " << m;
            const std::uint64_t x = detail::singleFixed(bits, entry, decades);
            ASSERT_LT(x >> detail::kSingleFractionBits, 100u) << top << " " << m;
            ASSERT_LT(((x & kFraction) * 1000) >> detail::kSingleFractionBits, 1000u) << top << " " << m;
            const float v = std::bit_cast<float>(bits);
            char field[16] = {};
            if (detail::writeSingleFields10(&v, 1, field, decades)) {
                ASSERT_EQ(std::string(field, 10), exactExponent(static_cast<double>(v), 10)) << v;
            }
        }
    }
    // A binade has its step inside when it holds 0.999995 × 10^k: among the
    // normal floats, [2^-126, 2^128), that is k = -37 .. 38.
    ASSERT_EQ(steps, 76u);
}

// D11.5 and D10.5 of doubles over every binary exponent, with the decade
// steps of the whole range and the halves next to sampled values.
TEST(NumberRendering, DoubleFieldsAgreeWithTheExactRenderingOverEveryBinade) {
    std::mt19937_64 random(815);
    std::uniform_int_distribution<std::uint64_t> significand(0, (std::uint64_t{1} << 52) - 1);
    std::vector<double> values;
    for (std::uint64_t b = 0; b < 2048; ++b) {
        for (std::uint64_t sign : {std::uint64_t{0}, std::uint64_t{1} << 63}) {
            for (std::uint64_t m : {std::uint64_t{0}, std::uint64_t{1}, (std::uint64_t{1} << 52) - 1}) {
                values.push_back(std::bit_cast<double>(sign | (b << 52) | m));
            }
            for (int k = 0; k < 12; ++k) {
                const double v = std::bit_cast<double>(sign | (b << 52) | significand(random));
                values.push_back(v);
                if (k < 3) addHalvesAround(v, values);
            }
        }
    }
    addDecadeSteps<double>(-307, 308, 6, values);
    for (double v : values) {
        for (int width : {10, 11}) {
            char field[16] = {};
            writeExponentField5(v, width, 'D', field);
            ASSERT_EQ(std::string(field, static_cast<std::size_t>(width)), exactExponent(v, width)) << v;
        }
    }
}

// F7.1 and F7.3 (the table's wavelength and spectrum columns): every
// wavelength of the spectra, random values of every size that fits or
// overflows, and both sides of the halves.
TEST(NumberRendering, FixedFieldsAgreeWithTheExactRendering) {
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values;
    for (int tenths = 0; tenths <= 100000; tenths += 5) values.push_back(static_cast<float>(tenths / 10.0));
    for (int i = 0; i < 20000; ++i) {
        const double v = unit(random) * std::pow(10.0, static_cast<int>(random() % 16) - 8);
        values.push_back(i % 4 == 0 ? -v : v);
        values.push_back(static_cast<float>(v));
    }
    for (int d : {1, 3}) {
        for (int i = 0; i < 3000; ++i) {
            const long double half = (static_cast<long double>(random() % 2000000) + 0.5L) / std::pow(10.0L, d);
            addNeighbours<double>(half, 2, values);
            std::vector<float> single;
            addNeighbours<float>(half, 1, single);
            values.insert(values.end(), single.begin(), single.end());
        }
    }
    for (double v : {0.0, -0.0, -0.00004, -0.04, 99999.95, 999999.5, 1e7, -1e6, 1e300, std::nan("")}) values.push_back(v);
    for (double v : values) {
        for (int d : {1, 3}) {
            char field[8] = {};
            writeFixedField(v, 7, d, field);
            ASSERT_EQ(std::string(field, 7), exactFixed(v, 7, d)) << v << " F7." << d;
        }
    }
}

}  // namespace
}  // namespace telvan
