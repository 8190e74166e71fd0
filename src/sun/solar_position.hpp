// Position of the sun for a date, a universal time and a place: the
// low-precision solar ephemeris of the Astronomical Almanac (mean longitude
// and anomaly from the 2000.0 epoch, about 0.01 degree over 1950-2050),
// with parallax and refraction.
#pragma once

#include <cstdint>

namespace telvan {

struct SolarPosition {
    double declination = 0;    // degrees
    double zenith = 0;         // degrees, apparent (with refraction and parallax)
    double azimuth = 0;        // degrees from North, clockwise, [0, 360)
    double julianDay = 0;      // days, with the fraction of the day
    float radiusVector = 0;    // Sun-Earth distance, AU
    float equationOfTime = 0;  // minutes, apparent minus mean solar time
};

// `hourUT` h (may be 0..24 after the date correction), latitude and longitude
// in degrees (north and east positive), site pressure (mb) and air
// temperature (K) for the refraction; `day` may lie outside the month.
SolarPosition solarPosition(float hourUT, double latitude, double longitude, float pressure, float temperature,
                            std::int32_t year, std::int32_t month, std::int32_t day);

// Day of the year (1..366) of a date of the Gregorian calendar.
std::int32_t dayOfYear(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace telvan
