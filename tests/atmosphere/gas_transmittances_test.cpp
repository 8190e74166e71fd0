#include "atmosphere/gas_transmittances.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "atmosphere/rayleigh_transmittance.hpp"
#include "model/spectral_point.hpp"
#include "numerics/single_precision_depths.hpp"

namespace telvan {
namespace {

// Expected transmittances worked out by hand from exp(-κ u m) with the
// single-precision roundings of the model (a few lines of a script).

// Every mass distinct, so that a gas read with the wrong mass shows.
SunGeometry distinctMasses() {
    SunGeometry s;
    s.massO2 = 1.1;
    s.massN2 = 1.2f;
    s.massN2O = 1.3f;
    s.massCO = 1.4f;
    s.massCO2 = 1.5;
    s.massCH4 = 1.6f;
    s.massNO = 1.7f;
    s.massNO2 = 1.8f;
    s.massHNO3 = 1.9f;
    s.massSO2 = 2.0f;
    s.massNH3 = 2.1f;
    s.massOzone = 2.2f;
    s.massRayleigh = 2.5f;
    s.massPollution = 3.0f;
    return s;
}

// The gases of a wavelength as a pass forms them: the diffuse-path products
// of the plan, the sun's-path terms and their factors multiplied in the
// order of the rows, ozone, and the depths of the products per unit Rayleigh
// mass.
void computeGasTransmittances(const GasOpticalDepths& d, const SunGeometry& sun, SpectralPoint& p) {
    const GasDiffuseProducts diffuse = gasDiffuseProducts(d);
    p.tMixedGasDiffuse = diffuse.mixed;
    p.tTraceGasDiffuse = diffuse.trace;
    std::vector<GasSunTerm> terms;
    const GasSunPath path = compileSunPath(d, terms);
    const GasMasses masses = gasMasses(sun);
    double products[2] = {1, 1};
    for (std::uint8_t k = 0; k < path.termCount; ++k) {
        products[k < path.mixedCount ? 0 : 1] *= gasSunFactor(terms[path.firstTerm + k], masses);
    }
    p.tMixedGas = products[0];
    p.tTraceGas = products[1];
    const SunPathOzone ozone = sunPathOzone(path, masses);
    p.tOzone = ozone.tOzone;
    p.tauOzone = ozone.tauOzone;
    float depths[2];
    std::uint8_t doubt[2];
    singlePrecisionDepths(products, masses.rayleigh, depths, doubt, 2);
    p.tauMixedGas = depths[0];
    p.tauTraceGas = depths[1];
}

TEST(GasTransmittances, EachGasTakesItsOwnMass) {
    struct Case {
        const char* gas;
        void (*set)(GasOpticalDepths&);
        bool mixed;
        double sun;      // exp(-0.5 m) with the mass of the gas
        double diffuse;  // exp(-0.5 x 1.66)
    };
    constexpr double kSingleDiffuse = 0.43604928255081177;
    constexpr double kDoubleDiffuse = 0.4360492863215356;
    const Case cases[] = {
        {"O2", [](GasOpticalDepths& d) { d.o2 = 0.5; }, true, 0.5769498103804866, kDoubleDiffuse},
        {"O4", [](GasOpticalDepths& d) { d.o4 = 0.5; }, true, 0.5769498103804866, kDoubleDiffuse},
        {"N2", [](GasOpticalDepths& d) { d.n2 = 0.5f; }, true, 0.5488116145133972, kSingleDiffuse},
        {"N2O", [](GasOpticalDepths& d) { d.n2o = 0.5f; }, true, 0.5220457911491394, kSingleDiffuse},
        {"CO", [](GasOpticalDepths& d) { d.co = 0.5f; }, true, 0.49658530950546265, kSingleDiffuse},
        {"CO2", [](GasOpticalDepths& d) { d.co2 = 0.5; }, true, 0.4723665527410147, kDoubleDiffuse},
        {"CH4", [](GasOpticalDepths& d) { d.ch4 = 0.5f; }, true, 0.4493289589881897, kSingleDiffuse},
        {"NO", [](GasOpticalDepths& d) { d.no = 0.5f; }, false, 0.4274149239063263, kSingleDiffuse},
        {"NO2", [](GasOpticalDepths& d) { d.no2 = 0.5f; }, false, 0.4065696597099304, kSingleDiffuse},
        {"NO3", [](GasOpticalDepths& d) { d.no3 = 0.5f; }, false, 0.4065696597099304, kSingleDiffuse},
        {"HNO3", [](GasOpticalDepths& d) { d.hno3 = 0.5f; }, false, 0.386741042137146, kSingleDiffuse},
        {"SO2", [](GasOpticalDepths& d) { d.so2 = 0.5f; }, false, 0.3678794503211975, kSingleDiffuse},
        {"NH3", [](GasOpticalDepths& d) { d.nh3 = 0.5f; }, false, 0.34993776679039, kSingleDiffuse},
        {"BrO", [](GasOpticalDepths& d) { d.bro = 0.5f; }, false, 0.33287107944488525, kSingleDiffuse},
        {"CH2O", [](GasOpticalDepths& d) { d.ch2o = 0.5f; }, false, 0.5220457911491394, kSingleDiffuse},
        {"HNO2", [](GasOpticalDepths& d) { d.hno2 = 0.5f; }, false, 0.386741042137146, kSingleDiffuse},
        {"ClNO3", [](GasOpticalDepths& d) { d.clno3 = 0.5f; }, false, 0.4065696597099304, kSingleDiffuse},
    };
    const SunGeometry sun = distinctMasses();
    for (const Case& c : cases) {
        GasOpticalDepths d;
        c.set(d);
        SpectralPoint p;
        computeGasTransmittances(d, sun, p);
        const double sunPath = c.mixed ? p.tMixedGas : p.tTraceGas;
        const double diffusePath = c.mixed ? p.tMixedGasDiffuse : p.tTraceGasDiffuse;
        EXPECT_DOUBLE_EQ(sunPath, c.sun) << c.gas;
        EXPECT_DOUBLE_EQ(diffusePath, c.diffuse) << c.gas;
        EXPECT_EQ(c.mixed ? p.tTraceGas : p.tMixedGas, 1.0) << c.gas;
        EXPECT_EQ(p.tOzone, 1.0) << c.gas;
    }
}

TEST(GasTransmittances, NoAbsorptionGivesUnitTransmittancesAndZeroDepths) {
    SpectralPoint p;
    computeGasTransmittances(GasOpticalDepths{}, distinctMasses(), p);
    EXPECT_EQ(p.tMixedGas, 1.0);
    EXPECT_EQ(p.tTraceGas, 1.0);
    EXPECT_EQ(p.tMixedGasDiffuse, 1.0);
    EXPECT_EQ(p.tTraceGasDiffuse, 1.0);
    EXPECT_EQ(p.tOzone, 1.0);
    EXPECT_EQ(p.tauOzone, 0.0);
    EXPECT_EQ(p.tauMixedGas, 0.0f);
    EXPECT_FALSE(std::signbit(p.tauMixedGas));  // printed 0, never -0
    EXPECT_EQ(p.tauTraceGas, 0.0f);
}

TEST(GasTransmittances, ProductDepthsAreDividedByTheRayleighMass) {
    GasOpticalDepths d;
    d.n2 = 0.5f;
    SpectralPoint p;
    computeGasTransmittances(d, distinctMasses(), p);
    // -ln(exp(-0.5 x 1.2)) / 2.5.
    EXPECT_FLOAT_EQ(p.tauMixedGas, 0.24f);

    // A product that underflows to 0 keeps a finite depth: -ln(2.225e-308) / 2.5.
    d.n2 = 1000.0f;
    computeGasTransmittances(d, distinctMasses(), p);
    EXPECT_EQ(p.tMixedGas, 0.0);
    EXPECT_FLOAT_EQ(p.tauMixedGas, 283.35858f);
}

AtmosphereState site() {
    AtmosphereState a;
    a.groundTemperature = 288.15f;
    a.no2Temperature = 240.0f;
    a.ozoneTemperature = 230.0f;
    a.ozoneColumn = 0.3f;
    return a;
}

TEST(GasTransmittances, PollutionLayerAtTheGroundTemperature) {
    AbsorptionRecords r;
    r.no2 = {true, 3e-19f, 1e-22f};
    GasColumns g;
    g.standardColumn.NO2 = 2e-4f;
    g.pollutionIncrement[static_cast<std::size_t>(Pollutant::NO2)] = 0.002f;

    // Standard column at 240 K: κ = 8.1153135; the layer at 288.15 K: κ = 8.2447023.
    const GasOpticalDepths d = gasOpticalDepths(400, r, site(), g, 0);
    EXPECT_FLOAT_EQ(d.no2, 0.0016230626f);
    EXPECT_TRUE(d.no2Layer.present);
    EXPECT_FLOAT_EQ(d.no2Layer.depth, 0.016489405f);
    SpectralPoint p;
    computeGasTransmittances(d, distinctMasses(), p);
    // exp(-d 1.8) exp(-dl 3.0) and exp(-d 1.66) exp(-dl 1.66).
    EXPECT_FLOAT_EQ(static_cast<float>(p.tTraceGas), 0.94895899f);
    EXPECT_FLOAT_EQ(static_cast<float>(p.tTraceGasDiffuse), 0.97038078f);

    // A cleaner layer than standard: the product is limited to 1.
    g.pollutionIncrement[static_cast<std::size_t>(Pollutant::NO2)] = -0.01f;
    computeGasTransmittances(gasOpticalDepths(400, r, site(), g, 0), distinctMasses(), p);
    EXPECT_EQ(p.tTraceGas, 1.0);
    EXPECT_EQ(p.tTraceGasDiffuse, 1.0);

    // gasMode other than 0: the increments add no absorption.
    EXPECT_FALSE(gasOpticalDepths(400, r, site(), g, 2).no2Layer.present);
    // No record at this wavelength: no layer either.
    r.no2.matched = false;
    computeGasTransmittances(gasOpticalDepths(400, r, site(), g, 0), distinctMasses(), p);
    EXPECT_EQ(p.tTraceGas, 1.0);
}

TEST(GasTransmittances, RecordValuesAtOrBelowZeroMeanNoAbsorptionWhereTested) {
    AbsorptionRecords r;
    r.o2 = {true, -1e-6f};
    r.o4 = {true, 0.0f};
    r.co2 = {true, -0.1f};
    r.n2 = {true, -0.1f};  // N2 is used as read
    GasColumns g;
    g.standardColumn.O2 = 167640;
    g.standardColumn.CO2 = 297;
    g.standardColumn.N2 = 3.8212f;
    g.o4Column = 1e43;
    const GasOpticalDepths d = gasOpticalDepths(3700, r, site(), g, 1);
    EXPECT_EQ(d.o2, 0.0);
    EXPECT_EQ(d.o4, 0.0);
    EXPECT_EQ(d.co2, 0.0);
    EXPECT_FLOAT_EQ(d.n2, -0.38212f);

    // O2 with a positive coefficient: κ u formed in double, 1e-6 x 167640.
    r.o2 = {true, 1e-6f};
    SunGeometry sun;
    sun.massO2 = 1.5;
    sun.massRayleigh = 1.5f;
    SpectralPoint p;
    GasOpticalDepths o2Only;
    o2Only.o2 = gasOpticalDepths(700, r, site(), g, 1).o2;
    computeGasTransmittances(o2Only, sun, p);
    EXPECT_DOUBLE_EQ(p.tMixedGas, 0.7776645640639072);
    EXPECT_DOUBLE_EQ(p.tMixedGasDiffuse, 0.7570829916181405);
}

TEST(GasTransmittances, OzoneUltravioletWithAndWithoutTheLayer) {
    AbsorptionRecords r;
    r.o3Uv = {true, 4e-19f, 0.1f, 0.05f};
    GasColumns g;
    const SunGeometry sun = distinctMasses();

    // 0.3 atm-cm at 230 K below 345 nm: tauOzone = 0.3 σ₃ L = 3.2232131.
    SpectralPoint p;
    computeGasTransmittances(gasOpticalDepths(344.5f, r, site(), g, 1), sun, p);
    EXPECT_NEAR(p.tauOzone, 3.223213094660764, 1e-12);
    EXPECT_NEAR(p.tOzone, 0.0008325069715184038, 1e-15);

    // A layer of 0.005 atm-cm at 288.15 K adds its depth and its absorption along massPollution.
    g.pollutionIncrement[static_cast<std::size_t>(Pollutant::O3)] = 0.005f;
    computeGasTransmittances(gasOpticalDepths(344.5f, r, site(), g, 0), sun, p);
    EXPECT_NEAR(p.tauOzone, 3.276238492449197, 1e-12);
    EXPECT_NEAR(p.tOzone, 0.0007100713107376625, 1e-15);

    // A pristine layer removing more than the standard column holds: limited to 1 and 0.
    AtmosphereState thin = site();
    thin.ozoneColumn = 0.0005f;
    g.pollutionIncrement[static_cast<std::size_t>(Pollutant::O3)] = -0.0007f;
    computeGasTransmittances(gasOpticalDepths(344.5f, r, thin, g, 0), sun, p);
    EXPECT_EQ(p.tOzone, 1.0);
    EXPECT_EQ(p.tauOzone, 0.0);

    // Above an optical path of 99 nothing is transmitted.
    AtmosphereState thick = site();
    thick.ozoneColumn = 15.0f;  // 15 x 10.744 x 2.2 = 354.6
    computeGasTransmittances(gasOpticalDepths(344.5f, r, thick, g, 1), sun, p);
    EXPECT_EQ(p.tOzone, 0.0);
}

TEST(GasTransmittances, OzoneInfraredEntersTheTransmittanceOnly) {
    AbsorptionRecords r;
    r.o3Ir = {true, 0.02};
    GasColumns g;
    const SunGeometry sun = distinctMasses();
    SpectralPoint p;
    computeGasTransmittances(gasOpticalDepths(2500, r, site(), g, 1), sun, p);
    EXPECT_NEAR(p.tOzone, 0.9868867371336569, 1e-15);  // exp(-0.3 x 0.02 x 2.2)
    EXPECT_EQ(p.tauOzone, 0.0);

    g.pollutionIncrement[static_cast<std::size_t>(Pollutant::O3)] = 0.005f;
    computeGasTransmittances(gasOpticalDepths(2500, r, site(), g, 0), sun, p);
    EXPECT_NEAR(p.tOzone, 0.986590715524595, 1e-15);
    EXPECT_NEAR(p.tauOzone, 9.999999776482583e-05, 1e-18);  // Δu k
}

TEST(GasTransmittances, OzoneOnTheSunsPathWhereABandOrALayerIs) {
    // A pass skips the wavelengths without ozone: there the transmittance
    // is 1 and the depth 0 whatever the masses.
    AbsorptionRecords uv, ir;
    uv.o3Uv = {true, 4e-19f, 0.1f, 0.05f};
    ir.o3Ir = {true, 0.02};
    GasColumns layer;
    layer.pollutionIncrement[static_cast<std::size_t>(Pollutant::O3)] = 0.005f;
    std::vector<GasSunTerm> terms;
    EXPECT_TRUE(ozoneOnSunPath(compileSunPath(gasOpticalDepths(344.5f, uv, site(), GasColumns{}, 1), terms)));
    EXPECT_TRUE(ozoneOnSunPath(compileSunPath(gasOpticalDepths(2500, ir, site(), GasColumns{}, 1), terms)));
    EXPECT_TRUE(ozoneOnSunPath(compileSunPath(gasOpticalDepths(344.5f, uv, site(), layer, 0), terms)));
    const GasSunPath none = compileSunPath(GasOpticalDepths{}, terms);
    EXPECT_FALSE(ozoneOnSunPath(none));
    for (const float m : {1.0f, 2.2f, 38.0f}) {
        SunGeometry sun = distinctMasses();
        sun.massOzone = m;
        sun.massPollution = m;
        const SunPathOzone o = sunPathOzone(none, gasMasses(sun));
        EXPECT_EQ(o.tOzone, 1.0);
        EXPECT_EQ(o.tauOzone, 0.0);
    }
}

TEST(GasTransmittances, ColumnsAndTemperaturesOfTheStandardPairs) {
    AbsorptionRecords r;
    r.so2Uv = {true, 5e-19f, 2e-22f};
    r.ch2o = {true, 4e-20f, 1e-22f};
    GasColumns g;
    g.standardColumn.SO2 = 1e-4f;
    g.standardColumn.CH2O = 3e-4f;
    const GasOpticalDepths uv = gasOpticalDepths(300, r, site(), g, 1);
    // SO2 at 247.1 K (κ 13.619217), CH2O 24 K below the ground (κ 0.99735051).
    EXPECT_FLOAT_EQ(uv.so2, 13.619217f * 1e-4f);
    EXPECT_FLOAT_EQ(uv.ch2o, 0.99735051f * 3e-4f);

    AbsorptionRecords ir;
    ir.so2Ir = {true, 0.7f};
    EXPECT_FLOAT_EQ(gasOpticalDepths(3960, ir, site(), g, 1).so2, 0.7f * 1e-4f);
}

TEST(Rayleigh, FiveHundredNanometres) {
    // 1 / (117.3405 x 0.0625 - 1.5107 x 0.25 + 0.017535 - 0.00087743 / 0.25) = 0.1434693.
    // The transmittance as the sweep of a case forms it: e^-m τ, rounded.
    const float tau = rayleighOpticalDepth(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(tau, 0.14346932f);
    EXPECT_FLOAT_EQ(static_cast<float>(std::exp(-1.5 * tau)), 0.80637693f);
    EXPECT_FLOAT_EQ(rayleighOpticalDepth(0.5f, 0.8f), 0.8f * 0.14346932f);
}

}  // namespace
}  // namespace telvan
