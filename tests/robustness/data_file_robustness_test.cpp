// Damaged data files under the reference deck, run whole on the compact
// data set.  Files whose line ends or last line differ from the usual read
// exactly alike.  A NUL byte in a value, a quote that never closes, a record
// cut by the end of the file, gas wavelengths or reflectance rows out of
// order stop the run with a message naming the file, the line and the
// value.  The rules for a spectrum out of order and for a reflectance file
// of more than 2002 rows hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "robustness/robustness_support.hpp"

namespace telvan::testing {
namespace {

// The reference deck with the local albedo from "ALBEDO.DAT" (material 0),
// so that it reads every kind of data file: 21 gas files, the spectrum, two
// reflectance files and a photopic curve.
std::string everyFileDeck() { return referenceDeckWith(17, "0 37. 180."); }

struct Outputs {
    std::string report, spreadsheet;
};

Outputs referenceOutputs() {
    RunFixture run("compact");
    const RunResult r = run.runDeck(everyFileDeck());
    EXPECT_EQ(r.status, 0) << r.console;
    return {run.read("TELVAN2.OUT"), run.read("TELVAN2.EXT")};
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(DataFileRobustness, LineEndsAndAMissingLastLineEndReadAlike) {
    const Outputs expected = referenceOutputs();
    struct Variant {
        const char* name;
        std::string (*convert)(const std::string&);
    };
    const Variant variants[] = {
        {"CR only", [](const std::string& t) { return replaceAll(t, "\n", "\r"); }},
        {"CR LF", [](const std::string& t) { return replaceAll(t, "\n", "\r\n"); }},
        {"no line end after the last line", [](const std::string& t) { return t.substr(0, t.find_last_not_of('\n') + 1); }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        RunFixture run("compact");
        for (const auto& entry : std::filesystem::directory_iterator(run.dir())) {
            const std::string name = entry.path().filename().string();
            run.write(name, v.convert(run.read(name)));
        }
        const RunResult r = run.runDeck(v.convert(everyFileDeck()));
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(run.read("TELVAN2.OUT"), expected.report);
        EXPECT_EQ(run.read("TELVAN2.EXT"), expected.spreadsheet);
    }
}

// A quote that never closes runs to the end of the file: the message names
// the line where it opened.
TEST(DataFileRobustness, QuotedTextThatNeverCloses) {
    struct Case {
        const char* file;
        std::size_t line;  // 0-based line that loses its closing quote
        const char* message;
    };
    const Case cases[] = {
        {"Abs_O2.dat", 0, "\"Abs_O2.dat\", line 1: the quoted text that opens here never closes (header line)"},
        {"Spctrm_1.dat", 0, "\"Spctrm_1.dat\", line 1: the quoted text that opens here never closes (source description)"},
        {"VMLambda.dat", 0, "\"VMLambda.dat\", line 1: the quoted text that opens here never closes (header line)"},
        {"VMLambda.dat", 30, "\"VMLambda.dat\", line 31: the quoted text that opens here never closes (record 30)"},
        {"LiteSoil.dat", 4, "\"LiteSoil.dat\", line 5: the quoted text that opens here never closes (row 5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RunFixture run("compact");
        std::vector<std::string> lines = splitLines(run.read(c.file));
        std::string& line = lines[c.line];
        line = line[0] == '\'' ? line.substr(0, line.size() - 1) : "'" + line;
        run.write(c.file, joinLines(lines));
        const RunResult r = run.runDeck(everyFileDeck());
        expectStoppedWith(run, r, c.message);
    }
}

// A record cut by the end of the file is a damaged file (a download that
// stopped early), not the end of the data.
TEST(DataFileRobustness, FileEndingInsideARecord) {
    struct Case {
        const char* file;
        std::size_t valuesKept;  // of the last record
        const char* message;
    };
    const Case cases[] = {
        {"Spctrm_1.dat", 1, "the file ends inside a record"},
        {"Abs_O4.dat", 1, "the file ends inside a record"},
        {"Abs_NO2.dat", 2, "the file ends inside a record"},
        {"Abs_O3UV.dat", 3, "the file ends inside a record"},
        {"Abs_ClNO.dat", 2, "the file ends inside a record"},
        {"Abs_H2O.dat", 9, "the file ends inside a record"},
        {"LiteSoil.dat", 1, "the file ends inside a row of wavelength and reflectance"},
        {"VMLambda.dat", 1, "the file ends before record 421 of the 421 photopic response records"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunFixture run("compact");
        std::vector<std::string> lines = splitLines(run.read(c.file));
        std::string& last = lines.back();
        std::size_t cut = 0;
        for (std::size_t k = 0; k < c.valuesKept; ++k) cut = last.find(' ', cut + 1);
        last = last.substr(0, cut);
        run.write(c.file, joinLines(lines));
        const RunResult r = run.runDeck(everyFileDeck());
        expectStoppedWith(run, r, std::string(1, '"') + c.file + "\", line " + std::to_string(lines.size()) + ": " + c.message);
    }
}

// The reflectance between two rows is interpolated: rows out of order would
// give it from the wrong pair, silently.
TEST(DataFileRobustness, ReflectanceRowsOutOfOrder) {
    RunFixture run("compact");
    std::vector<std::string> lines = splitLines(run.read("LiteSoil.dat"));
    std::swap(lines[2], lines[3]);  // 0.7 before 0.5 micrometres
    run.write("LiteSoil.dat", joinLines(lines));
    const RunResult r = run.runDeck(everyFileDeck());
    expectStoppedWith(run, r, "\"LiteSoil.dat\", line 4: the wavelength 0.5 micrometres does not follow 0.7 (line 3): "
                              "the rows must be in ascending wavelength");
}

// Rows beyond the 2002nd are not used; the report says so.
TEST(DataFileRobustness, AlbedoFileOf3000Rows) {
    std::string rows2002, rows3000;
    for (int i = 0; i < 3000; ++i) {
        const std::string row = std::to_string(0.28 + 0.0012 * i) + " " + (i < 2002 ? "0.25" : "0.95") + "\n";
        if (i < 2002) rows2002 += row;
        rows3000 += row;
    }
    RunFixture cut("compact"), full("compact");
    cut.write("LiteSoil.dat", rows2002);
    full.write("LiteSoil.dat", rows3000);
    ASSERT_EQ(cut.runDeck(everyFileDeck()).status, 0);
    const RunResult r = full.runDeck(everyFileDeck());
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string error = " Error in albedo file # 38: Number of data rows is     3000\r\n but should be <= 2002\r\n\r\n";
    const std::string report = full.read("TELVAN2.OUT");
    ASSERT_NE(report.find(error), std::string::npos);
    EXPECT_EQ(replaceAll(report, error, ""), cut.read("TELVAN2.OUT"));
    EXPECT_EQ(full.read("TELVAN2.EXT"), cut.read("TELVAN2.EXT"));
}

// Records that repeat a wavelength or go backwards are skipped.
TEST(DataFileRobustness, SpectrumWithRepeatedAndDecreasingWavelengths) {
    const Outputs expected = referenceOutputs();
    RunFixture run("compact");
    std::string spectrum = run.read("Spctrm_1.dat");
    for (const char* record : {"2900 1.290000\n", "5000 1.500000\n", "40000 5.000000\n"}) {
        const std::size_t at = spectrum.find(record);
        ASSERT_NE(at, std::string::npos) << record;
        const std::string wavelength = std::string(record).substr(0, std::string(record).find(' '));
        spectrum.insert(at + std::string(record).size(),
                        wavelength + " 9.99\n" + std::to_string(std::stoi(wavelength) - 5) + " 8.88\n" + record);
    }
    run.write("Spctrm_1.dat", spectrum);
    const RunResult r = run.runDeck(everyFileDeck());
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(run.read("TELVAN2.OUT"), expected.report);
    EXPECT_EQ(run.read("TELVAN2.EXT"), expected.spreadsheet);
}

TEST(DataFileRobustness, NulByte) {
    // In a header line or after the values of a record, where nothing is
    // read, it changes nothing.
    const Outputs expected = referenceOutputs();
    {
        RunFixture run("compact");
        std::string no2 = run.read("Abs_NO2.dat");
        no2.insert(3, 1, '\0');
        no2.insert(no2.find('\n', no2.find('\n') + 1), std::string(" \0", 2));
        run.write("Abs_NO2.dat", no2);
        const RunResult r = run.runDeck(everyFileDeck());
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(run.read("TELVAN2.OUT"), expected.report);
    }
    // Inside a value, the value is shown whole.
    RunFixture run("compact");
    std::vector<std::string> lines = splitLines(run.read("Abs_NO2.dat"));
    lines[2].insert(4, 1, '\0');
    run.write("Abs_NO2.dat", joinLines(lines));
    const RunResult r = run.runDeck(everyFileDeck());
    expectStoppedWith(run, r,
                      "\"Abs_NO2.dat\", line 3: cannot be read as a number: value \"" +
                          replaceAll(lines[2].substr(0, lines[2].find(' ')), std::string(1, '\0'), "\\x00") + "\"");
}

// The search of a gas file only moves forward: a record out of order would
// make the gas lose its absorption for the rest of the pass, silently.
TEST(DataFileRobustness, GasFileWhoseWavelengthsGoBackwards) {
    struct Case {
        const char* file;
        std::size_t swapped;  // line (1-based) exchanged with the next one
        const char* message;
    };
    const Case cases[] = {
        {"Abs_NO2.dat", 4, "\"Abs_NO2.dat\", line 5: the wavelength 281 nm does not follow 281.5 nm (line 4): "
                           "the wavelengths of the file must increase"},
        {"Abs_H2O.dat", 3, "\"Abs_H2O.dat\", line 4: the wavelength 501 nm does not follow 502 nm (line 3)"},
        {"Abs_O2.dat", 2, "\"Abs_O2.dat\", line 3: the wavelength 760 nm does not follow 760.5 nm (line 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunFixture run("compact");
        std::vector<std::string> lines = splitLines(run.read(c.file));
        std::swap(lines[c.swapped - 1], lines[c.swapped]);
        run.write(c.file, joinLines(lines));
        const RunResult r = run.runDeck(everyFileDeck());
        expectStoppedWith(run, r, c.message);
    }
    // A repeated wavelength is out of order too.
    RunFixture run("compact");
    std::vector<std::string> lines = splitLines(run.read("Abs_BrO.dat"));
    lines.insert(lines.begin() + 3, lines[2]);
    run.write("Abs_BrO.dat", joinLines(lines));
    const RunResult r = run.runDeck(everyFileDeck());
    expectStoppedWith(run, r, "\"Abs_BrO.dat\", line 4: the wavelength 297 nm does not follow 297 nm (line 3)");
}

}  // namespace
}  // namespace telvan::testing
