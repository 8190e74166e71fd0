#include "sun/optical_masses.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "model/constants.hpp"

namespace telvan {
namespace {

SunGeometry atZenith(double zenith) {
    SunGeometry sun;
    sun.Zenit = zenith;
    sun.cosZenith = static_cast<float>(std::cos(static_cast<double>(kDegreesToRadians) * zenith));
    sun.massRayleigh = rayleighAirMass(zenith);
    computeOpticalMasses(sun);
    return sun;
}

std::vector<double> allMasses(const SunGeometry& s) {
    return {s.massRayleigh, s.massWater, s.massOzone, s.massNO2,  s.massNO,   s.massN2,      s.massCO2,      s.massCO,
            s.massCH4,      s.massN2O,   s.massO2,    s.massNH3, s.massSO2, s.massHNO3, s.massAerosol, s.massPollution};
}

TEST(OpticalMasses, AllAreOneAtTheZenith) {
    for (double m : allMasses(atZenith(0))) EXPECT_EQ(m, 1.0);
}

TEST(OpticalMasses, HorizonValues) {
    // At 90 degrees each law gives 1 / (cos + a 90^b (c - 90)^d); values from
    // an independent evaluation of the laws.
    const SunGeometry s = atZenith(90);
    EXPECT_NEAR(s.massRayleigh, 38.181427f, 1e-4f);
    EXPECT_NEAR(s.massWater, 72.223106, 1e-4);
    EXPECT_NEAR(s.massOzone, 14.405470f, 1e-4f);
    EXPECT_NEAR(s.massNO2, 14.081159f, 1e-4f);
    EXPECT_NEAR(s.massO2, 38.089064, 1e-4);
    EXPECT_NEAR(s.massAerosol, 68.548576f, 1e-4f);
    EXPECT_NEAR(s.massPollution, 79.834114f, 1e-3f);  // 1 / sqrt(0.0001569)
    for (double m : allMasses(s)) {
        EXPECT_TRUE(std::isfinite(m));
        EXPECT_GT(m, 10.0);
    }
}

TEST(OpticalMasses, SixtyDegreesIsCloseToTheSecant) {
    const SunGeometry s = atZenith(60);
    EXPECT_NEAR(s.massRayleigh, 1.9948652f, 1e-6f);
    EXPECT_NEAR(s.massWater, 1.99921157, 1e-7);
    EXPECT_NEAR(s.massNO, 1.9858602f, 1e-6f);
    EXPECT_NEAR(s.massHNO3, 1.9908785f, 1e-6f);
    EXPECT_NEAR(s.massPollution, 1.9995295f, 1e-6f);
}

TEST(AirMassInversion, GivenMasses) {
    // At or below 1: the zenith, without a search.
    const AirMassInversion one = invertAirMass(1.0f);
    EXPECT_TRUE(one.accepted);
    EXPECT_EQ(one.zenith, 0.0);

    // 1.5: the search stops within 0.0005 of the mass; the exact inverse of
    // the air-mass law (bisection) is 48.2492 degrees.
    const AirMassInversion mid = invertAirMass(1.5f);
    EXPECT_TRUE(mid.accepted);
    EXPECT_LT(std::fabs(rayleighAirMass(mid.zenith) - 1.5), 0.0005);
    EXPECT_NEAR(mid.zenith, 48.2492, 0.02);

    // Between the horizon mass (38.18) and 38.2 the zenith passes 90 a little.
    const AirMassInversion limit = invertAirMass(38.2f);
    EXPECT_TRUE(limit.accepted);
    EXPECT_GT(limit.zenith, 90.0);
    EXPECT_LT(limit.zenith, 90.1);

    EXPECT_FALSE(invertAirMass(38.3f).accepted);
}

}  // namespace
}  // namespace telvan
