/*
 * Runs the conversion of one reading into a sun position and a report text, for the zenith,
 * elevation, air-mass and date modes (0 to 3). Each test fills a CaseReading, passes it to
 * computeCaseGeometry through the run helper, then compares the returned flag, the SunGeometry and
 * the report. A rejected reading must give false and an error record alone, while an accepted one
 * is compared with values worked out independently. The last test calls finishCaseZenith directly,
 * because its rounding and its limit at 90 degrees matter to what is derived from the zenith.
 */
#include "sun/case_geometry.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "sun/optical_masses.hpp"

namespace telvan {
namespace {

// The apparent zeniths expected below, such as 16.564 and 89.779, rest on this air, so changing
// either value moves them.
RefractingAir seaLevel() { return {1013.25f, 288.15f}; }

struct Outcome {
    bool computed;
    std::string report;
};

// The sink is new for each call, so the text holds this call's output alone. The SunGeometry
// belongs to the caller and carries over when a test runs several readings with it.
Outcome run(const CaseReading& reading, SunGeometry& sun) {
    StringSink report;
    const bool computed = computeCaseGeometry(reading, seaLevel(), sun, report);
    return {computed, report.text()};
}

std::string equals() { return std::string(100, '='); }

TEST(CaseGeometry, GivenZenithWritesTheSolarPositionBlock) {
    CaseReading reading;
    reading.massMode = 0;
    reading.Zenit = 60;
    reading.azimuth = 180;
    SunGeometry sun;
    const Outcome o = run(reading, sun);
    ASSERT_TRUE(o.computed);
    // Masses at 60 degrees from an independent evaluation of the laws:
    // Rayleigh 1.99487, water 1.99921, ozone 1.98792, NO2 1.99146, aerosol 1.99866.
    const std::string expected = "\r\n" + equals() + "\r\n" + equals() + "\r\n\r\n" +
                                 "* SOLAR POSITION (deg.):\r\n"
                                 "    Zenith Angle (apparent) = 60.000  Azimuth (from North) =  180.00\r\n"
                                 "\r\n"
                                 "  RELATIVE OPTICAL MASSES:\r\n"
                                 "  - Rayleigh =  1.995\r\n"
                                 "  - Water Vapor =  1.999\r\n"
                                 "  - Ozone =  1.988\r\n"
                                 "  - NO2 =  1.991\r\n"
                                 "  - Aerosols =  1.999\r\n"
                                 "\r\n";
    EXPECT_EQ(o.report, expected);
    // An exact comparison works here because 60 survives the rounding to single precision
    // unchanged.
    EXPECT_EQ(sun.Zenit, 60.0);
    EXPECT_FLOAT_EQ(sun.elevation, 30.0f);
    EXPECT_NEAR(sun.cosZenith, 0.5f, 1e-7f);
    EXPECT_NEAR(sun.sinZenith, 0.8660254f, 1e-7f);
}

TEST(CaseGeometry, RejectedReadingsWriteOnlyTheirErrorRecord) {
    struct Case {
        std::int32_t massMode;
        double zenith;
        float elevation;
        float airMass;
        std::int32_t month;
        const char* expected;
    };
    // The mode picks the column that counts. In the fourth row an elevation of -0.5 becomes a
    // zenith of 90 - (-0.5) = 90.5, which is why its record speaks of Zenit and not of elevation.
    const Case cases[] = {
        {0, 95.0, 0, 0, 0, "** ERROR! Value of Zenit =  95.00 is > 90 deg."},
        {0, -1.5, 0, 0, 0, "** ERROR! Value of Zenit =  -1.50 is < 0 deg."},
        {1, 0, 91.0f, 0, 0, "** ERROR! Value of elevation =  91.00 is > 90 deg."},
        {1, 0, -0.5f, 0, 0, "** ERROR! Value of Zenit =  90.50 is > 90 deg."},
        {2, 0, 0, 38.3f, 0, "** ERROR! Value of air mass =  38.30 is > 38.2"},
        {2, 0, 0, 0.0f, 0, "** ERROR! Value of air mass =   0.00 is not > 0"},
        {3, 0, 0, 0, 13, "** ERROR! Value of month =   13 is not from 1 to 12"},
    };
    for (const Case& c : cases) {
        CaseReading reading;
        reading.massMode = c.massMode;
        reading.Zenit = c.zenith;
        reading.elevation = c.elevation;
        reading.airMassInput = c.airMass;
        // With a plausible year and day, month 13 is what the record of the last row has to name.
        reading.year = 2000;
        reading.month = c.month;
        reading.day = 1;
        SunGeometry sun;
        const Outcome o = run(reading, sun);
        EXPECT_FALSE(o.computed) << c.expected;
        // Equality rather than a search: two line ends, the record and one line end are the whole
        // report, so no part of a solar position block may come before or after it.
        EXPECT_EQ(o.report, std::string("\r\n\r\n") + c.expected + "\r\n");
    }
}

TEST(CaseGeometry, ElevationZeroIsTheHorizon) {
    CaseReading reading;
    reading.massMode = 1;
    reading.elevation = 0;
    reading.azimuth = 270;
    SunGeometry sun;
    ASSERT_TRUE(run(reading, sun).computed);
    // 90 - 0 = 90 is still accepted, since the refusal starts above 90.
    EXPECT_EQ(sun.Zenit, 90.0);
    EXPECT_EQ(sun.azimuth, 270.0);
    EXPECT_EQ(sun.elevation, 0.0f);
}

TEST(CaseGeometry, AirMassGivenKeepsTheGivenRayleighMass) {
    CaseReading reading;
    reading.massMode = 2;
    reading.airMassInput = 1.5f;
    SunGeometry sun;
    const Outcome o = run(reading, sun);
    ASSERT_TRUE(o.computed);
    // The mass must be the given one to the last bit. Computing it again from the zenith found
    // would give only a close value, as that search stops at a small distance from the mass.
    EXPECT_EQ(sun.massRayleigh, 1.5f);
    // The reading sets no azimuth in this mode; the result is due South, counted from North.
    EXPECT_EQ(sun.azimuth, 180.0);
    EXPECT_NE(o.report.find("  - Rayleigh =  1.500\r\n"), std::string::npos);
    // The other masses follow the zenith found (about 48.25 degrees).
    EXPECT_NEAR(sun.massO2, 1.5, 0.005);

    // 38.2 is accepted; its zenith, a little beyond 90, is limited to 90.
    reading.airMassInput = 38.2f;
    ASSERT_TRUE(run(reading, sun).computed);
    EXPECT_EQ(sun.Zenit, 90.0);
    // The law itself gives about 38.181 at 90 degrees, so 38.2 here shows that limiting the zenith
    // does not bring about a new Rayleigh mass.
    EXPECT_EQ(sun.massRayleigh, 38.2f);
}

TEST(CaseGeometry, DateTimeAndPlaceWriteTheDateBlock) {
    CaseReading reading;
    reading.massMode = 3;
    reading.year = 2000;
    reading.month = 6;
    reading.day = 21;
    reading.hour = 12;
    reading.latitude = 40;
    reading.longitude = -105;
    reading.timeZone = -7;
    SunGeometry sun;
    const Outcome o = run(reading, sun);
    ASSERT_TRUE(o.computed);
    // Independent evaluation: zenith 16.564165, azimuth 178.486, Julian day
    // 2451717.2917, day 173, declination 23.43657, radius vector 1.0163171,
    // equation of time -1.86172 min, solar time 12 - (-7 + 7) - 0.03103 h.
    const std::string date =
        "  Results below are for this specific day:\r\n"
        "   Year = 2000  Month =  6  Day = 21  Hour (LST) = 12.000\r\n"
        "   Julian Day =  2451717.292  Day of Year = 173  Hour (Universal Time) = 19.000\r\n"
        "   Declination =  23.437 deg.  Radius vector = 1.01632  Equation of Time (min) =  -1.862\r\n"
        "   Local Apparent Time (or Solar Time):  11.969\r\n"
        "\r\n"
        "\r\n";
    // Guards the next line: with a shorter report the unsigned subtraction would wrap round and
    // substr would throw instead of giving a readable failure.
    ASSERT_GE(o.report.size(), date.size());
    EXPECT_EQ(o.report.substr(o.report.size() - date.size()), date);
    // The azimuth is just short of 180 because the solar time, 11.969 h, is a little before noon.
    EXPECT_NE(o.report.find("    Zenith Angle (apparent) = 16.564  Azimuth (from North) =  178.49\r\n"),
              std::string::npos);
    // 1 / 1.0163171²
    EXPECT_NEAR(sun.sunCorrection, 0.96814746f, 1e-6f);
    // 2000 is a leap year: 31 + 29 + 31 + 30 + 31 + 21 = 173.
    EXPECT_EQ(sun.dayOfYear, 173);
}

TEST(CaseGeometry, UniversalTimePastMidnightMovesTheDay) {
    CaseReading reading;
    reading.massMode = 3;
    reading.year = 2000;
    reading.month = 6;
    reading.day = 21;
    reading.latitude = 40;
    reading.longitude = -105;
    reading.timeZone = -7;

    // 19.5 h local is 2.5 h UT on the 22nd: the geometric sun is 0.449
    // degrees down, refraction (0.670) brings it up and the case is computed.
    reading.hour = 19.5f;
    SunGeometry sun;
    const Outcome late = run(reading, sun);
    ASSERT_TRUE(late.computed);
    // 19.5 - (-7) = 26.5 h, which is 24 h too many, so the day goes from 21 to 22. The report line
    // below pairs this UT day with the local hour 19.500.
    EXPECT_EQ(sun.dayUT, 22);
    EXPECT_NE(late.report.find("   Year = 2000  Month =  6  Day = 22  Hour (LST) = 19.500\r\n"), std::string::npos);
    EXPECT_EQ(sun.hourUT, 2.5f);
    // The expected value goes through float because the zenith is rounded to single. Neighbouring
    // floats near 90 are about 7.6e-6 apart, so a tolerance of 1e-6 lets no other single value
    // pass.
    EXPECT_NEAR(sun.Zenit, static_cast<float>(89.779095), 1e-6);

    // hour - timeZone exactly 24 stays 24 on the same day.
    reading.hour = 17;
    run(reading, sun);
    EXPECT_EQ(sun.dayUT, 21);
    EXPECT_EQ(sun.hourUT, 24.0f);

    // Before midnight UT going back: 1 h local at zone +3 is 22 h UT the day before.
    reading.hour = 1;
    reading.timeZone = 3;
    // 1 - 3 = -2 h, and adding 24 gives 22 h on the 20th.
    run(reading, sun);
    EXPECT_EQ(sun.dayUT, 20);
    EXPECT_EQ(sun.hourUT, 22.0f);
}

TEST(CaseGeometry, ZenithIsRoundedToSingleAndLimitedBeforeTheSpectrum) {
    SunGeometry sun;
    sun.Zenit = 30.123456789012;
    finishCaseZenith(sun);
    EXPECT_EQ(sun.Zenit, static_cast<double>(30.123456789012f));
    // The elevation comes from the rounded zenith, subtracted in double and only then narrowed, so
    // the two stay consistent with each other.
    EXPECT_EQ(sun.elevation, static_cast<float>(90 - static_cast<double>(30.123456789012f)));

    // The nearest float is about 90.000038, still above 90, so rounding alone would not bring it
    // down and the limit has to act.
    sun.Zenit = 90.00004;
    finishCaseZenith(sun);
    EXPECT_EQ(sun.Zenit, 90.0);
    EXPECT_EQ(sun.elevation, 0.0f);
    // The sine must follow the limited zenith too.
    EXPECT_NEAR(sun.sinZenith, 1.0f, 1e-7f);
}

}  // namespace
}  // namespace telvan
