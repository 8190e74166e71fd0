// The ten reference atmospheres: air temperature, pressure, stratospheric
// temperature, relative humidity and precipitable water at 0, 1, 2, 3 and
// 4 km, and their four-point interpolation in altitude.
#pragma once

#include <cstdint>
#include <string_view>

namespace telvan {

constexpr std::int32_t kReferenceAtmosphereCount = 10;
// atmosphereIndex of a user-defined atmosphere.
constexpr std::int32_t kUserAtmosphereIndex = 11;

// 1-based index of a reference-atmosphere code ("USSA" 1 ... "AW" 10), compared
// exactly (letter case counts, trailing blanks do not); 0 when none matches.
std::int32_t referenceAtmosphereIndex(std::string_view code);

// Values of a reference atmosphere at one altitude.
struct ReferenceAtmosphereValues {
    float pressure = 0;                  // mb
    float airTemperature = 0;            // K
    float seaLevelTemperature = 0;       // K, the 0-km air temperature (never interpolated)
    float stratosphericTemperature = 0;  // K, effective ozone and NO2 temperature
    float relativeHumidity = 0;          // %
    float precipitableWater = 0;         // cm
};

// Atmosphere `index` (1..10) at `altitude` km: the table values at 0, 1, 2, 3
// and 4 km exactly, otherwise the cubic through four neighbouring levels
// (extrapolated outside 0..4 km).
ReferenceAtmosphereValues lookupReferenceAtmosphere(std::int32_t index, float altitude);

}  // namespace telvan
