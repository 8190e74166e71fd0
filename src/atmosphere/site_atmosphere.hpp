// The atmosphere of the site from card 3: a reference atmosphere
// interpolated at the site altitude, or a user-defined one from the site
// air temperature, humidity, season and daily mean temperature.
#pragma once

#include <cstdint>

#include "atmosphere/atmosphere_state.hpp"
#include "io/fixed_text.hpp"
#include "io/record_writer.hpp"

namespace telvan {

// Card 3 (and 3a), with the pressure mode of card 2.
struct AtmosphereCard {
    std::int32_t atmosphereMode = 0;
    FixedText<4> referenceAtmosphere;
    std::int32_t pressureMode = 0;
    float airTemperature = 0;        // °C
    float relativeHumidity = 0;      // %
    FixedText<6> season;             // "WINTER" or anything else (summer)
    float dailyMeanTemperature = 0;  // °C
};

// Card 3, after card 2 (it reads altitude and may replace pressure).
// atmosphereMode 1: the card-3a code selects a reference atmosphere; a code
// that matches none of the ten throws DeckRejected.  Any other mode is a
// user-defined atmosphere ("USER", index 11) built from the card-3a values
// held in `card` (zero when the card was not read); an air temperature at
// or below absolute zero throws DeckRejected.
// Sets atmosphereIndex, referenceAtmosphere, airTemperature,
// groundTemperature, temperatureRatio, seaLevelTemperature,
// stratosphericTemperature, relativeHumidity, referenceWater,
// dailyMeanTemperature, season, and for pressureMode 2 with a reference
// atmosphere the pressure (pressureRatio keeps its card-2 value).
void setUpAtmosphere(const AtmosphereCard& card, AtmosphereState& atmosphere);

// Stratospheric temperature (K) of a user-defined atmosphere from its
// sea-level temperature (K); `winter` for the season "WINTER".
float userStratosphericTemperature(float seaLevelTemperature, bool winter);

// Sea-level temperature (K) of a user-defined atmosphere from the daily mean
// temperature (°C) at `altitude` km.
float userSeaLevelTemperature(float dailyMeanTemperature, float altitude);

// The TEMPERATURES block, once per run after the INPUTS block.
void writeTemperaturesBlock(RecordSink& report, const AtmosphereState& atmosphere);

}  // namespace telvan
