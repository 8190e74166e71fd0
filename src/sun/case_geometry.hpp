// The sun geometry of one case (one card-17a reading) for massMode 0 to 3:
// zenith and azimuth given, elevation given, air mass given, or date, time
// and place.  The daily mode (massMode 4) builds its own time steps and
// calls rayleighAirMass and computeOpticalMasses itself.
#pragma once

#include <cstdint>

#include "io/record_writer.hpp"
#include "sun/sun_geometry.hpp"

namespace telvan {

// Why a reading was skipped, with the value its error record prints.
struct GeometryRejection {
    enum class Reason : std::uint8_t {
        None,
        ZenithBelowHorizon,  // Zenit above 90 degrees (modes 0, 1, 3)
        NegativeZenith,      // Zenit below 0 (mode 0)
        ElevationAbove90,    // mode 1
        AirMassAboveLimit,   // above 38.2 (mode 2)
        AirMassNotPositive,  // at or below 0 (mode 2)
        MonthOutOfRange,     // not 1..12 (mode 3)
        LatitudeOutOfRange,  // not -90..90 (mode 3)
        LongitudeOutOfRange, // not -180..180 (mode 3)
    };
    Reason reason = Reason::None;
    double value = 0;
    std::int32_t month = 0;

    bool rejected() const { return reason != Reason::None; }
};

// Card 17 and one card-17a record: what the sun position of a case reads.
struct CaseReading {
    std::int32_t massMode = 0;
    double Zenit = 0;        // degrees (massMode 0)
    double azimuth = 0;      // degrees from North (massMode 0, 1)
    float elevation = 0;     // degrees (massMode 1)
    float airMassInput = 0;  // massMode 2
    std::int32_t year = 0;   // massMode 3
    std::int32_t month = 0;
    std::int32_t day = 0;
    float hour = 0;          // local standard time, h
    double latitude = 0;     // degrees
    double longitude = 0;    // degrees, positive east
    float timeZone = 0;      // h, positive east
};

// The air at the site that bends the sun's rays (massMode 3).
struct RefractingAir {
    float pressure = 0;     // mb
    float temperature = 0;  // K at the ground
};

// Steps up to the optical masses.  massMode 1 to 3 as numbered; any other
// value but 4 acts as 0.  On success sets Zenit (unrounded), azimuth,
// zenithRadians, cosZenith, massRayleigh and every other mass, for mode 1
// elevation, for mode 3 the date quantities (hourUT, julianDay, declination,
// radiusVector, equationOfTime, dayOfYear, solarTime, dayUT: the record's
// day moved when the universal time crosses midnight, and sunCorrection =
// 1 / radiusVector², the case's extraterrestrial scaling).
GeometryRejection sunPositionOfCase(const CaseReading& reading, const RefractingAir& air, SunGeometry& sun);

// The error record of a rejected reading.
void writeGeometryError(RecordSink& report, const GeometryRejection& rejection);

// SOLAR POSITION block (the Zenit printed is the one before finishCaseZenith).
void writeSolarPositionBlock(RecordSink& report, const SunGeometry& sun);
// Date block of massMode 3, right after the SOLAR POSITION block: the
// record's year, month and hour, the day of universal time.
void writeDateBlock(RecordSink& report, const CaseReading& reading, const SunGeometry& sun);

// Before the spectral computations (modes 0 to 3): Zenit rounded to single
// precision and limited to 90, then elevation, zenithRadians, cosZenith and
// sinZenith from it.
void finishCaseZenith(SunGeometry& sun);

// The whole per-case step for modes 0 to 3: sunPositionOfCase, then either
// the error record (returns false: skip the reading) or the SOLAR POSITION
// block, the date block for mode 3, and finishCaseZenith (returns true).
bool computeCaseGeometry(const CaseReading& reading, const RefractingAir& air, SunGeometry& sun, RecordSink& report);

}  // namespace telvan
