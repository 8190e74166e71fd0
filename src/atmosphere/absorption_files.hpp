// The table of the absorption files of the data library: one row per file,
// in the order the files are read at a wavelength.  The file names, their
// opening, the records they fill, the windows, matching rules and column
// conditions of their reading all follow from it; adding an absorber is a
// row here, its record, its depth in gasOpticalDepths and its row in the
// table of the sun's-path gases (gas_transmittances.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "atmosphere/absorption_records.hpp"
#include "atmosphere/atmosphere_state.hpp"
#include "atmosphere/gas_columns.hpp"

namespace telvan {

// When a run opens the file.
enum class FileOpening : std::uint8_t {
    Always,       // at the start of the run, in the order of `openingRank`
    WithWater,    // in the deck phase, when the water vapour needs it
    WithOzone,    // in the deck phase, when the ozone needs it
};

// Which column must be positive for the file to be read at all.
enum class ColumnCondition : std::uint8_t { None, Standard, Ozone, Water };

struct AbsorptionFileRow {
    const char* name;
    FileOpening opening;
    std::uint8_t openingRank;  // among the files opened at the start
    WavelengthMatch match;
    float lowest, highest;     // the window of wavelengths (nm) in which the file is read
    ColumnCondition condition;
    float GasColumnSet::*column;  // the standard column of the condition
    // Reads the file's record at a wavelength into its place in the records;
    // clears its `matched` flag.
    void (*read)(AbsorptionFile file, float wavelength, WavelengthMatch rule, AbsorptionRecords& records);
    void (*clear)(AbsorptionRecords& records);
};

namespace absorption_rows {

template <auto Member>
void read(AbsorptionFile file, float wavelength, WavelengthMatch rule, AbsorptionRecords& records) {
    auto& record = records.*Member;
    if constexpr (std::is_same_v<std::remove_reference_t<decltype(record)>, CoefficientRecord>) {
        readRecord(file, wavelength, rule, record);
    } else {
        readRecord(file, wavelength, record);  // always within the tolerance
    }
}

template <auto Member>
void clear(AbsorptionRecords& records) {
    (records.*Member).matched = false;
}

template <auto Member>
constexpr AbsorptionFileRow row(const char* name, FileOpening opening, std::uint8_t rank, WavelengthMatch match,
                                float lowest, float highest, ColumnCondition condition = ColumnCondition::None,
                                float GasColumnSet::*column = nullptr) {
    return {name, opening, rank, match, lowest, highest, condition, column, &read<Member>, &clear<Member>};
}

inline constexpr float kNone = std::numeric_limits<float>::infinity();
constexpr FileOpening kAlways = FileOpening::Always;
constexpr WavelengthMatch kTolerance = WavelengthMatch::WithinTolerance;
constexpr ColumnCondition kStandard = ColumnCondition::Standard;
using R = AbsorptionRecords;
using U = GasColumnSet;

}  // namespace absorption_rows

inline constexpr std::size_t kAbsorptionFileCount = 21;

// Windows in nm; each file is touched only inside its own.
inline constexpr std::array<AbsorptionFileRow, kAbsorptionFileCount> kAbsorptionFiles = [] {
    using namespace absorption_rows;
    return std::array<AbsorptionFileRow, kAbsorptionFileCount>{{
        row<&R::h2o>("Abs_H2O.dat", FileOpening::WithWater, 0, kTolerance, 440, kNone, ColumnCondition::Water),
        row<&R::o2>("Abs_O2.dat", kAlways, 0, WavelengthMatch::Exact, 627, 1581),
        row<&R::ch4>("Abs_CH4.dat", kAlways, 12, kTolerance, 1617, kNone, kStandard, &U::CH4),
        row<&R::co>("Abs_CO.dat", kAlways, 10, kTolerance, 2310, 2405, kStandard, &U::CO),
        row<&R::n2o>("Abs_N2O.dat", kAlways, 3, kTolerance, 1950, kNone),
        row<&R::co2>("Abs_CO2.dat", kAlways, 11, kTolerance, 1036, kNone),
        row<&R::n2>("Abs_N2.dat", kAlways, 2, kTolerance, 3645, kNone),
        row<&R::o4>("Abs_O4.dat", kAlways, 1, kTolerance, -kNone, 1593),
        row<&R::hno3>("Abs_HNO3.dat", kAlways, 7, kTolerance, -kNone, 350, kStandard, &U::HNO3),
        row<&R::no2>("Abs_NO2.dat", kAlways, 5, kTolerance, -kNone, 926, kStandard, &U::NO2),
        row<&R::no3>("Abs_NO3.dat", kAlways, 6, kTolerance, 400, 703, kStandard, &U::NO3),
        row<&R::no>("Abs_NO.dat", kAlways, 4, kTolerance, 2645, 2745, kStandard, &U::NO),
        row<&R::so2Uv>("Abs_SO2U.dat", kAlways, 8, kTolerance, -kNone, 420, kStandard, &U::SO2),
        row<&R::so2Ir>("Abs_SO2I.dat", kAlways, 9, kTolerance, 3955, kNone, kStandard, &U::SO2),
        row<&R::o3Uv>("Abs_O3UV.dat", FileOpening::WithOzone, 0, kTolerance, -kNone, 1091, ColumnCondition::Ozone),
        row<&R::o3Ir>("Abs_O3IR.dat", FileOpening::WithOzone, 0, kTolerance, 2470, kNone, ColumnCondition::Ozone),
        row<&R::nh3>("Abs_NH3.dat", kAlways, 13, kTolerance, 1900, kNone),
        row<&R::bro>("Abs_BrO.dat", kAlways, 14, kTolerance, 296.5f, 384.5f),
        row<&R::ch2o>("Abs_CH2O.dat", kAlways, 15, kTolerance, -kNone, 400, kStandard, &U::CH2O),
        row<&R::hno2>("Abs_HNO2.dat", kAlways, 16, kTolerance, 300.5f, 396.5f, kStandard, &U::HNO2),
        row<&R::clno3>("Abs_ClNO.dat", kAlways, 17, kTolerance, -kNone, 432),
    }};
}();

// The files opened at the start of a run.
inline constexpr std::size_t kAlwaysOpenFileCount = 18;

// The rows of the files opened at the start, in their order of opening.
std::array<std::size_t, kAlwaysOpenFileCount> alwaysOpenFiles();

// The files of a run by row of the table.
using AbsorptionFiles = std::array<AbsorptionFile, kAbsorptionFileCount>;

// At each wavelength λ (nm) of the pass, before the transmittances: clears
// every `matched` flag and reads, in the order of the table, each file whose
// window and column condition hold (columns: gases.standardColumn, ozone:
// atmosphere.ozoneColumn, water: atmosphere.precipitableWater); a file that
// is not open gives no record.
void readAbsorptionRecords(const AbsorptionFiles& files, float wavelength, const AtmosphereState& atmosphere,
                           const GasColumns& gases, AbsorptionRecords& records);

}  // namespace telvan
