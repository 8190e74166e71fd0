// End-to-end runs of the site, sun and gas physics on the physics fixture
// data set: NO2, O3 and H2O records at 500 and 501 nm, CO2 at 1700 nm.
// Expected values are worked out from the formulas by hand (see comments).
#include <gtest/gtest.h>

#include <string>

#include "support/run_fixture.hpp"

namespace telvan::testing {
namespace {

// The spreadsheet line of one wavelength (first 10 characters = λ in D10.5).
std::string spreadsheetLine(const std::string& ext, const std::string& lambda) {
    const std::size_t at = ext.find("\r\n" + lambda);
    if (at == std::string::npos) return {};
    const std::size_t end = ext.find("\r\n", at + 2);
    return ext.substr(at + 2, end - at - 2);
}

const char* kReferenceDeck =
    "'Gases e2e'       1\n"
    "1                 2  pressure and altitude given\n"
    "1013.25 0.        2a\n"
    "1                 3\n"
    "'USSA'            3a\n"
    "0                 4\n"
    "1.41642           4a w equal to the class-3 reference amount\n"
    "0                 5\n"
    "0 0.3             5a\n"
    "0                 6  pollution layer\n"
    "0                 6a user amounts\n"
    "0 0 0 0 0 0 0.1 0 0 0   6b NO2 0.1 (increment 0.01 atm-cm)\n"
    "370               7\n"
    "1                 7a\n"
    "'B&D_C'           8\n"
    "1                 9\n"
    "0.0               9a beta 0: no aerosol\n"
    "-1                10\n"
    "0.2               10a\n"
    "0                 10b\n"
    "280 4000 1.0 1366.1  11\n"
    "2                 12\n"
    "500 1700 1        12a\n"
    "10                12b\n"
    "15 16 17 18 19 22 23 24 25 26\n"
    "0\n0\n0\n0\n"
    "0                 17\n"
    "95 180            17a sun below the horizon: skipped\n"
    "0 180             17a\n";

TEST(GasesEndToEnd, ReferenceAtmosphereWithAPollutionLayer) {
    RunFixture run("physics");
    const RunResult r = run.runDeck(kReferenceDeck);
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string report = run.report();

    EXPECT_NE(report.find("* TEMPERATURES:\n     Ground Level = 288.2 K\n     Sea Level = 288.2 K\n"
                          "     Ozone (effective) = 225.4 K\n     NO2 (effective) = 225.4 K\n"),
              std::string::npos);
    // The first reading is rejected; the columns come with the second one.
    const std::size_t error = report.find("** ERROR! Value of Zenit =  95.00 is > 90 deg.");
    const std::size_t co2 = report.find(" CO2 Mixing Ratio (ppmv):  370.0\n");
    ASSERT_NE(error, std::string::npos);
    ASSERT_NE(co2, std::string::npos);
    EXPECT_LT(error, co2);
    EXPECT_EQ(countOf(report, "* SPECTRUM:"), 1u);
    // θ = 288.2 / 273.15: O2 167640 θ^0.019778 = 167817.9; CH4 1.262287 θ^0.32546 = 1.28451;
    // CO2 0.80212 × 370 θ^0.019788 = 297.10; NO2 the USSA column 0.00020443; O4 repeats O2.
    EXPECT_NE(report.find("0.2500D-05 0.3000D-03 0.1285D+01 0.1200D-03 0.8747D-01 0.2971D+03 0.1000D-03 "
                          "0.3811D-03 0.1300D-03\n"),
              std::string::npos);
    EXPECT_NE(report.find("0.3211D-03 0.2044D-03 0.5000D-04 0.3719D+01 0.2385D+00 0.1678D+06 0.3000D+00 "
                          "0.1678D+06 0.1071D-03\n"),
              std::string::npos);
    // Corrected table: NO2 0.00020443 + 0.01.
    EXPECT_NE(report.find(" with these realistic conditions: USER-DEFINED"), std::string::npos);
    EXPECT_NE(report.find("0.3211D-03 0.1020D-01 0.5000D-04"), std::string::npos);

    const std::string ext = run.read("TELVAN2.EXT");
    EXPECT_EQ(ext.substr(0, ext.find("\r\n")),
              "Wvlgth Rayleigh_transmitt O3___transmittance Trace_gas_transmit H2O__transmittance "
              "Mixed_gas_transmit Rayleigh_opt_thick O3_optic_thickness Tracegas_opt_thick H2O_optical_thick. "
              "Mixedgas_opt_thick");
    // 500 nm, all masses 1:
    //  τR = 1 / (117.3405 λ⁴ − 1.5107 λ² + 0.017535 − 0.00087743/λ²) = 0.143469, TR = 0.866347;
    //  O3: r = 1 − 225.4/223, σ = 1.5e-21 (1 + 0.1 r)/(1 + 0.05 r), τ = 0.3 σ L = 0.0120858, T = 0.987987;
    //  NO2: κ = (1e-19 + 1e-22 × 5.4) L = 2.70170, T = exp(−κ 0.00020443) = 0.999448; layer at the
    //  ground temperature: κ = (1e-19 + 1e-22 × 68.2) L, T = exp(−κ 0.01) = 0.971703; product 0.971167,
    //  τ = 0.0292569;  H2O: Δw = 0, every correction 1: τ = 0.01 × 1.41642^0.9426 = 0.0138840, T = 0.986212.
    EXPECT_EQ(spreadsheetLine(ext, ".50000D+03"),
              ".50000D+03 .86635D+00 .98799D+00 .97117D+00 .98621D+00 .10000D+01 .14347D+00 .12086D-01 "
              ".29257D-01 .13884D-01 .00000D+00");
    // 501 nm: NO2 σ 2e-19 without temperature term: T = exp(−2e-19 L (0.00020443 + 0.01)) = 0.946634;
    // H2O k 0.02: τ = 0.0277679.
    const std::string l501 = spreadsheetLine(ext, ".50100D+03");
    EXPECT_EQ(l501.substr(33, 10), ".94663D+00");
    EXPECT_EQ(l501.substr(99, 10), ".27768D-01");
    // 502 nm: τR = 0.141138, TR = 0.868370; no absorber: the water file, without a record
    // for 502 nm, is read to its end and gives no absorption for the rest of the pass.
    EXPECT_EQ(spreadsheetLine(ext, ".50200D+03").substr(11),
              ".86837D+00 .10000D+01 .10000D+01 .10000D+01 .10000D+01 .14114D+00 .00000D+00 .00000D+00 "
              ".00000D+00 .00000D+00");
    // 1700 nm: CO2 T = exp(−1e-4 × 297.0995) = 0.970727, τ = 0.0297100.
    const std::string l1700 = spreadsheetLine(ext, ".17000D+04");
    EXPECT_EQ(l1700.substr(55, 10), ".97073D+00");
    EXPECT_EQ(l1700.substr(110, 10), ".29710D-01");
}

TEST(GasesEndToEnd, UserAtmosphereFromTemperatureAndHumidity) {
    RunFixture run("physics");
    const RunResult r = run.runDeck(
        "'User atmosphere'\n"
        "0                 2  pressure given\n"
        "850               2a\n"
        "0                 3  user atmosphere\n"
        "20 50 'SUMMER' 15 3a air temperature, humidity, season, daily mean\n"
        "2                 4  water from temperature and humidity\n"
        "1                 5  ozone of the reference (USSA value for a user atmosphere)\n"
        "0                 6\n"
        "3                 6a moderate pollution\n"
        "370\n1\n'B&D_C'\n1\n0.0\n-1\n0.2\n0\n280 4000 1.0 1366.1\n0\n0\n0\n0\n0\n"
        "3                 17 date, time and place\n"
        "2000 6 21 12 40 -105 -7\n");
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string report = run.report();
    // Altitude from 850 mb: x = 0.014321 − 0.00544 ln(850/1013.25), z = (√x − 0.11963)/0.00272 = 1.4592 km.
    // Water: es = 23.387 mb, ρ = 8.6439 g/m3, H = 2.1594 km, w = 0.1 H ρ = 1.86656 cm.
    EXPECT_NE(report.find("     Pressure (mb) =  850.00   Altitude (km) =  1.459\n"
                          "     Relative Humidity (%) = 50.00   Precipitable Water (cm) = 1.8666\n"
                          "     Ozone (atm-cm) = 0.3438 or 343.8 Dobson Units\n"),
              std::string::npos)
        << report.substr(0, 2000);
    // Sea level: a = 41.4262, b = 0.159830, (288.15 − a)/(1 − b) = 293.66 K; stratosphere
    // 332.41 − 0.34467 × 293.66 = 231.19 K; ground 20 + 273.15 held in single precision (293.149994).
    EXPECT_NE(report.find("     Ground Level = 293.1 K\n     Sea Level = 293.7 K\n     Ozone (effective) = 231.2 K\n"),
              std::string::npos);
    EXPECT_NE(report.find(" with these realistic conditions: MODERATE POLLUTION"), std::string::npos);
    // The date case: radius vector 1.016317 AU, so the spectrum is scaled by 1/r² = 0.96815.
    EXPECT_NE(report.find("  Results below are for this specific day:\n   Year = 2000  Month =  6  Day = 21"),
              std::string::npos);
    EXPECT_NE(report.find("  (i.e., 0.9681 times the selected solar constant, 1366.10 W/m2,"), std::string::npos);
}

TEST(GasesEndToEnd, PrecipitableWaterAboveTwelveCentimetresAbortsTheRun) {
    RunFixture run("physics");
    std::string deck = kReferenceDeck;
    deck.replace(deck.find("1.41642 "), 7, "12.5   ");
    const RunResult r = run.runDeck(deck);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(run.report(),
              " The value selected or calculated for precipitable water, w, is     12.500, which is above the "
              "allowed maximum value of 12 cm. RUN ABORTED!\n");
}

TEST(GasesEndToEnd, UnknownReferenceAtmosphereIsRejected) {
    RunFixture run("physics");
    std::string deck = kReferenceDeck;
    deck.replace(deck.find("'USSA'"), 6, "'ussa'");
    const RunResult r = run.runDeck(deck);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.console.find("Card 3a"), std::string::npos) << r.console;
    EXPECT_NE(run.report().find(" *** ERROR *** Card 3a"), std::string::npos);
}

}  // namespace
}  // namespace telvan::testing
