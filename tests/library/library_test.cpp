// The library: runs from a data library loaded once, results in memory,
// outputs as the programs write them, on one thread or several.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/test_support.hpp"
#include "telvan/telvan.hpp"

namespace telvan::testing {
namespace {

std::filesystem::path goldenDir() { return sourceDir() / "tests" / "golden"; }
std::filesystem::path frozenLibrary() { return fixtureDir() / "library"; }

// Opened at the first call and kept for the rest of the process. The language makes this
// initialization happen once even if several threads arrive together, and callers get only a const
// reference, so tests must make their own copy of the files to alter them.
const DataLibrary& library() {
    static const DataLibrary data = DataLibrary::open(frozenLibrary());
    return data;
}

Deck goldenDeck(const std::string& name) { return Deck::fromFile(goldenDir() / "decks" / (name + ".inp")); }

// Each name serves both as the deck's file name and as the directory of its expected outputs. Some
// tests pick decks by position, so the order matters as well.
const char* const kGoldenDecks[] = {
    "01-reference-am15",
    "02-table-elevation-user-pollution",
    "03-airmass-variantC-scan-gaussian",
    "04-dates-tracking-triangular-all-variables",
    "05-daily-months",
    "06-variantB-efficacy-severe",
    "07-uv-user-aerosol-visibility",
};

// Deck 4 with `count` dated cases through the hours of four days (the
// night ones are skipped by their geometry).
std::string manyCaseDeck(int count) {
    std::string deck = readFile(goldenDir() / "decks" / "04-dates-tracking-triangular-all-variables.inp");
    // Keeps everything before the first dated case and drops the original cases. The searched text
    // must be present: otherwise the whole deck would stay and the record counts expected from
    // this deck would be wrong.
    deck = deck.substr(0, deck.find("2000 6 21 12 40"));
    for (int i = 0; i < count; ++i) {
        // A day holds 96 quarter hours, so the day advances every 96 cases while year and month
        // change with each case. For i = 100 this gives year 2001, month 5, day 2 and hour 1.0.
        const int day = 1 + (i / 96) % 28;
        const double hour = (i % 96) * 0.25;
        deck += std::to_string(2000 + i % 3) + " " + std::to_string(1 + i % 12) + " " + std::to_string(day) + " " +
                std::to_string(hour) + " 40 -105 -7\n";
    }
    return deck;
}

void expectSameFiles(const std::filesystem::path& got, const std::filesystem::path& want) {
    // The wanted directory decides which files are compared, and they are paired by file name. A
    // missing file ends this function at once but not the test that called it.
    for (const auto& e : std::filesystem::directory_iterator(want)) {
        const std::filesystem::path g = got / e.path().filename();
        ASSERT_TRUE(std::filesystem::exists(g)) << g;
        EXPECT_TRUE(readFile(g) == readFile(e.path())) << g << " differs from " << e.path();
    }
}

TEST(Library, WritesTheProgramsFilesOnOneThreadOrSeveral) {
    for (const char* name : kGoldenDecks) {
        for (const int jobs : {1, 3}) {
            SCOPED_TRACE(std::string(name) + " jobs " + std::to_string(jobs));
            TempDir out;
            Options options;
            options.outputDirectory = out.path();
            // The expected files carry this base name, and the comparison pairs files by name.
            options.outputName = "TELVAN2";
            options.jobs = jobs;
            const Results r = run(library(), goldenDeck(name), options);
            expectSameFiles(out.path(), goldenDir() / "expected" / name);
        }
    }
}

// The Fortran-style rendering of the report (Fw.d), as printf does it for
// the values of these blocks.
std::string fixed(double v, int width, int decimals) {
    char text[64];
    // The width is only a minimum here: 12.5 with width 6 and 4 decimals would come out as seven
    // characters, where a record layout writes asterisks. The values must therefore fit their
    // fields for the texts to agree.
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
    return text;
}

TEST(Library, FiguresInMemoryAreThoseTheReportPrints) {
    for (const char* name : kGoldenDecks) {
        SCOPED_TRACE(name);
        const Results r = run(library(), goldenDeck(name));
        const std::string report = readFile(goldenDir() / "expected" / name / "TELVAN2.OUT");
        std::size_t at = 0;
        // Searches onward from the end of the previous match, so the calls must come in the order
        // of the report. That order is also what tells apart figures sharing a label, such as the
        // two "Global: " lines. After a miss the position stays where it was, so the later figures
        // can still be found.
        auto follows = [&](const std::string& label, double v, int w, int d) {
            const std::string text = label + fixed(v, w, d);
            const std::size_t found = report.find(text, at);
            EXPECT_NE(found, std::string::npos) << "no \"" << text << "\" after offset " << at;
            if (found != std::string::npos) at = found + text.size();
        };
        // A daily report prints sums per day instead of the blocks per case, so its figures are
        // taken from days and the case loop is passed over.
        if (r.contents.daily) {
            ASSERT_FALSE(r.days.empty());
            for (const Daily& d : r.days) {
                follows("Extraterrestrial: ", d.extraterrestrial, 8, 3);
                follows("Direct: ", d.directHorizontal, 8, 3);
                follows("Diffuse: ", d.diffuse, 8, 3);
                follows("Global: ", d.globalHorizontal, 8, 3);
                follows("Global: ", d.globalTilt, 8, 3);
                follows("Direct normal: ", d.directNormal, 8, 3);
            }
            continue;
        }
        ASSERT_FALSE(r.cases.empty());
        for (const CaseResult& c : r.cases) {
            const Broadband& b = c.broadband;
            follows("Extraterrestrial = ", b.extraterrestrial, 7, 2);
            follows("Terrestrial = ", b.directNormal, 7, 2);
            follows("Direct Beam = ", b.directHorizontal, 7, 2);
            follows("Diffuse = ", b.diffuseHorizontal, 6, 2);
            follows("Global = ", b.globalHorizontal, 7, 2);
            // The label is the same as for the horizontal figure just before; the second one is
            // looked for only when the results say that tilted values are part of the report.
            if (r.contents.tilted) follows("Global = ", b.globalTilt, 7, 2);
        }
    }
}

// Values of the spreadsheet (.xxxxxD+yy) and of the results at the same
// wavelength agree to the five printed digits.
TEST(Library, SpectraInMemoryAreThoseTheSpreadsheetPrints) {
    const std::string name = "04-dates-tracking-triangular-all-variables";
    Options options;
    options.spectra = true;
    const Results r = run(library(), goldenDeck(name), options);
    std::istringstream sheet(readFile(goldenDir() / "expected" / name / "TELVAN2.EXT"));
    std::string line;
    // Each heading line moves on to the next case, so starting at -1 makes the first heading
    // select case 0.
    int block = -1;
    std::size_t compared = 0;
    while (std::getline(sheet, line)) {
        if (line.rfind("Wvlgth", 0) == 0) {
            ++block;
            continue;
        }
        ASSERT_LT(block, static_cast<int>(r.cases.size()));
        const Spectra& s = *r.cases[static_cast<std::size_t>(block)].spectra;
        // Stream extraction does not know the Fortran exponent letter D, so .12346D+04 has to
        // become .12346E+04 before it is read.
        for (char& ch : line) ch = ch == 'D' ? 'E' : ch;
        std::istringstream fields(line);
        double wavelength = 0;
        fields >> wavelength;
        std::size_t i = 0;
        while (i < s.wavelengths.size() && s.wavelengths[i] != wavelength) ++i;
        // The wavelength is matched exactly, without a tolerance, so a printed value that differs
        // from the stored one in the last bit ends the test here.
        ASSERT_LT(i, s.wavelengths.size()) << wavelength;
        for (int code = 1; code <= 32; ++code) {
            double printed = 0;
            fields >> printed;
            const double v = s.variable(code)[i];
            // Five digits after the point round to within 0.000005 of the mantissa, and a mantissa
            // is at least 0.1, so the relative error reaches at most 0.000005 / 0.1 = 5e-5. The
            // tiny constant keeps a bound above zero when the value itself is next to zero.
            EXPECT_LE(std::fabs(v - printed), 5e-5 * std::fabs(v) + 1e-300) << "code " << code << " at " << wavelength;
            ++compared;
        }
    }
    EXPECT_EQ(block + 1, static_cast<int>(r.cases.size()));
    // Guards against a loop that matched little or nothing: with 32 values a row, more than 1000
    // comparisons take at least 32 rows.
    EXPECT_GT(compared, 1000u);
    for (const CaseResult& c : r.cases) {
        EXPECT_TRUE(c.geometry.hasDate);
        EXPECT_FALSE(c.scans.empty());
        EXPECT_EQ(c.spectra->wavelengths.size(), c.spectra->values[31].size());
    }
}

TEST(Library, SpectraCodesKeepOnlyTheVariablesAskedFor) {
    Options all;
    all.spectra = true;
    Options some = all;
    // The codes are given out of order on purpose of the check below: each variable must still be
    // found under its own code, whatever its place in the request.
    some.spectraCodes = {8, 2};
    some.jobs = 2;
    const Results full = run(library(), goldenDeck("03-airmass-variantC-scan-gaussian"), all);
    const Results part = run(library(), goldenDeck("03-airmass-variantC-scan-gaussian"), some);
    ASSERT_EQ(part.cases.size(), full.cases.size());
    for (std::size_t c = 0; c < full.cases.size(); ++c) {
        const Spectra& s = *part.cases[c].spectra;
        EXPECT_EQ(s.wavelengths, full.cases[c].spectra->wavelengths);
        for (int code = 1; code <= 32; ++code) {
            if (code == 2 || code == 8) {
                EXPECT_EQ(s.variable(code), full.cases[c].spectra->variable(code)) << code;
            } else {
                // A variable that was not asked for can still be queried and comes back empty,
                // while the wavelengths are kept in full.
                EXPECT_TRUE(s.variable(code).empty()) << code;
            }
        }
    }
    // One past the last code, 32: the run must refuse it with an error.
    some.spectraCodes = {33};
    EXPECT_THROW(run(library(), goldenDeck("03-airmass-variantC-scan-gaussian"), some), Error);
}

TEST(Library, RunsOnSeveralThreadsShareOneLibrary) {
    const char* const names[] = {kGoldenDecks[0], kGoldenDecks[3], kGoldenDecks[6]};
    std::vector<Results> alone;
    for (const char* n : names) alone.push_back(run(library(), goldenDeck(n)));
    // Sized before the threads start, so each one assigns its own element and the vector never
    // reallocates under them; no lock is needed.
    std::vector<Results> together(3);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < 3; ++i) {
        // The index is captured by value because the loop changes it while the threads run. The
        // other captures are references, valid because all threads are joined before the test
        // ends.
        threads.emplace_back([&, i] { together[i] = run(library(), goldenDeck(names[i])); });
    }
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(alone[i].cases.size(), together[i].cases.size());
        for (std::size_t k = 0; k < alone[i].cases.size(); ++k) {
            // Exact equality is meant: sharing the library must not change even the last bit of a
            // result.
            EXPECT_EQ(alone[i].cases[k].broadband.globalTilt, together[i].cases[k].broadband.globalTilt);
            EXPECT_EQ(alone[i].cases[k].broadband.globalHorizontal, together[i].cases[k].broadband.globalHorizontal);
        }
    }
}

TEST(Library, ManyCasesOnEightThreadsGiveTheFilesAndResultsOfOne) {
    const Deck deck = Deck::fromText(manyCaseDeck(2000), "many.inp");
    TempDir one, eight;
    Options options;
    options.outputDirectory = one.path();
    options.jobs = 1;
    const Results r1 = run(library(), deck, options);
    options.outputDirectory = eight.path();
    options.jobs = 8;
    const Results r8 = run(library(), deck, options);
    expectSameFiles(eight.path(), one.path());
    EXPECT_EQ(r1.records, 2000);
    // Night cases count as records but produce no result, so computed and skipped together must
    // make up the 2000.
    EXPECT_GT(r1.skipped, 500);  // the nights
    EXPECT_EQ(r1.computed + r1.skipped, 2000);
    EXPECT_EQ(r8.computed, r1.computed);
    EXPECT_EQ(r8.skipped, r1.skipped);
    ASSERT_EQ(r8.cases.size(), r1.cases.size());
    for (std::size_t k = 0; k < r1.cases.size(); ++k) {
        // The cases must be in the same order as on one thread, whichever thread finished first.
        EXPECT_EQ(r8.cases[k].index, r1.cases[k].index);
        EXPECT_EQ(r8.cases[k].broadband.globalTilt, r1.cases[k].broadband.globalTilt);
        EXPECT_EQ(r8.cases[k].scans.size(), r1.cases[k].scans.size());
    }
    EXPECT_EQ(deck.validate(library()), 2000);
}

TEST(Library, FailuresNameTheFileLineOrCard) {
    EXPECT_THROW(DataLibrary::open("/nonexistent/telvan-data"), DataError);

    // A refused deck value: the card is named, exit status 3.
    std::string deck = readFile(goldenDir() / "decks" / "04-dates-tracking-triangular-all-variables.inp");
    const std::size_t codes = deck.find("17 18 19 20");
    // Overwrites the two characters of the first code, 17, with 40, leaving the rest of the card
    // as it was.
    deck.replace(codes, 2, "40");
    try {
        run(library(), Deck::fromText(deck));
        FAIL() << "the deck was accepted";
    } catch (const DeckError& e) {
        EXPECT_EQ(e.card(), "12c") << e.what();
        EXPECT_EQ(e.exitStatus(), 3);
        EXPECT_NE(std::string(e.what()).find("40"), std::string::npos) << e.what();
    }

    // A malformed record of an absorption file: the file and the line.
    TempDir data;
    for (const auto& e : std::filesystem::directory_iterator(frozenLibrary())) {
        // Works on a copy, because the shared library reads its files from the original directory.
        std::filesystem::copy_file(e.path(), data.path() / e.path().filename());
    }
    std::string o2 = readFile(data / "Abs_O2.dat");
    std::size_t line3 = o2.find('\n', o2.find('\n') + 1) + 1;
    o2.insert(line3, "12x34 ");
    std::filesystem::remove(data / "Abs_O2.dat");
    writeFile(data / "Abs_O2.dat", o2);
    // Opening must succeed in spite of the malformed record: the error is due only when a run
    // needs the file.
    const DataLibrary broken = DataLibrary::open(data.path());
    try {
        run(broken, goldenDeck(kGoldenDecks[0]));
        FAIL() << "the malformed record was read";
    } catch (const DataError& e) {
        EXPECT_EQ(e.file(), "Abs_O2.dat") << e.what();
        EXPECT_EQ(e.line(), 3u) << e.what();
        EXPECT_EQ(e.exitStatus(), 4);
    }

    // A file the library lacks fails the run that needs it, naming it.
    std::filesystem::remove(data / "Spctrm_1.dat");
    const DataLibrary partial = DataLibrary::open(data.path());
    // An absent file does not stop the library from opening either; it is listed here, and a run
    // that does not need it is not the concern of this check.
    EXPECT_EQ(partial.missing(), std::vector<std::string>{"Spctrm_1.dat"});
    try {
        run(partial, goldenDeck(kGoldenDecks[0]));
        FAIL() << "ran without its spectrum";
    } catch (const DataError& e) {
        // The absorption file in this directory is still malformed, so this also shows that the
        // absent spectrum is reported ahead of it.
        EXPECT_EQ(e.file(), "Spctrm_1.dat") << e.what();
    }
}

}  // namespace
}  // namespace telvan::testing
