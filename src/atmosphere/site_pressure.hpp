// Site pressure and altitude from card 2, through the quadratic pressure
// profile p = 1013.25 f exp(0.00177 - 0.11963 z - 0.00136 z²) (z in km,
// f a latitude factor).
#pragma once

#include <cstdint>

#include "atmosphere/atmosphere_state.hpp"

namespace telvan {

// Altitude (km) of the profile at pressure p (mb) with f = 1; 0 where the
// profile gives an altitude at or below sea level.
float altitudeFromPressure(float pressure);

// Pressure (mb) at `latitude` degrees and `altitude` km.
float pressureFromLatitude(double latitude, float altitude);

// Card 2 (and 2a).
struct SitePressureCard {
    std::int32_t pressureMode = 0;  // 0 pressure given, 1 pressure and altitude, 2 latitude and altitude
    float pressure = 0;             // mb
    float altitude = 0;             // km
    double latitude = 0;            // degrees
};

// Card 2: sets pressure, altitude, latitude (pressureMode 2), pressureRatio
// and pressureDeficit.  pressureMode 1 takes pressure and altitude as read,
// 2 derives the pressure from latitude and altitude, any other value derives
// the altitude from the pressure.  Throws DeckRejected for a pressure at or
// below 0 mb where the altitude is derived from it, and for a negative
// pressure in pressureMode 1 (the power laws of the gas columns are
// undefined there).
void setUpSitePressure(const SitePressureCard& card, AtmosphereState& atmosphere);

}  // namespace telvan
