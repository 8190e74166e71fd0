// Total ozone column of the run from card 5, with the optional reduction
// for the site altitude.
#pragma once

#include <cstdint>

#include "atmosphere/atmosphere_state.hpp"

namespace telvan {

// Climatological ozone column (atm-cm) of atmosphereIndex 1..11 (11, a
// user-defined atmosphere, takes the US Standard value).
float referenceOzoneColumn(std::int32_t atmosphereIndex);

// Card 5 (and 5a).
struct OzoneCard {
    std::int32_t ozoneMode = 0;
    std::int32_t ozoneAltitudeCorrection = 0;  // 1: reduce the given column for the site altitude
    float ozoneColumn = 0;                     // atm-cm
};

// Card 5, after card 3: ozoneMode 1 takes the column of the atmosphere
// (no altitude correction); any other mode the card-5a correction flag and
// column.  Sets ozoneAltitudeCorrection, ozoneColumn, ozoneAltitudeFactor
// and correctedOzoneColumn.
void setUpOzoneColumn(const OzoneCard& card, AtmosphereState& atmosphere);

// True when "Abs_O3UV.dat" and "Abs_O3IR.dat" are opened: an ozone column
// above 0.  Call right after setUpOzoneColumn.
bool ozoneFilesNeeded(const AtmosphereState& atmosphere);

}  // namespace telvan
