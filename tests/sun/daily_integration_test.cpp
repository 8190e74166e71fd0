/*
 * Follows the daily mode from its card to its report. setUpDailyDay turns a DailyCard into a
 * DailyDay and must answer Ready before nextDailyStep is used, which moves the hour angle away
 * from noon and fills the SunGeometry until it returns false. accumulateDailyStep adds up the
 * broadband results of the steps, and writeDailyResults scales those sums with the factors kept in
 * the DailyDay. The expected numbers are worked by hand or by separate calculation, and days that
 * cannot be computed are checked by their status and by their report text.
 */
#include "sun/daily_integration.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "deck/deck_cards.hpp"
#include "io/io_failure.hpp"

namespace telvan {
namespace {

// The time step is in minutes. The month is passed on unchecked, so that 0 and 13 can reach the
// set-up. The solar constant is fixed, as the expected irradiations depend on it.
DailyCard dailyDeck(std::int32_t month, double latitude, float timeStep) {
    return {.month = month, .latitude = latitude, .timeStep = timeStep, .solarConstant = 1367};
}

TEST(DailyIntegration, DaySetUpAtTheEquatorAndInThePolarDay) {
    struct Case {
        std::int32_t month;
        double latitude;
        // The angle is in degrees for reading, though the day keeps it in radians; sunrise and day
        // length are in hours. They hang together: for 40 degrees in June 2 × 110.9398 / 15 =
        // 14.79198 h, and sunrise is 12 - 14.79198 / 2 = 4.60401.
        float sunsetDegrees, sunrise, dayLength, meanCos, irradiation, distanceFactor;
    };
    // By hand: at the equator X = 0, ωs = 90°, M = cos δ × 2/π; at 80° in
    // June X = -tan 80 tan 23.07 = -2.4155 < -1, ωs = 180°, M = sin φ sin δ.
    // H0 = 1367 × 0.027502 × factor × ωs × M.
    const Case cases[] = {
        {3, 0.0, 90, 6, 12, 0.636306f, 37.9900f, 1.011f},   // M = cos 1.8° × 0.63662
        {6, 80.0, 180, 0, 24, 0.385902f, 44.1656f, 0.969f},  // M = 0.98481 × 0.39185
        {6, 40.0, 110.9398f, 4.604012f, 14.791975f, 0.591831f, 41.7464f, 0.969f},
    };
    for (const Case& c : cases) {
        const DailyCard deck = dailyDeck(c.month, c.latitude, 60);
        DailyDay day;
        ASSERT_EQ(setUpDailyDay(deck, day), DaySetUp::Ready);
        SCOPED_TRACE(::testing::Message() << c.month << " " << c.latitude);
        EXPECT_NEAR(day.sunsetHourAngle * 180 / std::numbers::pi, c.sunsetDegrees, 1e-4);
        EXPECT_NEAR(day.sunrise, c.sunrise, 1e-5);
        EXPECT_NEAR(day.dayLength, c.dayLength, 1e-5);
        EXPECT_NEAR(day.meanCosZenith, c.meanCos, 2e-6);
        // The hour angle enters in radians; for the first row 1367 × 0.027502 × 1.011 × 1.570796 ×
        // 0.636306 = 37.990.
        EXPECT_NEAR(day.extraterrestrialIrradiation, c.irradiation, 2e-4);
        EXPECT_FLOAT_EQ(day.distanceFactor, c.distanceFactor);
        // The steps cover half of the day, so a step of one hour counts as 2 h, and 0.0036 turns W
        // h into MJ.
        EXPECT_NEAR(day.energyFactor, 0.0072, 1e-9);  // 60/30 h × 0.0036
        // The same 2 h divided by the day length turns a sum over the steps into a mean over
        // daylight, 2 / 12 = 0.16667 at the equator.
        EXPECT_NEAR(day.illuminanceFactor, 2.0 / c.dayLength, 1e-7);
        // 60 minutes are 15 degrees of hour angle, and half of that is 7.5.
        EXPECT_NEAR(day.halfStep, 7.5 * std::numbers::pi / 180, 1e-7);
    }
}

TEST(DailyIntegration, TheDailyModeSwitchesOffScansAndTheSpreadsheet) {
    struct Case {
        std::int32_t printMode, expected;
    };
    // Modes 2 and 3 fall to 0 and 1, while 0 and 1 stay as they are.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 0}, Case{3, 1}}) {
        InputDeck deck;
        deck.massMode = 4;
        // Starts at 1 so that the 0 expected below can only come from the switch.
        deck.scanMode = 1;
        deck.printMode = c.printMode;
        applyDailyModeSwitches(deck);
        EXPECT_EQ(deck.scanMode, 0);
        EXPECT_EQ(deck.printMode, c.expected);
    }
}

TEST(DailyIntegration, SixtyMinuteStepsAtTheEquator) {
    // Hour angles 7.5, 22.5, … 82.5 degrees (the last one at ωs - 7.5°); with
    // δ = -1.8° and φ = 0: cos Z = cos ω cos δ, and the azimuth from
    // cos A = sin δ / sin Z measured from North (worked in Python).
    const DailyCard deck = dailyDeck(3, 0.0, 60);
    DailyDay day;
    ASSERT_EQ(setUpDailyDay(deck, day), DaySetUp::Ready);
    struct Step {
        double hourAngle, zenith, azimuth;
    };
    // First row: cos 7.5° × cos 1.8° = 0.99096 gives a zenith of 7.7118°, and -0.031411 / 0.134189
    // = -0.23408 gives an azimuth of 103.537°.
    const Step expected[] = {{7.5, 7.711797, 103.537182}, {22.5, 22.568158, 94.694640}, {37.5, 37.536833, 92.955172},
                             {52.5, 52.521697, 92.268410}, {67.5, 67.511711, 91.948195}, {82.5, 82.503727, 91.815521}};
    SunGeometry sun;
    for (const Step& e : expected) {
        // Each call goes on from the hour angle the previous one left in the day, so the rows have
        // to stay in this order.
        ASSERT_TRUE(nextDailyStep(day, sun));
        EXPECT_NEAR(day.hourAngle * 180 / std::numbers::pi, e.hourAngle, 1e-5);
        EXPECT_NEAR(sun.Zenit, e.zenith, 2e-5);
        EXPECT_NEAR(sun.azimuth, e.azimuth, 2e-4);
        EXPECT_FLOAT_EQ(sun.cosZenith, static_cast<float>(std::cos(sun.zenithRadians)));
        EXPECT_NEAR(sun.sinZenith, std::sin(sun.Zenit * std::numbers::pi / 180), 1e-6);
        EXPECT_NEAR(sun.elevation, 90 - e.zenith, 2e-5);
    }
    EXPECT_FALSE(nextDailyStep(day, sun));  // 97.5° would reach beyond sunrise
    // The refused call is not counted as a step.
    EXPECT_EQ(day.stepsComputed, 6);
}

TEST(DailyIntegration, PolarDayStepsRoundToTheNorth) {
    // Latitude 80 in June: twelve steps up to 172.5°; the last one sees the
    // sun low in the North, zenith 76.8496°, azimuth 7.0839°.
    const DailyCard deck = dailyDeck(6, 80.0, 60);
    DailyDay day;
    ASSERT_EQ(setUpDailyDay(deck, day), DaySetUp::Ready);
    SunGeometry sun;
    int steps = 0;
    double lastZenith = 0, lastAzimuth = 0;
    // The values are copied inside the loop, so they belong to the last step computed whatever the
    // refused call does to the geometry.
    while (nextDailyStep(day, sun)) {
        ++steps;
        lastZenith = sun.Zenit;
        lastAzimuth = sun.azimuth;
    }
    // The first step is at 7.5° and 7.5 + 11 × 15 = 172.5, which is 180 less the half step.
    EXPECT_EQ(steps, 12);
    // sin 80° sin 23.07° + cos 80° cos 23.07° cos 172.5° = 0.385902 - 0.158393 = 0.227509, whose
    // arc cosine is 76.85°.
    EXPECT_NEAR(lastZenith, 76.849598, 2e-5);
    EXPECT_NEAR(lastAzimuth, 7.083852, 2e-4);

    // At the pole itself the sun stays at 90 - 23.07 degrees of zenith all day.
    const DailyCard pole = dailyDeck(6, 90.0, 60);
    // This reuses the day whose steps had run out. The next step is granted again, so a set-up
    // also restarts the stepping.
    ASSERT_EQ(setUpDailyDay(pole, day), DaySetUp::Ready);
    EXPECT_NEAR(day.dayLength, 24, 1e-5);
    ASSERT_TRUE(nextDailyStep(day, sun));
    EXPECT_NEAR(sun.Zenit, 90 - 23.07, 1e-3);
}

TEST(DailyIntegration, StepLongerThanTheHalfDayGivesZeroResults) {
    // Half of 800 minutes is 100° of hour angle, more than the 90° from noon to sunset at the
    // equator, so not even the first step fits. The set-up still answers Ready, and the case is
    // reported with zeros.
    const DailyCard deck = dailyDeck(6, 0.0, 800);
    DailyDay day;
    ASSERT_EQ(setUpDailyDay(deck, day), DaySetUp::Ready);
    SunGeometry sun;
    EXPECT_FALSE(nextDailyStep(day, sun));
    StringSink report;
    writeDailyResults(report, {.uv = true}, day, DailySums{});
    const std::string& text = report.text();
    // No time step means no SPECTRUM block, so the header comes here.
    EXPECT_EQ(text.find("\r\n\r\n Mean daily results for the average day of month  6 at latitude:   0.000 deg.\r\n"), 0u);
    // The extraterrestrial value comes from the day and not from the sums, so it is there without
    // a step. The clearness index is then 0 / 33.516 = 0.
    EXPECT_NE(text.find("   Extraterrestrial:   33.516    Direct:    0.000   Diffuse:    0.000   Global:    0.000\r\n"), std::string::npos);
    EXPECT_NE(text.find("   - Clearness index (Kt, dimensionless): 0.0000\r\n"), std::string::npos);
    EXPECT_NE(text.find("UV dose (kJ/m2):    0.000\r\n"), std::string::npos);
}

TEST(DailyIntegration, SunTooLowAndUndefinedMonthSkipTheCase) {
    const DailyCard deck = dailyDeck(12, 70.0, 60);  // |-22.99 - 70| = 92.99
    DailyDay day;
    EXPECT_EQ(setUpDailyDay(deck, day), DaySetUp::SunTooLow);
    StringSink report;
    // The record takes its angle from the day, so the set-up has to store the difference even when
    // it refuses the case; 92.99 prints as 93.0.
    writeSunTooLow(report, day);
    EXPECT_EQ(report.text(), "\r\n" + std::string(90, '*') +
                                 "\r\n\r\n"
                                 "*** ERROR *** Sun is too low for these conditions--Job aborted!\r\n"
                                 "[This condition must be fulfilled: |declination - latitude| < 85 deg.\r\n"
                                 "The input data for this day are such that |declination - latitude| =   93.0 deg.]\r\n");

    // A difference of exactly 85 is accepted: -22.99 - 62.01.
    const DailyCard edge = dailyDeck(12, 62.01, 60);
    EXPECT_EQ(setUpDailyDay(edge, day), DaySetUp::Ready);
    // A southern latitude in June adds to the declination: 23.07 + 62 = 85.07.
    const DailyCard south = dailyDeck(6, -62.0, 60);  // 85.07
    EXPECT_EQ(setUpDailyDay(south, day), DaySetUp::SunTooLow);

    const DailyCard month13 = dailyDeck(13, 40.0, 60);
    EXPECT_EQ(setUpDailyDay(month13, day), DaySetUp::MonthUndefined);
    StringSink monthReport;
    // The month is handed over directly here, whereas the record for a low sun reads the day.
    writeMonthUndefined(monthReport, 13);
    EXPECT_EQ(monthReport.text(), "\r\n" + std::string(90, '*') +
                                      "\r\n\r\n"
                                      "*** ERROR *** No monthly-average day is defined for this month--Case skipped!\r\n"
                                      "[This condition must be fulfilled: 1 <= month <= 12.\r\n"
                                      "The input data for this day are such that month = 13.]\r\n");
    const DailyCard month0 = dailyDeck(0, 40.0, 60);
    EXPECT_EQ(setUpDailyDay(month0, day), DaySetUp::MonthUndefined);

    const DailyCard noStep = dailyDeck(6, 40.0, 0);
    // A time step of 0 leaves by an exception and not by a DaySetUp value, so a caller has to be
    // ready for both.
    EXPECT_THROW(setUpDailyDay(noStep, day), DeckRejected);
}

TEST(DailyIntegration, StepsAccumulateTheBroadbandResults) {
    // Both options are on here, so each sum can be checked; the end of the test repeats a step
    // with both off.
    const DailyOptions options{.uv = true, .illuminance = true};
    BroadbandTotals t;
    t.directCircumsolarBroadband = 800;
    t.diffuseCircumsolarBroadband = 100;
    t.globalBroadband = 500;
    t.globalTiltBroadband = 550;
    t.illuminanceBeamCircumsolar = 90;
    t.illuminanceDiffuseCircumsolar = 12;
    t.illuminanceGlobal = 57;
    t.illuminanceGlobalTilt = 60;
    t.illuminanceET = 133.5f;
    DailySums sums;
    // The third argument is the cosine of the zenith and the last one the UV of the step.
    accumulateDailyStep(sums, options, 0.5f, t, 0.2f);
    // Changed between the steps so that the last value can be told from the first one and from a
    // sum, which would be 266.75.
    t.illuminanceET = 133.25f;
    accumulateDailyStep(sums, options, 0.25f, t, 0.1f);
    // Direct normal is added without the cosine, 800 + 800, unlike the horizontal sum below.
    EXPECT_FLOAT_EQ(sums.directNormal, 1600);
    EXPECT_FLOAT_EQ(sums.directHorizontal, 600);  // 0.5 × 800 + 0.25 × 800
    // Diffuse, global and tilted values are added as they are, with no cosine: 100 + 100.
    EXPECT_FLOAT_EQ(sums.diffuse, 200);
    EXPECT_FLOAT_EQ(sums.globalHorizontal, 1000);
    EXPECT_FLOAT_EQ(sums.globalTilt, 1100);
    EXPECT_NEAR(sums.ultraviolet, 0.3, 1e-7);
    EXPECT_FLOAT_EQ(sums.illuminanceDirect, 67.5);  // 0.5 × 90 + 0.25 × 90
    EXPECT_FLOAT_EQ(sums.illuminanceDiffuse, 24);
    EXPECT_FLOAT_EQ(sums.illuminanceGlobal, 114);
    EXPECT_FLOAT_EQ(sums.illuminanceTilt, 120);
    EXPECT_FLOAT_EQ(sums.illuminanceET, 133.25f);  // the last step's

    // Without UV and illuminance nothing is added to those sums.
    DailySums none;
    // The totals still hold illuminances and the UV argument is 0.2, so the zeros below come from
    // the options and not from empty input.
    accumulateDailyStep(none, DailyOptions{}, 0.5f, t, 0.2f);
    EXPECT_EQ(none.ultraviolet, 0.0f);
    EXPECT_EQ(none.illuminanceGlobal, 0.0f);
}

TEST(DailyIntegration, DailyReportBlocks) {
    const DailyCard deck = dailyDeck(6, 40.0, 60);
    DailyDay day;
    ASSERT_EQ(setUpDailyDay(deck, day), DaySetUp::Ready);
    SunGeometry sun;
    // With a step computed, the results below start without the header. With no step, as in the
    // test of the 800-minute step, they open with it.
    ASSERT_TRUE(nextDailyStep(day, sun));
    StringSink header;
    writeDailyHeader(header, day);
    EXPECT_EQ(header.text(),
              "\r\n\r\n"
              " Mean daily results for the average day of month  6 at latitude:  40.000 deg.\r\n"
              " Time of sunrise (hr):  4.604   Daylength (hr): 14.792  Time integration step (min):  60.0\r\n"
              "\r\n");

    // E = 0.0072 and H0 = 41.746 (set-up test); Kt = 0.0072 × 2500 / 41.7464
    // = 0.43118; Fv = 2 / 14.791975 = 0.135208.
    DailySums sums;
    // These sums are set by hand and have nothing to do with the step above. The irradiations are
    // the sums times E: 2000 × 0.0072 = 14.4 and 2600 × 0.0072 = 18.72.
    sums.directHorizontal = 2000;
    sums.diffuse = 500;
    sums.globalHorizontal = 2500;
    sums.globalTilt = 2600;
    sums.directNormal = 3000;
    // The UV dose is printed in kJ and not in MJ: 1.5 × 0.0072 × 1000 = 10.8.
    sums.ultraviolet = 1.5f;
    // Illuminances use Fv in place of E: 500 × 0.135208 = 67.604.
    sums.illuminanceDirect = 500;
    sums.illuminanceDiffuse = 100;
    sums.illuminanceGlobal = 600;
    sums.illuminanceTilt = 700;
    // Printed as it stands, because it is the value of the last step and not a sum.
    sums.illuminanceET = 133.5f;
    StringSink report;
    writeDailyResults(report, {.uv = true, .illuminance = true}, day, sums);
    EXPECT_EQ(report.text(),
              "* Monthly-average daily-total irradiations (MJ/m2)\r\n"
              "   - Horizontal surface\r\n"
              "   Extraterrestrial:   41.746    Direct:   14.400   Diffuse:    3.600   Global:   18.000\r\n"
              "\r\n"
              "   - Tilted surface\r\n"
              "   Global:   18.720   Direct normal:   21.600\r\n"
              "\r\n"
              "   - Clearness index (Kt, dimensionless): 0.4312\r\n"
              "\r\n"
              "\r\n"
              "* Monthly-average daily-total UV dose (kJ/m2):   10.800\r\n"
              "\r\n"
              "\r\n"
              "* Monthly-average illuminances (klux)\r\n"
              "   - Horizontal surface\r\n"
              "    Direct:   67.604   Diffuse:   13.521   Global:   81.125\r\n"
              "\r\n"
              "   - Tilted surface\r\n"
              "   Global:   94.646   Extraterrestrial normal:  133.500\r\n"
              "\r\n");
}

}  // namespace
}  // namespace telvan
