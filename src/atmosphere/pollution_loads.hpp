// The near-ground pollution layer of card 6 (four predefined loads or ten
// user amounts) and the NO2 column of the site.
#pragma once

#include <array>
#include <cstdint>

#include "atmosphere/atmosphere_state.hpp"
#include "atmosphere/gas_columns.hpp"

namespace telvan {

// Card 6 (and 6a, 6b).
struct PollutionCard {
    std::int32_t gasMode = 0;
    std::int32_t pollutionLoad = 0;  // 0 user amounts (card 6b), 1..4 predefined loads
    std::array<float, kPollutantCount> userPollutantAmounts{};
};

// Card 6 (and 6a, 6b): conditionLabel and, unless gasMode is 1, the ten
// pollutionIncrement values (atm-cm): the amounts of pollutionLoad 1..4, the
// card-6b amounts for pollutionLoad 0, the PRISTINE amounts for any other
// load, each scaled by 0.1.
void setUpPollutionLoad(const PollutionCard& card, GasColumns& gases);

// After card 6: no2DeckColumn, the NO2 column of the atmosphere reduced for
// the site altitude (whatever the ozone correction flag says).
void setUpNo2Column(const AtmosphereState& atmosphere, GasColumns& gases);

}  // namespace telvan
