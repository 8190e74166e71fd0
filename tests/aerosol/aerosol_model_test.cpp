/*
 * Drives the choice of an aerosol model from a name and a relative humidity, and compares the
 * exponents, coefficients and index it leaves behind with hand-worked numbers. A helper starts
 * from a fresh deck and returns both the aerosol and the atmosphere, since the selection can write
 * to either. The user model is set up by hand instead, because its optics come from the deck, and
 * its values are then followed into the albedo and asymmetry functions.
 */
#include "aerosol/aerosol_model.hpp"

#include <gtest/gtest.h>

#include <string>

#include "aerosol/asymmetry_factor.hpp"
#include "aerosol/single_scattering_albedo.hpp"
#include "deck/input_deck.hpp"
#include "io/io_failure.hpp"

namespace telvan {
namespace {

struct Selected {
    AerosolState aerosol;
    AtmosphereState atmosphere;
};

Selected select(std::string_view name, float relativeHumidity) {
    InputDeck deck;
    deck.aerosolModel = name;
    Selected s;
    s.atmosphere.relativeHumidity = relativeHumidity;
    selectAerosolModel({deck.aerosolModel, deck.alpha1, deck.alpha2, deck.userSingleScatteringAlbedo, deck.userAsymmetry}, s.atmosphere, s.aerosol);
    return s;
}

// Expected values: the humidity formulas evaluated by hand (Python, with
// every stored quantity rounded to single precision).
TEST(AerosolModel, SfExponentsFollowTheHumidity) {
    struct Case {
        const char* model;
        float humidity;
        double alpha1, alpha2;
    };
    const Case cases[] = {
        {"S&F_RURAL", 80, 0.8981008, 1.4070578},   // x = cos 72°
        {"S&F_RURAL", 50, 0.9394934, 1.4290104},
        {"S&F_RURAL", 100, 0.5282594, 0.8314884},  // x = -4.4E-8: A0 and B0
        {"S&F_RURAL", 30, 0.9374337, 1.4408903},   // the humidity itself, not 50
        {"S&F_MARIT", 0, 0.4680214, 0.6256351},    // x = 1
    };
    for (const Case& c : cases) {
        const Selected s = select(c.model, c.humidity);
        // Floats between 1 and 2 lie about 1.2e-7 apart, so 2e-7 allows one rounding step there
        // but not two.
        EXPECT_NEAR(s.aerosol.alpha1, c.alpha1, 2e-7) << c.model << " " << c.humidity;
        EXPECT_NEAR(s.aerosol.alpha2, c.alpha2, 2e-7) << c.model << " " << c.humidity;
        // The humidity must come back as given, even 30, although the spectral coefficients are
        // then worked out at 50.
        EXPECT_EQ(s.atmosphere.relativeHumidity, c.humidity);
    }
}

TEST(AerosolModel, SfSpectralCoefficientsUseAHumidityOfAtLeast50) {
    // Hand values at H = 50: P1 = 1.0151 - 0.0060574*50 + 5.5945E-5*2500,
    // P6 = exp(1.0949 + 0.0054308*50 + 1.7654E-5*2500), P7 likewise.
    for (float humidity : {50.0f, 30.0f, 0.0f}) {
        const Selected s = select("S&F_RURAL", humidity);
        EXPECT_NEAR(s.aerosol.P[0], 0.8520925, 2e-7) << humidity;
        // P[5] is the P6 of the hand values. Near 4.1 neighbouring floats are about 4.8e-7 apart,
        // so a tolerance of 2e-7 would fail on a single rounding step.
        EXPECT_NEAR(s.aerosol.P[5], 4.0983114, 1e-6) << humidity;
        EXPECT_NEAR(s.aerosol.P[6], 2.8535049, 2e-7) << humidity;
        EXPECT_NEAR(s.aerosol.Q[0], 0.8002165, 2e-7) << humidity;
    }
}

TEST(AerosolModel, HumidityAbove100BecomesFiftyForSfModelsOnly) {
    const Selected sf = select("S&F_URBAN", 120);
    const Selected sf50 = select("S&F_URBAN", 50);
    // Above 100 the replacement is written back to the atmosphere, so whatever reads the humidity
    // after the selection sees 50 and not 120.
    EXPECT_EQ(sf.atmosphere.relativeHumidity, 50.0f);
    EXPECT_EQ(sf.aerosol.alpha1, sf50.aerosol.alpha1);
    EXPECT_EQ(sf.aerosol.alpha2, sf50.aerosol.alpha2);
    EXPECT_EQ(sf.aerosol.P, sf50.aerosol.P);

    // The limit itself is accepted: 100 stays, and only larger values are replaced.
    EXPECT_EQ(select("S&F_URBAN", 100).atmosphere.relativeHumidity, 100.0f);
    EXPECT_EQ(select("SRA_CONTL", 120).atmosphere.relativeHumidity, 120.0f);
    EXPECT_EQ(select("B&D_C", 120).atmosphere.relativeHumidity, 120.0f);
}

TEST(AerosolModel, FixedModelsAndNames) {
    struct Case {
        const char* name;
        std::int32_t index;
        float alpha1, alpha2;
    };
    // B&D_C and B&D_C1 share five characters but have their own indices, so a name must match in
    // full; trailing blanks do not count, as the padded entry shows.
    const Case cases[] = {
        {"SRA_CONTL", 5, 0.94f, 1.335f}, {"SRA_URBAN", 6, 1.047f, 1.472f}, {"SRA_MARIT", 7, 0.283f, 0.265f},
        {"B&D_C1", 8, -0.311f, 0.265f},  {"B&D_C", 9, -0.311f, 0.265f},    {"B&D_C   ", 9, -0.311f, 0.265f},
    };
    for (const Case& c : cases) {
        const Selected s = select(c.name, 40);
        EXPECT_EQ(s.aerosol.aerosolModelIndex, c.index) << c.name;
        EXPECT_EQ(s.aerosol.alpha1, c.alpha1) << c.name;
        EXPECT_EQ(s.aerosol.alpha2, c.alpha2) << c.name;
    }
    EXPECT_EQ(aerosolModelIndexOf("USER"), 0);
    EXPECT_EQ(aerosolModelIndexOf("S&F_TROPO"), 4);
}

TEST(AerosolModel, UnknownNamesAreRejectedBeforeAnyTableIsUsed) {
    // The names miss by case, by a wrong or extra last character, by a leading blank, which counts
    // where trailing ones do not, and by being empty.
    for (const char* name : {"user", "B&D_C2", "S&F_RURAL1", " USER", ""}) {
        try {
            select(name, 50);
            ADD_FAILURE() << "accepted \"" << name << "\"";
        } catch (const DeckRejected& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Card 8"), std::string::npos) << message;
            EXPECT_NE(message.find("\"" + std::string(trimTrailingBlanks(name)) + "\""), std::string::npos) << message;
        }
    }
}

TEST(AerosolModel, UserModelTakesCard8aAndLimitsItsAsymmetry) {
    InputDeck deck;
    deck.aerosolModel = "USER";
    deck.alpha1 = 1.1f;
    deck.alpha2 = 1.4f;
    deck.userSingleScatteringAlbedo = 0.9f;
    deck.userAsymmetry = 1.2f;
    AtmosphereState atmosphere;
    atmosphere.relativeHumidity = 130;
    AerosolState aerosol;
    selectAerosolModel({deck.aerosolModel, deck.alpha1, deck.alpha2, deck.userSingleScatteringAlbedo, deck.userAsymmetry}, atmosphere, aerosol);
    // A positive beta means aerosol is present; without it the albedo could come out as 1 and hide
    // the 0.9 from the deck.
    aerosol.beta = 0.1f;
    EXPECT_EQ(aerosol.aerosolModelIndex, 0);
    EXPECT_EQ(aerosol.alpha1, 1.1f);
    EXPECT_EQ(aerosol.alpha2, 1.4f);
    EXPECT_EQ(aerosol.userAsymmetry, 0.99f);
    EXPECT_EQ(atmosphere.relativeHumidity, 130.0f);
    for (float nm : {300.0f, 1000.0f, 4000.0f}) {
        EXPECT_EQ(singleScatteringAlbedo(aerosol, nm, nm / 1000.0f), 0.9f);
        EXPECT_EQ(asymmetryFactor(aerosol, nm / 1000.0f), 0.99f);
    }
}

}  // namespace
}  // namespace telvan
