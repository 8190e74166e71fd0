#include "output/spectral_tables.hpp"

#include <cmath>
#include <cstring>
#include <string>

#include "io/fast_fields.hpp"
#include "io/number_rendering.hpp"

namespace telvan {

namespace {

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

std::string_view spreadsheetLabel(std::int32_t code) { return kLabels[static_cast<std::size_t>(code - 1)]; }

void catalogueValues(const SpectralPoint& p, float (&v)[33]) {
    v[0] = 0;
    v[1] = p.extraterrestrial;
    v[2] = static_cast<float>(p.directNormal);
    v[3] = static_cast<float>(p.diffuseHorizontal);
    v[4] = static_cast<float>(p.globalHorizontal);
    v[5] = static_cast<float>(p.directHorizontal);
    v[6] = static_cast<float>(p.directTilt);
    v[7] = static_cast<float>(p.diffuseTilt);
    v[8] = static_cast<float>(p.globalTilt);
    v[9] = static_cast<float>(p.directCircumsolar);
    v[10] = static_cast<float>(p.diffuseMinusCircumsolar);
    v[11] = static_cast<float>(p.circumsolar);
    v[12] = static_cast<float>(p.globalPhotonFlux);
    v[13] = static_cast<float>(p.directPhotonFlux);
    v[14] = static_cast<float>(p.diffusePhotonFlux);
    v[15] = p.tRayleigh;
    v[16] = static_cast<float>(p.tOzone);
    v[17] = static_cast<float>(p.tTraceGas);
    v[18] = static_cast<float>(p.tWater);
    v[19] = static_cast<float>(p.tMixedGas);
    v[20] = p.tAerosol;
    v[21] = static_cast<float>(p.tBeam);
    v[22] = p.tauRayleigh;
    v[23] = static_cast<float>(p.tauOzone);
    v[24] = p.tauTraceGas;
    v[25] = static_cast<float>(p.tauWater);
    v[26] = p.tauMixedGas;
    v[27] = p.tauAerosol;
    v[28] = p.singleScatteringAlbedo;
    v[29] = p.asymmetry;
    v[30] = p.zonalAlbedoSpectral;
    v[31] = p.localAlbedoSpectral;
    v[32] = static_cast<float>(p.atmosphericReflectance);
}

float catalogueValue(const SpectralPoint& p, std::int32_t code) {
    if (code < 1 || code > 32) return 0;
    float v[33];
    catalogueValues(p, v);
    return v[code];
}

bool passesPrintFilter(float wavelength, float printMin, float printMax, float INTVL) {
    const float d = static_cast<float>(static_cast<double>(wavelength) - printMin);
    float r = 0;
    if (d > 0) {
        if (INTVL == 0) {
            r = d;
        } else {
            const long double q = static_cast<long double>(d) / INTVL;
            if (std::fabs(q) >= 16777216.0L) {
                r = static_cast<float>(static_cast<long double>(d) - q * INTVL);
            } else if (std::fabs(q) < 1.0L) {
                r = d;
            } else {
                const float n = std::trunc(static_cast<float>(q));
                r = static_cast<float>(static_cast<long double>(d) - static_cast<long double>(n) * INTVL);
            }
        }
    }
    return r == 0 && printMin <= wavelength && wavelength <= printMax;
}

TableVariant tableVariant(std::int32_t tiltMode, std::int32_t circumsolarState) {
    const bool circumsolarResults = circumsolarState == 1 || circumsolarState == 2;
    if (tiltMode == 0) return circumsolarResults ? TableVariant::B : TableVariant::A;
    if (tiltMode == 1 && !circumsolarResults) return TableVariant::C;
    return TableVariant::D;
}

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

// Writes `count` D11.5 fields at q, each after its blanks; returns the end.
char* writeExponentFields(const double* values, const int* blanksBefore, int count, char* q) {
    for (int i = 0; i < count; ++i) {
        std::memcpy(q, "   ", 3);  // at most three blanks; the field covers the rest
        q += blanksBefore[i];
        writeExponentField5(values[i], 11, 'D', q);
        q += 11;
    }
    return q;
}

// Appends the line built at line[0..end) and its line end.
void appendLine(RecordSink& sink, const char* line, const char* end) {
    std::string& out = sink.buffer();
    out.append(line, static_cast<std::size_t>(end - line));
    out.append(sink.lineEnd());
    sink.written();
}

}  // namespace

// The table lines: F7.1, 1X, F7.3, 2X, then the D11.5 fields of the variant
// (A: 4(D11.5, 1X); B and C: 3(D11.5, 1X), 2X, 2(D11.5, 1X); D: 3(D11.5,
// 1X), 2X, D11.5, 3X, 2(D11.5, 1X)), the trailing blank dropped.
void writeTableLine(RecordSink& report, TableVariant variant, const SpectralPoint& p) {
    char line[15 + 6 * (3 + 11)];  // at most six fields, each after at most three blanks
    char* q = line;
    writeFixedField(p.wavelength, 7, 1, q);
    q[7] = ' ';
    writeFixedField(p.extraterrestrial, 7, 3, q + 8);
    q += 15;
    switch (variant) {
        case TableVariant::A: {
            const double v[] = {p.directNormal, p.directHorizontal, p.diffuseHorizontal, p.globalHorizontal};
            const int blanks[] = {2, 1, 1, 1};
            q = writeExponentFields(v, blanks, 4, q);
            break;
        }
        case TableVariant::B: {
            const double v[] = {p.directNormal, p.diffuseHorizontal, p.globalHorizontal, p.directCircumsolar,
                                p.diffuseMinusCircumsolar};
            const int blanks[] = {2, 1, 1, 3, 1};
            q = writeExponentFields(v, blanks, 5, q);
            break;
        }
        case TableVariant::C: {
            const double v[] = {p.directNormal, p.diffuseHorizontal, p.globalHorizontal, p.diffuseTilt, p.globalTilt};
            const int blanks[] = {2, 1, 1, 3, 1};
            q = writeExponentFields(v, blanks, 5, q);
            break;
        }
        case TableVariant::D: {
            const double v[] = {p.directNormal, p.diffuseHorizontal, p.globalHorizontal, p.directCircumsolar,
                                p.diffuseTilt, p.globalTilt};
            const int blanks[] = {2, 1, 1, 3, 3, 1};
            q = writeExponentFields(v, blanks, 6, q);
            break;
        }
    }
    appendLine(report, line, q);
}

void writeVariableList(RecordSink& report, const FixedText<24>& spreadsheetFileName,
                       std::span<const std::int32_t> codes) {
    static const RecordLayout head(R"~(/, "The following spectral variables will be output to ", "file: ", A24, /)~");
    static const RecordLayout line(R"~(" * ", A18)~");
    writeRecords(report, head, {spreadsheetFileName});
    for (std::int32_t code : codes) writeRecords(report, line, {spreadsheetLabel(code)});
}

void writeSpreadsheetHeader(RecordSink& spreadsheet, std::span<const std::int32_t> codes) {
    static const RecordLayout layout(R"~("Wvlgth", 32(1X, A18))~");
    std::array<Item, 32> items{};
    for (std::size_t i = 0; i < codes.size(); ++i) items[i] = Item(spreadsheetLabel(codes[i]));
    writeRecords(spreadsheet, layout, std::span<const Item>(items.data(), codes.size()));
}

// D10.5, 32(1X, D10.5): the wavelength and the chosen variables, each
// rounded to single precision.
void writeSpreadsheetLine(RecordSink& spreadsheet, std::span<const std::int32_t> codes, const SpectralPoint& point) {
    const std::size_t n = codes.size() < 32 ? codes.size() : 32;
    char line[10 + 11 * 32];
    char* q = line;
    float values[33];
    catalogueValues(point, values);
    const detail::FloatDecade* decades = detail::floatDecades();
    writeExponentField5(point.wavelength, 10, 'D', q, decades);
    q += 10;
    for (std::size_t i = 0; i < n; ++i) {
        *q++ = ' ';
        const std::int32_t code = codes[i];
        const float value = values[code >= 1 && code <= 32 ? code : 0];
        writeExponentField5(value, 10, 'D', q, decades);
        q += 10;
    }
    appendLine(spreadsheet, line, q);
}

void writeIntervalError(RecordSink& report) {
    static const RecordLayout layout(R"~(" *** ERROR ***", /, /, "  PARAMETER INTVL ON CARD 12a IS", " LESS THAN 0.5")~");
    writeRecords(report, layout, {});
}

}  // namespace telvan
