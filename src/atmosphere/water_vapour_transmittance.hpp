// Water-vapour transmittance from a band model: the record of each
// wavelength gives a base coefficient for a reference water amount, unit
// optical mass and sea-level pressure, and the forms and coefficients of its
// corrections for the actual amount, mass and pressure.
#pragma once

#include "atmosphere/absorption_records.hpp"
#include "atmosphere/atmosphere_state.hpp"
#include "model/spectral_point.hpp"

namespace telvan {

// Shortest wavelength (nm) with water-vapour absorption.
constexpr float kWaterVapourMinWavelength = 440.0f;

struct WaterVapourTransmittance {
    double sun = 1;      // along the sun's path
    double diffuse = 1;  // along the diffuse path of mass 1.66
    double depth = 0;    // optical depth of the sun's path divided by its mass
    double opticalDepth = 0;  // of the sun's path: sun = e^-opticalDepth
};

// Reference water amount (cm) of a record's referenceClass.
float referenceWaterAmount(std::int32_t referenceClass);

// The band model for a matched record with waterCoefficient > 0, precipitable
// water w > 0 (cm), pressureRatio p, pressureDeficit q = 1 - p and the water
// mass of the case.  Unknown massForm values give a mass correction of 1;
// jointForm values other than 0, 1 and 2 give no joint correction, like -1.
WaterVapourTransmittance waterVapourTransmittance(const WaterVapourRecord& record, float precipitableWater,
                                                  float pressureRatio, float pressureDeficit, double massWater);

// The absorber-amount powers (w m)^0.9426 of the sun's path and of the
// diffuse path: the same at every wavelength of a case.
struct WaterVapourPathPowers {
    double sunPath = 0;
    double diffusePath = 0;
};
WaterVapourPathPowers waterVapourPathPowers(float precipitableWater, double massWater);

WaterVapourTransmittance waterVapourTransmittance(const WaterVapourRecord& record, float precipitableWater,
                                                  float pressureRatio, float pressureDeficit, double massWater,
                                                  const WaterVapourPathPowers& powers);

// The band model in two steps: what depends on the record, the water amount
// and the site pressure only, and the sun's path.  Exactly the values of the
// one-step form.
struct WaterVapourInvariants {
    double amountCorrection = 1;  // Bw after its limits
    bool jointPossible = false;   // the amount differs from the reference and the joint form is known
    double amountRatio = 1;       // w / w0
    double diffusePlain = 1;      // F2 without and with the joint correction
    double diffuseJoint = 1;
    double pressureCorrection = 1;     // Bp, when it does not follow the water path
    bool pressureFollowsPath = false;  // classes 4 and 5 at a pressure other than 1013.25 mb
    double pressureQuadratic = 1;
    double pressurePathFactor = 0;
    double diffusePathPower = 0;
    double diffuseTransmittancePlain = 1;  // diffuse-path transmittance, when Bp is fixed
    double diffuseTransmittanceJoint = 1;
};
WaterVapourInvariants waterVapourInvariants(const WaterVapourRecord& record, float precipitableWater,
                                            float pressureRatio, float pressureDeficit, double diffusePathPower);
WaterVapourTransmittance waterVapourTransmittance(const WaterVapourInvariants& invariants,
                                                  const WaterVapourRecord& record, float precipitableWater,
                                                  double massWater, double sunPathPower);
// The same without the exponential of the sun's path and without the depth
// per unit mass (sun left at 1, depth at 0).
WaterVapourTransmittance waterVapourPath(const WaterVapourInvariants& invariants, const WaterVapourRecord& record,
                                         float precipitableWater, double massWater, double sunPathPower);

// Does the water vapour absorb at λ (nm) with this record?
bool waterVapourAbsorbs(float wavelength, const WaterVapourRecord& record, const AtmosphereState& atmosphere);
// Sets the three results from precomputed invariants (null: no absorption).
void computeWaterVapourTransmittance(const WaterVapourInvariants* invariants, const WaterVapourRecord& record,
                                     const AtmosphereState& atmosphere, double massWater, double sunPathPower,
                                     SpectralPoint& point);

// Per wavelength λ (nm), before the gases: sets point.tWater,
// point.tWaterDiffuse and point.tauWater (1, 1 and 0 below 440 nm, without
// water, without a matched record or with a coefficient at or below 0).
void computeWaterVapourTransmittance(float wavelength, const WaterVapourRecord& record,
                                     const AtmosphereState& atmosphere, double massWater, SpectralPoint& point);
void computeWaterVapourTransmittance(float wavelength, const WaterVapourRecord& record,
                                     const AtmosphereState& atmosphere, double massWater,
                                     const WaterVapourPathPowers& powers, SpectralPoint& point);

}  // namespace telvan
