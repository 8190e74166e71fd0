#include "io/free_format_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/io_failure.hpp"
#include "io/text_file.hpp"

namespace telvan {
namespace {

TEST(FreeFormatReader, ValuesMayStandAnywhereAndCommentsFollowThem) {
    TextFile f("deck", "  1013.25   card 2a: pressure\n\n  3 4\n5\n");
    FreeFormatReader r(f);
    float p = 0;
    ASSERT_EQ(r.readFields(p), ReadStatus::Ok);
    EXPECT_FLOAT_EQ(p, 1013.25f);
    // A card of three values on two lines after a blank line: one read.
    std::int32_t a = 0, b = 0, c = 0;
    ASSERT_EQ(r.readFields(a, b, c), ReadStatus::Ok);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(r.readFields(a), ReadStatus::EndOfFile);
}

TEST(FreeFormatReader, NullValuesSlashAndRepeatFactors) {
    struct Case {
        const char* text;
        float expected[3];
    };
    const Case cases[] = {
        {"1, ,3\n", {1, -1, 3}},          // two commas with blanks between: null
        {"1,,3\n", {1, -1, 3}},
        {",2,3\n", {-1, 2, 3}},           // a comma before the first value: null
        {"1 / 2 3\n", {1, -1, -1}},       // slash ends the read
        {"3*0.5\n", {0.5f, 0.5f, 0.5f}},  // repeat factor
        {"2*,7\n", {-1, -1, 7}},          // r* followed by a separator: r nulls
        {"1\n, 2\n 3\n", {1, 2, 3}},      // comma at the start of the next line is a separator
        {"1 2*4 junk\n", {1, 4, 4}},
    };
    for (const Case& c : cases) {
        TextFile f("deck", c.text);
        FreeFormatReader r(f);
        float v[3] = {-1, -1, -1};
        ASSERT_EQ(r.readFields(v[0], v[1], v[2]), ReadStatus::Ok) << c.text;
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(v[i], c.expected[i]) << c.text << " value " << i;
    }
}

TEST(FreeFormatReader, NumberForms) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"1.5E3", 1500}, {"1.5e3", 1500}, {"1.5D3", 1500}, {"1.5d+3", 1500}, {"1.5+3", 1500},
        {"1.5-3", 0.0015}, {".5", 0.5},    {"5.", 5},         {"-0", -0.0},    {"+7", 7},
        {"1e-999", 0},    {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const Case& c : cases) {
        TextFile f("deck", std::string(c.text) + "\n");
        FreeFormatReader r(f);
        double v = -99;
        ASSERT_EQ(r.readFields(v), ReadStatus::Ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.expected) << c.text;
    }
}

TEST(FreeFormatReader, SinglePrecisionIsTheCorrectlyRoundedDecimal) {
    TextFile f("deck", "0.1 299.79\n");
    FreeFormatReader r(f);
    float a = 0, b = 0;
    ASSERT_EQ(r.readFields(a, b), ReadStatus::Ok);
    EXPECT_EQ(a, 0.1f);
    EXPECT_EQ(b, 299.79f);
}

TEST(FreeFormatReader, SinglePrecisionNearAHalfWayPointIsRoundedOnce) {
    // Each decimal lies at or within a unit in the last place of a double
    // of the point half-way between two floats (worked out in exact
    // rational arithmetic): rounding it to the nearest double first and
    // then to a float would land on the half-way point and round the wrong
    // way for all but the exact ties.
    struct Case {
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"16777217", 16777216.0f},                      // 2^24 + 1: a tie, to the even float
        {"16777219", 16777220.0f},                      // a tie, to the even float
        {"2.456168149365112E-4", 0x1.018c42p-12f},      // just below a half-way point
        {"-2.456168149365112E-4", -0x1.018c42p-12f},
        {"6.248922210304146E-14", 0x1.196d2ap-44f},     // below; digits × 10^-29, beyond the exact powers
        {"6.360892186462940E-17", 0x1.25582ap-54f},     // just above; digits × 10^-32
    };
    for (const Case& c : cases) {
        TextFile f("deck", std::string(c.text) + "\n");
        FreeFormatReader r(f);
        float v = 0;
        ASSERT_EQ(r.readFields(v), ReadStatus::Ok) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
}

TEST(FreeFormatReader, DataFileNumbersAreTheCorrectlyRoundedValues) {
    // Numbers of the forms the data files hold (a sign, up to 19 digits with
    // or without a point, E exponents of one to three digits), one a line,
    // in single and double precision, bit for bit against std::from_chars,
    // which rounds correctly.
    std::mt19937_64 random(20240611);
    std::vector<std::string> numbers;
    std::string text;
    for (int k = 0; k < 20000; ++k) {
        std::string n = random() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 19);
        const int point = static_cast<int>(random() % (digits + 2));  // digits + 1: none
        for (int i = 0; i < digits; ++i) {
            if (i == point) n += '.';
            n += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 != 0) {
            // Within the range of floats: fewer than 39 digits before the point.
            const int whole = point < digits ? point : digits;
            const int exponent = std::min(static_cast<int>(random() % 61) - 40, 38 - whole);
            n += random() % 2 ? "E" : "e";
            n += exponent < 0 ? "-" : (random() % 2 ? "+" : "");
            if (random() % 2 && exponent > -10 && exponent < 10) n += '0';
            n += std::to_string(exponent < 0 ? -exponent : exponent);
        }
        numbers.push_back(n);
        text += n + "\n";
    }
    const TextFile file("Abs_X.dat", text);
    FreeFormatReader singles(file);
    FreeFormatReader doubles(file);
    for (const std::string& n : numbers) {
        const char* const last = n.data() + n.size();
        float single = 0, expectedSingle = 0;
        ASSERT_EQ(singles.readFields(single), ReadStatus::Ok) << n;
        // Below the denormals the reader gives zero, which from_chars reports as out of range.
        if (std::from_chars(n.data(), last, expectedSingle).ec == std::errc()) {
            EXPECT_EQ(std::memcmp(&single, &expectedSingle, sizeof single), 0) << n << ": " << single;
        }
        double real = 0, expectedReal = 0;
        ASSERT_EQ(doubles.readFields(real), ReadStatus::Ok) << n;
        ASSERT_EQ(std::from_chars(n.data(), last, expectedReal).ec, std::errc()) << n;
        EXPECT_EQ(std::memcmp(&real, &expectedReal, sizeof real), 0) << n << ": " << real;
    }
}

// The values of `text`, one a line, each read into a destination of one
// kind: its bytes as stored, or "fails" where the read throws (the read has
// then taken the value, and the next one starts on the next line).
template <typename T>
std::vector<std::string> readAll(const std::string& text, std::size_t count) {
    const TextFile file("Abs_X.dat", text);
    FreeFormatReader r(file);
    std::vector<std::string> values;
    for (std::size_t i = 0; i < count; ++i) {
        T v{};
        try {
            r.readFields(v);
            char bits[sizeof v];
            std::memcpy(bits, &v, sizeof v);
            values.emplace_back(bits, sizeof v);
        } catch (const InputOutputFailure&) {
            values.emplace_back("fails");
        }
    }
    return values;
}

TEST(FreeFormatReader, APlainNumberReadsAsTheGeneralReadingOfItsText) {
    // A million values one a line, each read as a whole number, a
    // float and a double, bit for bit as the general reading (the path of
    // every value the plain scan does not take) stores the same text with a
    // plus sign in front, which the plain scan never takes: runs of 1 to 25
    // digits (the plain scan takes at most 19), points anywhere, exponents
    // of 0 to 4 digits with or without a sign, the characters a value may
    // end with or run into, whole numbers at the edges of 9 and 10 digits,
    // and decimal values on, just below and just above the points half-way
    // between two floats (odd whole numbers above 2^24 and their forms with
    // a point and an exponent), and between two doubles (above 2^53).
    std::mt19937_64 random(20261221);
    std::vector<std::string> tokens;
    auto digits = [&](int n) {
        std::string d;
        for (int i = 0; i < n; ++i) d += static_cast<char>('0' + random() % 10);
        return d;
    };
    for (int k = 0; k < 700000; ++k) {
        std::string n;
        const int count = 1 + static_cast<int>(random() % (random() % 4 == 0 ? 25 : 12));
        const int point = static_cast<int>(random() % (count + 2));
        const std::string d = random() % 8 == 0 ? std::string(static_cast<std::size_t>(count), '0') : digits(count);
        n = point <= count ? d.substr(0, static_cast<std::size_t>(point)) + "." + d.substr(static_cast<std::size_t>(point)) : d;
        if (random() % 2 == 0) {
            n += "eE"[random() % 2];
            const int sign = static_cast<int>(random() % 3);
            if (sign > 0) n += sign == 1 ? "-" : "+";
            // Mostly one or two digits; now and then none, three (out of
            // range for a float, often) or four (past what the scan takes).
            const int e = static_cast<int>(random() % 16);
            n += digits(e == 0 ? static_cast<int>(random() % 5) : 1 + e % 2);
        }
        if (random() % 64 == 0) n += "x.E-+/,"[random() % 7];
        tokens.push_back(n);
    }
    for (int k = 0; k < 100000; ++k) {
        const std::uint64_t limit = random() % 2 ? 2147483647u : 999999999u;
        tokens.push_back(std::to_string(limit - random() % 4 + random() % 8));
    }
    for (int k = 0; k < 150000; ++k) {
        // Half-way between two floats: an odd whole number between 2^24 and
        // 2^25 (floats step by 2 there), times 2^j.
        const std::uint64_t odd = ((std::uint64_t{1} << 24) + (random() % (std::uint64_t{1} << 24))) | 1;
        const std::uint64_t m = odd << (random() % 12);
        std::string t = std::to_string(m);
        switch (random() % 5) {
            case 0: break;
            case 1: t += ".0"; break;
            case 2: t += "." + std::string(1 + random() % 9, '0') + "1"; break;  // just above
            case 3: t = std::to_string(m - 1) + "." + std::string(1 + random() % 9, '9'); break;  // just below
            default: t = t.substr(0, 1) + "." + t.substr(1) + "E" + std::to_string(t.size() - 1); break;
        }
        tokens.push_back(t);
    }
    for (int k = 0; k < 50000; ++k) {
        // Half-way between two doubles: odd whole numbers above 2^53.
        const std::uint64_t odd = ((std::uint64_t{1} << 53) + (random() % (std::uint64_t{1} << 53))) | 1;
        tokens.push_back(std::to_string(odd) + (random() % 2 ? "" : ".0"));
    }
    std::string plain, signed_;
    for (const std::string& t : tokens) {
        plain += t + "\n";
        signed_ += "+" + t + "\n";
    }
    const auto check = [&](const std::vector<std::string>& a, const std::vector<std::string>& b, const char* width) {
        for (std::size_t i = 0; i < tokens.size(); ++i) ASSERT_EQ(a[i], b[i]) << width << " " << tokens[i];
    };
    check(readAll<float>(plain, tokens.size()), readAll<float>(signed_, tokens.size()), "float");
    check(readAll<double>(plain, tokens.size()), readAll<double>(signed_, tokens.size()), "double");
    check(readAll<std::int32_t>(plain, tokens.size()), readAll<std::int32_t>(signed_, tokens.size()), "whole");
}

TEST(FreeFormatReader, WholeNumbersDropTheFractionAndKeepTheirRange) {
    TextFile f("deck", "2.7 -2.7 2147483647 -2147483648\n");
    FreeFormatReader r(f);
    std::int32_t v[4] = {};
    ASSERT_EQ(r.readFields(v[0], v[1], v[2], v[3]), ReadStatus::Ok);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[1], -2);
    EXPECT_EQ(v[2], 2147483647);
    EXPECT_EQ(v[3], -2147483647 - 1);
}

TEST(FreeFormatReader, QuotedAndPlainTexts) {
    TextFile f("deck",
               "'It''s a test' rest\n"
               "\"two\n words\"\n"
               "plain word\n"
               "S&F_RURAL,0.5\n");
    FreeFormatReader r(f);
    FixedText<16> a, b, c;
    FixedText<4> d;
    float x = 0;
    ASSERT_EQ(r.readFields(a), ReadStatus::Ok);
    EXPECT_EQ(a.view(), "It's a test     ");
    ASSERT_EQ(r.readFields(b), ReadStatus::Ok);
    EXPECT_EQ(b.trimmed(), "two words");  // the line end contributes nothing
    ASSERT_EQ(r.readFields(c), ReadStatus::Ok);
    EXPECT_EQ(c.trimmed(), "plain");      // unquoted: up to the first blank
    ASSERT_EQ(r.readFields(d, x), ReadStatus::Ok);
    EXPECT_EQ(d.view(), "S&F_");          // cut to the field length
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST(FreeFormatReader, LineEndsOfAllThreeForms) {
    TextFile f("deck", "1\r\n2\r3\n4");
    FreeFormatReader r(f);
    std::int32_t v[4] = {};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(r.readFields(v[i]), ReadStatus::Ok);
        EXPECT_EQ(v[i], i + 1);
    }
    EXPECT_EQ(r.readFields(v[0]), ReadStatus::EndOfFile);
}

TEST(FreeFormatReader, HeaderSkip) {
    {
        TextFile f("Abs_X.dat", "\n  Header text here\n280.0 1\n");
        FreeFormatReader r(f);
        ASSERT_EQ(r.skipHeader(), ReadStatus::Ok);  // an empty first line: the next non-empty line goes
        float w = 0, k = 0;
        ASSERT_EQ(r.readFields(w, k), ReadStatus::Ok);
        EXPECT_FLOAT_EQ(w, 280.0f);
    }
    {
        TextFile f("Abs_X.dat", "'unclosed header\nstill header' x\n280.5 2\n");
        FreeFormatReader r(f);
        ASSERT_EQ(r.skipHeader(), ReadStatus::Ok);
        float w = 0, k = 0;
        ASSERT_EQ(r.readFields(w, k), ReadStatus::Ok);
        EXPECT_FLOAT_EQ(w, 280.5f);
    }
}

TEST(FreeFormatReader, EndOfFileLeavesFilledValues) {
    TextFile f("deck", "1 2\n");
    FreeFormatReader r(f);
    std::int32_t a = 0, b = 0, c = 9;
    EXPECT_EQ(r.readFields(a, b, c), ReadStatus::EndOfFile);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 9);
    // A quoted text that never closes runs to the end of the file.
    TextFile g("deck", "'never closed\nmore\n");
    FreeFormatReader s(g);
    FixedText<8> t;
    EXPECT_EQ(s.readFields(t), ReadStatus::EndOfFile);
}

TEST(FreeFormatReader, ErrorsNameFileLineAndValue) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"1 2\n3 1.5.5\n", "1.5.5"},
        {"1 2\n3 12abc\n", "12abc"},
        {"1 2\n3 2147483648\n", "out of range"},
        {"1 2\n3 1234567890123456789012345678901\n", "30 digits"},
        {"1 2\n3 1e999\n", "1e999"},
        {"1 2\n3 NaN\n", "NaN"},
        {"1 2\n3 'text'\n", "text"},
        {"1 2\n3 0*5\n", "repeat"},
    };
    for (const Case& c : cases) {
        TextFile f("MY.INP", c.text);
        FreeFormatReader r(f);
        std::int32_t a = 0, b = 0;
        ASSERT_EQ(r.readFields(a, b), ReadStatus::Ok);
        try {
            r.readFields(a, b);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const InputOutputFailure& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("\"MY.INP\", line 2"), std::string::npos) << m;
            EXPECT_NE(m.find(c.fragment), std::string::npos) << m;
        }
    }
}

TEST(FreeFormatReader, RewindStartsAgainAtTheFirstLineAndAMalformedRecordFailsWhereReached) {
    TextFile f("Abs_G.dat", "header\n280.0 1.5\n280.5 2.5\n281.0 x\n");
    FreeFormatReader r(f);
    float w = 0, k = 0;
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_EQ(r.skipHeader(), ReadStatus::Ok);
        ASSERT_EQ(r.readFields(w, k), ReadStatus::Ok);
        EXPECT_FLOAT_EQ(k, 1.5f);
        ASSERT_EQ(r.readFields(w, k), ReadStatus::Ok);
        EXPECT_FLOAT_EQ(w, 280.5f);
        EXPECT_EQ(r.lastRecordLine(), 3u);
        r.rewind();
    }
    ASSERT_EQ(r.skipHeader(), ReadStatus::Ok);
    ASSERT_EQ(r.readFields(w, k), ReadStatus::Ok);
    ASSERT_EQ(r.readFields(w, k), ReadStatus::Ok);
    EXPECT_THROW(r.readFields(w, k), InputOutputFailure);
}

// What a sequence of reads of a file gives: per read its status, the bytes
// stored, the reader's positions, or the message of the error that ends it.
std::string readTrace(const TextFile& file, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    FreeFormatReader r(file);
    std::string trace;
    for (int read = 0; read < 200; ++read) {
        std::int32_t wholes[6] = {};
        float singles[6] = {};
        double reals[6] = {};
        FixedText<8> texts[6];
        std::vector<Destination> list;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < count; ++k) {
            switch (random() % 7) {
                case 0: list.push_back(Destination::of(wholes[k])); break;
                case 1: list.push_back(Destination::of(texts[k])); break;
                case 2: case 3: list.push_back(Destination::of(reals[k])); break;
                default: list.push_back(Destination::of(singles[k])); break;
            }
        }
        try {
            const ReadStatus status = r.read(list);
            trace += status == ReadStatus::Ok ? "ok" : "end";
            trace += " " + std::to_string(r.nextLineNumber()) + " " + std::to_string(r.lastRecordLine()) + " " +
                     std::to_string(r.endedInsideRecord()) + ":";
            const auto bytes = [&](const void* p, std::size_t n) { trace.append(static_cast<const char*>(p), n); };
            bytes(wholes, sizeof wholes);
            bytes(singles, sizeof singles);
            bytes(reals, sizeof reals);
            for (auto& t : texts) bytes(t.data(), 8);
            trace += "\n";
            if (status == ReadStatus::EndOfFile) break;
        } catch (const InputOutputFailure& e) {
            trace += std::string("error ") + e.what() + "\n";
            break;
        }
        if (random() % 16 == 0) r.rewind();
    }
    return trace;
}

TEST(FreeFormatReader, AFileWhoseNumbersAreParsedOnceReadsAsItsText) {
    // Random files of plain numbers mixed with every other form a value may
    // take (D and sign-only exponents, plus signs, commas, slashes, repeat
    // factors, texts, malformed and out-of-range values, tabs, lines cut
    // short), read by random lists of destinations: the file with its
    // numbers indexed gives the same values, positions and errors as its text.
    const char* const tokens[] = {"280.5", "1.25E-03", "-0.5", "7", "-12", "0", "3.4028236E38", "1e-50", "123456789012",
                                  "0.1000000000000000055511151231257827", "1.5D2", "2.5+3", "+4", ",", ", ,", "/",
                                  "3*1.5", "2*", "'a b'", "\"q\"", "x", "1.5.5", "1e999", "NaN", "\t", "  ", ".5",
                                  "5.", "-.25e+2", "99999999999", "2147483648", "1,2", "1/"};
    std::mt19937_64 random(61);
    for (int f = 0; f < 300; ++f) {
        std::string text;
        const int lines = 1 + static_cast<int>(random() % 30);
        for (int l = 0; l < lines; ++l) {
            const int n = static_cast<int>(random() % 7);
            // Mostly lines of plain numbers, as in the data files.
            const std::size_t alphabet = random() % 3 == 0 ? std::size(tokens) : 10;
            for (int k = 0; k < n; ++k) {
                text += tokens[random() % alphabet];
                text += random() % 5 == 0 ? "\t" : " ";
            }
            if (l + 1 < lines || random() % 2) text += random() % 9 == 0 ? "\r\n" : "\n";
        }
        const TextFile plain("Abs_X.dat", text);
        TextFile indexed("Abs_X.dat", text);
        indexed.indexNumbers();
        ASSERT_NE(indexed.numbers(), nullptr);
        for (std::uint64_t seed = 0; seed < 4; ++seed) {
            ASSERT_EQ(readTrace(indexed, seed), readTrace(plain, seed)) << text;
        }
    }
}

}  // namespace
}  // namespace telvan
