/*
 * Turns spectral points into the fixed-column lines of the report table and the spreadsheet. A
 * point is first reduced to the values its line shows, then each line is laid out in place in room
 * taken from the RecordSink and handed over by one commit at its end. Fast field writers go first
 * and report whether their digits are decided; a single undecided field has the numbers of the
 * line written again by the general writers. Callers that pass a RepeatedFields reuse texts from
 * earlier cases at the same wavelength index, and must have called prepare for that index
 * beforehand.
 */
#include "output/spectral_tables.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "io/fast_fields.hpp"
#include "io/number_rendering.hpp"

namespace telvan {

namespace {

// The position is the catalogue code minus one, so the order has to follow catalogueValuesOf: code
// 9 takes entry 8, "Direct+circumsolar", and v[9] is the matching value.
constexpr std::array<std::string_view, 32> kLabels = {
    "Extraterr_spectrum", "Dir._normal_irrad.", "Difuse_horiz_irrad", "Global_horiz_irrad", "Direct_horiz_irrad",
    "Direct_tilt_irrad.", "Difuse_tilt_irrad.", "Global_tilt_irrad.", "Direct+circumsolar", "Difuse-circumsolar",
    "Circumsolar_irrad.", "Global_photon_flux", "Direct_photon_flux", "Difuse_photon_flux", "Rayleigh_transmitt",
    "O3___transmittance", "Trace_gas_transmit", "H2O__transmittance", "Mixed_gas_transmit", "Aerosol_transmitt.",
    "Beam_transmittance", "Rayleigh_opt_thick", "O3_optic_thickness", "Tracegas_opt_thick", "H2O_optical_thick.",
    "Mixedgas_opt_thick", "Aerosol_opt._thick", "Single_scatt_albdo", "Aerosol_asymetry_g", "Zonal_surf._albedo",
    "Local_surf._albedo", "Atmos._reflectance",
};

}  // namespace

// The code must lie in 1..32, as the subtraction and the lookup are unchecked.
std::string_view spreadsheetLabel(std::int32_t code) { return kLabels[static_cast<std::size_t>(code - 1)]; }

// Fills the whole catalogue to return one entry, so a loop over several codes is better served by
// one call of catalogueValues.
float catalogueValue(const SpectralPoint& p, std::int32_t code) {
    if (code < 1 || code > 32) return 0;
    float v[33];
    catalogueValues(p, v);
    return v[code];
}

// With printMin 280 and INTVL 0.5, wavelength 300.5 gives d = 20.5, quotient 41 and remainder 0,
// and passes; 300.25 gives quotient 40.5, truncated to 40, and remainder 0.25, and is rejected.
bool passesPrintFilter(float wavelength, float printMin, float printMax, float INTVL) {
    const float d = static_cast<float>(static_cast<double>(wavelength) - printMin);
    float r = 0;
    // At d = 0 or below the remainder stays 0, and the range test at the end decides alone:
    // printMin itself passes, anything lower does not.
    if (d > 0) {
        if (INTVL == 0) {
            // A zero interval would divide by zero; taking d as the remainder leaves printMin as
            // the one wavelength that can pass.
            r = d;
        } else {
            const long double q = static_cast<long double>(d) / INTVL;
            // From 2^24 on, single precision no longer holds every whole number, so the quotient
            // is used as it stands instead of being truncated.
            if (std::fabs(q) >= 16777216.0L) {
                r = static_cast<float>(static_cast<long double>(d) - q * INTVL);
            } else if (std::fabs(q) < 1.0L) {
                // Less than one whole step from printMin, so the remainder is d itself, which is
                // above zero here and rejects the wavelength.
                r = d;
            } else {
                // The quotient is rounded to single precision before truncation, so one just under
                // a whole number can become that number. The remainder is then slightly negative,
                // which still counts as not zero.
                const float n = std::trunc(static_cast<float>(q));
                r = static_cast<float>(static_cast<long double>(d) - static_cast<long double>(n) * INTVL);
            }
        }
    }
    return r == 0 && printMin <= wavelength && wavelength <= printMax;
}

// D is also the remainder case: it takes tiltMode 1 with circumsolar results, and any tiltMode
// other than 0 and 1 whatever the circumsolar state.
TableVariant tableVariant(std::int32_t tiltMode, std::int32_t circumsolarState) {
    const bool circumsolarResults = circumsolarState == 1 || circumsolarState == 2;
    if (tiltMode == 0) return circumsolarResults ? TableVariant::B : TableVariant::A;
    if (tiltMode == 1 && !circumsolarResults) return TableVariant::C;
    return TableVariant::D;
}

// The headings are spaced by hand to stand over the columns listed in writeTableLineWith; a change
// to one needs the same change in the other.
void writeTableHeader(RecordSink& report, TableVariant variant) {
    static const RecordLayout a(
        R"~("*** IRRADIANCES IN W/(m2 nm) AND TRANSMITTANCES FOR A ", "GIVEN WAVELENGTH (in nm)", /, /, " WVLGTH", 2X, "SPCTRM", 5X, "BEAM", 8X, "BEAM", 8X, "DIFF", 8X, "GLOB", /, 18X, " NORMAL", 3X, "------------ HORIZONTAL -----------", /)~");
    static const RecordLayout b(
        R"~("*** IRRADIANCES IN W/(m2 nm) FOR A ", "GIVEN WAVELENGTH (in nm)", /, /, "WVLGTH", 2X, "SPCTRM", 6X, "BEAM", 8X, "DIFF", 8X, "GLOB", 8X, "BEAM EXP", 4X, "DIF EXP", /, 18X, " NORMAL", 3X, "------ HORIZONTAL -----    ------- NORMAL", " -------", /)~");
    static const RecordLayout c(
        R"~("*** IRRADIANCES IN W/m2 nm FOR A ", "GIVEN WAVELENGTH (in nm)", /, /, "WVLGTH", 2X, "SPCTRM", 6X, "BEAM", 8X, "DIFF", 8X, "GLOB", 8X, "DIFF", 7X, "GLOB", /, 18X, " NORMAL", 3X, "------ HORIZONTAL -----", 3X, "-------- TILTED -------", /)~");
    static const RecordLayout d(
        R"~("*** IRRADIANCES IN W/m2 nm FOR A ", "GIVEN WAVELENGTH (in nm)", /, /, "WVLGTH", 2X, "SPCTRM", 6X, "BEAM", 8X, "DIFF", 8X, "GLOB", 8X, "BEAM EXP", 8X, "DIFF", 8X, "GLOB", /, 18X, " NORMAL", 3X, "------ HORIZONTAL -----   -- NORMAL--", "    ---- TILTED PLANE ---", /)~");
    switch (variant) {
        case TableVariant::A: return writeRecords(report, a, {});
        case TableVariant::B: return writeRecords(report, b, {});
        case TableVariant::C: return writeRecords(report, c, {});
        case TableVariant::D: return writeRecords(report, d, {});
    }
}

namespace {

// Room a table line needs: 17 + the D11.5 fields after their blanks (at
// most 92 characters), the four blanks the last field writes after itself,
// the line end.
constexpr std::size_t kTableLineRoom = 128;

// `end` points just past the last character to keep, inside the room taken for the line, with
// space left for the line end. Blanks that a field writer left from there on are overwritten or
// fall outside the committed text.
void endLine(RecordSink& sink, char* end) {
    const std::string_view lineEnd = sink.lineEnd();
    if (lineEnd.size() == 2) {
        std::memcpy(end, lineEnd.data(), 2);  // CR LF, the files' line end
        end += 2;
    } else {
        for (char c : lineEnd) *end++ = c;
    }
    sink.commit(end);
}

// F7.1, 1X, F7.3 and a blank of a table line at q[0..16).
void writeTableStart(float wavelength, float extraterrestrial, char* q) {
    writeFixedField(wavelength, 7, 1, q);
    q[7] = ' ';
    writeFixedField(extraterrestrial, 7, 3, q + 8);
    q[15] = ' ';
}

// Comparing bits rather than values keeps 0.0 and -0.0 apart, and lets a NaN match itself.
std::uint64_t tableStartBits(const TableValues& p) {
    return std::uint64_t{std::bit_cast<std::uint32_t>(p.wavelength)} |
           (std::uint64_t{std::bit_cast<std::uint32_t>(p.extraterrestrial)} << 32);
}

// A table line: F7.1, 1X, F7.3, 2X, then the D11.5 fields of `values`, the
// field i at column at[i] (each after its blanks).  Every field writes
// blanks after itself, which cover the blanks before the next one.  The
// first 16 columns are the kept ones when there are (`kept`).
template <std::size_t N>
inline void writeTableLineOf(RecordSink& report, const TableValues& p, const std::array<double, N>& values,
                             const std::array<int, N>& at, RepeatedFields::TableStart* kept) {
    char* const line = report.room(kTableLineRoom);
    const detail::DoubleDecade* decades = detail::doubleDecades();
    bool decided = true;
    if (kept != nullptr) {
        const std::uint64_t bits = tableStartBits(p);
        // A miss formats the pair once with the general writer and stores text and bits together;
        // later cases with the same pair only copy 16 characters.
        if (kept->bits != bits) [[unlikely]] {
            writeTableStart(p.wavelength, p.extraterrestrial, kept->text);
            kept->bits = bits;
        }
        std::memcpy(line, kept->text, 16);
    } else {
        // Without kept texts the start goes through the fast writers too, so it takes part in
        // `decided`. The results are joined with &= so that each writer runs even after an
        // undecided one.
        decided = detail::writeFixedField7(p.wavelength, 1, line);
        decided &= detail::writeFixedField7(p.extraterrestrial, 3, line + 8);
    }
    // Blanks for columns 15 to 18. The line needs only 15 and 16; the first D11.5 field starts at
    // 17 and covers the rest, so this has to come before the loop.
    std::memcpy(line + 15, "    ", 4);
#pragma GCC unroll 8
    // Left to right is required: the blanks a field writes after itself would erase the start of a
    // right-hand neighbour written earlier.
    for (std::size_t i = 0; i < N; ++i) decided &= detail::writeDoubleField11(values[i], line + at[i], decades);
    if (!decided) [[unlikely]] {
        // A kept start already came from the general writer, so only a start from the fast path is
        // written again.
        if (kept == nullptr) writeTableStart(p.wavelength, p.extraterrestrial, line);
        for (std::size_t i = 0; i < N; ++i) writeExponentField5(values[i], 11, 'D', line + at[i]);
    }
    endLine(report, line + at[N - 1] + 11);
}

// The line of a variant.
void writeTableLineWith(RecordSink& report, TableVariant variant, const TableValues& p,
                        RepeatedFields::TableStart* kept) {
    // The columns follow from the field widths: 7 + 1 + 7 + 2 = 17 for the first, then 12 per
    // field with its blank. The wider gap in B, C and D moves the fourth field from 53 to 55, and
    // D's 3X puts its fifth at 55 + 11 + 3 = 69.
    switch (variant) {
        case TableVariant::A:
            return writeTableLineOf<4>(report, p,
                                       {p.directNormal, p.directHorizontal, p.diffuseHorizontal, p.globalHorizontal},
                                       {17, 29, 41, 53}, kept);
        case TableVariant::B:
            return writeTableLineOf<5>(report, p,
                                       {p.directNormal, p.diffuseHorizontal, p.globalHorizontal, p.directCircumsolar,
                                        p.diffuseMinusCircumsolar},
                                       {17, 29, 41, 55, 67}, kept);
        case TableVariant::C:
            return writeTableLineOf<5>(
                report, p, {p.directNormal, p.diffuseHorizontal, p.globalHorizontal, p.diffuseTilt, p.globalTilt},
                {17, 29, 41, 55, 67}, kept);
        case TableVariant::D:
            return writeTableLineOf<6>(report, p,
                                       {p.directNormal, p.diffuseHorizontal, p.globalHorizontal, p.directCircumsolar,
                                        p.diffuseTilt, p.globalTilt},
                                       {17, 29, 41, 55, 69, 81}, kept);
    }
}

}  // namespace

// The table lines: F7.1, 1X, F7.3, 2X, then the D11.5 fields of the variant
// (A: 4(D11.5, 1X); B and C: 3(D11.5, 1X), 2X, 2(D11.5, 1X); D: 3(D11.5,
// 1X), 2X, D11.5, 3X, 2(D11.5, 1X)), the trailing blank dropped.  They are
// written in place at the end of the report's buffer.
void writeTableLine(RecordSink& report, TableVariant variant, const SpectralPoint& p) {
    writeTableLineWith(report, variant, tableValuesOf(PointQuantities{p}), nullptr);
}

void writeTableLine(RecordSink& report, TableVariant variant, const SpectralPoint& p, RepeatedFields& kept,
                    std::size_t wavelength) {
    writeTableLineWith(report, variant, tableValuesOf(PointQuantities{p}), &kept.tableStart(wavelength));
}

void writeTableLine(RecordSink& report, TableVariant variant, const TableValues& values, RepeatedFields& kept,
                    std::size_t wavelength) {
    writeTableLineWith(report, variant, values, &kept.tableStart(wavelength));
}

// Only grows, so a smaller request changes nothing. Growing may move the storage, so references
// from tableStart and pointers from spreadsheetFields must not be held across a call.
void RepeatedFields::prepare(std::size_t wavelengths) {
    // Every entry holds values and their text from the start: zeros.
    if (starts_.size() < wavelengths) {
        TableStart zero;
        // The default bits, 0, are those of 0.0f and 0.0f. The entry therefore needs the text of
        // zeros, or a first pair of zeros would match and copy null characters into the line.
        writeTableStart(0.0f, 0.0f, zero.text);
        starts_.resize(wavelengths, zero);
    }
    if (fields_.size() < kKeptPerLine * wavelengths) {
        Field zero;
        writeExponentField5(0.0f, 10, 'D', zero.text);
        // A later refresh writes just the 10 columns of the number, so these two blanks serve for
        // the life of the entry.
        zero.text[10] = zero.text[11] = ' ';
        fields_.resize(kKeptPerLine * wavelengths, zero);
    }
}

// The codes go straight to spreadsheetLabel and must therefore be in 1..32.
void writeVariableList(RecordSink& report, const FixedText<24>& spreadsheetFileName,
                       std::span<const std::int32_t> codes) {
    static const RecordLayout head(R"~(/, "The following spectral variables will be output to ", "file: ", A24, /)~");
    static const RecordLayout line(R"~(" * ", A18)~");
    writeRecords(report, head, {spreadsheetFileName});
    for (std::int32_t code : codes) writeRecords(report, line, {spreadsheetLabel(code)});
}

// Takes at most 32 codes, the size of `items`, each in 1..32.
void writeSpreadsheetHeader(RecordSink& spreadsheet, std::span<const std::int32_t> codes) {
    static const RecordLayout layout(R"~("Wvlgth", 32(1X, A18))~");
    std::array<Item, 32> items{};
    for (std::size_t i = 0; i < codes.size(); ++i) items[i] = Item(spreadsheetLabel(codes[i]));
    writeRecords(spreadsheet, layout, std::span<const Item>(items.data(), codes.size()));
}

SpreadsheetColumns::SpreadsheetColumns(std::span<const std::int32_t> codes) {
    count_ = codes.size() < index_.size() ? codes.size() : index_.size();
    inCatalogueOrder_ = true;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::int32_t code = codes[i];
        // Codes outside the catalogue get index 0 and keep their column, so later columns do not
        // shift.
        index_[i] = static_cast<std::uint8_t>(code >= 1 && code <= 32 ? code : 0);
        // Stays true for a leading part of the catalogue, and for no codes at all: {1, 2, 3} keeps
        // it, {1, 3} loses it at i = 1, where 2 is expected.
        inCatalogueOrder_ = inCatalogueOrder_ && code == static_cast<std::int32_t>(i + 1);
    }
}

namespace {

// The 33 fields of a line of the whole catalogue, those of `kept` (a field
// of bit i set in Kept, in order) from their kept texts; returns whether
// the fields written were decided.
template <std::uint64_t Kept>
bool writeCatalogueFields(const float* values, char* q, const detail::SingleDecades& decades,
                          RepeatedFields::Field* kept) {
    // Handed from field to field; a zero at the end means that some field was not decided.
    std::uint64_t nearest = detail::kSingleDecided;
    std::size_t slot = 0;
#pragma GCC unroll 64
    for (std::size_t i = 0; i < 33; ++i) {
        if ((Kept >> i) & 1u) {
            // Slots count the set bits of Kept in rising order: with kKeptSpreadsheetFields, field
            // 22 uses slot 2 and field 32 slot 7.
            RepeatedFields::Field& field = kept[slot++];
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(values[i]);
            if (field.bits != bits) [[unlikely]] {
                writeExponentField5(values[i], 10, 'D', field.text);
                field.bits = bits;
            }
            // Twelve characters on a pitch of 11 spill one into the next field, which is written
            // afterwards and covers it. Fields must therefore be written in rising order.
            std::memcpy(q + 11 * i, field.text, 12);
        } else {
            nearest = detail::writeSingleField10(values + i, q + 11 * i, decades, nearest);
        }
    }
    return nearest != 0;
}

// D10.5, 32(1X, D10.5): the wavelength and the chosen variables, each
// rounded to single precision, written in place at the end of the buffer.
// `all`: the catalogue values, the wavelength at 0.
void writeSpreadsheetLineWith(RecordSink& spreadsheet, const SpreadsheetColumns& columns, const float (&all)[33],
                              RepeatedFields::Field* kept) {
    // 33 fields of 11 (each with the blank after it), three more characters
    // written after the last, the line end.
    constexpr std::size_t kRoom = 384;
    float chosen[33];
    const std::size_t n = columns.count();
    const float* values = all;
    // In catalogue order the line is simply the first n + 1 entries of `all`, so no copy is
    // needed.
    if (!columns.inCatalogueOrder()) {
        chosen[0] = all[0];
        // The zero for index 0 has to be explicit, because all[0] holds the wavelength here.
        for (std::size_t i = 0; i < n; ++i) chosen[i + 1] = columns.index(i) == 0 ? 0.0f : all[columns.index(i)];
        values = chosen;
    }
    char* const line = spreadsheet.room(kRoom);
    const detail::SingleDecades& decades = detail::singleDecades();
    bool decided = false;
    // Kept texts are tied to catalogue positions, so they apply only when field i of the line is
    // code i for the full 32.
    if (n == 32 && columns.inCatalogueOrder()) {
        decided = kept != nullptr ? writeCatalogueFields<RepeatedFields::kKeptSpreadsheetFields>(values, line, decades, kept)
                                  : detail::writeSingleFields10<33>(values, line, decades);
    } else {
        decided = detail::writeSingleFields10(values, n + 1, line, decades);
    }
    if (!decided) [[unlikely]] {
        // Rewrites the numbers only; the blanks between them stay from the first attempt.
        for (std::size_t i = 0; i <= n; ++i) writeExponentField5(values[i], 10, 'D', line + 11 * i);
    }
    // The last field ends without its blank: 11 * 32 + 10 = 362 characters for the whole
    // catalogue, 10 when only the wavelength is written.
    endLine(spreadsheet, line + 11 * n + 10);
}

void lineCatalogue(const SpectralPoint& point, float (&values)[33]) {
    catalogueValues(point, values);
    // Must follow catalogueValues, which sets entry 0 to zero.
    values[0] = point.wavelength;
}

}  // namespace

void writeSpreadsheetLine(RecordSink& spreadsheet, const SpreadsheetColumns& columns, const SpectralPoint& point) {
    float values[33];
    lineCatalogue(point, values);
    writeSpreadsheetLineWith(spreadsheet, columns, values, nullptr);
}

void writeSpreadsheetLine(RecordSink& spreadsheet, const SpreadsheetColumns& columns, const SpectralPoint& point,
                          RepeatedFields& kept, std::size_t wavelength) {
    float values[33];
    lineCatalogue(point, values);
    writeSpreadsheetLineWith(spreadsheet, columns, values, kept.spreadsheetFields(wavelength));
}

void writeSpreadsheetLine(RecordSink& spreadsheet, const SpreadsheetColumns& columns, const float (&catalogue)[33],
                          RepeatedFields& kept, std::size_t wavelength) {
    writeSpreadsheetLineWith(spreadsheet, columns, catalogue, kept.spreadsheetFields(wavelength));
}

// Works out the columns anew on each call; for many lines, build one SpreadsheetColumns and pass
// that.
void writeSpreadsheetLine(RecordSink& spreadsheet, std::span<const std::int32_t> codes, const SpectralPoint& point) {
    writeSpreadsheetLine(spreadsheet, SpreadsheetColumns(codes), point);
}

// Only writes the message; testing INTVL and acting on the result are left to the caller.
void writeIntervalError(RecordSink& report) {
    static const RecordLayout layout(R"~(" *** ERROR ***", /, /, "  PARAMETER INTVL ON CARD 12a IS", " LESS THAN 0.5")~");
    writeRecords(report, layout, {});
}

}  // namespace telvan
