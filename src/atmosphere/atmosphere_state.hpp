// The site and its atmosphere: pressure, altitude, temperatures, humidity,
// water vapour and ozone.  One per run, set while the deck is read.
// Fields named like deck fields start from the card value and hold the
// value in effect after the physics of their card.
#pragma once

#include <cstdint>

#include "io/fixed_text.hpp"

namespace telvan {

struct AtmosphereState {
    float pressure = 0;         // mb
    float altitude = 0;         // km above sea level
    double latitude = 0;        // degrees (pressureMode 2)
    float pressureRatio = 0;    // pressure / 1013.25, fixed once card 2 has been processed
    float pressureDeficit = 0;  // 1 - pressureRatio

    std::int32_t atmosphereIndex = 0;  // 1..10 reference atmospheres, 11 user-defined, 0 none yet
    FixedText<4> referenceAtmosphere;  // code, or "USER"

    float airTemperature = 0;            // °C at the site
    float groundTemperature = 0;         // K at the site
    float temperatureRatio = 0;          // groundTemperature / 273.15
    float seaLevelTemperature = 0;       // K
    float stratosphericTemperature = 0;  // K, effective temperature of the ozone/NO2 layer
    float ozoneTemperature = 0;          // K
    float no2Temperature = 0;            // K
    float relativeHumidity = 0;          // %
    float referenceWater = 0;            // cm, reference precipitable water
    float dailyMeanTemperature = 0;      // °C (user atmosphere)
    FixedText<6> season;

    float precipitableWater = 0;               // cm
    std::int32_t ozoneAltitudeCorrection = 0;  // 1: the ozone column is reduced for the altitude
    float ozoneColumn = 0;                     // atm-cm; the corrected value from the first computed case on
    float ozoneAltitudeFactor = 1;             // 1, or 1 - 0.00898 altitude
    float correctedOzoneColumn = 0;            // atm-cm
};

}  // namespace telvan
