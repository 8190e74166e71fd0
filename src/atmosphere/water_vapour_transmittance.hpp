// Water-vapour transmittance from a band model: the record of each
// wavelength gives a base coefficient for a reference water amount, unit
// optical mass and sea-level pressure, and the forms and coefficients of its
// corrections for the actual amount, mass and pressure.
#pragma once

#include "atmosphere/absorption_records.hpp"
#include "atmosphere/atmosphere_state.hpp"
#include "radiation/spectral_point.hpp"

namespace telvan {

// Shortest wavelength (nm) with water-vapour absorption.
constexpr float kWaterVapourMinWavelength = 440.0f;

struct WaterVapourTransmittance {
    double sun = 1;      // along the sun's path
    double diffuse = 1;  // along the diffuse path of mass 1.66
    double depth = 0;    // optical depth of the sun's path divided by its mass
};

// Reference water amount (cm) of a record's referenceClass.
float referenceWaterAmount(std::int32_t referenceClass);

// The band model for a matched record with waterCoefficient > 0, precipitable
// water w > 0 (cm), pressureRatio p, pressureDeficit q = 1 - p and the water
// mass of the case.  Unknown massForm values give a mass correction of 1;
// jointForm values other than 0, 1 and 2 give no joint correction, like -1.
WaterVapourTransmittance waterVapourTransmittance(const WaterVapourRecord& record, float precipitableWater,
                                                  float pressureRatio, float pressureDeficit, double massWater);

// Per wavelength λ (nm), before the gases: sets point.tWater,
// point.tWaterDiffuse and point.tauWater (1, 1 and 0 below 440 nm, without
// water, without a matched record or with a coefficient at or below 0).
void computeWaterVapourTransmittance(float wavelength, const WaterVapourRecord& record,
                                     const AtmosphereState& atmosphere, double massWater, SpectralPoint& point);

}  // namespace telvan
