// Card 9: the amount of aerosol, given as one of five interchangeable
// measures (optical depth at 500 nm, Ångström's β, Schuepp's B, visual
// range, visibility), converted into all the others.
#pragma once

#include <cstdint>

#include "aerosol/aerosol_state.hpp"
#include "atmosphere/atmosphere_state.hpp"
#include "io/record_writer.hpp"

namespace telvan {

enum class TurbidityOutcome {
    Accepted,
    // turbidityMode 3 or 4 with a range of 0 km or less: the run ends
    // after writeRangeFatalError, without banner or INPUTS block.
    RangeNotPositive,
};

// Cards 9 and 9a: the measure and its value, in the field of the mode (the
// other fields are not read).
struct TurbidityCard {
    std::int32_t turbidityMode = 0;  // 0 tau500, 1 beta, 2 Schuepp B, 3 visual range, 4 visibility
    float tau500 = 0;
    float beta = 0;
    float schueppB = 0;
    float visualRange = 0;  // km
    float visibility = 0;   // km
};

// Sets turbidityMode, tau500, tau550, beta, schueppB, visualRange,
// visibility and meanAlpha from card 9 and the card-9a value held in the
// field of the mode (tau500 for 0 and unknown modes, beta 1,
// schueppB 2, visualRange 3, visibility 4).  Needs the model of card 8
// (selectAerosolModel) and the reference atmosphere; may replace alpha2
// (S&F_RURAL with "USSA").  A visual range so short that the Koschmieder
// conversion has no positive denominator (below about 38 m) is rejected
// with DeckRejected.
TurbidityOutcome setTurbidity(const TurbidityCard& card, const AtmosphereState& atmosphere, AerosolState& aerosol);

// The fatal-error record of a zero or negative visual range or visibility.
void writeRangeFatalError(RecordSink& report);

// beta1, the coefficient of the alpha1 law below 500 nm that joins it
// continuously to the alpha2 law at 500 nm.  Once, after card 16.
void setBeta1(AerosolState& aerosol);

}  // namespace telvan
