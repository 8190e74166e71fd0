// The example decks of examples/: each runs with the batch program on the
// shipped data library (data/) in a temporary directory and ends normally,
// and what a deck is there to show holds in its results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/run_fixture.hpp"

namespace telvan::testing {
namespace {

// RunFixture copies a data set named relative to tests/fixtures: this is data/.
constexpr const char* kShippedLibrary = "../../data";

// Radians per degree: multiply before calling a trigonometric function, divide to turn its inverse
// back into degrees.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The decks are found at run time, so a new one is tested without a change here. A directory is
// listed in no fixed order; sorting keeps the order of the tests stable.
std::vector<std::string> exampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() / "examples")) {
        if (entry.path().extension() == ".inp") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string deckText(const std::string& name) { return readFile(sourceDir() / "examples" / (name + ".inp")); }

// One run of an example deck with the batch program.
struct ExampleRun {
    // Runs the deck at once, under the input name TELVAN2.INP. If the program leaves no
    // TELVAN2.OUT, the report stays empty and the test's status check can still show the console
    // text.
    explicit ExampleRun(const std::string& name) : fixture(std::make_unique<RunFixture>(kShippedLibrary)) {
        fixture->write("TELVAN2.INP", deckText(name));
        result = fixture->runProgram(TELVAN_BATCH_PROGRAM, "");
        if (fixture->exists("TELVAN2.OUT")) report = fixture->report();
    }
    // A file that was not written reads as empty text, so a check that something is absent also
    // holds for a deck without that output. Line ends are unified because the tests search for
    // patterns with a plain newline.
    std::string file(const char* name) const { return fixture->exists(name) ? withUnixLineEnds(fixture->read(name)) : ""; }

    // Kept for the life of the object, since file() reads the outputs through it after the run.
    std::unique_ptr<RunFixture> fixture;
    RunResult result;
    std::string report;
};

// The number after every occurrence of `label` in `text`.
std::vector<double> valuesAfter(const std::string& text, const std::string& label) {
    std::vector<double> values;
    // Blanks in the label count, which lets a caller tell apart labels that differ only in their
    // indent. strtod skips the blanks before the number and stops at the first character after it;
    // with no number there, the entry is 0.
    for (std::size_t pos = text.find(label); pos != std::string::npos; pos = text.find(label, pos + label.size())) {
        values.push_back(std::strtod(text.c_str() + pos + label.size(), nullptr));
    }
    return values;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // With no further line end, npos is cut to the text's size, so an unfinished last line is
        // kept. A final line end adds no empty line, and empty text gives an empty vector.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

// The parameter is the deck's file name without its extension.
class Example : public ::testing::TestWithParam<std::string> {};

TEST_P(Example, RunsToTheEndOnTheShippedLibrary) {
    const ExampleRun run(GetParam());
    ASSERT_EQ(run.result.status, 0) << run.result.console;
    EXPECT_EQ(run.result.console, "");
    // The searches for failure texts below would also pass on an empty report, so at least one
    // computed spectrum is required first.
    EXPECT_GE(countOf(run.report, "* SPECTRUM:"), 1u);
    for (const char* failure : {"*** ERROR ***", "** ERROR!", "RUN ABORTED", "RUN STOPPED"}) {
        EXPECT_EQ(run.report.find(failure), std::string::npos) << failure;
        EXPECT_EQ(run.file("TELVAN2.EXT").find(failure), std::string::npos) << failure;
        EXPECT_EQ(run.file("TELVAN2.SCN").find(failure), std::string::npos) << failure;
    }
}

TEST_P(Example, OpensWithTheQuotedRunCommentAndAHeaderComment) {
    const std::string first = lines(deckText(GetParam())).front();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.front(), '\'');
    const std::size_t close = first.find('\'', 1);
    ASSERT_NE(close, std::string::npos);
    // The opening quote is at index 0, so the comment's length is close - 1: in 'abc' the closing
    // quote is at 4 and the length is 3.
    EXPECT_LE(close - 1, 64u) << "the run comment holds 64 characters";
    // The difference includes the closing quote itself, so at least 30 characters must follow it.
    EXPECT_GT(first.size() - close, 30u) << "a header comment follows the run comment";
}

INSTANTIATE_TEST_SUITE_P(Decks, Example, ::testing::ValuesIn(exampleNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores:
                             // uv-index-mountain becomes uv_index_mountain. Two decks that differ
                             // only in this character would clash.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The parameterised tests take whatever decks they find, so a deleted or renamed one would go
// unnoticed without this list.
TEST(Examples, EveryDocumentedDeckIsThere) {
    const std::vector<std::string> names = exampleNames();
    for (const char* name : {"reference-am15", "uv-index-mountain", "hourly-day", "monthly-daily", "tracker-two-axis",
                             "spectroradiometer", "airmass-sweep"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

TEST(Examples, ReferenceSunAndTiltGeometry) {
    const ExampleRun run("reference-am15");
    ASSERT_EQ(run.result.status, 0) << run.result.console;
    // Zenith 48.19 deg is air mass 1.5 (Kasten & Young 1989: 1.4997).
    const auto rayleigh = valuesAfter(run.report, "  - Rayleigh =");
    ASSERT_EQ(rayleigh.size(), 1u);
    EXPECT_NEAR(rayleigh[0], 1.5, 0.005);
    // Sun and surface both face south: the incidence angle is 48.19 - 37 = 11.19 deg,
    // and the direct beam on the tilted plane is the direct normal beam times its cosine.
    const auto incidence = valuesAfter(run.report, "Incidence Angle =");
    ASSERT_EQ(incidence.size(), 1u);
    EXPECT_NEAR(incidence[0], 11.19, 0.0005);
    const auto directNormal = valuesAfter(run.report, "Terrestrial =");
    const auto direct = valuesAfter(run.report, "  Direct Beam =");  // horizontal, then tilted
    ASSERT_EQ(directNormal.size(), 1u);
    ASSERT_EQ(direct.size(), 2u);
    // The cosines are about 0.981 on the tilted plane and 0.667 on the horizontal one. The
    // tolerance leaves room for the rounding of the printed irradiances and angles.
    EXPECT_NEAR(direct[1], directNormal[0] * std::cos(11.19 * kDegree), 0.02);
    EXPECT_NEAR(direct[0], directNormal[0] * std::cos(48.19 * kDegree), 0.02);
}

TEST(Examples, TwoAxisTrackerFacesTheSunInEveryCase) {
    const ExampleRun run("tracker-two-axis");
    ASSERT_EQ(run.result.status, 0) << run.result.console;
    const auto zenith = valuesAfter(run.report, "Zenith Angle (apparent) =");
    // The two leading blanks matter: "Surface Azimuth (from North) =" has only one before the
    // word, so the surface's values are not picked up here.
    const auto azimuth = valuesAfter(run.report, "  Azimuth (from North) =");  // the sun's, not the surface's
    const auto tilt = valuesAfter(run.report, "Surface Tilt =");
    const auto surfaceAzimuth = valuesAfter(run.report, "Surface Azimuth (from North) =");
    const auto incidence = valuesAfter(run.report, "Incidence Angle =");
    const auto directNormal = valuesAfter(run.report, "Terrestrial =");
    const auto direct = valuesAfter(run.report, "  Direct Beam =");  // horizontal and tilted, per case
    ASSERT_EQ(zenith.size(), 7u);
    ASSERT_EQ(tilt.size(), zenith.size());
    // The direct beam is printed twice per case, so case i has its horizontal value at 2i and its
    // tilted one at 2i + 1; case 3 uses entries 6 and 7.
    ASSERT_EQ(direct.size(), 2 * zenith.size());
    for (std::size_t i = 0; i < zenith.size(); ++i) {
        EXPECT_NEAR(tilt[i], zenith[i], 0.0005) << i;
        EXPECT_NEAR(surfaceAzimuth[i], azimuth[i], 0.005) << i;
        EXPECT_EQ(incidence[i], 0.0) << i;
        EXPECT_NEAR(direct[2 * i + 1], directNormal[i], 0.005) << i;  // normal incidence on the tracker
    }
}

TEST(Examples, MonthlyDaysHaveTheLengthOfTheirDeclination) {
    const ExampleRun run("monthly-daily");
    ASSERT_EQ(run.result.status, 0) << run.result.console;
    const auto dayLength = valuesAfter(run.report, "Daylength (hr):");
    ASSERT_EQ(dayLength.size(), 12u);
    // Monthly-average declinations (deg) of the daily mode; day length = (2/15) arccos(-tan(lat) tan(decl)) h.
    const double declination[12] = {-20.71, -12.81, -1.8, 9.77, 18.83, 23.07, 21.16, 13.65, 2.89, -8.72, -18.37, -22.99};
    for (int m = 0; m < 12; ++m) {
        // The hour angle of sunset in degrees, for latitude 45. The sun moves 15 degrees an hour
        // and the day is twice this angle: in June, acos(-tan 23.07) is 115.21 degrees, or about
        // 15.36 h.
        const double sunset = std::acos(-std::tan(45.0 * kDegree) * std::tan(declination[m] * kDegree)) / kDegree;
        EXPECT_NEAR(dayLength[static_cast<std::size_t>(m)], 2.0 * sunset / 15.0, 0.002) << "month " << m + 1;
    }
    EXPECT_EQ(valuesAfter(run.report, "daily-total UV dose (kJ/m2):").size(), 12u);
}

TEST(Examples, NoonUvCasesAreAtSolarNoon) {
    const ExampleRun run("uv-index-mountain");
    ASSERT_EQ(run.result.status, 0) << run.result.console;
    const auto solarTime = valuesAfter(run.report, "Local Apparent Time (or Solar Time):");
    const auto uvIndex = valuesAfter(run.report, "UV Index =");
    ASSERT_EQ(solarTime.size(), 2u);
    ASSERT_EQ(uvIndex.size(), 2u);
    // 0.05 h allows three minutes either side of solar noon.
    for (double t : solarTime) EXPECT_NEAR(t, 12.0, 0.05);
    EXPECT_GT(uvIndex[0], 4 * uvIndex[1]) << "June noon against December noon";
}

TEST(Examples, SpectroradiometerScansEveryNanometre) {
    const ExampleRun run("spectroradiometer");
    ASSERT_EQ(run.result.status, 0) << run.result.console;
    const std::string scans = run.file("TELVAN2.SCN");
    EXPECT_EQ(countOf(scans, " SMOOTHED RESULTS TO SIMULATE A  1.00 nm FWHM INSTRUMENT AND A WAVELENGTH STEP OF  1.0 nm,\n"
                             " Shape selected:   Gaussian\n"),
              2u);
    // 290, 291, ... 1100 nm: 811 records per case, wavelength in F6.1 after three blanks.
    std::vector<std::string> records;
    for (const std::string& line : lines(scans)) {
        // Picks the data records out of headings and text. The six-character wavelength fills
        // positions 3 to 8, which puts its decimal point at 7; more text must follow it.
        if (line.size() > 9 && line.compare(0, 3, "   ") == 0 && line[7] == '.') records.push_back(line.substr(3, 6));
    }
    // 1100 - 290 + 1 = 811 for each of the two cases, so record 810 ends the first scan and 811
    // begins the second.
    ASSERT_EQ(records.size(), 2u * 811u);
    EXPECT_EQ(records[0], " 290.0");
    EXPECT_EQ(records[1], " 291.0");
    EXPECT_EQ(records[810], "1100.0");
    EXPECT_EQ(records[811], " 290.0");
    EXPECT_EQ(scans.find("WARNING"), std::string::npos);
}

TEST(Examples, HourlyDaySpreadsheetHasEveryFiveNanometres) {
    const ExampleRun run("hourly-day");
    ASSERT_EQ(run.result.status, 0) << run.result.console;
    const std::string sheet = run.file("TELVAN2.EXT");
    const std::string header = "Wvlgth Extraterr_spectrum Dir._normal_irrad. Difuse_horiz_irrad Global_horiz_irrad\n";
    EXPECT_EQ(countOf(sheet, header), 11u);  // 07:00 to 17:00
    // Grid points that are multiples of 5 nm: 280-400 (25), 405-1700 (260), 1705, 1710-4000 (459).
    EXPECT_EQ(lines(sheet).size(), 11u * (1 + 745));
    // The newline in front ties the match to the first column, so an equal irradiance value
    // elsewhere in a row is not counted. These three are 285, 1705 and 4000 nm, each expected once
    // per case.
    EXPECT_EQ(countOf(sheet, "\n.28500D+03 "), 11u);
    EXPECT_EQ(countOf(sheet, "\n.17050D+04 "), 11u);
    EXPECT_EQ(countOf(sheet, "\n.40000D+04 "), 11u);
}

}  // namespace
}  // namespace telvan::testing
