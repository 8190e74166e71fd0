// Vertical columns of the absorbing gases other than water vapour, and the
// near-ground pollution layer of card 6.  One per run; the columns are
// computed at the first computed case.
#pragma once

#include <array>
#include <cstddef>

#include "io/fixed_text.hpp"

namespace telvan {

// The ten gases a pollution load can change, in the order of card 6b.
enum class Pollutant : std::size_t { CH2O, CH4, CO, HNO2, HNO3, NO, NO2, NO3, O3, SO2 };
constexpr std::size_t kPollutantCount = 10;

// One column per trace or mixed gas, atm-cm.
struct GasColumnSet {
    float BrO = 0, CH2O = 0, CH4 = 0, ClNO3 = 0, CO = 0, CO2 = 0, HNO2 = 0, HNO3 = 0, NH3 = 0;
    float NO = 0, NO2 = 0, NO3 = 0, N2 = 0, N2O = 0, O2 = 0, SO2 = 0;
    float O3 = 0;  // the ozone column (atm-cm) as it enters the tables
};

struct GasColumns {
    std::array<float, kPollutantCount> pollutionIncrement{};  // atm-cm, after the 0.1 scaling
    FixedText<24> conditionLabel;
    float no2DeckColumn = 0;  // NO2 reference column scaled for the altitude (deck phase)

    bool computed = false;  // set at the first computed case
    GasColumnSet standardColumn;
    double o4Column = 0;    // molecules^2 cm^-5
    GasColumnSet correctedColumn;  // only when gasMode is not 1

    float increment(Pollutant p) const { return pollutionIncrement[static_cast<std::size_t>(p)]; }
};

}  // namespace telvan
