/*
 * Takes the ozone column from the table of atmospheres or from the card, then derives a second,
 * altitude-corrected column from it and leaves the first unchanged.
 */
#include "atmosphere/ozone_column.hpp"

#include <array>
#include <stdexcept>

namespace telvan {

float referenceOzoneColumn(std::int32_t atmosphereIndex) {
    static constexpr std::array<float, 11> kOzone = {  // atm-cm, USSA ... AW, USER
        0.34379f, 0.33195f, 0.37707f, 0.34512f, 0.37592f, 0.27761f, 0.3f, 0.28f, 0.33f, 0.38f, 0.34379f};
    if (atmosphereIndex < 1 || atmosphereIndex > 11) throw std::logic_error("atmosphere index out of range");
    return kOzone[static_cast<std::size_t>(atmosphereIndex - 1)];
}

void setUpOzoneColumn(const OzoneCard& card, AtmosphereState& atmosphere) {
    atmosphere.ozoneAltitudeCorrection = 0;
    if (card.ozoneMode == 1) {
        atmosphere.ozoneColumn = referenceOzoneColumn(atmosphere.atmosphereIndex);
    } else {
        atmosphere.ozoneAltitudeCorrection = card.ozoneAltitudeCorrection;
        atmosphere.ozoneColumn = card.ozoneColumn;
    }
    // The column above the site shrinks by 0.898 % per km of altitude.
    atmosphere.ozoneAltitudeFactor =
        atmosphere.ozoneAltitudeCorrection == 1 ? static_cast<float>(1 - 0.00898 * atmosphere.altitude) : 1.0f;
    // With the flag at 1 and a site at 2 km the factor is 1 - 0.00898 × 2 = 0.98204, so 0.3 atm-cm
    // becomes about 0.2946; any other flag value keeps the factor at 1.
    atmosphere.correctedOzoneColumn =
        static_cast<float>(static_cast<double>(atmosphere.ozoneColumn) * atmosphere.ozoneAltitudeFactor);
}

// Tests the column before the altitude correction.
bool ozoneFilesNeeded(const AtmosphereState& atmosphere) { return atmosphere.ozoneColumn > 0; }

}  // namespace telvan
