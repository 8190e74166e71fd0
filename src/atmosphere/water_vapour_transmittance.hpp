// Water-vapour transmittance from a band model: the record of each
// wavelength gives a base coefficient for a reference water amount, unit
// optical mass and sea-level pressure, and the forms and coefficients of its
// corrections for the actual amount, mass and pressure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "atmosphere/absorption_records.hpp"
#include "atmosphere/atmosphere_state.hpp"

namespace telvan {

// Shortest wavelength (nm) with water-vapour absorption.
constexpr float kWaterVapourMinWavelength = 440.0f;

// The band model at a wavelength for the sun position of a case.
struct WaterVapourTransmittance {
    double diffuse = 1;       // transmittance along the diffuse path of mass 1.66
    double opticalDepth = 0;  // of the sun's path, whose transmittance tWater = e^-opticalDepth
};

// Reference water amount (cm) of a record's referenceClass.
float referenceWaterAmount(std::int32_t referenceClass);

// The absorber-amount powers (w m)^0.9426 of the sun's path and of the
// diffuse path: the same at every wavelength of a case.
struct WaterVapourPathPowers {
    double sunPath = 0;
    double diffusePath = 0;
};
WaterVapourPathPowers waterVapourPathPowers(float precipitableWater, double massWater);

// The band model in two steps, for a matched record with waterCoefficient >
// 0, precipitable water w > 0 (cm), pressureRatio p and pressureDeficit q =
// 1 - p: what depends on the record, the water amount and the site pressure
// only, and the sun's path (the water mass of the case; the power of its
// amount of waterVapourPathPowers).  Unknown massForm values give a mass
// correction of 1; jointForm values other than 0, 1 and 2 give no joint
// correction, like -1.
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
// The sun's path: the exponential e^-opticalDepth is left to the sweep of
// the case.
WaterVapourTransmittance waterVapourPath(const WaterVapourInvariants& invariants, const WaterVapourRecord& record,
                                         float precipitableWater, double massWater, double sunPathPower);

// The powers of the power-law forms (0) of the mass and joint corrections
// at a path mass m (single precision) and amount ratio w / w0:
// m^massDenominator and (m w / w0)^jointDenominator, 1 for the other forms
// and where the exponent is 0.  A sweep can evaluate them for all records
// at once and pass them in.
struct WaterVapourMassPowers {
    double mass = 1;
    double joint = 1;
};
WaterVapourMassPowers waterVapourMassPowers(const WaterVapourRecord& record, float mass, double amountRatio);
WaterVapourTransmittance waterVapourPath(const WaterVapourInvariants& invariants, const WaterVapourRecord& record,
                                         float precipitableWater, double massWater, double sunPathPower,
                                         const WaterVapourMassPowers& powers);

// The sun's path of many records at once, each exactly as waterVapourPath
// gives it, for the records whose mass and joint corrections have the
// forms 0, 1 or 2 and whose pressure correction does not follow the water
// path (sweepable): a loop without branches over the records side by side.
class WaterVapourSweep {
public:
    static bool sweepable(const WaterVapourRecord& record, const WaterVapourInvariants& invariants);
    // The records, added one by one, then padded to a multiple of four
    // with records of no consequence.
    void clear();
    void add(const WaterVapourRecord& record, const WaterVapourInvariants& invariants);
    void pad();
    std::size_t size() const { return count_; }
    std::size_t padded() const { return waterCoefficient_.size(); }
    // Record j's optical depth and diffuse transmittance at the water mass of
    // the case (as the mass corrections take it, in single precision) for
    // the power of the amount on the sun's path and the record's powers of
    // waterVapourMassPowers; every array has padded() elements.
    void compute(float massWater, double sunPathPower, const double* massPowers, const double* jointPowers,
                 double* opticalDepth, double* diffuse) const;

private:
    // Every array of the records, for what is done to all alike.
    std::array<std::vector<double>*, 15> arrays();

    std::size_t count_ = 0;
    std::vector<double> massForm_, massLinear_, massQuadratic_, massDenominator_;
    std::vector<double> jointPossible_, jointForm_, jointLinear_, jointQuadratic_, jointDenominator_;
    std::vector<double> amountRatio_, amountCorrection_, pressureCorrection_, waterCoefficient_;
    std::vector<double> diffusePlain_, diffuseJoint_;
};

// Does the water vapour absorb at λ (nm) with this record?
bool waterVapourAbsorbs(float wavelength, const WaterVapourRecord& record, const AtmosphereState& atmosphere);
}  // namespace telvan
