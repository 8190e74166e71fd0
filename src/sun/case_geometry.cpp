/*
 * Turns one reading into the sun geometry of a case and reports it. sunPositionOfCase gets the
 * zenith angle by the route massMode selects, then derives the optical masses from it, or returns
 * the reason for a rejection. computeCaseGeometry drives the sequence: on a rejection it writes
 * the error record and stops; otherwise it prints the position blocks and calls finishCaseZenith
 * last. All steps share one SunGeometry, and finishCaseZenith overwrites the zenith and the
 * quantities derived from it, so the order matters.
 */
#include "sun/case_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "model/constants.hpp"
#include "sun/optical_masses.hpp"
#include "sun/solar_position.hpp"

namespace telvan {

namespace {

using Reason = GeometryRejection::Reason;

// Leaves month at 0; only the month check fills it in, since its record prints a whole number.
GeometryRejection rejection(Reason reason, double value) { return {reason, value, 0}; }

// The radians and the cosine are refreshed together, so this must run again whenever Zenit
// changes.
void setZenithAngle(SunGeometry& sun) {
    sun.zenithRadians = static_cast<double>(kDegreesToRadians) * sun.Zenit;
    sun.cosZenith = static_cast<float>(std::cos(sun.zenithRadians));
}

}  // namespace

// Fills `sun` as it goes: a reading rejected for a zenith above 90 has already stored its angles
// but no masses. The caller must test the result before using `sun`.
GeometryRejection sunPositionOfCase(const CaseReading& reading, const RefractingAir& air, SunGeometry& sun) {
    switch (reading.massMode) {
        case 1:
            // Only the upper end is tested here. An elevation of -5 becomes a zenith of 95 and is
            // rejected by the common check after the switch.
            if (reading.elevation > 90) return rejection(Reason::ElevationAbove90, reading.elevation);
            sun.elevation = reading.elevation;
            sun.Zenit = 90 - static_cast<double>(reading.elevation);
            sun.azimuth = reading.azimuth;
            break;
        case 2: {
            // Written as a negation so that a NaN is rejected as well; the latitude and longitude
            // checks do the same.
            if (!(reading.airMassInput > 0)) return rejection(Reason::AirMassNotPositive, reading.airMassInput);
            const AirMassInversion inverse = invertAirMass(reading.airMassInput);
            if (!inverse.accepted) return rejection(Reason::AirMassAboveLimit, reading.airMassInput);
            sun.Zenit = inverse.zenith;
            // An air mass fixes the height of the sun but not its direction, so the azimuth is set
            // to due South.
            sun.azimuth = 180;
            // The mass given is kept as it is; the common step below leaves mode 2 out so as not
            // to replace it with one recomputed from the inverted zenith.
            sun.massRayleigh = reading.airMassInput;
            break;
        }
        case 3: {
            if (reading.month < 1 || reading.month > 12) {
                GeometryRejection r = rejection(Reason::MonthOutOfRange, 0);
                r.month = reading.month;
                return r;
            }
            // No place on the Earth: the position routine would give a sun
            // of some other sky.  Longitudes are east-positive from -180 to
            // 180; 0 to 360 would shift the solar time by a day.
            if (!(std::fabs(reading.latitude) <= 90)) return rejection(Reason::LatitudeOutOfRange, reading.latitude);
            if (!(std::fabs(reading.longitude) <= 180)) return rejection(Reason::LongitudeOutOfRange, reading.longitude);
            // Universal time; one crossing of midnight moves the day (a day
            // already at the end of the whole numbers stays there).
            float hourUT = static_cast<float>(static_cast<double>(reading.hour) - reading.timeZone);
            std::int32_t dayUT = reading.day;
            if (hourUT > 24) {
                hourUT = static_cast<float>(hourUT - 24.0);
                if (dayUT < std::numeric_limits<std::int32_t>::max()) dayUT += 1;
            } else if (hourUT < 0) {
                hourUT = static_cast<float>(hourUT + 24.0);
                if (dayUT > std::numeric_limits<std::int32_t>::min()) dayUT -= 1;
            }
            const SolarPosition p = solarPosition(hourUT, reading.latitude, reading.longitude, air.pressure,
                                                  air.temperature, reading.year, reading.month, dayUT);
            sun.dayUT = dayUT;
            sun.hourUT = hourUT;
            sun.Zenit = p.zenith;
            sun.azimuth = p.azimuth;
            sun.declination = p.declination;
            sun.julianDay = p.julianDay;
            sun.radiusVector = p.radiusVector;
            sun.equationOfTime = p.equationOfTime;
            break;
        }
        case 4:
            // Reaching this is an error of the calling program, not of the input, so it throws
            // instead of returning a rejection that would skip the reading.
            throw std::logic_error("massMode 4 has its own time steps");
        default:
            // The lower limit is checked here because the common check below looks only for
            // zeniths above 90.
            if (reading.Zenit < 0) return rejection(Reason::NegativeZenith, reading.Zenit);
            sun.Zenit = reading.Zenit;
            sun.azimuth = reading.azimuth;
            break;
    }

    if (reading.massMode != 2) {
        // Must come before rayleighAirMass, so that in these modes a sun below the horizon never
        // gets a mass.
        if (sun.Zenit > 90) return rejection(Reason::ZenithBelowHorizon, sun.Zenit);
        sun.massRayleigh = rayleighAirMass(sun.Zenit);
    }
    if (reading.massMode == 3) {
        sun.dayOfYear = dayOfYear(reading.year, reading.month, sun.dayUT);
        // The zone's clock is moved to the site's meridian at 15 degrees per hour, then corrected
        // by the equation of time in minutes. Hour 12 in zone -7 at longitude -112.5 with +6 min
        // gives 12 - 0.5 + 0.1 = 11.6 h.
        sun.solarTime = static_cast<float>(reading.hour - (reading.timeZone - reading.longitude / 15) + sun.equationOfTime / 60.0);
        // A radius vector of 0.983 gives about 1.035. The other modes leave sunCorrection as the
        // caller set it.
        sun.sunCorrection = static_cast<float>(1 / (static_cast<double>(sun.radiusVector) * sun.radiusVector));
    }
    // Zenit and massRayleigh are final for this step by now; computeOpticalMasses receives nothing
    // but `sun`, so they have to be in place before the call.
    setZenithAngle(sun);
    computeOpticalMasses(sun);
    return {};
}

void writeGeometryError(RecordSink& report, const GeometryRejection& r) {
    static const RecordLayout kZenithAbove(R"~(/, /, "** ERROR! Value of Zenit = ", F6.2, " is > 90 deg.")~");
    static const RecordLayout kZenithBelow(R"~(/, /, "** ERROR! Value of Zenit = ", F6.2, " is < 0 deg.")~");
    static const RecordLayout kElevation(R"~(/, /, "** ERROR! Value of elevation = ", F6.2, " is > 90 deg.")~");
    static const RecordLayout kAirMassAbove(R"~(/, /, "** ERROR! Value of air mass = ", F6.2, " is > 38.2")~");
    static const RecordLayout kAirMassBelow(R"~(/, /, "** ERROR! Value of air mass = ", F6.2, " is not > 0")~");
    static const RecordLayout kMonth(R"~(/, /, "** ERROR! Value of month = ", I4, " is not from 1 to 12")~");
    static const RecordLayout kLatitude(R"~(/, /, "** ERROR! Value of latitude = ", F9.2, " is not from -90 to 90 deg.")~");
    static const RecordLayout kLongitude(R"~(/, /, "** ERROR! Value of longitude = ", F9.2, " is not from -180 to 180 deg.")~");
    // Each reason pairs with one layout. The month goes out as an integer for its I4 field, the
    // rest as the floating-point value; None writes nothing.
    switch (r.reason) {
        case Reason::None: break;
        case Reason::ZenithBelowHorizon: writeRecords(report, kZenithAbove, {r.value}); break;
        case Reason::NegativeZenith: writeRecords(report, kZenithBelow, {r.value}); break;
        case Reason::ElevationAbove90: writeRecords(report, kElevation, {r.value}); break;
        case Reason::AirMassAboveLimit: writeRecords(report, kAirMassAbove, {r.value}); break;
        case Reason::AirMassNotPositive: writeRecords(report, kAirMassBelow, {r.value}); break;
        case Reason::MonthOutOfRange: writeRecords(report, kMonth, {r.month}); break;
        case Reason::LatitudeOutOfRange: writeRecords(report, kLatitude, {r.value}); break;
        case Reason::LongitudeOutOfRange: writeRecords(report, kLongitude, {r.value}); break;
    }
}

void writeSolarPositionBlock(RecordSink& report, const SunGeometry& sun) {
    static const RecordLayout kSolarPosition(
        R"~(2(/, 100("=")), /, /, "* SOLAR POSITION (deg.):", /, 4X, "Zenith Angle (apparent) = ", F6.3, )~"
        R"~("  Azimuth (from North) = ", F7.2, /, /, "  RELATIVE OPTICAL MASSES:", /, "  - Rayleigh", " = ", F6.3, /, )~"
        R"~("  - Water Vapor = ", F6.3, /, "  - Ozone", " = ", F6.3, /, "  - NO2 = ", F6.3, /, "  - Aerosols = ", F6.3, /)~");
    // The values are matched to the layout's fields by position, so a change to one list needs the
    // same change in the other.
    writeRecords(report, kSolarPosition,
                 {sun.Zenit, sun.azimuth, sun.massRayleigh, sun.massWater, sun.massOzone, sun.massNO2, sun.massAerosol});
}

void writeDateBlock(RecordSink& report, const CaseReading& reading, const SunGeometry& sun) {
    static const RecordLayout kDate(
        R"~("  Results below are for this specific day:", /, "   Year", " = ", I4, "  Month = ", I2, "  Day = ", I2, )~"
        R"~("  Hour (LST) = ", F6.3, /, "   Julian Day = ", F12.3, "  Day of Year = ", I3, "  Hour (Univers", )~"
        R"~("al Time) = ", F6.3, /, "   Declination = ", F7.3, " deg.", "  Radius vector = ", F7.5, )~"
        R"~("  Equation of Time (min) = ", F7.3, /, "   Local Apparent Time (or Solar Time): ", F7.3, /, /)~");
    // Two clocks appear here: reading.hour is local standard time, hourUT is universal and belongs
    // to dayUT. The values other than those of the reading are filled in by mode 3 alone, so the
    // block makes sense only after it.
    writeRecords(report, kDate,
                 {reading.year, reading.month, sun.dayUT, reading.hour, sun.julianDay, sun.dayOfYear, sun.hourUT, sun.declination,
                  sun.radiusVector, sun.equationOfTime, sun.solarTime});
}

void finishCaseZenith(SunGeometry& sun) {
    // The limit matters for mode 2, whose zenith skips the check against 90 in sunPositionOfCase.
    // It also keeps the elevation below from going negative.
    sun.Zenit = std::min(90.0, static_cast<double>(static_cast<float>(sun.Zenit)));
    sun.elevation = static_cast<float>(90 - sun.Zenit);
    // Repeated so that the radians and cosine agree with the rounded angle; the sine that follows
    // reads the new radians.
    setZenithAngle(sun);
    sun.sinZenith = static_cast<float>(std::sin(sun.zenithRadians));
}

// After a false return `sun` may be only partly filled and must not be used.
bool computeCaseGeometry(const CaseReading& reading, const RefractingAir& air, SunGeometry& sun, RecordSink& report) {
    const GeometryRejection r = sunPositionOfCase(reading, air, sun);
    if (r.rejected()) {
        writeGeometryError(report, r);
        return false;
    }
    writeSolarPositionBlock(report, sun);
    if (reading.massMode == 3) writeDateBlock(report, reading, sun);
    finishCaseZenith(sun);
    return true;
}

}  // namespace telvan
