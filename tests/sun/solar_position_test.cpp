#include "sun/solar_position.hpp"

#include <gtest/gtest.h>

namespace telvan {
namespace {

// Expected values were worked out with an independent script of the
// ephemeris formulas (single-precision coefficients, double arithmetic).

TEST(SolarPosition, SummerSolsticeAfternoonInColorado) {
    // 2000-06-21 12 h local standard time at 40 N, 105 W, zone -7: 19 h UT.
    const SolarPosition s = solarPosition(19.0f, 40.0, -105.0, 1013.25f, 288.15f, 2000, 6, 21);
    // JDN 2451717 (hand: 2483700 + 122 - 51 + 21 - 32075), minus 0.5, plus 19/24.
    EXPECT_DOUBLE_EQ(s.julianDay, 2451717.0 - 0.5 + 19.0 / 24.0);
    EXPECT_NEAR(s.declination, 23.436567, 1e-5);
    EXPECT_NEAR(s.zenith, 16.564165, 1e-5);   // geometric 16.568891, refraction 0.004729
    EXPECT_NEAR(s.azimuth, 178.486013, 1e-5);  // just east of the meridian
    EXPECT_NEAR(s.radiusVector, 1.0163171f, 1e-6f);
    EXPECT_NEAR(s.equationOfTime, -1.8617187f, 1e-5f);
}

TEST(SolarPosition, EquationOfTimeAcrossTheTurnOfRightAscension) {
    // Just after the March equinox the right ascension has passed 0 while the
    // mean longitude is still just below 360 degrees.
    const SolarPosition s = solarPosition(19.0f, 40.0, -105.0, 1013.25f, 288.15f, 2001, 3, 21);
    EXPECT_NEAR(s.equationOfTime, -7.0441532f, 1e-5f);
    EXPECT_NEAR(s.declination, 0.489005, 1e-5);
}

TEST(SolarPosition, RefractionLiftsASunJustBelowTheHorizon) {
    // 2000-06-22 2.5 h UT: geometric elevation -0.449 degrees, refraction
    // 0.670 degrees (P/T = 3.516 mb/K in the low-sun formula).
    const SolarPosition low = solarPosition(2.5f, 40.0, -105.0, 1013.25f, 288.15f, 2000, 6, 22);
    EXPECT_NEAR(low.zenith, 89.779095, 1e-5);
    // Half an hour later the sun is 5.2 degrees down: no refraction.
    const SolarPosition set = solarPosition(3.0f, 40.0, -105.0, 1013.25f, 288.15f, 2000, 6, 22);
    EXPECT_NEAR(set.zenith, 95.199888, 1e-5);
}

TEST(DayOfYear, GregorianLeapYears) {
    struct Case {
        std::int32_t year, month, day, expected;
    };
    const Case cases[] = {
        {2000, 2, 29, 60}, {2000, 12, 31, 366}, {1900, 12, 31, 365}, {1996, 12, 31, 366},
        {2001, 3, 1, 60},  {2001, 1, 1, 1},     {2000, 6, 21, 173},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayOfYear(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
}

}  // namespace
}  // namespace telvan
