// End-to-end runs of the run driver: file set, deck reading, case loop,
// spectral pass framing, report and spreadsheet files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_fixture.hpp"

namespace telvan::testing {
namespace {

// A deck of the simplest kind: sea level, reference atmosphere, no
// aerosol, horizontal surface, everything printed; cards as parameters.
std::string deck(const std::string& card12, const std::string& cases, const std::string& card11 = "280 4000 1.0 1366.1",
                 const std::string& card10 = "-1\n0.2\n0") {
    return "'Spine test'              card 1\n"
           "1                          card 2\n"
           "1013.25 0.0                card 2a\n"
           "1                          card 3\n"
           "'USSA'                     card 3a\n"
           "0                          card 4\n"
           "1.42                       card 4a\n"
           "0                          card 5\n"
           "0 0.34                     card 5a\n"
           "1                          card 6\n"
           "370                        card 7\n"
           "1                          card 7a\n"
           "'B&D_C'                    card 8\n"
           "1                          card 9\n"
           "0.0                        card 9a\n" +
           card10 + "\n" + card11 + "   card 11\n" + card12 +
           "\n0   card 13\n0   card 14\n0   card 15\n0   card 16\n" + cases;
}

// Wavelength column of the spreadsheet lines (after each header).
std::vector<std::string> spreadsheetWavelengths(const std::string& ext) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < ext.size()) {
        std::size_t end = ext.find("\r\n", pos);
        if (end == std::string::npos) end = ext.size();
        const std::string line = ext.substr(pos, end - pos);
        if (line.rfind("Wvlgth", 0) != 0) out.push_back(line.substr(0, 10));
        pos = end + 2;
    }
    return out;
}

TEST(Spine, SpreadsheetHeaderPerCaseAndExtraterrestrialValues) {
    RunFixture run;
    const RunResult r = run.runDeck(deck("2\n280 300 1\n3\n1 2\n   15", "0\n30 180\n40 180\n"));
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string ext = run.read("TELVAN2.EXT");
    const std::string header = "Wvlgth Extraterr_spectrum Dir._normal_irrad. Rayleigh_transmitt\r\n";
    EXPECT_EQ(countOf(ext, header), 2u);
    EXPECT_EQ(ext.rfind(header, 0), 0u);
    // 280 nm: E = 1 + 280/1000, scale 1 (solar constant equal to the file's).
    EXPECT_EQ(ext.substr(header.size(), 21), ".28000D+03 .12800D+01");
    // 280, 281, ... 300: 21 lines per case.
    EXPECT_EQ(spreadsheetWavelengths(ext).size(), 42u);
    const std::string report = run.report();
    EXPECT_EQ(countOf(report, "* SPECTRUM:"), 2u);
    EXPECT_NE(report.find("The following spectral variables will be output to file: TELVAN2.EXT             \n\n"
                          " * Extraterr_spectrum\n * Dir._normal_irrad.\n * Rayleigh_transmitt\n"),
              std::string::npos);
    EXPECT_NE(report.find("  Source for selected solar spectrum: Fixture spectrum E=1+L/1\n"), std::string::npos);
    EXPECT_EQ(report.find("scaling coefficient"), std::string::npos);
}

TEST(Spine, PrintFilter) {
    struct Case {
        const char* card12a;
        std::vector<std::string> first;  // leading wavelengths printed
        std::size_t count;
    };
    const Case cases[] = {
        // INTVL 1: 280.5 (d < INTVL) and 281.5 (remainder 0.5) are not printed.
        {"280 4000 1", {".28000D+03", ".28100D+03", ".28200D+03"}, 21 + 3 + 6 + 5 + 3},
        // INTVL 0.5: every grid point from 280 nm up, 1 nm and 5 nm steps included.
        {"280 4000 0.5", {".28000D+03", ".28050D+03", ".28100D+03"}, 59},
        // printMin off the grid: no wavelength is a whole multiple away from it.
        {"300.2 4000 1", {}, 0},
        {"290 292 1", {".29000D+03", ".29100D+03", ".29200D+03"}, 3},
    };
    for (const Case& c : cases) {
        RunFixture run;
        const RunResult r = run.runDeck(deck(std::string("2\n") + c.card12a + "\n1\n1", "0\n0 180\n"));
        ASSERT_EQ(r.status, 0) << r.console;
        const auto w = spreadsheetWavelengths(run.read("TELVAN2.EXT"));
        EXPECT_EQ(w.size(), c.count) << c.card12a;
        for (std::size_t i = 0; i < c.first.size() && i < w.size(); ++i) EXPECT_EQ(w[i], c.first[i]) << c.card12a;
    }
}

TEST(Spine, TableVariantsFollowTheTiltSelector) {
    struct Case {
        const char* card10;
        const char* header;
    };
    const Case cases[] = {
        {"-1\n0.2\n0", " WVLGTH  SPCTRM     BEAM        BEAM        DIFF        GLOB\n"},
        {"-1\n0.2\n1\n-1 30 180\n0.2", "WVLGTH  SPCTRM      BEAM        DIFF        GLOB        DIFF       GLOB\n"},
        {"-1\n0.2\n2\n-1 30 180\n0.2",
         "WVLGTH  SPCTRM      BEAM        DIFF        GLOB        BEAM EXP        DIFF        GLOB\n"},
    };
    for (const Case& c : cases) {
        RunFixture run;
        const RunResult r = run.runDeck(deck("1\n280 281 1", "0\n0 180\n", "280 4000 1.0 1366.1", c.card10));
        ASSERT_EQ(r.status, 0) << r.console;
        const std::string report = run.report();
        EXPECT_NE(report.find(c.header), std::string::npos) << c.card10;
        // 280 nm line of the table: wavelength and spectrum columns.
        EXPECT_NE(report.find("\n  280.0   1.280  "), std::string::npos) << c.card10;
    }
}

TEST(Spine, ScalingLineAndSunCorrection) {
    RunFixture run;
    const RunResult r = run.runDeck(deck("2\n280 280 1\n1\n1", "0\n0 180\n", "280 4000 0.9665 1367"));
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string report = run.report();
    // etrTotal = 0.9665 × 1367 = 1321.2055 W/m2; coefficient 1367 / 1366.1 = 1.00066.
    EXPECT_NE(report.find("Extraterrestrial Irradiance used here = 1321.21 W/m2\n"), std::string::npos);
    EXPECT_NE(report.find("  (i.e., 0.9665 times the selected solar constant, 1367.00 W/m2,"), std::string::npos);
    EXPECT_NE(report.find(" by a scaling coefficient = 1.0007\n"), std::string::npos);
    // 280 nm: 1.28 × 1321.2055 / 1366.1 = 1.237935...
    EXPECT_NE(run.read("TELVAN2.EXT").find(".28000D+03 .12379D+01"), std::string::npos);
}

TEST(Spine, IntervalBelowHalfANanometreIsReportedAndTheRunGoesOn) {
    RunFixture run;
    const RunResult r = run.runDeck(deck("1\n280 281 0.2", "0\n0 180\n"));
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_NE(run.report().find(" *** ERROR ***\n\n  PARAMETER INTVL ON CARD 12a IS LESS THAN 0.5\n"), std::string::npos);
}

TEST(Spine, DeckEndRules) {
    // The last record holds one value of two: the run ends after the previous case.
    RunFixture run;
    const RunResult r = run.runDeck(deck("0", "0\n10 180\n20 180\n30\n"));
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(countOf(run.report(), "* SPECTRUM:"), 2u);
    // A deck ending before card 17: input failure naming the card.
    RunFixture cut;
    std::string d = deck("0", "");
    const RunResult c = cut.runDeck(d.substr(0, d.find("0   card 16")));
    EXPECT_EQ(c.status, 4);
    EXPECT_NE(c.console.find("ends before card 16"), std::string::npos) << c.console;
    EXPECT_NE(c.console.find("TELVAN2.INP"), std::string::npos) << c.console;
}

TEST(Spine, ExistingReportIsNeverTouched) {
    RunFixture run;
    run.write("TELVAN2.OUT", "earlier results\n");
    const RunResult r = run.runDeck(deck("0", "0\n0 180\n"));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(run.read("TELVAN2.OUT"), "earlier results\n");
    EXPECT_NE(r.console.find("TELVAN2.OUT"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("already exists"), std::string::npos) << r.console;
}

TEST(Spine, ExistingSpreadsheetStopsTheRunAndTheReportSaysWhy) {
    RunFixture run;
    run.write("TELVAN2.EXT", "keep me");
    const RunResult r = run.runDeck(deck("2\n280 281 1\n1\n1", "0\n0 180\n"));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(run.read("TELVAN2.EXT"), "keep me");
    EXPECT_NE(run.report().find("*** RUN STOPPED *** input/output failure: cannot create \"TELVAN2.EXT\""),
              std::string::npos);
}

TEST(Spine, MissingGasFileIsNamed) {
    RunFixture run;
    std::filesystem::remove(run.dir() / "Abs_NH3.dat");
    const RunResult r = run.runDeck(deck("0", "0\n0 180\n"));
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.console.find("\"Abs_NH3.dat\""), std::string::npos) << r.console;
}

TEST(Spine, MalformedSpectrumRecordNamesFileLineAndValue) {
    RunFixture run;
    std::string spectrum = run.read("Spctrm_1.dat");
    const std::size_t at = spectrum.find("2810 1.281000");
    spectrum.replace(at, 13, "2810 1.28.1");
    run.write("Spctrm_1.dat", spectrum);
    const RunResult r = run.runDeck(deck("0", "0\n0 180\n"));
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.console.find("\"Spctrm_1.dat\", line 5"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("1.28.1"), std::string::npos) << r.console;
}

// A record that fails in the middle of the first pass: the wavelengths
// before it are computed and written, then the run stops and says so.
TEST(Spine, MalformedSpectrumRecordMidPassKeepsTheLinesBeforeIt) {
    RunFixture run;
    std::string spectrum = run.read("Spctrm_1.dat");
    const std::size_t at = spectrum.find("2820 1.282000");
    spectrum.replace(at, 13, "2820 1.28.2");
    run.write("Spctrm_1.dat", spectrum);
    const RunResult r = run.runDeck(deck("2\n280 4000 0.5\n1\n1", "0\n0 180\n"));
    EXPECT_EQ(r.status, 4);
    const std::string ext = run.read("TELVAN2.EXT");
    // 280.0 to 281.5 nm with the values of a run that did not fail (E = 1 + λ/1000), then the closing line.
    EXPECT_EQ(withUnixLineEnds(ext),
              "Wvlgth Extraterr_spectrum\n"
              ".28000D+03 .12800D+01\n.28050D+03 .12805D+01\n.28100D+03 .12810D+01\n.28150D+03 .12815D+01\n\n"
              " *** RUN STOPPED *** input/output failure: \"Spctrm_1.dat\", line 7: cannot be read as a number: value "
              "\"1.28.2\"\n");
}

TEST(Spine, DeckValuesWithoutMeaningAreRejected) {
    struct Case {
        std::string deck;
        const char* message;
    };
    const Case cases[] = {
        {deck("2\n280 281 1\n2\n1 40", "0\n0 180\n"), "Card 12c: spreadsheet variable code 40"},
        {deck("2\n280 281 1\n33", "0\n0 180\n"), "Card 12b"},
        {deck("0", "0\n0 180\n", "1000 500 1.0 1366.1"), "wavelength range is empty"},
    };
    for (const Case& c : cases) {
        RunFixture run;
        const RunResult r = run.runDeck(c.deck);
        EXPECT_EQ(r.status, 3) << c.message;
        EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
        EXPECT_NE(run.report().find(" *** ERROR *** "), std::string::npos);
        EXPECT_NE(run.report().find(c.message), std::string::npos);
    }
}

TEST(Spine, InteractiveDialogue) {
    const std::string program = TELVAN_INTERACTIVE_PROGRAM;
    {
        // "yes": only the first character counts, batch mode with the default names.
        RunFixture run;
        run.write("TELVAN2.INP", deck("0", "0\n0 180\n"));
        const RunResult r = run.runProgram(program, "yes\n");
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_TRUE(run.exists("TELVAN2.OUT"));
        EXPECT_EQ(r.console,
                  "\n***********************************\n Welcome to TELVAN2, version 2.9.2!              \n"
                  "***********************************\n\n TELVAN2> Use batch mode?\n"
                  " [If YES, this window will close and execution\n"
                  " will be using the default input file TELVAN2.INP]\n (Y/N) -->\n");
    }
    {
        // A generic name "site 12", first refused with "n", then accepted with "x".
        RunFixture run;
        run.write("site.INP", deck("2\n280 281 1\n1\n1", "0\n0 180\n"));
        const RunResult r = run.runProgram(program, "n\nother\nn\nsite 12\nx\n");
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_TRUE(run.exists("site.OUT"));
        EXPECT_TRUE(run.exists("site.EXT"));
        EXPECT_FALSE(run.exists("other.OUT"));
        EXPECT_EQ(countOf(r.console, " TELVAN2> Generic name for the input file (without .INP; 24 characters max.)? -->\n"), 2u);
        EXPECT_NE(r.console.find(" TELVAN2> You chose the following filenames:\n  Input:  site.INP                \n"
                                 "  Output: site.OUT                \n  Spreadsheet-ready:  site.EXT                \n\n"
                                 " TELVAN2> Is this OK? (Y/N) -->\n"),
                  std::string::npos)
            << r.console;
    }
}

TEST(Spine, GenericNamesOf22And24Characters) {
    const std::string program = TELVAN_INTERACTIVE_PROGRAM;
    {
        // 22 characters: each name ends with the point and the first letter of its suffix.
        RunFixture run;
        run.write("abcdefghijklmnopqrstuv.I", deck("2\n280 281 1\n1\n1", "0\n0 180\n"));
        const RunResult r = run.runProgram(program, "n\nabcdefghijklmnopqrstuv\ny\n");
        EXPECT_EQ(r.status, 0) << r.console;
        EXPECT_TRUE(run.exists("abcdefghijklmnopqrstuv.O"));
        EXPECT_TRUE(run.exists("abcdefghijklmnopqrstuv.E"));
    }
    {
        // 24 characters: the three names are the name itself, so the report
        // would be the deck: the creation fails and the deck stays as it was.
        RunFixture run;
        const std::string d = deck("0", "0\n0 180\n");
        run.write("abcdefghijklmnopqrstuvwx", d);
        const RunResult r = run.runProgram(program, "n\nabcdefghijklmnopqrstuvwx\ny\n");
        EXPECT_EQ(r.status, 4) << r.console;
        EXPECT_EQ(run.read("abcdefghijklmnopqrstuvwx"), d);
    }
}

}  // namespace
}  // namespace telvan::testing
