/*
 * Checks the direct beam of one wavelength, from the product of its transmittances to the normal
 * and horizontal irradiances, including the limits of the sun's height.
 */
#include "radiation/direct_beam.hpp"

#include <gtest/gtest.h>

namespace telvan {
namespace {

// Matched by position: the first two factors form tScattering, the next four tAbsorbers, and the
// last, 0.97, enters only tBeam.
const BeamPath<ScalarLane> kPath{0.8f, 0.9f, 0.95f, 0.9, 0.99, 0.995, 0.97};

TEST(DirectBeam, ProductOfTheTransmittances) {
    // By hand: tScattering = single(0.8 × 0.9) = 0.71999997,
    // tAbsorbers = single(0.9 × 0.99 × 0.995 × 0.95) = 0.84221774,
    // tBeam = 0.71999997 × (0.84221774 × 0.97) = 0.58820485.
    const DirectBeam<ScalarLane> b = directBeam<ScalarLane>(1.5f, kPath, 0.5f);
    // Pins the rounding to single: 0.72f is the next value up.
    EXPECT_EQ(b.tScattering, 0.71999997f);
    EXPECT_NEAR(b.tAbsorbers, 0.84221774, 1e-8);
    EXPECT_EQ(b.tAbsorbers, static_cast<float>(b.absorbers));
    EXPECT_NEAR(b.tBeam, 0.5882048467, 1e-9);
    EXPECT_NEAR(b.directNormal, 0.8823072700, 1e-9);
    EXPECT_NEAR(b.directHorizontal, 0.4411536350, 1e-9);
    EXPECT_EQ(b.extraterrestrialHorizontal, 0.75f);
}

TEST(DirectBeam, SunAtZenithAndAtHorizon) {
    const DirectBeam<ScalarLane> zenith = directBeam<ScalarLane>(1.5f, kPath, 1.0f);
    EXPECT_EQ(zenith.directHorizontal, zenith.directNormal);
    EXPECT_EQ(zenith.extraterrestrialHorizontal, 1.5f);

    const float horizon = static_cast<float>(6.123234e-17);  // cos 90° in double, then single
    const DirectBeam<ScalarLane> b = directBeam<ScalarLane>(1.5f, kPath, horizon);
    EXPECT_NEAR(b.directNormal, 0.8823072700, 1e-9);
    EXPECT_LT(b.directHorizontal, 1e-16);
    // The cosine is tiny but not zero: 1.5 × 6.1e-17 = 9.2e-17.
    EXPECT_LT(b.extraterrestrialHorizontal, 1e-16f);
}

}  // namespace
}  // namespace telvan
