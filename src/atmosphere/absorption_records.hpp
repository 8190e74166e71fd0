// The records of the gas absorption files and their forward matching to
// the wavelengths of a spectral pass (the files themselves:
// absorption_files.hpp).
//
// Each file is a header line and records of increasing wavelength (nm),
// one free-format read each, wavelength first.  At every wavelength of the
// pass a file whose window and column condition hold is read forward until
// a record of that wavelength turns up or the file ends; records of
// wavelengths the spectrum lacks are skipped, and a file that lacks a
// wavelength of the spectrum is read to its end and gives nothing for the
// rest of the pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "atmosphere/atmosphere_state.hpp"
#include "atmosphere/gas_columns.hpp"
#include "io/free_format_reader.hpp"

namespace telvan {

// The wavelength test of a file: |x - λ| <= 1e-6 nm at single precision
// (which at these wavelengths is equality), or exact equality (O2).
enum class WavelengthMatch : std::uint8_t { WithinTolerance, Exact };

// The last record of a file read in the pass.  The wavelengths of a file
// must increase: the search only moves forward, so a record out of order
// would silently take the gas's absorption away for the rest of the pass.
struct RecordOrder {
    float wavelength = -std::numeric_limits<float>::infinity();
    std::size_t line = 0;
};

// One absorption file as the driver holds it.
struct AbsorptionFile {
    FreeFormatReader* reader = nullptr;  // null: the file is not open in this run
    bool* exhausted = nullptr;           // the pass has reached the file's end; cleared at each rewind
    RecordOrder* order = nullptr;        // reset at each rewind; null: the order is not checked
};

// Record values.  `matched` says whether the file gave a record of the
// current wavelength; the values of a record stay until the next one is read.
struct CoefficientRecord {  // k (atm-cm⁻¹), or a cross section σ (cm²), or σ₄ for O4
    bool matched = false;
    float value = 0;
};
struct CrossSectionRecord {  // σ (cm²) and its temperature coefficient (c; b for HNO3)
    bool matched = false;
    float sigma = 0;
    float temperatureCoefficient = 0;
};
struct OzoneUvRecord {  // σ₃ = a (1 + b r) / (1 + c r)
    bool matched = false;
    float a = 0, b = 0, c = 0;
};
struct OzoneIrRecord {
    bool matched = false;
    double k = 0;  // atm-cm⁻¹
};
struct ChlorineNitrateRecord {  // σ (1 + a ΔT + b ΔT²)
    bool matched = false;
    float sigma = 0, a = 0, b = 0;
};
// Band-model record of the water-vapour file.
struct WaterVapourRecord {
    bool matched = false;
    float waterCoefficient = 0;  // 0 or less: no absorption
    std::int32_t referenceClass = 0;
    std::int32_t amountForm = 0;
    float amountLinear = 0, amountQuadratic = 0, amountDenominator = 0;
    std::int32_t massForm = 0;
    float massLinear = 0, massQuadratic = 0, massDenominator = 0;
    std::int32_t jointForm = 0;
    float jointLinear = 0, jointQuadratic = 0, jointDenominator = 0;
    float pressureLinear = 0, pressureQuadratic = 0;
};

// What each file gave at one wavelength, a member per file.
struct AbsorptionRecords {
    WaterVapourRecord h2o;
    CoefficientRecord o2, ch4, co, n2o, co2, n2, o4;
    CrossSectionRecord hno3, no2, no3;
    CoefficientRecord no;
    CrossSectionRecord so2Uv;
    CoefficientRecord so2Ir;
    OzoneUvRecord o3Uv;
    OzoneIrRecord o3Ir;
    CoefficientRecord nh3, bro;
    CrossSectionRecord ch2o;
    CoefficientRecord hno2;
    ChlorineNitrateRecord clno3;
};

// Line readers, one per record kind.  Each sets record.matched.
void readRecord(AbsorptionFile file, float wavelength, WavelengthMatch rule, CoefficientRecord& record);
void readRecord(AbsorptionFile file, float wavelength, CrossSectionRecord& record);
void readRecord(AbsorptionFile file, float wavelength, OzoneUvRecord& record);
void readRecord(AbsorptionFile file, float wavelength, OzoneIrRecord& record);
void readRecord(AbsorptionFile file, float wavelength, ChlorineNitrateRecord& record);
void readRecord(AbsorptionFile file, float wavelength, WaterVapourRecord& record);

}  // namespace telvan
