// The spectral table of the report and the spreadsheet file: the catalogue
// of 32 spectral variables, the four table variants, the print filter and
// the list of chosen variables.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "io/fixed_text.hpp"
#include "io/record_writer.hpp"
#include "model/spectral_point.hpp"

namespace telvan {

// 18-character label of a catalogue code (1..32).
std::string_view spreadsheetLabel(std::int32_t code);

// The quantities of a point, as a source of the catalogue and the table
// lines: get<&SpectralPoint::q>() is the value of the quantity q.  A line
// can be written from any source of the same form (the engine reads its
// arrays in place, with no point in between).
struct PointQuantities {
    const SpectralPoint& point;
    template <auto Quantity>
    auto get() const {
        return point.*Quantity;
    }
};

// All 32 catalogue values of a source, by code (index 0 a zero), each
// rounded to single precision as the spreadsheet holds it.
template <class Source>
inline void catalogueValuesOf(const Source& q, float (&v)[33]) {
    using P = SpectralPoint;
    v[0] = 0;
    v[1] = q.template get<&P::extraterrestrial>();
    v[2] = static_cast<float>(q.template get<&P::directNormal>());
    v[3] = static_cast<float>(q.template get<&P::diffuseHorizontal>());
    v[4] = static_cast<float>(q.template get<&P::globalHorizontal>());
    v[5] = static_cast<float>(q.template get<&P::directHorizontal>());
    v[6] = static_cast<float>(q.template get<&P::directTilt>());
    v[7] = static_cast<float>(q.template get<&P::diffuseTilt>());
    v[8] = static_cast<float>(q.template get<&P::globalTilt>());
    v[9] = static_cast<float>(q.template get<&P::directCircumsolar>());
    v[10] = static_cast<float>(q.template get<&P::diffuseMinusCircumsolar>());
    v[11] = static_cast<float>(q.template get<&P::circumsolar>());
    v[12] = static_cast<float>(q.template get<&P::globalPhotonFlux>());
    v[13] = static_cast<float>(q.template get<&P::directPhotonFlux>());
    v[14] = static_cast<float>(q.template get<&P::diffusePhotonFlux>());
    v[15] = q.template get<&P::tRayleigh>();
    v[16] = static_cast<float>(q.template get<&P::tOzone>());
    v[17] = static_cast<float>(q.template get<&P::tTraceGas>());
    v[18] = static_cast<float>(q.template get<&P::tWater>());
    v[19] = static_cast<float>(q.template get<&P::tMixedGas>());
    v[20] = q.template get<&P::tAerosol>();
    v[21] = static_cast<float>(q.template get<&P::tBeam>());
    v[22] = q.template get<&P::tauRayleigh>();
    v[23] = static_cast<float>(q.template get<&P::tauOzone>());
    v[24] = q.template get<&P::tauTraceGas>();
    v[25] = static_cast<float>(q.template get<&P::tauWater>());
    v[26] = q.template get<&P::tauMixedGas>();
    v[27] = q.template get<&P::tauAerosol>();
    v[28] = q.template get<&P::singleScatteringAlbedo>();
    v[29] = q.template get<&P::asymmetry>();
    v[30] = q.template get<&P::zonalAlbedoSpectral>();
    v[31] = q.template get<&P::localAlbedoSpectral>();
    v[32] = static_cast<float>(q.template get<&P::atmosphericReflectance>());
}

inline void catalogueValues(const SpectralPoint& point, float (&values)[33]) {
    catalogueValuesOf(PointQuantities{point}, values);
}

// The value of a catalogue code at this wavelength, rounded to single
// precision as the spreadsheet holds it.
float catalogueValue(const SpectralPoint& point, std::int32_t code);

// What the table lines of every variant show.
struct TableValues {
    float wavelength = 0;  // nm
    float extraterrestrial = 0;
    double directNormal = 0, directHorizontal = 0, diffuseHorizontal = 0, globalHorizontal = 0;
    double directCircumsolar = 0, diffuseMinusCircumsolar = 0, diffuseTilt = 0, globalTilt = 0;
};

template <class Source>
inline TableValues tableValuesOf(const Source& q) {
    using P = SpectralPoint;
    return {.wavelength = q.template get<&P::wavelength>(),
            .extraterrestrial = q.template get<&P::extraterrestrial>(),
            .directNormal = q.template get<&P::directNormal>(),
            .directHorizontal = q.template get<&P::directHorizontal>(),
            .diffuseHorizontal = q.template get<&P::diffuseHorizontal>(),
            .globalHorizontal = q.template get<&P::globalHorizontal>(),
            .directCircumsolar = q.template get<&P::directCircumsolar>(),
            .diffuseMinusCircumsolar = q.template get<&P::diffuseMinusCircumsolar>(),
            .diffuseTilt = q.template get<&P::diffuseTilt>(),
            .globalTilt = q.template get<&P::globalTilt>()};
}

// Is this wavelength printed?  d = λ − printMin in single precision; the
// remainder of d by INTVL (quotient in extended precision) must be exactly
// zero, and printMin ≤ λ ≤ printMax.
bool passesPrintFilter(float wavelength, float printMin, float printMax, float INTVL);

// Table variant A..D from the tilt selector and the circumsolar state.
enum class TableVariant { A, B, C, D };
TableVariant tableVariant(std::int32_t tiltMode, std::int32_t circumsolarState);

// The texts of the fields that repeat from case to case at the same
// wavelength, kept by wavelength (its index in the pass): the first 16
// columns of the table lines (F7.1, 1X, F7.3 and a blank: the wavelength and
// the spectrum), and of a spreadsheet line of the whole catalogue in its
// order, the wavelength and the variables that do not change with the sun's
// position at one date (kKeptSpreadsheetFields).  Each kept text stands with
// the bits of the value (or values) it is the text of, and is taken only for
// a value with the same bits: the text is always the value's own.
class RepeatedFields {
public:
    struct TableStart {
        std::uint64_t bits = 0;  // of the wavelength (low half) and the spectrum (high half)
        char text[16] = {};
    };
    // A D10.5 field, the blank after it and one more character.
    struct Field {
        std::uint32_t bits = 0;
        char text[12] = {};
    };
    // The fields kept of a line of 33: the wavelength (0), the spectrum (1),
    // the optical depths of Rayleigh scattering (22), ozone (23) and the
    // aerosol (27), the aerosol's single-scattering albedo (28) and
    // asymmetry (29), the atmosphere's reflectance (32).
    static constexpr std::uint64_t kKeptSpreadsheetFields =
        (1ull << 0) | (1ull << 1) | (1ull << 22) | (1ull << 23) | (1ull << 27) | (1ull << 28) | (1ull << 29) | (1ull << 32);
    static constexpr std::size_t kKeptPerLine = 8;

    // Room for `wavelengths` wavelengths (what is kept stays).
    void prepare(std::size_t wavelengths);
    TableStart& tableStart(std::size_t wavelength) { return starts_[wavelength]; }
    Field* spreadsheetFields(std::size_t wavelength) { return fields_.data() + kKeptPerLine * wavelength; }

private:
    std::vector<TableStart> starts_;
    std::vector<Field> fields_;
};

void writeTableHeader(RecordSink& report, TableVariant variant);
void writeTableLine(RecordSink& report, TableVariant variant, const SpectralPoint& point);
// The same, with the kept texts of wavelength `wavelength`.
void writeTableLine(RecordSink& report, TableVariant variant, const SpectralPoint& point, RepeatedFields& kept,
                    std::size_t wavelength);
void writeTableLine(RecordSink& report, TableVariant variant, const TableValues& values, RepeatedFields& kept,
                    std::size_t wavelength);

// "The following spectral variables will be output to file: ..." and one
// line per chosen label.
void writeVariableList(RecordSink& report, const FixedText<24>& spreadsheetFileName,
                       std::span<const std::int32_t> codes);

void writeSpreadsheetHeader(RecordSink& spreadsheet, std::span<const std::int32_t> codes);

// The chosen variables of the spreadsheet lines, decided once for a run:
// at most 32, each as its index in catalogueValues (0, a zero, for a code
// outside the catalogue).
class SpreadsheetColumns {
public:
    SpreadsheetColumns() = default;
    explicit SpreadsheetColumns(std::span<const std::int32_t> codes);
    std::size_t count() const { return count_; }
    std::size_t index(std::size_t column) const { return index_[column]; }
    // The codes are 1, 2, ..., count(): the catalogue's own order.
    bool inCatalogueOrder() const { return inCatalogueOrder_; }

private:
    std::array<std::uint8_t, 32> index_{};
    std::size_t count_ = 0;
    bool inCatalogueOrder_ = true;
};

void writeSpreadsheetLine(RecordSink& spreadsheet, const SpreadsheetColumns& columns, const SpectralPoint& point);
// The same, with the kept texts of wavelength `wavelength` (used for a line
// of the whole catalogue in its order).
void writeSpreadsheetLine(RecordSink& spreadsheet, const SpreadsheetColumns& columns, const SpectralPoint& point,
                          RepeatedFields& kept, std::size_t wavelength);
// The same from the catalogue values of the line (catalogueValuesOf), the
// wavelength in place of the unused code 0.
void writeSpreadsheetLine(RecordSink& spreadsheet, const SpreadsheetColumns& columns, const float (&catalogue)[33],
                          RepeatedFields& kept, std::size_t wavelength);
void writeSpreadsheetLine(RecordSink& spreadsheet, std::span<const std::int32_t> codes, const SpectralPoint& point);

void writeIntervalError(RecordSink& report);

}  // namespace telvan
