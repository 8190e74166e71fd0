#include "radiation/direct_beam.hpp"

#include <gtest/gtest.h>

namespace telvan {
namespace {

SpectralPoint beamInputs() {
    SpectralPoint p;
    p.extraterrestrial = 1.5f;
    p.tRayleigh = 0.8f;
    p.tAerosolScattering = 0.9f;
    p.tAerosolAbsorption = 0.95f;
    p.tOzone = 0.97;
    p.tWater = 0.9;
    p.tMixedGas = 0.99;
    p.tTraceGas = 0.995;
    return p;
}

TEST(DirectBeam, ProductOfTheTransmittances) {
    // By hand: tScattering = single(0.8 × 0.9) = 0.71999997,
    // tAbsorbers = single(0.9 × 0.99 × 0.995 × 0.95) = 0.84221774,
    // tBeam = 0.71999997 × (0.84221774 × 0.97) = 0.58820485.
    SpectralPoint p = beamInputs();
    computeDirectBeam(0.5f, p);
    EXPECT_EQ(p.tScattering, 0.71999997f);
    EXPECT_NEAR(p.tAbsorbers, 0.84221774, 1e-8);
    EXPECT_NEAR(p.tBeam, 0.5882048467, 1e-9);
    EXPECT_NEAR(p.directNormal, 0.8823072700, 1e-9);
    EXPECT_NEAR(p.directHorizontal, 0.4411536350, 1e-9);
    EXPECT_EQ(p.extraterrestrialHorizontal, 0.75f);
}

TEST(DirectBeam, SunAtZenithAndAtHorizon) {
    SpectralPoint p = beamInputs();
    computeDirectBeam(1.0f, p);
    EXPECT_EQ(p.directHorizontal, p.directNormal);
    EXPECT_EQ(p.extraterrestrialHorizontal, 1.5f);

    const float horizon = static_cast<float>(6.123234e-17);  // cos 90° in double, then single
    computeDirectBeam(horizon, p);
    EXPECT_NEAR(p.directNormal, 0.8823072700, 1e-9);
    EXPECT_LT(p.directHorizontal, 1e-16);
    EXPECT_LT(p.extraterrestrialHorizontal, 1e-16f);
}

}  // namespace
}  // namespace telvan
