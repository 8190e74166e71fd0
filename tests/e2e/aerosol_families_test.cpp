// End-to-end runs of each aerosol family: the turbidity conversions of the
// INPUTS block, the spectral aerosol optics at 500 nm and the broadband
// section, on the physics fixture data set.  Values worked out by hand
// from the formulas (see comments).
#include <gtest/gtest.h>

#include <string>

#include "support/run_fixture.hpp"

namespace telvan::testing {
namespace {

std::string aerosolDeck(const std::string& model) {
    return "'Aerosol e2e'\n1\n1013.25 0.\n1\n'USSA'\n0\n1.42\n0\n0 0.3\n1\n370\n1\n" + model +
           "\n0       9  tau500\n0.1\n-1\n0.2\n0\n280 4000 1.0 1366.1\n2\n500 500 1\n4\n20 27 28 29\n0\n0\n0\n0\n0\n0 180\n";
}

TEST(AerosolEndToEnd, EveryFamily) {
    struct Case {
        const char* model;
        const char* inputs;  // the AEROSOLS lines of the INPUTS block
        const char* at500;   // Ta, τa, ω, g at 500 nm
    };
    const Case cases[] = {
        // α = 0.94 / 1.335: β = 0.5^1.335 × 0.1, τ550 = 0.1 / 1.1^1.335, visual range from the
        // inversion of τ550; ω = P1 + P2 λ + P3 λ² + P4 λ³ = 0.894714, g = 0.638413 at λ = 0.5 µm.
        {"'SRA_CONTL'",
         "Optical Depth at 500 nm = 0.1000   Optical depth at 550 nm = 0.0881\n"
         "     Angstrom's Beta = 0.0396   Schuepp's B = 0.0434\n"
         "     Visual Range (km) =  105.6   Visibility (km) =   80.9\n"
         "     Alpha1 = 0.9400  Alpha2 = 1.3350   Mean Angstrom's Alpha = 1.1375",
         ".50000D+03 .90484D+00 .10000D+00 .89471D+00 .63841D+00"},
        // ω = 0.9441 − 0.08817 exp(1 − 0.0033815 × 500) = 0.899909; g = 0.8042.
        {"'B&D_C1'",
         "Optical Depth at 500 nm = 0.1000   Optical depth at 550 nm = 0.0975\n"
         "     Angstrom's Beta = 0.0832   Schuepp's B = 0.0434\n"
         "     Visual Range (km) =   93.4   Visibility (km) =   71.5\n"
         "     Alpha1 = -.3110  Alpha2 = 0.2650   Mean Angstrom's Alpha = -.0230",
         ".50000D+03 .90484D+00 .10000D+00 .89991D+00 .80420D+00"},
        {"'USER'\n1.0 1.5 0.9 0.7",
         "Optical Depth at 500 nm = 0.1000   Optical depth at 550 nm = 0.0867\n"
         "     Angstrom's Beta = 0.0354   Schuepp's B = 0.0434\n"
         "     Visual Range (km) =  107.6   Visibility (km) =   82.4\n"
         "     Alpha1 = 1.0000  Alpha2 = 1.5000   Mean Angstrom's Alpha = 1.2500",
         ".50000D+03 .90484D+00 .10000D+00 .90000D+00 .70000D+00"},
        // USSA humidity 45.45 %: x = cos(0.9 × 45.45°), α1 = 0.94010, α2 = 1.43186 (mean 1.18598);
        // with u = 1/β = 26.979: α2 = 1.40137, a5 = 1.01201, β = 0.5^α2 × 0.1, τ550 = 0.1/1.1^a5.
        // Spectral parameters at H = 50 %: ω(0.5 µm) = 0.947512, g = 0.647943; τa = τ500/(2 × 0.5)^a.
        {"'S&F_RURAL'",
         "Optical Depth at 500 nm = 0.1000   Optical depth at 550 nm = 0.0908\n"
         "     Angstrom's Beta = 0.0379   Schuepp's B = 0.0434\n"
         "     Visual Range (km) =  101.7   Visibility (km) =   77.9\n"
         "     Alpha1 = 0.9401  Alpha2 = 1.4014   Mean Angstrom's Alpha = 1.1860",
         ".50000D+03 .90484D+00 .10000D+00 .94751D+00 .64794D+00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        RunFixture run("physics");
        const RunResult r = run.runDeck(aerosolDeck(c.model));
        ASSERT_EQ(r.status, 0) << r.console;
        const std::string report = run.report();
        EXPECT_NE(report.find(c.inputs), std::string::npos) << report.substr(report.find("* INPUTS"), 600);
        const std::string ext = run.read("TELVAN2.EXT");
        EXPECT_NE(ext.find(std::string("\r\n") + c.at500 + "\r\n"), std::string::npos) << ext;
        // Σ w E over the fixture spectrum with the half weights at 280 and 4000 nm.
        EXPECT_NE(report.find("  Extraterrestrial =  139.99   Terrestrial = "), std::string::npos);
        EXPECT_NE(report.find("Wavelength Range =  280.0 to 4000.0 nm ;   Number of Wavelengths =    59\n"),
                  std::string::npos);
    }
}

TEST(AerosolEndToEnd, ZeroVisibilityAbortsBeforeTheBanner) {
    RunFixture run("physics");
    std::string deck = aerosolDeck("'SRA_CONTL'");
    deck.replace(deck.find("0       9  tau500\n0.1"), 21, "4       9  visibility\n0.0");
    const RunResult r = run.runDeck(deck);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(run.report(),
              "\n***** FATAL ERROR!\n Input value for Visibility or Meteorological Range is zero. Please specify a "
              "non-zero value.\n RUN ABORTED ***\n");
}

TEST(AerosolEndToEnd, HumidityAbove100IsShownAs50WithAnSfModel) {
    RunFixture run("physics");
    const RunResult r = run.runDeck(
        "'Humid'\n1\n1013.25 0.\n0\n20 120 'SUMMER' 15\n0\n1.42\n0\n0 0.3\n1\n370\n1\n'S&F_URBAN'\n0\n0.1\n"
        "-1\n0.2\n0\n280 4000 1.0 1366.1\n0\n0\n0\n0\n0\n0\n0 180\n");
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_NE(run.report().find("     Relative Humidity (%) = 50.00   Precipitable Water (cm) = 1.4200\n"),
              std::string::npos);
}

}  // namespace
}  // namespace telvan::testing
