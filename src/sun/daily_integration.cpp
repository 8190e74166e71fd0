/*
 * Integrates a clear monthly-average day from a series of sun positions and prints the daily
 * totals. Setting up the day checks the card and works out everything fixed for the day: sunset
 * angle, day length, extraterrestrial irradiation and the factors that scale sums of steps. The
 * caller then asks for one step after another, runs a spectral pass for each and adds its totals
 * to the sums, until the step function returns false. Only the report functions turn those raw
 * sums into physical daily figures. The day and the sums carry the state between calls, so each
 * new day needs both started afresh.
 */
#include "sun/daily_integration.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/constants.hpp"
#include "io/io_failure.hpp"

namespace telvan {

namespace {

// Mean declination (degrees) and Sun-Earth distance factor of the average
// day of each month.
constexpr float kMonthlyDeclination[12] = {-20.71f, -12.81f, -1.8f, 9.77f, 18.83f, 23.07f, 21.16f, 13.65f, 2.89f, -8.72f, -18.37f, -22.99f};
// Multiplies the solar constant, so it is above 1 when the Earth is nearer the sun than average
// (January 1.032) and below 1 when it is farther away (July 0.967). Entry 0 is January, as in the
// declination table.
constexpr float kMonthlyDistanceFactor[12] = {1.032f, 1.025f, 1.011f, 0.994f, 0.978f, 0.969f, 0.967f, 0.975f, 0.99f, 1.007f, 1.022f, 1.031f};

// A noon sun less than 5 degrees high (or one that does not rise).
constexpr float kLargestDeclinationDifference = 85.0f;

// 86400 s / π × 1E-6: W/m2 times the day's hour-angle integral into MJ/m2.
constexpr double kDailyIrradiationFactor = 0.027502;

// 3600 s × 1E-6: W/m2 during one hour into MJ/m2.
constexpr double kHourlyIrradiationFactor = 0.0036;

const RecordLayout kSunTooLowLayout(
    R"-(/, 90("*"), /, /, "*** ERROR *** Sun is too low for these con", "ditions--Job aborted!", /, )-"
    R"-("[This condition must be fulfilled: ", "|declination - latitude| < 85 deg.", /, "The input data for this", )-"
    R"-(" day are such that |declination - latitude| = ", F6.1, " deg.]")-");
const RecordLayout kMonthUndefinedLayout(
    R"-(/, 90("*"), /, /, "*** ERROR *** No monthly-average day is defined for this month--Case skipped!", /, )-"
    R"-("[This condition must be fulfilled: 1 <= month <= 12.", /, "The input data for this day are such that month =", I3, ".]")-");
const RecordLayout kHeaderLayout(
    R"-(/, /, " Mean daily results for the average day of", " month ", I2, " at latitude: ", F7.3, " deg.", /, )-"
    R"-(" Time of sunrise", " (hr): ", F6.3, "   Daylength (hr): ", F6.3, "  Time integration", " step (min): ", F5.1, /)-");
// Values fill the F fields from left to right, so the list passed in writeDailyResults must keep
// this order: four horizontal figures, tilted global, direct normal, then the clearness index.
const RecordLayout kIrradiationsLayout(
    R"-("* Monthly-average daily-total irradiations (MJ/m2)", /, "   - Horizontal ", "surface", /, )-"
    R"-("   Extraterrestrial: ", F8.3, "    Direct: ", F8.3, "   Diffuse: ", F8.3, "   Global: ", F8.3, /, /, )-"
    R"-("   - Tilted surface", /, "   Global: ", F8.3, "   Direct normal: ", F8.3, /, /, "   - Clear", )-"
    R"-("ness index (Kt, dimensionless): ", F6.4)-");
const RecordLayout kUvDoseLayout(R"-(/, /, "* Monthly-average daily-total UV dose (kJ/m2): ", F8.3)-");
const RecordLayout kIlluminancesLayout(
    R"-(/, /, "* Monthly-average illuminances (klux)", /, "   - Horizontal surface", /, "    Direct: ", F8.3, )-"
    R"-("   Diffuse: ", F8.3, "   Global: ", F8.3, /, /, "   - Tilted surface", /, "   Global: ", F8.3, )-"
    R"-("   Extraterrestrial normal: ", F8.3, /)-");

// The addition runs in double precision and is rounded to single once, when the new sum is stored.
float add(float sum, double value) {
    return static_cast<float>(sum + value);
}

}  // namespace

// The checks run in a fixed order: the month guards the table lookups, and the time step is tested
// only after the cases that skip the day, so a skipped day never throws for its step. An early
// return leaves the later fields at zero.
DaySetUp setUpDailyDay(const DailyCard& card, DailyDay& day) {
    // Clears the step counters too; a leftover count would start the new day partway through the
    // morning.
    day = DailyDay{};
    day.month = card.month;
    day.latitude = card.latitude;
    day.timeStep = card.timeStep;
    if (card.month < 1 || card.month > 12) return DaySetUp::MonthUndefined;
    // Written as a negated comparison so that a NaN latitude is also turned away. Exactly 90
    // degrees passes.
    if (!(std::fabs(card.latitude) <= 90)) return DaySetUp::LatitudeOutOfRange;

    const auto m = static_cast<std::size_t>(card.month - 1);
    day.declination = kMonthlyDeclination[m];
    // For December (-22.99) at latitude 65 the difference is 87.99, above 85, so the day is
    // skipped. The value is stored before the test because writeSunTooLow prints it.
    day.declinationDifference = static_cast<float>(std::fabs(static_cast<double>(day.declination) - card.latitude));
    if (day.declinationDifference > kLargestDeclinationDifference) return DaySetUp::SunTooLow;

    day.distanceFactor = kMonthlyDistanceFactor[m];

    // The negated test also catches NaN. A step of zero would never move the hour angle toward
    // sunrise, so the caller's stepping loop could not end.
    if (!(card.timeStep > 0)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(card.timeStep));
        throw DeckRejected(std::string("CARD 17a: the time step of the monthly-average day = ") + text + " min must be above 0.");
    }

    float phi = static_cast<float>(card.latitude * kDegreesToRadians);
    // Rounding to single precision carries ±90 degrees a little beyond ±π/2,
    // which would turn the pole's polar day into a polar night; the pole is
    // held just inside.
    const double halfPi = std::acos(0.0);
    if (std::fabs(card.latitude) <= 90.0 && std::fabs(static_cast<double>(phi)) > halfPi) {
        // The neighbouring float toward zero lies below π/2, which keeps the cosine positive and
        // the tangent's sign right; copysign restores the hemisphere.
        phi = std::copysign(std::nextafter(static_cast<float>(halfPi), 0.0f), phi);
    }
    const float delta = static_cast<float>(static_cast<double>(day.declination) * kDegreesToRadians);
    day.latitudeRadians = phi;
    day.declinationRadians = delta;
    day.cosLatitudeCosDeclination = static_cast<float>(std::cos(static_cast<double>(phi)) * std::cos(static_cast<double>(delta)));
    // For June (23.07 degrees) at latitude 45, X is about -0.426. The sunset angle is then about
    // 2.011 rad, sunrise 4.32 h and the day length 15.36 h.
    day.X = static_cast<float>(-std::tan(static_cast<double>(phi)) * std::tan(static_cast<double>(delta)));

    // Sunset hour angle: π for a sun that never sets, 0 for one that never
    // rises.  X = -1 exactly is the limit of the sun that just does not set
    // (arccos(-1) = π).
    const double X = day.X;
    // At latitude 80 in June X is about -2.4, outside the domain of arccos. Setting the angle to π
    // gives sunrise at 0 h and a day length of 24 h.
    if (day.X <= -1.0f) {
        day.sunsetHourAngle = kPi;
    } else if (day.X < 1.0f) {
        day.sunsetHourAngle = static_cast<float>(std::acos(X));
    } else {
        day.sunsetHourAngle = 0;
    }
    const double ws = day.sunsetHourAngle;
    day.sunrise = static_cast<float>(12.0 - 12.0 * ws / kPi);
    day.dayLength = static_cast<float>((12.0 - day.sunrise) * 2.0);
    // The integral of (cos ω - X) from noon to sunset is sin ωs - ωs X; dividing by ωs gives the
    // mean. For June at latitude 45 that is about 0.57. A sun that does not rise has ωs = 0 and
    // must not reach the division.
    day.meanCosZenith = ws > 0 ? static_cast<float>(day.cosLatitudeCosDeclination * (std::sin(ws) - ws * X) / ws) : 0.0f;
    day.extraterrestrialIrradiation = static_cast<float>(static_cast<double>(card.solarConstant) * kDailyIrradiationFactor * day.distanceFactor *
                                                         ws * day.meanCosZenith);

    // Each step stands for timeStep minutes in the morning and as many in
    // the afternoon: timeStep / 30 hours.
    const double stepHours = static_cast<double>(card.timeStep) / 30.0;
    // A 10 minute step stands for 1/3 hour over both half-days, so the factor is 0.0012: 30 steps
    // of 1000 W/m2 make 36 MJ/m2.
    day.energyFactor = static_cast<float>(stepHours * kHourlyIrradiationFactor);
    day.illuminanceFactor = day.dayLength > 0 ? static_cast<float>(stepHours / day.dayLength) : 0.0f;
    // Minutes / 120 is half the step in hours, and π / 12 is the hour angle of one hour. A 10
    // minute step gives about 0.0218 rad.
    day.halfStep = static_cast<float>(static_cast<double>(card.timeStep) / 120.0 * kPi / 12.0);
    return DaySetUp::Ready;
}

void writeMonthUndefined(RecordSink& report, std::int32_t month) {
    writeRecords(report, kMonthUndefinedLayout, {month});
}

void writeLatitudeOutOfRange(RecordSink& report, double latitude) {
    static const RecordLayout kLayout(
        R"-(/, 90("*"), /, /, "*** ERROR *** No place on the Earth has this latitude--Case skipped!", /, )-"
        R"-("[This condition must be fulfilled: -90 <= latitude <= 90.", /, "The input data for this day are such that latitude =", F9.2, ".]")-");
    writeRecords(report, kLayout, {latitude});
}

// Needs a day for which setUpDailyDay returned SunTooLow, since the difference is filled in there.
void writeSunTooLow(RecordSink& report, const DailyDay& day) {
    writeRecords(report, kSunTooLowLayout, {day.declinationDifference});
}

// Walks from noon back to sunrise, placing each step at the middle of its interval: with 10 minute
// steps the first lies 5 minutes from noon, the second 15. A last interval that does not fit whole
// is dropped. With a sunset angle of 2.011 rad, 46 steps fit and the 47th call returns false.
bool nextDailyStep(DailyDay& day, SunGeometry& sun) {
    ++day.step;
    day.hourAngle = static_cast<float>((2.0 * day.step - 1.0) * kPi * (static_cast<double>(day.timeStep) / 120.0) / 12.0);
    // The step's interval would reach beyond sunrise.
    if (day.hourAngle > static_cast<float>(static_cast<double>(day.sunsetHourAngle) - day.halfStep)) return false;
    // Counted after the sunrise test, so it excludes the refused step, whereas step and hourAngle
    // have already moved on to it.
    ++day.stepsComputed;

    // Since X is -tan φ tan δ, the product below equals sin φ sin δ + cos φ cos δ cos ω, the usual
    // cosine of the zenith angle.
    const double phi = day.latitudeRadians;
    const double delta = day.declinationRadians;
    const double omega = day.hourAngle;
    // No refraction and no parallax for the mean day.  Rounding can carry the
    // cosines a little outside [-1, 1]; they are held inside.
    const float cosZenith = std::clamp(static_cast<float>((std::cos(omega) - day.X) * day.cosLatitudeCosDeclination), -1.0f, 1.0f);
    sun.cosZenith = cosZenith;
    // Angle and sine are derived from the rounded, clamped cosine, so that the fields of the sun
    // agree with one another.
    sun.zenithRadians = std::acos(static_cast<double>(cosZenith));
    sun.Zenit = sun.zenithRadians / kDegreesToRadians;
    sun.sinZenith = static_cast<float>(std::sin(sun.zenithRadians));

    // Cosine of the azimuth counted from South. The starting value 1 means due South (180 degrees)
    // and stays when the sun is so near the zenith that the quotient has no usable denominator.
    double c = 1.0;
    const double cosPhiSinZenith = std::cos(phi) * sun.sinZenith;
    if (std::fabs(cosPhiSinZenith) > 1e-10) c = (std::sin(phi) * cosZenith - std::sin(delta)) / cosPhiSinZenith;
    if (std::fabs(day.latitude) == 90.0) c = sun.sinZenith > 0 ? std::cos(phi) * std::cos(omega) / sun.sinZenith : 1.0;
    const float cosine = std::clamp(static_cast<float>(c), -1.0f, 1.0f);
    // The morning sun, from North through East to South.
    sun.azimuth = 180.0 - std::acos(static_cast<double>(cosine)) / kDegreesToRadians;
    sun.elevation = static_cast<float>(90.0 - sun.Zenit);
    return true;
}

void writeDailyHeader(RecordSink& report, const DailyDay& day) {
    writeRecords(report, kHeaderLayout, {day.month, day.latitude, day.sunrise, day.dayLength, day.timeStep});
}

// Call once for each step that nextDailyStep accepted, with that step's cosine. The sums stay
// unscaled, and those of options switched off stay at zero.
void accumulateDailyStep(DailySums& s, const DailyOptions& options, float cosZenith, const BroadbandTotals& t, float erythemalIrradiance) {
    // Direct and diffuse after the circumsolar split (equal to the plain
    // values when no correction is active).
    s.directNormal = add(s.directNormal, t.directCircumsolarBroadband);
    s.directHorizontal = add(s.directHorizontal, cosZenith * t.directCircumsolarBroadband);
    s.diffuse = add(s.diffuse, t.diffuseCircumsolarBroadband);
    s.globalHorizontal = add(s.globalHorizontal, t.globalBroadband);
    s.globalTilt = add(s.globalTilt, t.globalTiltBroadband);
    // The erythemal weighted irradiance (W/m2) makes 1000 × E × the sum a
    // daily dose in kJ/m2.
    if (options.uv) s.ultraviolet = add(s.ultraviolet, erythemalIrradiance);
    if (options.illuminance) {
        s.illuminanceDirect = add(s.illuminanceDirect, static_cast<double>(cosZenith) * t.illuminanceBeamCircumsolar);
        s.illuminanceDiffuse = add(s.illuminanceDiffuse, t.illuminanceDiffuseCircumsolar);
        s.illuminanceGlobal = add(s.illuminanceGlobal, t.illuminanceGlobal);
        s.illuminanceTilt = add(s.illuminanceTilt, t.illuminanceGlobalTilt);
        // Overwritten, not summed, so dailyFigures passes it on without the daylight-mean factor.
        s.illuminanceET = t.illuminanceET;
    }
}

DailyFigures dailyFigures(const DailyDay& day, const DailySums& s) {
    DailyFigures f;
    const double E = day.energyFactor;
    // Comes from the closed integral of the set-up, not from the steps, so it is present even when
    // no step fitted into the day. The clearness index therefore divides a stepped sum by an exact
    // one.
    f.extraterrestrial = day.extraterrestrialIrradiation;
    f.directHorizontal = static_cast<float>(E * s.directHorizontal);
    f.diffuse = static_cast<float>(E * s.diffuse);
    f.globalHorizontal = static_cast<float>(E * s.globalHorizontal);
    f.globalTilt = static_cast<float>(E * s.globalTilt);
    f.directNormal = static_cast<float>(E * s.directNormal);
    // A day without extraterrestrial irradiation has no clearness index.
    f.clearness = day.extraterrestrialIrradiation > 0 ? static_cast<float>(E * s.globalHorizontal / day.extraterrestrialIrradiation) : 0.0f;
    f.erythemalDose = static_cast<float>(1000.0 * E * s.ultraviolet);
    // With 10 minute steps and a 15.36 h day the factor is about 0.0217, so 46 steps of 50 klux
    // average 49.9; the small loss is the interval dropped at sunrise.
    const double Fv = day.illuminanceFactor;
    f.illuminanceDirect = static_cast<float>(Fv * s.illuminanceDirect);
    f.illuminanceDiffuse = static_cast<float>(Fv * s.illuminanceDiffuse);
    f.illuminanceGlobal = static_cast<float>(Fv * s.illuminanceGlobal);
    f.illuminanceTilt = static_cast<float>(Fv * s.illuminanceTilt);
    f.illuminanceET = s.illuminanceET;
    return f;
}

void writeDailyResults(RecordSink& report, const DailyOptions& options, const DailyDay& day, const DailySums& s) {
    // A day with steps is expected to have its header already, so writing it unconditionally would
    // print it twice.
    if (day.stepsComputed == 0) writeDailyHeader(report, day);
    const DailyFigures f = dailyFigures(day, s);
    writeRecords(report, kIrradiationsLayout,
                 {f.extraterrestrial, f.directHorizontal, f.diffuse, f.globalHorizontal, f.globalTilt, f.directNormal, f.clearness});
    if (options.uv) writeRecords(report, kUvDoseLayout, {f.erythemalDose});
    if (options.illuminance) {
        writeRecords(report, kIlluminancesLayout,
                     {f.illuminanceDirect, f.illuminanceDiffuse, f.illuminanceGlobal, f.illuminanceTilt, f.illuminanceET});
    }
}

}  // namespace telvan
