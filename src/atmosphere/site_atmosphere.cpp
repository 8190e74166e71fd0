/*
 * Builds the thermal state of the site, which the ozone, NO2 and water steps read afterwards. One
 * branch copies a named reference atmosphere at the site altitude; the other derives the same
 * fields from the user's temperatures, humidity and season. Both need the altitude set beforehand,
 * and both check their input before changing the state. The temperature report belongs later in
 * the run, because two of its values are set with the precipitable water.
 */
#include "atmosphere/site_atmosphere.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "atmosphere/reference_atmospheres.hpp"
#include "io/io_failure.hpp"

namespace telvan {

namespace {

constexpr double kIcePoint = 273.15;  // K at 0 °C

// Reference water (cm) of a user-defined atmosphere: the US Standard value at sea level.
constexpr float kUserReferenceWater = 1.4164f;

std::string valueText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

// Inverts a linear relation, site temperature = a + (1 - b) × sea-level temperature, whose
// coefficients depend on altitude. At 2 km a is 33.476 and b 0.132274, so a daily mean of 10 °C
// (283.15 K) gives about 287.7 K at sea level.
float userSeaLevelTemperature(float dailyMeanTemperature, float altitude) {
    const double t = dailyMeanTemperature + kIcePoint;
    // The fit does not reduce to the identity at 0 km: with both caps active, 288.15 K would come
    // out near 293.9 K. Sea-level sites therefore return their own temperature.
    if (altitude == 0.0f) return static_cast<float>(t);
    const double z = altitude;
    // The caps take effect below about 1 km. The cap on b also keeps the divisor 1 - b at 0.8122
    // or more.
    const double a = std::min(70.24 - 23.428 * z + 2.523 * z * z, 49.42);
    const double b = std::min(0.26073 - 0.082424 * z + 0.009098 * z * z, 0.1878);
    return static_cast<float>((t - a) / (1 - b));
}

// The two fits slope in opposite directions: 288.2 K at sea level gives about 224.8 K in winter
// and 233.1 K in summer.
float userStratosphericTemperature(float seaLevelTemperature, bool winter) {
    return static_cast<float>(winter ? 142.68 + 0.28498 * seaLevelTemperature : 332.41 - 0.34467 * seaLevelTemperature);
}

void setUpAtmosphere(const AtmosphereCard& card, AtmosphereState& atmosphere) {
    if (card.atmosphereMode == 1) {
        const std::int32_t index = referenceAtmosphereIndex(card.referenceAtmosphere.view());
        // Index 0 means no code matched; it is reported here as a card error, before the lookup
        // would throw a logic error for it.
        if (index == 0) {
            throw DeckRejected("Card 3a: reference atmosphere \"" + shownValue(card.referenceAtmosphere.str()) +
                               "\" is none of USSA, MLS, MLW, SAS, SAW, TRL, STS, STW, AS, AW "
                               "(letter case counts)");
        }
        const ReferenceAtmosphereValues v = lookupReferenceAtmosphere(index, atmosphere.altitude);
        atmosphere.atmosphereIndex = index;
        atmosphere.referenceAtmosphere = card.referenceAtmosphere.view();
        atmosphere.groundTemperature = v.airTemperature;
        atmosphere.airTemperature = static_cast<float>(v.airTemperature - kIcePoint);
        atmosphere.temperatureRatio = static_cast<float>(v.airTemperature / kIcePoint);
        atmosphere.seaLevelTemperature = v.seaLevelTemperature;
        atmosphere.relativeHumidity = v.relativeHumidity;
        atmosphere.referenceWater = v.precipitableWater;
        atmosphere.stratosphericTemperature = v.stratosphericTemperature;
        // The table pressure replaces the latitude formula for the report;
        // pressureRatio keeps the card-2 value.
        if (card.pressureMode == 2) atmosphere.pressure = v.pressure;
        return;
    }

    // The negated comparison also rejects NaN, which a plain "<= 0" test would let through. The
    // humidity formula later divides by this temperature in kelvin.
    if (!(card.airTemperature + kIcePoint > 0)) {
        throw DeckRejected("Card 3a: air temperature " + valueText(card.airTemperature) +
                           " deg. C is at or below absolute zero");
    }
    atmosphere.referenceAtmosphere = "USER";
    atmosphere.atmosphereIndex = kUserAtmosphereIndex;
    atmosphere.referenceWater = kUserReferenceWater;
    atmosphere.airTemperature = card.airTemperature;
    atmosphere.relativeHumidity = card.relativeHumidity;
    atmosphere.dailyMeanTemperature = card.dailyMeanTemperature;
    atmosphere.season = card.season.view();
    atmosphere.groundTemperature = static_cast<float>(card.airTemperature + kIcePoint);
    atmosphere.temperatureRatio = static_cast<float>(atmosphere.groundTemperature / kIcePoint);
    // Uses the daily mean, not the air temperature of the moment, and must come before the
    // stratospheric temperature, which is computed from it.
    atmosphere.seaLevelTemperature = userSeaLevelTemperature(card.dailyMeanTemperature, atmosphere.altitude);
    // The season word is compared exactly: "winter" counts as summer.
    const bool winter = card.season.view() == std::string_view("WINTER");
    atmosphere.stratosphericTemperature = userStratosphericTemperature(atmosphere.seaLevelTemperature, winter);
}

// Call after setUpPrecipitableWater, which fills the ozone and NO2 temperatures; the values must
// follow the order of the layout's four fields.
void writeTemperaturesBlock(RecordSink& report, const AtmosphereState& atmosphere) {
    static const RecordLayout kTemperatures(
        R"~("* TEMPERATURES:", /, 5X, "Ground Level = ", F5.1, " K", /, 5X, "Sea Level = ", F5.1, " K", /, )~"
        R"~(5X, "Ozone (effective) = ", F5.1, " K", /, 5X, "NO2 (effective) = ", F5.1, " K", /)~");
    writeRecords(report, kTemperatures,
                 {atmosphere.groundTemperature, atmosphere.seaLevelTemperature, atmosphere.ozoneTemperature,
                  atmosphere.no2Temperature});
}

}  // namespace telvan
