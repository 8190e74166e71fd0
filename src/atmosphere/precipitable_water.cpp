/*
 * Settles the run's water column, then guards the use of it. The setup starts from the reference
 * water left by the atmosphere setup and overrides it by mode, so it must run after that step. The
 * limit test comes next, since it decides between the abort message and opening the absorption
 * file.
 */
#include "atmosphere/precipitable_water.hpp"

#include <cmath>

#include "atmosphere/reference_atmospheres.hpp"

namespace telvan {

namespace {
constexpr std::int32_t kUsStandardIndex = 1;
}

// At 0 °C and 100 % humidity the vapour pressure is about 6.11 mb, the density 4.85 g/m³ and the
// scale height 2.32 km, which gives about 1.12 cm.
float precipitableWaterFromHumidity(float groundTemperature, float airTemperature, float relativeHumidity) {
    const double t = groundTemperature;
    const double tau = t / 100;
    // Saturation vapour pressure over water (mb).
    const double es = std::exp(22.329699 - 49.140396 / tau - 10.921853 / (tau * tau) - 0.39015156 * tau);
    const double e = es * relativeHumidity / 100;
    const double density = 216.7 * e / t;  // g/m³
    const double theta = 1 + airTemperature / 273.15;
    const double scaleHeight = 0.4976 + 1.5265 * theta + std::exp(13.6897 * theta - 14.9188 * theta * theta * theta);  // km
    // The 0.1 converts units: 1 km of 1 g/m³ holds 1000 g/m², a water depth of 0.1 cm.
    return static_cast<float>(0.1 * scaleHeight * density);
}

void setUpPrecipitableWater(const WaterVapourCard& card, AtmosphereState& atmosphere) {
    float w = atmosphere.referenceWater;
    switch (card.waterVapourMode) {
        case 0:
            w = card.precipitableWater;
            break;
        case 1:
            // A user atmosphere carries a sea-level reference water, so it is looked up again at
            // the site: 0.91753 cm at 1 km, not 1.4164. Reference atmospheres were already read at
            // the site altitude.
            if (atmosphere.atmosphereIndex == kUserAtmosphereIndex) {
                w = lookupReferenceAtmosphere(kUsStandardIndex, atmosphere.altitude).precipitableWater;
            }
            break;
        case 2:
            w = precipitableWaterFromHumidity(atmosphere.groundTemperature, atmosphere.airTemperature,
                                              atmosphere.relativeHumidity);
            break;
        default:
            break;
    }
    atmosphere.precipitableWater = w;
    atmosphere.ozoneTemperature = atmosphere.stratosphericTemperature;
    atmosphere.no2Temperature = atmosphere.stratosphericTemperature;
}

// Exactly 12 cm is still accepted.
bool precipitableWaterAboveLimit(const AtmosphereState& atmosphere) {
    return atmosphere.precipitableWater > kMaxPrecipitableWater;
}

void writePrecipitableWaterAbort(RecordSink& report, float precipitableWater) {
    static const RecordLayout kAbort(
        R"~(" The value selected or calculated for precipitable water", ", w, is ", F10.3, )~"
        R"~(", which is above the allowed maximum value", " of 12 cm. RUN ABORTED!")~");
    writeRecords(report, kAbort, {precipitableWater});
}

bool waterVapourFileNeeded(const AtmosphereState& atmosphere) {
    return atmosphere.precipitableWater > 0 && !precipitableWaterAboveLimit(atmosphere);
}

}  // namespace telvan
