/*
 * Turns the absorption records of one wavelength into optical depths, and those into
 * transmittances for diffuse light and for the direct sun. gasOpticalDepths comes first and needs
 * the columns of computeGasColumns; its result feeds gasDiffuseProducts and ozonePathDepth on the
 * diffuse side and compileSunPath on the sun side. compileSunPath reduces the depths to a list of
 * terms that do not depend on the sun's position, which gasSunFactor and sunPathOzone then
 * evaluate with the masses from gasMasses. The diffuse and sun sides walk the same table of gas
 * rows, mixed gases before trace gases. Each gas keeps its own precision, float or double,
 * throughout.
 */
#include "atmosphere/gas_transmittances.hpp"

#include <algorithm>
#include <cmath>

#include "atmosphere/absorption_coefficients.hpp"

namespace telvan {

namespace {

// Ozone paths above this optical depth transmit nothing.
constexpr double kOzoneOpaqueDepth = 99;

// The product is formed in double and rounded to float once.
float singleDepth(double coefficient, float column) { return static_cast<float>(coefficient * column); }

// A record whose value is tested before use: 0 or less means no absorption.
double positive(const CoefficientRecord& r) { return r.matched && r.value > 0 ? r.value : 0.0; }

// Presence is a flag of its own because the depth cannot show it: an increment of 0 gives a
// present layer of depth 0, and a negative increment a negative depth.
LayerDepth layer(bool present, double coefficient, float increment) {
    if (!present) return {};
    return {true, singleDepth(coefficient, increment)};
}

// Transmittance of a single-precision gas along the diffuse path of mass
// 1.66, with its pollution layer.  A negative increment (cleaner than
// standard) gives a layer transmittance above 1; the product stays at or
// below 1.
// e^(-κu × 1.66); a gas without absorption has the exact factor 1 (e^0).
double diffuseFactor(double depth) { return depth == 0 ? 1.0 : std::exp(-depth * kDiffusePathMass); }

// Both factors are rounded to float before they are multiplied in double. With depth 0.1 and layer
// depth -0.02 they are 0.847 and 1.034, product 0.876, the same as a single depth of 0.08.
float singleDiffuse(float depth, const LayerDepth& layerDepth) {
    float t = static_cast<float>(diffuseFactor(depth));
    if (layerDepth.present) {
        const float tp = static_cast<float>(std::exp(-layerDepth.depth * kDiffusePathMass));
        // The cap acts when the layer takes away more than the column holds: depth 0.01 with layer
        // -0.02 would give 1.017 and becomes 1.
        t = static_cast<float>(std::min(1.0, static_cast<double>(t) * tp));
    }
    return t;
}


}  // namespace

// Works from the standard columns, not the corrected ones: pollution enters as separate layer
// depths, and using the corrected columns would count it twice. The split lets the layer have its
// own temperature and, on the sun path, its own air mass.
GasOpticalDepths gasOpticalDepths(float wavelength, const AbsorptionRecords& r, const AtmosphereState& atmosphere,
                                  const GasColumns& gases, std::int32_t gasMode) {
    const GasColumnSet& u = gases.standardColumn;
    const double ground = atmosphere.groundTemperature;
    // Layers are made for gasMode 0 alone; in the other modes the increments have no effect here.
    const bool polluted = gasMode == 0;
    GasOpticalDepths d;

    // O2 and CO2 stay in double, and a value of 0 or less counts as no absorption.
    d.o2 = positive(r.o2) * u.O2;
    d.o4 = r.o4.matched && r.o4.value > 0 ? o4OpticalDepth(r.o4.value, gases.o4Column) : 0.0;
    // N2, CO and NO take a matched value as it stands, without the test for 0 or less.
    d.n2 = singleDepth(r.n2.matched ? r.n2.value : 0.0, u.N2);
    d.n2o = singleDepth(positive(r.n2o), u.N2O);
    d.co = singleDepth(r.co.matched ? r.co.value : 0.0, u.CO);
    d.co2 = positive(r.co2) * u.CO2;
    d.ch4 = singleDepth(positive(r.ch4), u.CH4);
    // The layer is computed like the standard pair: no absorption where the record's k fails its test.
    d.ch4Layer = layer(polluted && r.ch4.matched && r.ch4.value > 0, r.ch4.value, gases.increment(Pollutant::CH4));
    d.coLayer = layer(polluted && r.co.matched, r.co.value, gases.increment(Pollutant::CO));

    d.no = singleDepth(r.no.matched ? r.no.value : 0.0, u.NO);
    d.noLayer = layer(polluted && r.no.matched, r.no.value, gases.increment(Pollutant::NO));
    // One record serves twice: the column uses the cross section at the NO2 layer's temperature,
    // the pollution layer the one at ground temperature.
    if (r.no2.matched) {
        d.no2 = singleDepth(linearCrossSectionCoefficient(r.no2, atmosphere.no2Temperature, kNo2ReferenceTemperature),
                            u.NO2);
        d.no2Layer = layer(polluted, linearCrossSectionCoefficient(r.no2, ground, kNo2ReferenceTemperature),
                           gases.increment(Pollutant::NO2));
    }
    // NO3 shares the NO2 layer temperature but has its own reference temperature.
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
    // The ultraviolet record wins when both match, since both branches fill the same fields. The
    // infrared value is used directly, with no temperature correction, so column and layer share
    // it.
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
        // The standard column is taken at a fixed offset below ground temperature, the pollution
        // layer at ground temperature itself.
        d.ch2o = singleDepth(linearCrossSectionCoefficient(r.ch2o, ground - kCh2oBelowGround, kCh2oReferenceTemperature),
                             u.CH2O);
        d.ch2oLayer = layer(polluted, linearCrossSectionCoefficient(r.ch2o, ground, kCh2oReferenceTemperature),
                            gases.increment(Pollutant::CH2O));
    }
    if (r.hno2.matched) {
        // Without a temperature dependence, one coefficient does for both column and layer.
        const float k = crossSectionCoefficient(r.hno2.value);
        d.hno2 = singleDepth(k, u.HNO2);
        d.hno2Layer = layer(polluted, k, gases.increment(Pollutant::HNO2));
    }
    if (r.clno3.matched) d.clno3 = singleDepth(clno3Coefficient(r.clno3, kClno3LayerTemperature), u.ClNO3);

    // Widened to double so that the layer depth of ozone, like its column depth, is computed in
    // double.
    const double ozoneIncrement = gases.increment(Pollutant::O3);
    // The ultraviolet and visible record takes precedence over the infrared one. The band is
    // stored with the depth because the later steps treat the two differently.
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

GasDiffuseProducts gasDiffuseProducts(const GasOpticalDepths& d) {
    // Mixed gases, then trace gases, each product in double precision from
    // factors in the precision of their gas.
    double products[2] = {1, 1};
    for (std::size_t g = 0; g < kSunPathGases; ++g) {
        const SunPathGasRow& row = kSunPathGasRows[g];
        const double depth = row.depth(d);
        // A layer is applied to single-precision rows only; a row without a layer function gets an
        // empty layer, which leaves the factor alone.
        const double factor = row.single ? singleDiffuse(static_cast<float>(depth), row.layer != nullptr ? row.layer(d) : LayerDepth{})
                                         : diffuseFactor(depth);
        products[g < kSunPathMixedGases ? 0 : 1] *= factor;
    }
    return {products[0], products[1]};
}

// In the ultraviolet and visible band this is column plus layer, never below 0: 0.30 with a layer
// of -0.05 gives 0.25, and 0.03 with the same layer gives 0. In the infrared band the column's
// depth is left out, so the result is the layer's depth alone, or 0 without a layer.
double ozonePathDepth(const GasOpticalDepths& d) {
    double tau = 0;
    if (d.ozoneBand == GasOpticalDepths::OzoneBand::UvVisible) {
        tau = d.ozone;
        if (d.ozoneLayer) tau = std::max(0.0, tau + d.ozoneLayerDepth);
    } else if (d.ozoneBand == GasOpticalDepths::OzoneBand::Infrared) {
        if (d.ozoneLayer) tau = std::max(0.0, tau + d.ozoneLayerDepth);
    }
    return tau;
}

namespace {

void addTerm(GasSunPath& path, std::vector<GasSunTerm>& terms, std::uint8_t gas, double depth, GasMass mass, bool single,
             const LayerDepth& layer = LayerDepth{}) {
    // A present layer keeps the term even at depth 0. Since gases can be skipped, a term's place
    // in the list does not tell its gas; t.gas does.
    if (depth == 0 && !layer.present) return;  // a factor of exactly 1
    ++path.termCount;
    GasSunTerm& t = terms.emplace_back();
    t.gas = gas;
    t.depth = depth;
    t.mass = mass;
    t.single = single;
    t.layer = layer.present;
    t.layerDepth = layer.depth;
}

}  // namespace

// Appends to a vector that may already hold the terms of other paths. This path owns the termCount
// entries from firstTerm on; an index is stored because growth of the vector can move its
// elements.
GasSunPath compileSunPath(const GasOpticalDepths& d, std::vector<GasSunTerm>& terms) {
    GasSunPath path;
    path.firstTerm = static_cast<std::uint32_t>(terms.size());
    for (std::size_t g = 0; g < kSunPathGases; ++g) {
        const SunPathGasRow& row = kSunPathGasRows[g];
        // Taken before the first trace gas is added, so it counts just the mixed-gas terms that
        // were kept. If three were kept, the first three terms of the path are mixed and the rest
        // are trace gases.
        if (g == kSunPathMixedGases) path.mixedCount = path.termCount;
        addTerm(path, terms, static_cast<std::uint8_t>(g), row.depth(d), row.mass, row.single,
                row.layer != nullptr ? row.layer(d) : LayerDepth{});
    }
    path.ozoneBand = d.ozoneBand;
    path.ozone = d.ozone;
    path.ozoneLayer = d.ozoneLayer;
    path.ozoneLayerDepth = d.ozoneLayerDepth;
    return path;
}

GasMasses gasMasses(const SunGeometry& sun) {
    GasMasses m;
    auto set = [&m](GasMass g, double value) { m.mass[static_cast<std::size_t>(g)] = value; };
    set(GasMass::O2, sun.massO2);
    set(GasMass::N2, sun.massN2);
    set(GasMass::N2O, sun.massN2O);
    set(GasMass::CO, sun.massCO);
    set(GasMass::CO2, sun.massCO2);
    set(GasMass::CH4, sun.massCH4);
    set(GasMass::NO, sun.massNO);
    set(GasMass::NO2, sun.massNO2);
    set(GasMass::HNO3, sun.massHNO3);
    set(GasMass::SO2, sun.massSO2);
    set(GasMass::NH3, sun.massNH3);
    set(GasMass::Ozone, sun.massOzone);
    // The pollution mass stands outside the array because every layer uses it, whichever gas it
    // belongs to.
    m.pollution = sun.massPollution;
    m.ozone = sun.massOzone;
    m.rayleigh = sun.massRayleigh;
    return m;
}

// Covers the gas's own column only; a term with a layer needs the second factor that gasSunFactor
// applies.
double gasSunArgument(const GasSunTerm& t, const GasMasses& masses) {
    return gasSunExponent<ScalarLane>(t.depth, masses.mass[static_cast<std::size_t>(t.mass)]);
}

// Follows singleDiffuse, with the sun's masses in place of the diffuse one: float factors, a
// product in double, a cap at 1. A double-precision term returns at once and its layer fields are
// not read.
double gasSunFactor(const GasSunTerm& t, const GasMasses& masses) {
    if (!t.single) return std::exp(gasSunArgument(t, masses));
    float f = static_cast<float>(std::exp(gasSunArgument(t, masses)));
    if (t.layer) {
        const float tp = static_cast<float>(std::exp(gasSunExponent<ScalarLane>(t.layerDepth, masses.pollution)));
        f = static_cast<float>(std::min(1.0, static_cast<double>(f) * tp));
    }
    return f;
}

// Gives the exponent when the ozone transmittance is one plain exponential. On false the outputs
// are untouched and sunPathOzone works out the value itself, as it must for a layer, whose product
// is capped, and for an opaque path.
bool ozoneSunExponent(const GasSunPath& path, const GasMasses& masses, double& exponent, double& tauOzone) {
    if (path.ozoneLayer) return false;
    if (path.ozoneBand == GasOpticalDepths::OzoneBand::UvVisible) {
        const double x = masses.ozone * path.ozone;
        // Written as a negated test so that a NaN also returns false.
        if (!(x <= kOzoneOpaqueDepth)) return false;
        exponent = -x;
        tauOzone = path.ozone;
        return true;
    }
    if (path.ozoneBand == GasOpticalDepths::OzoneBand::Infrared) {
        exponent = gasSunExponent<ScalarLane>(path.ozone, masses.ozone);
        tauOzone = 0;
        return true;
    }
    return false;
}

bool ozoneOnSunPath(const GasSunPath& path) {
    return path.ozoneLayer || path.ozoneBand == GasOpticalDepths::OzoneBand::UvVisible ||
           path.ozoneBand == GasOpticalDepths::OzoneBand::Infrared;
}

// Past the first branch, the ultraviolet case has a layer or is opaque, and the infrared case has
// a layer. Example with depth 0.3, layer -0.1 and both masses 2: 0.549 × 1.221 = 0.670, and
// tauOzone is 0.2.
SunPathOzone sunPathOzone(const GasSunPath& path, const GasMasses& masses) {
    SunPathOzone o;
    const double mp = masses.pollution;
    double exponent = 0;
    if (ozoneSunExponent(path, masses, exponent, o.tauOzone)) {
        o.tOzone = std::exp(exponent);
    } else if (path.ozoneBand == GasOpticalDepths::OzoneBand::UvVisible) {
        o.tauOzone = path.ozone;
        const double x = masses.ozone * path.ozone;
        o.tOzone = x <= kOzoneOpaqueDepth ? std::exp(-x) : 0.0;
        if (path.ozoneLayer) {
            const double xp = mp * path.ozoneLayerDepth;
            const double tp = xp > kOzoneOpaqueDepth ? 0.0 : std::exp(-xp);
            // A layer of negative depth has a factor above 1, hence the cap; an opaque column
            // stays at 0 whatever the layer.
            o.tOzone = std::min(1.0, o.tOzone * tp);
            o.tauOzone = std::max(0.0, o.tauOzone + path.ozoneLayerDepth);
        }
    } else if (path.ozoneBand == GasOpticalDepths::OzoneBand::Infrared) {
        o.tOzone = std::exp(gasSunExponent<ScalarLane>(path.ozone, masses.ozone));
        if (path.ozoneLayer) {
            o.tOzone = std::min(1.0, std::exp(gasSunExponent<ScalarLane>(path.ozoneLayerDepth, mp)) * o.tOzone);
            o.tauOzone = std::max(0.0, o.tauOzone + path.ozoneLayerDepth);
        }
    }
    return o;
}

// Puts each term in exactly one list, by the kind of evaluation it needs. The indices count from
// the start of the span, not of the whole term vector, and rise within each list. Precision is
// tested first, as in gasSunFactor, so a double term goes to doubleTerms even if its layer flag is
// set.
GasTermKinds sortGasTerms(std::span<const GasSunTerm> terms) {
    GasTermKinds k;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const auto at = static_cast<std::uint32_t>(i);
        if (!terms[i].single) {
            k.doubleTerms.push_back(at);
        } else if (terms[i].layer) {
            k.layerTerms.push_back(at);
        } else {
            k.singleTerms.push_back(at);
        }
    }
    return k;
}

}  // namespace telvan
