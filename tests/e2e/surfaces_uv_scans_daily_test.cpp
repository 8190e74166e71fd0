// End-to-end runs of the tilted and tracking surface with the circumsolar
// correction, the UV integrals, the smoothed scans and the daily mode, on
// the physics fixture data set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_fixture.hpp"

namespace telvan::testing {
namespace {

// A number as the report writes it (D exponents included).
double number(std::string text) {
    for (char& c : text) {
        if (c == 'D') c = 'E';
    }
    return std::strtod(text.c_str(), nullptr);
}

// The value that follows `label` in the report.
double valueAfter(const std::string& report, const std::string& label) {
    const std::size_t at = report.find(label);
    if (at == std::string::npos) return std::nan("");
    std::istringstream in(report.substr(at + label.size(), 40));
    std::string token;
    in >> token;
    return number(token);
}

// Spreadsheet lines as numbers, for the lines after the first header.
std::vector<std::vector<double>> spreadsheetRows(const std::string& ext) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(ext);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Wvlgth", 0) == 0) continue;
        std::istringstream fields(line);
        std::vector<double> row;
        std::string t;
        while (fields >> t) row.push_back(number(t));
        rows.push_back(row);
    }
    return rows;
}

std::string deck(const std::string& card10, const std::string& card11, const std::string& card12,
                 const std::string& card13to16, const std::string& cases) {
    return "'Surfaces e2e'\n1\n1013.25 0.\n1\n'USSA'\n0\n1.42\n0\n0 0.3\n1\n370\n1\n'SRA_CONTL'\n0\n0.1\n" + card10 +
           "\n" + card11 + "\n" + card12 + "\n" + card13to16 + "\n" + cases;
}

TEST(SurfacesEndToEnd, TrackingSurfaceWithCircumsolarCorrection) {
    RunFixture run("physics");
    const RunResult r = run.runDeck(deck("-1\n0.2\n1\n-1 -999 -999\n0.25", "280 4000 1.0 1366.1",
                                         "3\n280 4000 0.5\n4\n2 6 9 11", "1\n0.5 2.9 0\n0\n0\n0",
                                         "0\n30 120\n"));
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string report = run.report();
    // Slope 0.5 and Aperture 2.9 give Limit = 2 × 2.9 − 0.5 = 5.3.
    EXPECT_NE(report.find("* GEOMETRY (half-angles) OF THE SIMULATED RADIOMETER (deg.):\n"
                          "   Slope =  0.50   Aperture =  2.90   Limit =  5.30\n"),
              std::string::npos);
    // The surface follows the sun: tilt = zenith, azimuth = solar azimuth, normal incidence.
    EXPECT_NE(report.find("   Surface Tilt =  30.000   Surface Azimuth (from North) = 120.000\n"
                          "   Incidence Angle =   0.000\n"),
              std::string::npos);
    // Tilted surface and circumsolar results: variant D.
    EXPECT_NE(report.find("WVLGTH  SPCTRM      BEAM        DIFF        GLOB        BEAM EXP        DIFF        GLOB\n"),
              std::string::npos);
    EXPECT_NE(report.find("* FOR THE TILTED PLANE: \n  Direct Beam = "), std::string::npos);
    EXPECT_NE(report.find("* EXPERIMENTAL (WITH CIRCUMSOLAR CORRECTION):\n"), std::string::npos);
    EXPECT_NE(report.find("   LOCAL ALBEDO (constant and Lambertian) = 0.250\n"), std::string::npos);
    const auto rows = spreadsheetRows(run.read("TELVAN2.EXT"));
    ASSERT_EQ(rows.size(), 59u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u);
        EXPECT_EQ(row[2], row[1]) << row[0];  // direct tilt = direct normal at normal incidence
        // direct + circumsolar = direct normal + circumsolar, to the 5 digits written
        EXPECT_NEAR(row[3], row[1] + row[4], 1e-4 * std::fabs(row[3]) + 1e-30) << row[0];  // three 5-digit roundings
        EXPECT_GE(row[4], 0) << row[0];
    }
    // The broadband direct tilt equals the direct normal.
    EXPECT_EQ(valueAfter(report, "* FOR THE TILTED PLANE: \n  Direct Beam = "), valueAfter(report, "Terrestrial = "));
}

TEST(SurfacesEndToEnd, UvModeWidensTheRangesAndWritesBothBlocks) {
    RunFixture run("physics");
    const RunResult r = run.runDeck(deck("-1\n0.2\n0", "500 1000 1.0 1366.1", "2\n500 600 1\n1\n4",
                                         "0\n0\n0\n1", "0\n20 180\n"));
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string report = run.report();
    // Range 500-1000 becomes 280-1000, the printed range 500-600 becomes 280-600.
    EXPECT_NE(report.find("Wavelength Range =  280.0 to 1000.0 nm ;   Number of Wavelengths =    51\n"), std::string::npos);
    EXPECT_EQ(run.read("TELVAN2.EXT").substr(27, 10), ".28000D+03");
    EXPECT_NE(report.find("   ERYTHEMAL from Diffey (1982) modified by Bj\x88rn (1989) = "), std::string::npos);
    EXPECT_NE(report.find("   DNA DAMA  GE from Setlow (1974) = "), std::string::npos);
    const double w1 = valueAfter(report, "   ERYTHEMAL C.I.E. (McKinley & Diffey, 1987) = ");
    const double med = valueAfter(report, "from an ideal Robertson-Berger instrument = ");
    const double uvIndex = valueAfter(report, "   UV Index = ");
    ASSERT_GT(w1, 0);
    EXPECT_NEAR(uvIndex, 40 * w1, 40 * 0.0005 * w1 + 0.0005);   // W1 is printed with 4 digits
    EXPECT_NEAR(med, w1 / 0.05833, 0.001 * med);
    // Every wavelength of the fixture below 315 nm is UV-B; the UV-A sums cover 399.5 and 400 nm only.
    EXPECT_GT(valueAfter(report, " TOTAL UV-B IRRADIANCE (280-315 nm) = "), 0);
}

TEST(SurfacesEndToEnd, ScansWithBothSlitShapes) {
    for (const char* shape : {"1", "0"}) {
        SCOPED_TRACE(shape);
        RunFixture run("physics");
        const RunResult r = run.runDeck(deck("-1\n0.2\n0", "280 4000 1.0 1366.1", "0",
                                             std::string("0\n1\n") + shape + " 290 292 1 1\n0\n0", "0\n0 180\n40 180\n"));
        ASSERT_EQ(r.status, 0) << r.console;
        const std::string scan = withUnixLineEnds(run.read("TELVAN2.SCN"));
        const std::string name = std::string(shape) == "1" ? "  Gaussian" : "Triangular";
        const std::string header = " SMOOTHED RESULTS TO SIMULATE A  1.00 nm FWHM INSTRUMENT AND A WAVELENGTH STEP OF  1.0 nm,\n"
                                   " Shape selected: " + name + "\n"
                                   " WVLGTH     SPECTRUM   BEAM NORM   BEAM NORM+  GLOB HOR    GLOB TILT\n\n";
        EXPECT_EQ(countOf(scan, header), 2u) << scan;  // one header per case
        // The fixture spectrum is linear in λ (E = 1 + λ/1000) and both slits are symmetric within
        // their windows, so the smoothed spectrum at 290 nm is E(290) = 1.290.
        EXPECT_NE(scan.find(header + "    290.0  0.1290D+01  "), std::string::npos) << scan;
        EXPECT_NE(scan.find("\n    291.0  0.1291D+01  "), std::string::npos) << scan;
        EXPECT_NE(scan.find("\n    292.0  0.1292D+01  "), std::string::npos) << scan;
    }
}

TEST(SurfacesEndToEnd, ScanLimitsNearTheRange) {
    struct Case {
        const char* card14a;
        const char* expected;
        bool records;
    };
    const Case cases[] = {
        {"1 280.6 282 1 1",
         " * WARNING * Lower limit for scans is not > WV1 + FWHM.\n This will reduce accuracy in the results for the first wavelengths.\n",
         true},
        {"0 280.4 282 1 1", " *** ERROR *** Lower limit for scans needs to be > WV1 + 0.5*FWHM!\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card14a);
        RunFixture run("physics");
        const RunResult r = run.runDeck(deck("-1\n0.2\n0", "280 4000 1.0 1366.1", "0",
                                             std::string("0\n1\n") + c.card14a + "\n0\n0", "0\n0 180\n"));
        ASSERT_EQ(r.status, 0) << r.console;
        const std::string scan = withUnixLineEnds(run.read("TELVAN2.SCN"));
        EXPECT_NE(scan.find(c.expected), std::string::npos) << scan;
        EXPECT_EQ(scan.find("  0.1") != std::string::npos, c.records) << scan;
    }
}

TEST(SurfacesEndToEnd, DailyModeWithIlluminanceAndUv) {
    RunFixture run("physics");
    const RunResult r = run.runDeck(deck("-1\n0.2\n1\n-1 20 180\n0.2", "280 4000 1.0 1366.1", "3\n280 281 1\n1\n4",
                                         "0\n0\n-1\n1", "4\n6 0 60\n12 70 60\n"));
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string report = run.report();
    EXPECT_NE(report.find(" Mean daily results for the average day of month  6 at latitude:   0.000 deg.\n"
                          " Time of sunrise (hr):  6.000   Daylength (hr): 12.000  Time integration step (min):  60.0\n"),
              std::string::npos);
    // Six morning steps (hour angles 7.5 … 82.5 degrees): one SPECTRUM block, no per-step blocks,
    // the table lines of every step without a table header (printMode 3 became 1).
    EXPECT_EQ(countOf(report, "* SPECTRUM:"), 1u);
    EXPECT_EQ(countOf(report, "* SOLAR POSITION"), 0u);
    EXPECT_EQ(countOf(report, "*** BROADBAND IRRADIANCES"), 0u);
    EXPECT_EQ(countOf(report, "*** IRRADIANCES IN"), 0u);
    EXPECT_EQ(countOf(report, "\n  280.0   "), 6u);
    EXPECT_EQ(run.read("TELVAN2.EXT"), "");
    // H0 = 1366.1 × 0.027502 × 0.969 × ωs × cos δ (sin ωs)/ωs with ωs = π/2, δ = 23.07°: 33.494 MJ/m2.
    EXPECT_NE(report.find("   Extraterrestrial:   33.494    Direct: "), std::string::npos);
    const double global = valueAfter(report, "   Global: ");
    const double kt = valueAfter(report, "ness index (Kt, dimensionless): ");
    EXPECT_NEAR(kt, global / 33.494, 0.0002);
    EXPECT_NE(report.find("* Monthly-average daily-total UV dose (kJ/m2): "), std::string::npos);
    EXPECT_NE(report.find("* Monthly-average illuminances (klux)\n"), std::string::npos);
    // December at 70 N: |declination − latitude| = 92.99 > 85.
    EXPECT_NE(report.find("The input data for this day are such that |declination - latitude| =   93.0 deg.]"),
              std::string::npos);
}

}  // namespace
}  // namespace telvan::testing
