// Monthly-average daily integration: the clear-sky day of a month at a
// latitude, described by the month's mean declination and Sun-Earth distance
// factor.  The sun is stepped through the morning at the middle of each
// time interval; every step is a full spectral pass, and the afternoon is
// the mirror image of the morning.  The broadband results of the steps add
// up to daily irradiations (MJ/m2), a daily UV dose (kJ/m2), daylight-mean
// illuminances (klux) and the clearness index.
#pragma once

#include <cstdint>

#include "io/record_writer.hpp"
#include "model/broadband_totals.hpp"
#include "sun/sun_geometry.hpp"

namespace telvan {

// What the day reads of card 17a (massMode 4) and of card 11.
struct DailyCard {
    std::int32_t month = 0;
    double latitude = 0;     // degrees
    float timeStep = 0;      // minutes
    float solarConstant = 0; // W/m2
};

// Which optional results the run sums over the day: the erythemal dose
// (uvMode 1) and the illuminances (illuminanceMode not 0).
struct DailyOptions {
    bool uv = false;
    bool illuminance = false;
};

// The day of one card-17a record (single precision, as the day is set up).
struct DailyDay {
    std::int32_t month = 0;
    double latitude = 0;  // degrees
    float timeStep = 0;   // minutes

    float distanceFactor = 0;         // the month's mean Sun-Earth distance factor: the day's sunCorrection

    float declination = 0;            // degrees, the month's mean
    float declinationDifference = 0;  // |declination - latitude|, degrees
    float latitudeRadians = 0;        // φ
    float declinationRadians = 0;     // δ
    float cosLatitudeCosDeclination = 0;
    float X = 0;                // -tan φ tan δ: cosine of the sunset hour angle where the sun sets
    float sunsetHourAngle = 0;  // ωs, rad
    float sunrise = 0;          // h, solar time
    float dayLength = 0;        // h
    float meanCosZenith = 0;    // mean cosine of the zenith angle over the daylight hours
    float extraterrestrialIrradiation = 0;  // H0, MJ/m2 on a horizontal plane
    float energyFactor = 0;                 // E: W/m2 per step into MJ/m2 per day, both half-days
    float illuminanceFactor = 0;            // Fv: sum of steps into the daylight mean
    float halfStep = 0;                     // h: half a time step as an hour angle, rad

    std::int32_t step = 0;            // k, the step being computed
    float hourAngle = 0;              // ωk, rad from solar noon toward the morning
    std::int32_t stepsComputed = 0;   // steps that ran a spectral pass
};

// Daily sums of the step results (single precision).
struct DailySums {
    float directNormal = 0;
    float directHorizontal = 0;
    float diffuse = 0;
    float globalHorizontal = 0;
    float globalTilt = 0;
    float ultraviolet = 0;  // CIE erythemal weighted irradiance, effective W/m2
    float illuminanceDirect = 0;
    float illuminanceDiffuse = 0;
    float illuminanceGlobal = 0;
    float illuminanceTilt = 0;
    float illuminanceET = 0;  // of the last step (constant within the day)
};

enum class DaySetUp { Ready, MonthUndefined, LatitudeOutOfRange, SunTooLow };

// After each card-17a record of massMode 4 (and the switch to daily output,
// applyDailyModeSwitches): fills `day` from the card.  On Ready the run's
// sunCorrection becomes day.distanceFactor, the month's factor.  A month
// outside 1 … 12 or a noon sun lower than 5 degrees skips the case (write
// the block of the result, then read the next record).  A time step of 0 or
// less throws DeckRejected.
DaySetUp setUpDailyDay(const DailyCard& card, DailyDay& day);

// Error blocks of the two skipped cases.
void writeMonthUndefined(RecordSink& report, std::int32_t month);
void writeLatitudeOutOfRange(RecordSink& report, double latitude);
void writeSunTooLow(RecordSink& report, const DailyDay& day);

// Next time step of the morning: sets Zenit, zenithRadians, cosZenith,
// sinZenith, azimuth and elevation of `sun` and returns true; returns false
// (leaving `sun` unchanged) when the integration has reached the sunrise.
bool nextDailyStep(DailyDay& day, SunGeometry& sun);

// Header of the daily results, right after the SPECTRUM block of the first
// time step.
void writeDailyHeader(RecordSink& report, const DailyDay& day);

// After the spectral pass of a step: `totals` of the pass and, with uvMode 1,
// the pass's CIE erythemal weighted irradiance W1 (effective W/m2).
void accumulateDailyStep(DailySums& sums, const DailyOptions& options, float cosZenith, const BroadbandTotals& totals,
                         float erythemalIrradiance);

// The day's figures as the report prints them: irradiations (MJ m-2), the
// clearness index, the erythemal dose (kJ m-2) and the daylight means of
// the illuminances (klux).
struct DailyFigures {
    float extraterrestrial = 0, directHorizontal = 0, diffuse = 0, globalHorizontal = 0, globalTilt = 0,
          directNormal = 0, clearness = 0;
    float erythemalDose = 0;
    float illuminanceDirect = 0, illuminanceDiffuse = 0, illuminanceGlobal = 0, illuminanceTilt = 0, illuminanceET = 0;
};
DailyFigures dailyFigures(const DailyDay& day, const DailySums& sums);

// The daily blocks after the last step: irradiations and clearness index,
// then the UV dose (uvMode 1) and the illuminances (illuminanceMode not 0).
// A day that had no time step at all (a step longer than the half-day) also
// gets its header here, since no SPECTRUM block preceded it.
void writeDailyResults(RecordSink& report, const DailyOptions& options, const DailyDay& day, const DailySums& sums);

}  // namespace telvan
