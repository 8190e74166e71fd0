#include "output/spectral_tables.hpp"

#include <cmath>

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

float catalogueValue(const SpectralPoint& p, std::int32_t code) {
    switch (code) {
        case 1: return p.extraterrestrial;
        case 2: return static_cast<float>(p.directNormal);
        case 3: return static_cast<float>(p.diffuseHorizontal);
        case 4: return static_cast<float>(p.globalHorizontal);
        case 5: return static_cast<float>(p.directHorizontal);
        case 6: return static_cast<float>(p.directTilt);
        case 7: return static_cast<float>(p.diffuseTilt);
        case 8: return static_cast<float>(p.globalTilt);
        case 9: return static_cast<float>(p.directCircumsolar);
        case 10: return static_cast<float>(p.diffuseMinusCircumsolar);
        case 11: return static_cast<float>(p.circumsolar);
        case 12: return static_cast<float>(p.globalPhotonFlux);
        case 13: return static_cast<float>(p.directPhotonFlux);
        case 14: return static_cast<float>(p.diffusePhotonFlux);
        case 15: return p.tRayleigh;
        case 16: return static_cast<float>(p.tOzone);
        case 17: return static_cast<float>(p.tTraceGas);
        case 18: return static_cast<float>(p.tWater);
        case 19: return static_cast<float>(p.tMixedGas);
        case 20: return p.tAerosol;
        case 21: return static_cast<float>(p.tBeam);
        case 22: return p.tauRayleigh;
        case 23: return static_cast<float>(p.tauOzone);
        case 24: return p.tauTraceGas;
        case 25: return static_cast<float>(p.tauWater);
        case 26: return p.tauMixedGas;
        case 27: return p.tauAerosol;
        case 28: return p.singleScatteringAlbedo;
        case 29: return p.asymmetry;
        case 30: return p.zonalAlbedoSpectral;
        case 31: return p.localAlbedoSpectral;
        case 32: return static_cast<float>(p.atmosphericReflectance);
        default: return 0;
    }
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

void writeTableLine(RecordSink& report, TableVariant variant, const SpectralPoint& p) {
    static const RecordLayout a(R"~(F7.1, 1X, F7.3, 2X, 4(D11.5, 1X))~");
    static const RecordLayout bc(R"~(F7.1, 1X, F7.3, 2X, 3(D11.5, 1X), 2X, 2(D11.5, 1X))~");
    static const RecordLayout d(R"~(F7.1, 1X, F7.3, 2X, 3(D11.5, 1X), 2X, D11.5, 3X, 2(D11.5, 1X))~");
    switch (variant) {
        case TableVariant::A:
            return writeRecords(report, a,
                                {p.wavelength, p.extraterrestrial, p.directNormal, p.directHorizontal,
                                 p.diffuseHorizontal, p.globalHorizontal});
        case TableVariant::B:
            return writeRecords(report, bc,
                                {p.wavelength, p.extraterrestrial, p.directNormal, p.diffuseHorizontal,
                                 p.globalHorizontal, p.directCircumsolar, p.diffuseMinusCircumsolar});
        case TableVariant::C:
            return writeRecords(report, bc,
                                {p.wavelength, p.extraterrestrial, p.directNormal, p.diffuseHorizontal,
                                 p.globalHorizontal, p.diffuseTilt, p.globalTilt});
        case TableVariant::D:
            return writeRecords(report, d,
                                {p.wavelength, p.extraterrestrial, p.directNormal, p.diffuseHorizontal,
                                 p.globalHorizontal, p.directCircumsolar, p.diffuseTilt, p.globalTilt});
    }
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

void writeSpreadsheetLine(RecordSink& spreadsheet, std::span<const std::int32_t> codes, const SpectralPoint& point) {
    static const RecordLayout layout(R"~(D10.5, 32(1X, D10.5))~");
    std::array<Item, 33> items{};
    items[0] = Item(point.wavelength);
    for (std::size_t i = 0; i < codes.size(); ++i) items[i + 1] = Item(catalogueValue(point, codes[i]));
    writeRecords(spreadsheet, layout, std::span<const Item>(items.data(), codes.size() + 1));
}

void writeIntervalError(RecordSink& report) {
    static const RecordLayout layout(R"~(" *** ERROR ***", /, /, "  PARAMETER INTVL ON CARD 12a IS", " LESS THAN 0.5")~");
    writeRecords(report, layout, {});
}

}  // namespace telvan
