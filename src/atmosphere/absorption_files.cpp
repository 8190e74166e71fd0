/*
 * Applies the table of absorption files: it lists the files to open at the start, and at each
 * wavelength fills the records whose window and gas column allow it.
 */
#include "atmosphere/absorption_files.hpp"

namespace telvan {

std::array<std::size_t, kAlwaysOpenFileCount> alwaysOpenFiles() {
    std::array<std::size_t, kAlwaysOpenFileCount> rows{};
    for (std::size_t i = 0; i < kAbsorptionFileCount; ++i) {
        const AbsorptionFileRow& f = kAbsorptionFiles[i];
        // The rank is used as an index, so the ranks must be distinct and below 18; a gap would
        // leave row 0 in its place.
        if (f.opening == FileOpening::Always) rows[f.openingRank] = i;
    }
    return rows;
}

void readAbsorptionRecords(const AbsorptionFiles& files, float wavelength, const AtmosphereState& atmosphere,
                           const GasColumns& gases, AbsorptionRecords& records) {
    const float l = wavelength;
    // Without this, a file skipped below would keep its match from an earlier wavelength.
    for (const AbsorptionFileRow& f : kAbsorptionFiles) f.clear(records);
    for (std::size_t i = 0; i < kAbsorptionFileCount; ++i) {
        const AbsorptionFileRow& f = kAbsorptionFiles[i];
        if (!(l >= f.lowest && l <= f.highest)) continue;
        switch (f.condition) {
            case ColumnCondition::None: break;
            case ColumnCondition::Standard:
                // Continues the loop over files, not the switch. `column` is null in rows without
                // this condition.
                if (!(gases.standardColumn.*f.column > 0)) continue;
                break;
            case ColumnCondition::Ozone:
                if (!(atmosphere.ozoneColumn > 0)) continue;
                break;
            case ColumnCondition::Water:
                if (!(atmosphere.precipitableWater > 0)) continue;
                break;
        }
        f.read(files[i], l, f.match, records);
    }
}

}  // namespace telvan
