#include "sun/solar_position.hpp"

#include <algorithm>
#include <cmath>

#include "model/constants.hpp"

namespace telvan {

namespace {

constexpr double kRadian = kDegreesToRadians;  // the model's single-precision π/180
constexpr double kTwoPi = 2.0 * kPi;

// Earth radius over the astronomical unit (both km): the horizontal parallax.
constexpr double kParallax = static_cast<double>(6371.01f) / static_cast<double>(149597888.0f);

// Julian day number of a Gregorian date at noon, every division truncating
// toward zero (Fliegel and Van Flandern 1968).  Worked in 64 bits, so that
// every year and day a deck can give has its number.
std::int64_t julianDayNumber(std::int64_t year, std::int64_t month, std::int64_t day) {
    const std::int64_t j = (month - 14) / 12;
    return 1461 * (year + 4800 + j) / 4 + 367 * (month - 2 - 12 * j) / 12 - 3 * ((year + 4900 + j) / 100) / 4 + day -
           32075;
}

}  // namespace

SolarPosition solarPosition(float hourUT, double latitude, double longitude, float pressure, float temperature,
                            std::int32_t year, std::int32_t month, std::int32_t day) {
    SolarPosition s;
    s.julianDay = static_cast<double>(julianDayNumber(year, month, day)) - 0.5 + hourUT / 24.0;
    const double n = s.julianDay - 2451545;  // days from 2000 January 1.5

    // Ecliptic coordinates (rad); Ω is the longitude of the Moon's ascending node.
    const double omega = 2.1429f - 0.0010394594f * n;
    const double meanLongitude = 4.895063f + 0.01720279f * n;
    const double meanAnomaly = 6.24006f + 0.01720197f * n;
    const double eclipticLongitude = meanLongitude + 0.03341607f * std::sin(meanAnomaly) +
                                     0.00034894f * std::sin(2 * meanAnomaly) - 0.0001134f -
                                     0.0000203f * std::sin(omega);
    const double obliquity = 0.4090928f - 6.214E-9f * n + 0.0000396f * std::cos(omega);

    // Equatorial coordinates.
    double rightAscension =
        std::atan2(std::cos(obliquity) * std::sin(eclipticLongitude), std::cos(eclipticLongitude));
    if (rightAscension < 0) rightAscension += kTwoPi;
    const double declination = std::asin(std::sin(obliquity) * std::sin(eclipticLongitude));

    // Local coordinates.
    const double gmst = 6.6974244f + 0.06570983f * n + hourUT;  // h
    const double lmst = (15 * gmst + longitude) * kRadian;
    const double hourAngle = lmst - rightAscension;
    const double phi = latitude * kRadian;
    const double cosZenith = std::cos(phi) * std::cos(hourAngle) * std::cos(declination) +
                             std::sin(declination) * std::sin(phi);
    double zenith = std::acos(std::clamp(cosZenith, -1.0, 1.0));
    double azimuth = std::atan2(-std::sin(hourAngle),
                                std::tan(declination) * std::cos(phi) - std::sin(phi) * std::cos(hourAngle));
    if (azimuth < 0) azimuth += kTwoPi;
    s.azimuth = azimuth / kRadian;
    zenith += kParallax * std::sin(zenith);
    const double zenithDegrees = zenith / kRadian;

    s.radiusVector =
        static_cast<float>(1.00014f - 0.01671f * std::cos(meanAnomaly) - 0.00014f * std::cos(2 * meanAnomaly));

    // Equation of time: mean longitude minus right ascension, 4 minutes per
    // degree, taken within half a turn.
    double difference = std::fmod(meanLongitude / kRadian - rightAscension / kRadian, 360.0);
    if (difference > 180) difference -= 360;
    if (difference < -180) difference += 360;
    s.equationOfTime = static_cast<float>(4 * difference);

    // Atmospheric refraction (degrees) at the apparent elevation e, for the
    // site pressure and temperature; none below -2.5 degrees.
    const float elevation = static_cast<float>(90 - zenithDegrees);
    const float pt = static_cast<float>(static_cast<double>(pressure) / temperature);
    const double e = elevation;
    float refraction = 0;
    if (e >= -2.5 && e < 15) {
        refraction = static_cast<float>(pt * (0.1594f + 0.0196f * e + 0.00002f * e * e) /
                                        (1 + 0.505f * e + 0.0845f * e * e));
    } else if (e >= 15 && e < 90) {
        refraction = static_cast<float>(0.00452f * pt / std::tan(e * kRadian));
    }
    s.zenith = 90 - (e + static_cast<double>(refraction));
    s.declination = declination / kRadian;
    return s;
}

std::int32_t dayOfYear(std::int32_t year, std::int32_t month, std::int32_t day) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const double c = month <= 2 ? 30.6 : (leap ? 31.8 : 32.8);
    // Held within the whole numbers for days beyond any calendar.
    const double days = std::trunc(day + 30.6 * month + 0.5 - c);
    return static_cast<std::int32_t>(std::clamp(days, -2147483648.0, 2147483647.0));
}

}  // namespace telvan
