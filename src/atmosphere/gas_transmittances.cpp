#include "atmosphere/gas_transmittances.hpp"

#include <algorithm>
#include <cmath>

#include "atmosphere/absorption_coefficients.hpp"

namespace telvan {

namespace {

// Ozone paths above this optical depth transmit nothing.
constexpr double kOzoneOpaqueDepth = 99;

float singleDepth(double coefficient, float column) { return static_cast<float>(coefficient * column); }

// A record whose value is tested before use: 0 or less means no absorption.
double positive(const CoefficientRecord& r) { return r.matched && r.value > 0 ? r.value : 0.0; }

LayerDepth layer(bool present, double coefficient, float increment) {
    if (!present) return {};
    return {true, singleDepth(coefficient, increment)};
}

// Transmittance pair of a single-precision gas, with its pollution layer.
struct Pair {
    float sun;
    float diffuse;
};

Pair singlePair(float depth, double mass, const LayerDepth& layerDepth, float layerMass) {
    Pair t{static_cast<float>(std::exp(-depth * mass)), static_cast<float>(std::exp(-depth * kDiffusePathMass))};
    if (layerDepth.present) {
        // A negative increment (cleaner than standard) gives a layer
        // transmittance above 1; the product stays at or below 1.
        const float tp = static_cast<float>(std::exp(-static_cast<double>(layerDepth.depth) * layerMass));
        const float tpDiffuse = static_cast<float>(std::exp(-layerDepth.depth * kDiffusePathMass));
        t.sun = static_cast<float>(std::min(1.0, static_cast<double>(t.sun) * tp));
        t.diffuse = static_cast<float>(std::min(1.0, static_cast<double>(t.diffuse) * tpDiffuse));
    }
    return t;
}

Pair singlePair(float depth, double mass) { return singlePair(depth, mass, LayerDepth{}, 0.0f); }

// Optical depth per unit Rayleigh mass of a product transmittance.
float productDepth(double transmittance, float massRayleigh) {
    return static_cast<float>((0.0 - std::log(std::max(transmittance, kProductTransmittanceFloor))) / massRayleigh);
}

}  // namespace

GasOpticalDepths gasOpticalDepths(float wavelength, const AbsorptionRecords& r, const AtmosphereState& atmosphere,
                                  const GasColumns& gases, std::int32_t gasMode) {
    const GasColumnSet& u = gases.standardColumn;
    const double ground = atmosphere.groundTemperature;
    const bool polluted = gasMode == 0;
    GasOpticalDepths d;

    d.o2 = positive(r.o2) * u.O2;
    d.o4 = r.o4.matched && r.o4.value > 0 ? o4OpticalDepth(r.o4.value, gases.o4Column) : 0.0;
    d.n2 = singleDepth(r.n2.matched ? r.n2.value : 0.0, u.N2);
    d.n2o = singleDepth(positive(r.n2o), u.N2O);
    d.co = singleDepth(r.co.matched ? r.co.value : 0.0, u.CO);
    d.co2 = positive(r.co2) * u.CO2;
    d.ch4 = singleDepth(positive(r.ch4), u.CH4);
    d.ch4Layer = layer(polluted && r.ch4.matched, r.ch4.value, gases.increment(Pollutant::CH4));
    d.coLayer = layer(polluted && r.co.matched, r.co.value, gases.increment(Pollutant::CO));

    d.no = singleDepth(r.no.matched ? r.no.value : 0.0, u.NO);
    d.noLayer = layer(polluted && r.no.matched, r.no.value, gases.increment(Pollutant::NO));
    if (r.no2.matched) {
        d.no2 = singleDepth(linearCrossSectionCoefficient(r.no2, atmosphere.no2Temperature, kNo2ReferenceTemperature),
                            u.NO2);
        d.no2Layer = layer(polluted, linearCrossSectionCoefficient(r.no2, ground, kNo2ReferenceTemperature),
                           gases.increment(Pollutant::NO2));
    }
    if (r.no3.matched) {
        d.no3 = singleDepth(linearCrossSectionCoefficient(r.no3, atmosphere.no2Temperature, kNo3ReferenceTemperature),
                            u.NO3);
        d.no3Layer = layer(polluted, linearCrossSectionCoefficient(r.no3, ground, kNo3ReferenceTemperature),
                           gases.increment(Pollutant::NO3));
    }
    if (r.hno3.matched) {
        d.hno3 = singleDepth(hno3Coefficient(r.hno3, kHno3LayerTemperature), u.HNO3);
        d.hno3Layer = layer(polluted, hno3Coefficient(r.hno3, ground), gases.increment(Pollutant::HNO3));
    }
    if (r.so2Uv.matched) {
        d.so2 = singleDepth(linearCrossSectionCoefficient(r.so2Uv, kSo2LayerTemperature, kSo2ReferenceTemperature),
                            u.SO2);
        d.so2Layer = layer(polluted, linearCrossSectionCoefficient(r.so2Uv, ground, kSo2ReferenceTemperature),
                           gases.increment(Pollutant::SO2));
    } else if (r.so2Ir.matched) {
        d.so2 = singleDepth(r.so2Ir.value, u.SO2);
        d.so2Layer = layer(polluted, r.so2Ir.value, gases.increment(Pollutant::SO2));
    }
    d.nh3 = singleDepth(positive(r.nh3), u.NH3);
    if (r.bro.matched) d.bro = singleDepth(crossSectionCoefficient(r.bro.value), u.BrO);
    if (r.ch2o.matched) {
        d.ch2o = singleDepth(linearCrossSectionCoefficient(r.ch2o, ground - kCh2oBelowGround, kCh2oReferenceTemperature),
                             u.CH2O);
        d.ch2oLayer = layer(polluted, linearCrossSectionCoefficient(r.ch2o, ground, kCh2oReferenceTemperature),
                            gases.increment(Pollutant::CH2O));
    }
    if (r.hno2.matched) {
        const float k = crossSectionCoefficient(r.hno2.value);
        d.hno2 = singleDepth(k, u.HNO2);
        d.hno2Layer = layer(polluted, k, gases.increment(Pollutant::HNO2));
    }
    if (r.clno3.matched) d.clno3 = singleDepth(clno3Coefficient(r.clno3, kClno3LayerTemperature), u.ClNO3);

    const double ozoneIncrement = gases.increment(Pollutant::O3);
    if (r.o3Uv.matched) {
        d.ozoneBand = GasOpticalDepths::OzoneBand::UvVisible;
        d.ozone = atmosphere.ozoneColumn * ozoneUvCoefficient(r.o3Uv, atmosphere.ozoneTemperature, wavelength);
        d.ozoneLayer = polluted;
        if (polluted) d.ozoneLayerDepth = ozoneIncrement * ozoneUvCoefficient(r.o3Uv, ground, wavelength);
    } else if (r.o3Ir.matched) {
        d.ozoneBand = GasOpticalDepths::OzoneBand::Infrared;
        d.ozone = atmosphere.ozoneColumn * r.o3Ir.k;
        d.ozoneLayer = polluted;
        if (polluted) d.ozoneLayerDepth = ozoneIncrement * r.o3Ir.k;
    }
    return d;
}

void computeGasTransmittances(const GasOpticalDepths& d, const SunGeometry& sun, SpectralPoint& point) {
    const float mp = sun.massPollution;

    // Mixed gases; O2, O4 and CO2 in double precision.
    const double o2 = std::exp(-d.o2 * sun.massO2), o2Diffuse = std::exp(-d.o2 * kDiffusePathMass);
    const double o4 = std::exp(-d.o4 * sun.massO2), o4Diffuse = std::exp(-d.o4 * kDiffusePathMass);
    const double co2 = std::exp(-d.co2 * sun.massCO2), co2Diffuse = std::exp(-d.co2 * kDiffusePathMass);
    const Pair n2 = singlePair(d.n2, sun.massN2);
    const Pair n2o = singlePair(d.n2o, sun.massN2O);
    const Pair co = singlePair(d.co, sun.massCO, d.coLayer, mp);
    const Pair ch4 = singlePair(d.ch4, sun.massCH4, d.ch4Layer, mp);
    point.tMixedGas = o2 * o4 * n2.sun * n2o.sun * co.sun * co2 * ch4.sun;
    point.tMixedGasDiffuse = o2Diffuse * o4Diffuse * n2.diffuse * n2o.diffuse * co.diffuse * co2Diffuse * ch4.diffuse;

    // Trace gases; single-precision factors, double-precision products.
    const Pair no = singlePair(d.no, sun.massNO, d.noLayer, mp);
    const Pair no2 = singlePair(d.no2, sun.massNO2, d.no2Layer, mp);
    const Pair no3 = singlePair(d.no3, sun.massNO2, d.no3Layer, mp);
    const Pair hno3 = singlePair(d.hno3, sun.massHNO3, d.hno3Layer, mp);
    const Pair so2 = singlePair(d.so2, sun.massSO2, d.so2Layer, mp);
    const Pair nh3 = singlePair(d.nh3, sun.massNH3);
    const Pair bro = singlePair(d.bro, sun.massOzone);
    const Pair ch2o = singlePair(d.ch2o, sun.massN2O, d.ch2oLayer, mp);
    const Pair hno2 = singlePair(d.hno2, sun.massHNO3, d.hno2Layer, mp);
    const Pair clno3 = singlePair(d.clno3, sun.massNO2);
    point.tTraceGas = static_cast<double>(no.sun) * no2.sun * no3.sun * hno3.sun * so2.sun * nh3.sun * bro.sun *
                      ch2o.sun * hno2.sun * clno3.sun;
    point.tTraceGasDiffuse = static_cast<double>(no.diffuse) * no2.diffuse * no3.diffuse * hno3.diffuse *
                             so2.diffuse * nh3.diffuse * bro.diffuse * ch2o.diffuse * hno2.diffuse * clno3.diffuse;

    // Ozone: no diffuse-path factor here (the diffuse computation uses tauOzone).
    point.tOzone = 1;
    point.tauOzone = 0;
    if (d.ozoneBand == GasOpticalDepths::OzoneBand::UvVisible) {
        point.tauOzone = d.ozone;
        const double x = sun.massOzone * d.ozone;
        point.tOzone = x <= kOzoneOpaqueDepth ? std::exp(-x) : 0.0;
        if (d.ozoneLayer) {
            const double xp = mp * d.ozoneLayerDepth;
            const double tp = xp > kOzoneOpaqueDepth ? 0.0 : std::exp(-xp);
            point.tOzone = std::min(1.0, point.tOzone * tp);
            point.tauOzone = std::max(0.0, point.tauOzone + d.ozoneLayerDepth);
        }
    } else if (d.ozoneBand == GasOpticalDepths::OzoneBand::Infrared) {
        // The infrared band enters the transmittance only; tauOzone stays 0.
        point.tOzone = std::exp(-d.ozone * sun.massOzone);
        if (d.ozoneLayer) {
            point.tOzone = std::min(1.0, std::exp(-d.ozoneLayerDepth * mp) * point.tOzone);
            point.tauOzone = std::max(0.0, point.tauOzone + d.ozoneLayerDepth);
        }
    }

    point.tauMixedGas = productDepth(point.tMixedGas, sun.massRayleigh);
    point.tauTraceGas = productDepth(point.tTraceGas, sun.massRayleigh);
}

}  // namespace telvan
