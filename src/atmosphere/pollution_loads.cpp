/*
 * Fills the pollution part of the gas columns in two independent steps. The first turns the card's
 * load number into a label and ten layer amounts, which the optical depth step later reads as
 * extra columns. The second takes the NO2 column from a table by atmosphere index, so the index
 * and altitude must already be set.
 */
#include "atmosphere/pollution_loads.hpp"

#include <array>
#include <stdexcept>

namespace telvan {

namespace {

using Amounts = std::array<float, kPollutantCount>;  // CH2O, CH4, CO, HNO2, HNO3, NO, NO2, NO3, O3, SO2

// Amounts of the predefined loads before the 0.1 scaling (atm-cm x 10).
constexpr std::array<Amounts, 4> kLoads = {{
    {-0.003f, 0.0f, -0.1f, -0.00099f, 0.0f, 0.0f, 0.0f, -0.00049f, -0.007f, 0.0f},  // 1 pristine
    {0.001f, 0.2f, 0.0f, 0.0005f, 0.001f, 0.075f, 0.005f, 0.00001f, 0.023f, 0.01f},  // 2 light
    {0.007f, 0.3f, 0.35f, 0.002f, 0.005f, 0.2f, 0.02f, 0.00005f, 0.053f, 0.05f},     // 3 moderate
    {0.01f, 0.4f, 9.9f, 0.01f, 0.012f, 0.5f, 0.2f, 0.0002f, 0.175f, 0.2f},           // 4 severe
}};

constexpr std::array<const char*, 4> kLoadLabels = {"PRISTINE ATMOSPHERE", "LIGHT POLLUTION", "MODERATE POLLUTION",
                                                    "SEVERE POLLUTION"};

}  // namespace

void setUpPollutionLoad(const PollutionCard& card, GasColumns& gases) {
    gases.conditionLabel = "STANDARD";
    // With gasMode 1 the increments keep whatever values they had; only the label is written.
    if (card.gasMode == 1) return;

    gases.conditionLabel = "USER-DEFINED";
    // An unlisted load such as 7 keeps these pristine amounts but also the USER-DEFINED label.
    // Negative pristine entries make the layer reduce a gas instead of adding to it.
    Amounts amounts = kLoads[0];
    if (card.pollutionLoad >= 1 && card.pollutionLoad <= 4) {
        const std::size_t load = static_cast<std::size_t>(card.pollutionLoad - 1);
        amounts = kLoads[load];
        gases.conditionLabel = kLoadLabels[load];
    } else if (card.pollutionLoad == 0) {
        amounts = card.userPollutantAmounts;
    }
    // Light pollution, for example, gives NO2 an amount of 0.005 × 0.1 = 0.0005 atm-cm.
    for (std::size_t i = 0; i < kPollutantCount; ++i) {
        gases.pollutionIncrement[i] = static_cast<float>(amounts[i] * 0.1);
    }
}

void setUpNo2Column(const AtmosphereState& atmosphere, GasColumns& gases) {
    static constexpr std::array<float, 11> kNo2 = {  // atm-cm, USSA ... AW, USER
        0.00020443f, 0.00021841f, 0.00019867f, 0.00021569f, 0.00018678f, 0.00021119f,
        0.0002f,     0.0001f,     0.0002f,     0.0001f,     0.00020443f};
    if (atmosphere.atmosphereIndex < 1 || atmosphere.atmosphereIndex > 11) {
        throw std::logic_error("atmosphere index out of range");
    }
    gases.no2DeckColumn = static_cast<float>(kNo2[static_cast<std::size_t>(atmosphere.atmosphereIndex - 1)] *
                                             (1 - 0.00898 * atmosphere.altitude));
}

}  // namespace telvan
