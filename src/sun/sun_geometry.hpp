// Sun position and relative optical masses of one case (one time step in
// the daily mode).
#pragma once

#include <cstdint>

namespace telvan {

struct SunGeometry {
    double Zenit = 0;          // degrees, apparent solar zenith angle
    double azimuth = 0;        // degrees from North, clockwise
    float elevation = 0;       // degrees, 90 - Zenit
    double zenithRadians = 0;  // rad
    float cosZenith = 0;
    float sinZenith = 0;

    // Date quantities (massMode 3).
    double declination = 0;  // degrees
    double julianDay = 0;    // days, with the fraction of the day
    std::int32_t dayOfYear = 0;
    float hourUT = 0;          // h
    float radiusVector = 0;    // AU
    float equationOfTime = 0;  // minutes
    float solarTime = 0;       // h, local apparent time
    std::int32_t dayUT = 0;    // day of the month in universal time
    float sunCorrection = 0;   // 1 / radiusVector²

    // Relative optical masses (1 at the zenith).
    float massRayleigh = 0;
    double massWater = 0;
    float massOzone = 0;  // also BrO
    float massNO2 = 0;    // also NO3 and ClNO3
    float massNO = 0;
    float massN2 = 0;
    double massCO2 = 0;
    float massCO = 0;
    float massCH4 = 0;
    float massN2O = 0;   // also CH2O
    double massO2 = 0;   // also O4
    float massNH3 = 0;
    float massSO2 = 0;
    float massHNO3 = 0;  // also HNO2
    float massAerosol = 0;
    float massPollution = 0;  // near-ground pollution layer
};

}  // namespace telvan
