/*
 * Checks the gas columns of a site from the choice of pollution load to the printed report. A
 * GasColumns object carries the state: the load set-up gives it a label and increments,
 * computeGasColumns fills in the standard columns and o4Column, and writeGasAbundances prints
 * them. The tests keep that order. computeGasColumns also writes to the AtmosphereState it is
 * given, so each test that calls it works on its own copy.
 */
#include "atmosphere/gas_column_abundances.hpp"

#include <string>

#include <gtest/gtest.h>

#include "atmosphere/pollution_loads.hpp"
#include "deck/input_deck.hpp"

namespace telvan {
namespace {

// Sea level, 273.15 K, US Standard atmosphere, ozone 0.3 atm-cm.
AtmosphereState standardConditions() {
    AtmosphereState a;
    // Ratios of exactly 1 turn a power law of pressure or temperature into a factor of 1, so a
    // test can expect the bare coefficient.
    a.pressureRatio = 1;
    a.temperatureRatio = 1;
    a.atmosphereIndex = 1;
    a.altitude = 0;
    a.ozoneColumn = 0.3f;
    a.correctedOzoneColumn = 0.3f;
    return a;
}

// Runs the two set-up steps that come before computeGasColumns. The user amounts of 0.1 are filled
// in for each load, but they show only in the user-defined case, where CH2O and O3 come out as
// 0.01, a tenth of the amount.
GasColumns loaded(std::int32_t gasMode, std::int32_t load, const AtmosphereState& a) {
    InputDeck deck;
    deck.gasMode = gasMode;
    deck.pollutionLoad = load;
    deck.userPollutantAmounts.fill(0.1f);
    GasColumns g;
    setUpPollutionLoad({deck.gasMode, deck.pollutionLoad, deck.userPollutantAmounts}, g);
    setUpNo2Column(a, g);
    return g;
}

TEST(PollutionLoads, LabelsAndIncrements) {
    const AtmosphereState a = standardConditions();
    struct Case {
        std::int32_t gasMode, load;
        const char* label;
        float ch2o, o3;  // increments, atm-cm
    };
    // In the first row gasMode 1 overrides load 3 and leaves the increments at 0. The row with
    // gasMode 2 shows that a value other than 0 or 1 still selects the load.
    const Case cases[] = {
        {1, 3, "STANDARD", 0, 0},
        {0, 1, "PRISTINE ATMOSPHERE", -0.0003f, -0.0007f},
        {0, 2, "LIGHT POLLUTION", 0.0001f, 0.0023f},
        {2, 3, "MODERATE POLLUTION", 0.0007f, 0.0053f},
        {0, 4, "SEVERE POLLUTION", 0.001f, 0.0175f},
        {0, 0, "USER-DEFINED", 0.01f, 0.01f},        // card 6b amounts of 0.1
        {0, 7, "USER-DEFINED", -0.0003f, -0.0007f},  // unknown load: pristine amounts
    };
    for (const Case& c : cases) {
        const GasColumns g = loaded(c.gasMode, c.load, a);
        // The label is padded with blanks, as the report below shows, so it is trimmed before the
        // comparison.
        EXPECT_EQ(g.conditionLabel.trimmed(), c.label) << c.load;
        EXPECT_FLOAT_EQ(g.increment(Pollutant::CH2O), c.ch2o) << c.load;
        EXPECT_FLOAT_EQ(g.increment(Pollutant::O3), c.o3) << c.load;
    }
    EXPECT_FLOAT_EQ(loaded(0, 4, a).increment(Pollutant::CO), 0.99f);
}

TEST(GasColumns, StandardConditionsGiveTheLeadingCoefficients) {
    AtmosphereState a = standardConditions();
    // Differs from the ozoneColumn of 0.3, so that the checks below can tell which of the two
    // values was used.
    a.correctedOzoneColumn = 0.29f;
    GasColumns g = loaded(1, 0, a);
    computeGasColumns(a, 370, 1, g);
    const GasColumnSet& s = g.standardColumn;
    EXPECT_EQ(s.O2, 167640.0f);
    EXPECT_EQ(s.CH4, 1.262287f);
    EXPECT_EQ(s.N2, 3.8212f);
    EXPECT_FLOAT_EQ(s.CO2, 296.7844f);  // 0.80212 x 370
    EXPECT_EQ(s.NO2, 0.00020443f);
    EXPECT_EQ(s.BrO, 0.0000025f);
    // The value lies far above the float limit of about 3.4e38, so o4Column has to stay in double.
    // The tolerance is about 1e-10 of the value.
    EXPECT_NEAR(g.o4Column, 1.312126110362331e43, 1e33);  // 18171 L²
    // The ozone column becomes the altitude-corrected one.
    EXPECT_EQ(a.ozoneColumn, 0.29f);
    EXPECT_EQ(s.O3, 0.29f);
    EXPECT_TRUE(g.computed);
}

TEST(GasColumns, PowerLawsOfPressureAndTemperature) {
    // 850 mb and 281.7 K: p = 0.83888477, theta = 1.0313015.
    AtmosphereState a = standardConditions();
    a.pressureRatio = 0.83888477f;
    a.temperatureRatio = 1.0313015f;
    a.altitude = 2;
    GasColumns g = loaded(1, 0, a);
    computeGasColumns(a, 370, 1, g);
    // Pressure alone would give 167640 x 0.83888477 = 140630.6; the remaining 0.06 % comes from
    // the temperature ratio.
    EXPECT_FLOAT_EQ(g.standardColumn.O2, 140716.39f);
    EXPECT_FLOAT_EQ(g.standardColumn.CO, 0.069132932f);
    EXPECT_FLOAT_EQ(g.standardColumn.N2, 2.7256026f);
    EXPECT_FLOAT_EQ(g.standardColumn.SO2, 7.2923380e-05f);
    // Dividing by the expected value makes the tolerance a relative one.
    EXPECT_NEAR(g.o4Column / 9.465796190192632e42, 1.0, 1e-6);
    // NO2 reduced by 0.898 % per km whatever the ozone flag.
    EXPECT_FLOAT_EQ(g.standardColumn.NO2, 0.00020075844f);
}

TEST(GasColumns, ReportOfAPristineLoad) {
    AtmosphereState a = standardConditions();
    GasColumns g = loaded(0, 1, a);
    computeGasColumns(a, 370, 0, g);
    StringSink report;
    writeGasAbundances(report, g, 370, 0);
    // D10.4 renderings of the columns worked out by hand; the pristine load
    // lowers CH2O, CO, HNO2, NO3 and O3 (CH2O to exactly 0).
    const std::string expected =
        "\r\n"
        " CO2 Mixing Ratio (ppmv):  370.0\r\n"
        "\r\n"
        "\r\n"
        "\r\n"
        " Total column abundances for all gases except H2O (atm-cm) and normal/standard conditions:\r\n"
        "\r\n"
        "   BrO        CH2O       CH4        ClNO3      CO         CO2        HNO2       HNO3       NH3\r\n"
        "\r\n"
        "0.2500D-05 0.3000D-03 0.1262D+01 0.1200D-03 0.8884D-01 0.2968D+03 0.1000D-03 0.3674D-03 0.1289D-03\r\n"
        "\r\n"
        "\r\n"
        "   NO         NO2        NO3        N2         N2O        O2         O3         O4         SO2\r\n"
        "\r\n"
        "0.3146D-03 0.2044D-03 0.5000D-04 0.3821D+01 0.2385D+00 0.1676D+06 0.3000D+00 0.1676D+06 0.1097D-03\r\n"
        "\r\n"
        "\r\n"
        "\r\n"
        " Corrected total column abundances for all gases (atm-cm)\r\n"
        " with these realistic conditions: PRISTINE ATMOSPHERE     \r\n"
        "\r\n"
        "   BrO        CH2O       CH4        ClNO3      CO         CO2        HNO2       HNO3       NH3\r\n"
        "\r\n"
        "0.2500D-05 0.0000D+00 0.1262D+01 0.1200D-03 0.7885D-01 0.2968D+03 0.1000D-05 0.3674D-03 0.1289D-03\r\n"
        "\r\n"
        "\r\n"
        "   NO         NO2        NO3        N2         N2O        O2         O3         O4         SO2\r\n"
        "\r\n"
        "0.3146D-03 0.2044D-03 0.1000D-05 0.3821D+01 0.2385D+00 0.1676D+06 0.2993D+00 0.1676D+06 0.1097D-03\r\n"
        "\r\n"
        "\r\n"
        "\r\n";
    // Comparing the whole text also fixes the line ends, the blank lines and the column widths.
    EXPECT_EQ(report.text(), expected);
}

TEST(GasColumns, StandardCaseHasNoCorrectedTable) {
    AtmosphereState a = standardConditions();
    GasColumns g = loaded(1, 0, a);
    computeGasColumns(a, 370, 1, g);
    StringSink report;
    writeGasAbundances(report, g, 370, 1);
    // The last argument was 1 here and 0 in the pristine report, which is what leaves out the
    // second table.
    EXPECT_EQ(report.text().find("Corrected"), std::string::npos);
    EXPECT_EQ(g.conditionLabel.trimmed(), "STANDARD");
}

}  // namespace
}  // namespace telvan
