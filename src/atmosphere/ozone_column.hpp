// Total ozone column of the run from card 5, with the optional reduction
// for the site altitude.
#pragma once

#include "atmosphere/atmosphere_state.hpp"
#include "deck/input_deck.hpp"

namespace telvan {

// Climatological ozone column (atm-cm) of atmosphereIndex 1..11 (11, a
// user-defined atmosphere, takes the US Standard value).
float referenceOzoneColumn(std::int32_t atmosphereIndex);

// Card 5, after card 3: ozoneMode 1 takes the column of the atmosphere
// (no altitude correction); any other mode the card-5a correction flag and
// column.  Sets ozoneAltitudeCorrection, ozoneColumn, ozoneAltitudeFactor
// and correctedOzoneColumn.
void setUpOzoneColumn(const InputDeck& deck, AtmosphereState& atmosphere);

// True when "Abs_O3UV.dat" and "Abs_O3IR.dat" are opened: an ozone column
// above 0.  Call right after setUpOzoneColumn.
bool ozoneFilesNeeded(const AtmosphereState& atmosphere);

}  // namespace telvan
