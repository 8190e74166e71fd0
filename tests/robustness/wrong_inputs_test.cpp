// Values that are numbers but plainly wrong: a deck whose Sun gives no
// light is refused; a card-17a reading of no place on the Earth is skipped
// with an error record; a huge value is not echoed whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "robustness/robustness_support.hpp"

namespace telvan::testing {
namespace {

TEST(WrongInputs, SunWithoutLightRefusesTheDeck) {
    struct Case {
        const char* card11;
        const char* massMode;
        const char* case17a;
        const char* error;  // the report's and the console's ERROR line
    };
    const Case cases[] = {
        {"280 4000 1.0 -1361.49", "0", "48.19 180.", "Card 11: the solar constant is -1361.49 W/m2; it must be above 0"},
        {"280 4000 1.0 0", "0", "48.19 180.", "Card 11: the solar constant is 0 W/m2; it must be above 0"},
        {"280 4000 0 1361.49", "0", "48.19 180.", "Card 11: the Sun-Earth factor is 0; it must be above 0"},
        {"280 4000 -1.0345 1361.49", "2", "1.5", "Card 11: the Sun-Earth factor is -1.0345; it must be above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card11);
        std::vector<std::string> lines = referenceDeckLines();
        lines[18] = c.card11;
        lines[28] = c.massMode;
        lines[29] = c.case17a;
        RunFixture run("compact");
        const RunResult r = run.runDeck(joinLines(lines));
        EXPECT_EQ(r.status, 3) << r.console;
        EXPECT_EQ(r.console, "TELVAN2: *** ERROR *** " + std::string(c.error) + " (run aborted)\n");
        EXPECT_NE(run.report().find("\n *** ERROR *** " + std::string(c.error) + "\n RUN ABORTED: the deck was rejected.\n"),
                  std::string::npos);
        EXPECT_EQ(run.report().find("BROADBAND"), std::string::npos);
    }
    // With a date the card-11 factor is replaced by the Sun-Earth distance of
    // the day, so it may be anything.
    std::vector<std::string> dated = referenceDeckLines();
    dated[18] = "280 4000 0 1361.49";
    dated[28] = "3";
    dated[29] = "2024 6 21 12.5 39.74 -105.18 -7";
    RunFixture run("compact");
    EXPECT_EQ(run.runDeck(joinLines(dated)).status, 0);
}

TEST(WrongInputs, NoPlaceOnTheEarthSkipsTheCase) {
    struct Case {
        const char* massMode;
        const char* reading;
        const char* record;  // the error record the report gets for it
    };
    const Case cases[] = {
        {"3", "2024 6 21 12.5 200 -105.18 -7", "** ERROR! Value of latitude =    200.00 is not from -90 to 90 deg."},
        {"3", "2024 6 21 12.5 -90.01 -105.18 -7", "** ERROR! Value of latitude =    -90.01 is not from -90 to 90 deg."},
        {"3", "2024 6 21 12.5 39.74 254.82 -7", "** ERROR! Value of longitude =    254.82 is not from -180 to 180 deg."},
        {"4", "6 -100 60", "The input data for this day are such that latitude =  -100.00.]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        std::vector<std::string> lines = referenceDeckLines();
        lines[28] = c.massMode;
        lines[29] = c.reading;
        // A good reading after it is computed as usual.
        lines.push_back(std::string(c.massMode) == "3" ? "2024 6 21 12.5 39.74 -105.18 -7" : "6 45 60");
        RunFixture run("compact");
        const RunResult r = run.runDeck(joinLines(lines));
        EXPECT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(r.console, "");
        const std::string report = run.report();
        EXPECT_NE(report.find(c.record), std::string::npos) << report.substr(report.size() > 3000 ? report.size() - 3000 : 0);
        const char* computed = std::string(c.massMode) == "3" ? "* SOLAR POSITION" : "Mean daily results";
        EXPECT_EQ(countOf(report, computed), 1u);
    }
    // The poles and the date line are places.
    std::vector<std::string> lines = referenceDeckLines();
    lines[28] = "3";
    lines[29] = "2024 6 21 12 90 180 0";
    lines.push_back("2024 12 21 12 -90 -180 0");
    RunFixture run("compact");
    const RunResult r = run.runDeck(joinLines(lines));
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(run.report().find("** ERROR! Value of l"), std::string::npos);
}

TEST(WrongInputs, AHugeValueIsShownByItsFirstCharactersAndItsLength) {
    RunFixture run("compact");
    const std::string huge(1 << 20, '7');
    const RunResult r = run.runDeck(referenceDeckWith(6, huge + ".5"));
    const std::string shown = "value \"" + std::string(80, '7') + "... (1048578 bytes)\"";
    expectStoppedWith(run, r, "\"TELVAN2.INP\", line 7: ");
    EXPECT_NE(r.console.find(shown), std::string::npos) << r.console.substr(0, 300);
    EXPECT_LT(r.console.size(), 300u);
    EXPECT_LT(run.read("TELVAN2.OUT").size(), 20000u);
}

}  // namespace
}  // namespace telvan::testing
