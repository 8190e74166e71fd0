// Single-scattering albedo and asymmetry factor of the aerosol models.
#include <gtest/gtest.h>

#include <cmath>

#include "aerosol/aerosol_model.hpp"
#include "aerosol/asymmetry_factor.hpp"
#include "aerosol/single_scattering_albedo.hpp"
#include "deck/input_deck.hpp"

namespace telvan {
namespace {

AerosolState model(std::string_view name, float humidity) {
    InputDeck deck;
    deck.aerosolModel = name;
    AtmosphereState atmosphere;
    atmosphere.relativeHumidity = humidity;
    AerosolState aerosol;
    selectAerosolModel({deck.aerosolModel, deck.alpha1, deck.alpha2, deck.userSingleScatteringAlbedo, deck.userAsymmetry}, atmosphere, aerosol);
    aerosol.beta = 0.1f;
    return aerosol;
}

float omega(const AerosolState& a, float nm) { return singleScatteringAlbedo(a, nm, nm / 1000.0f); }

// Hand values (Python, single-precision coefficients at H = 50): the cubic
// in λ up to 1999 nm, 1 - P5 e / (1 + e)² with e = exp(P6 (λ - P7)) beyond.
TEST(AerosolScattering, SfRuralAt50Percent) {
    const AerosolState a = model("S&F_RURAL", 50);
    struct Case {
        float nm;
        double omega, g;
    };
    const Case cases[] = {
        {500, 0.9475118, 0.6479427},
        {1000, 0.8770570, 0.6196680},
        {1999, 0.8682939, 0.7059473},  // still the cubic
        {2000, 0.9563990, 0.7060460},  // the long-wave form
        {2500, 0.7644448, 0.7456982},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(omega(a, c.nm), c.omega, 3e-7) << c.nm;
        EXPECT_NEAR(asymmetryFactor(a, c.nm / 1000.0f), c.g, 3e-7) << c.nm;
    }
}

TEST(AerosolScattering, BdModels) {
    const AerosolState c1 = model("B&D_C1", 50);
    // 0.9441 - 0.08817 exp(1 - 0.0033815 λ) at 2000 nm; 0.8569 + 4.36E-5 λ at 2001 nm.
    EXPECT_NEAR(omega(c1, 2000), 0.9438230, 2e-7);
    EXPECT_NEAR(omega(c1, 2001), 0.9441436, 2e-7);
    EXPECT_NEAR(omega(c1, 500), 0.9441 - 0.08817 * std::exp(1 - 0.0033815 * 500), 2e-7);
    const AerosolState c = model("B&D_C", 50);
    for (float nm : {300.0f, 2500.0f}) {
        EXPECT_EQ(omega(c, nm), 1.0f);
        EXPECT_EQ(asymmetryFactor(c, nm / 1000), 0.8042f);
        EXPECT_EQ(asymmetryFactor(c1, nm / 1000), 0.8042f);
    }
}

// The B&D_C1 coefficients are single-precision constants: at 2705 nm
// f32(0.8569) + f32(4.36E-5) × 2705 = 0.974837959, where the double
// literals gave one ulp more (0.974838018).
TEST(AerosolScattering, BdC1CoefficientsAreSinglePrecision) {
    const AerosolState c1 = model("B&D_C1", 50);
    EXPECT_EQ(omega(c1, 2705), 0.974837959f);
}

TEST(AerosolScattering, NoAerosolMeansConservativeScatteringButKeepsTheAsymmetry) {
    for (const char* name : {"S&F_RURAL", "SRA_URBAN", "B&D_C1"}) {
        AerosolState a = model(name, 50);
        const float g = asymmetryFactor(a, 0.5f);
        for (float beta : {0.0f, -0.1f}) {
            a.beta = beta;
            EXPECT_EQ(omega(a, 500), 1.0f) << name;
            EXPECT_EQ(omega(a, 2500), 1.0f) << name;
            EXPECT_EQ(asymmetryFactor(a, 0.5f), g) << name;
        }
    }
}

TEST(AerosolScattering, SraModelsUseTheirFixedPolynomials) {
    // At 1 µm every power is 1: ω = P1 + P2 + P3 + P4 and g = Q1 + ... + Q5.
    const AerosolState a = model("SRA_MARIT", 50);
    EXPECT_NEAR(omega(a, 1000), 0.96635 + 0.073464 - 0.071847 + 0.019774, 2e-7);
    EXPECT_NEAR(asymmetryFactor(a, 1.0f), 0.77876 - 0.13625 + 0.16092 - 0.056749 + 0.0061178, 2e-7);
    // Beyond 1999 nm P6 enters as it stands: e = exp(7.111 (2.5 - 3.0136)).
    const double e = std::exp(7.111 * (2.5 - 3.0136));
    EXPECT_NEAR(omega(a, 2500), 1 - 2.0006 * e / ((1 + e) * (1 + e)), 3e-7);
}

}  // namespace
}  // namespace telvan
