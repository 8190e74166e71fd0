/*
 * Turns the card-2 values into the site's pressure and altitude, deriving whichever of the two the
 * pressure mode leaves out. Both directions use the same profile, but only the latitude route
 * applies the factor f. The ratio and deficit come last, from the pressure just stored.
 */
#include "atmosphere/site_pressure.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "io/io_failure.hpp"

namespace telvan {

namespace {

constexpr double kSeaLevelPressure = 1013.25;  // mb

std::string valueText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

float altitudeFromPressure(float pressure) {
    // Root of 0.00136 z² + 0.11963 z - 0.00177 + ln(p / 1013.25) = 0.
    const double x = 0.014321 - 0.00544 * std::log(static_cast<double>(pressure) / kSeaLevelPressure);
    // x below 0 (above about 14000 mb) has no real root: far below sea level.
    if (x <= 0) return 0.0f;
    // The larger root; the other is negative for every x above 0. At 500 mb x is about 0.01816 and
    // z about 5.57 km; at 1013.25 mb z is about 0.015 km, not exactly 0.
    const double z = (std::sqrt(x) - 0.11963) / 0.00272;
    return z > 0 ? static_cast<float>(z) : 0.0f;
}

float pressureFromLatitude(double latitude, float altitude) {
    const double phi = latitude;
    const double z = altitude;
    double f = 1;
    if (phi != 45) {
        f = (0.993 + 0.00020783 * phi - 0.0000011589 * phi * phi) +
            z * (0.008855 - 0.00015236 * phi - 0.00000092907 * phi * phi);
    }
    return static_cast<float>(kSeaLevelPressure * f * std::exp(0.00177 - 0.11963 * z - 0.00136 * z * z));
}

void setUpSitePressure(const SitePressureCard& card, AtmosphereState& atmosphere) {
    switch (card.pressureMode) {
        case 1:
            if (card.pressure < 0) {
                throw DeckRejected("Card 2a: the site pressure " + valueText(card.pressure) +
                                   " mb is negative (pressure mode 1)");
            }
            atmosphere.pressure = card.pressure;
            atmosphere.altitude = card.altitude;
            break;
        case 2:
            atmosphere.latitude = card.latitude;
            atmosphere.altitude = card.altitude;
            atmosphere.pressure = pressureFromLatitude(card.latitude, card.altitude);
            break;
        default:
            // The negated test rejects NaN as well as 0, whose logarithm is infinite.
            if (!(card.pressure > 0)) {
                throw DeckRejected("Card 2a: the site pressure " + valueText(card.pressure) +
                                   " mb must be above 0 to give the altitude (pressure mode " +
                                   std::to_string(card.pressureMode) + ")");
            }
            atmosphere.pressure = card.pressure;
            atmosphere.altitude = altitudeFromPressure(card.pressure);
            break;
    }
    atmosphere.pressureRatio = static_cast<float>(atmosphere.pressure / kSeaLevelPressure);
    // Taken from the rounded ratio, so 1013.25 mb gives exactly 0, for which waterVapourInvariants
    // skips its pressure correction.
    atmosphere.pressureDeficit = static_cast<float>(1.0 - atmosphere.pressureRatio);
}

}  // namespace telvan
