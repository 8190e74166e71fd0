// Precipitable water of the run from card 4: given, from a reference
// atmosphere, or from the site temperature and relative humidity.
#pragma once

#include <cstdint>

#include "atmosphere/atmosphere_state.hpp"
#include "io/record_writer.hpp"

namespace telvan {

// Largest precipitable water (cm) the band model accepts.
constexpr float kMaxPrecipitableWater = 12.0f;

// Precipitable water (cm) of a humid layer at `groundTemperature` K
// (`airTemperature` °C, the same temperature) and `relativeHumidity` %:
// vapour density at the ground times an empirical water-vapour scale height.
float precipitableWaterFromHumidity(float groundTemperature, float airTemperature, float relativeHumidity);

// Card 4 (and 4a).
struct WaterVapourCard {
    std::int32_t waterVapourMode = 0;
    float precipitableWater = 0;  // cm
};

// Card 4, after card 3: sets precipitableWater (waterVapourMode 0 from the
// card, 1 the reference atmosphere's value, for a user-defined atmosphere
// the US Standard value at the site altitude, 2 from temperature and
// humidity, any other mode the reference water of card 3), then copies the
// stratospheric temperature into ozoneTemperature and no2Temperature.
void setUpPrecipitableWater(const WaterVapourCard& card, AtmosphereState& atmosphere);

// True when the precipitable water is above 12 cm: the run is aborted with
// writePrecipitableWaterAbort before anything else is written.
bool precipitableWaterAboveLimit(const AtmosphereState& atmosphere);
void writePrecipitableWaterAbort(RecordSink& report, float precipitableWater);

// True when "Abs_H2O.dat" is opened: precipitable water above 0 (and not
// above the limit).
bool waterVapourFileNeeded(const AtmosphereState& atmosphere);

}  // namespace telvan
