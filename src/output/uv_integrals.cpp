#include "output/uv_integrals.hpp"

#include "numerics/lanes.hpp"

namespace telvan {

namespace {

// Björn's name is written with the single byte 0x88 in place of the ö, the
// byte the report has always carried there.
const RecordLayout kUvIrradiancesLayout(
    R"-(/, "*** UV IRRADIANCES (W/m2):", /, /, " TOTAL UV-A IRRADIANCE (315-400 nm) = ", F9.5, /, )-"
    R"-(" TOTAL UV-B IRRADIANCE (280-315 nm) = ", F8.5, /, /, " TOTAL UV-A IRRADIANCE (320-400 nm) = ", F9.5, /, )-"
    R"-(" TOTAL UV-B IRRADIANCE (280-320 nm) = ", F8.5, /, /, )-"
    R"-(" ACTION-WEIGHTED DOSE RATES ACCORDING TO SELECTED ACTION CURVES", /, /, )-"
    R"-("   ERYTHEMAL C.I.E. (McKinley & Diffey, 1987) = ", D10.4, /, )-"
    R"-("   ERYTHEMAL from Green et al. (1974) = ", D10.4, /, )-"
    R"-("   ERYTHEMAL from Green et al. (1975) = ", D10.4, /, )-"
    R"-("   ERYTHEMAL from Diffey (1982) modified by Bj)-" "\x88" R"-(rn (1989) = ", D10.4, /, )-"
    R"-("   DNA DAMA  GE from Setlow (1974) = ", D10.4, /, )-"
    R"-("   PHOTOSYNTHESIS INHIBITION from Caldwell et al. (1986) = ", D10.4, /, )-"
    R"-("   ACGIH SAFETY SPECTRUM from Wester (1981) = ", D10.4, /, )-"
    R"-("   BIOLOGICAL ACTION from Caldwell (1971) and Green (1974) = ", D10.4, /, )-"
    R"-("   POLYCHROMATIC ACTION FOR HIGHER PLANTS from Caldwell et al. (1986) = ", D10.4, /, )-"
    R"-("   SYSTEMIC IMMUNOSUPPRESSION from deFabo et al. (1990)   = ", D10.4, /, )-"
    R"-("   DNA TO PROTEIN CROSSLINKS from Peak & Peak (1986) = ", D10.4, /, )-"
    R"-("   SKIN CARCINOGENESIS from de Gruijl & Van der Leun (1994) = ", D10.4, " (humans)    ", D10.4, " (mice)", /, /)-");

const RecordLayout kMedLayout(
    R"-("   DOSE RATE IN MED/h from an ideal Robertson-Berger instrument = ", D10.4, /, "   UV Index = ", F7.3, /, /)-");

}  // namespace

void accumulateUv(UvIntegrals& sums, float wavelength, double globalHorizontal) {
    if (wavelength > 400.0f) return;
    accumulateUv(sums, wavelength, globalHorizontal, computeActionWeights(wavelength));
}

// The thirteen dose rates are independent sums: a clone with 256-bit
// vectors takes several of them per instruction (the same IEEE operations
// for each).
TELVAN_LANE_CLONES
void accumulateUv(UvIntegrals& sums, float wavelength, double globalHorizontal, const ActionWeights& weights) {
    if (wavelength > 400.0f) return;
    const double G = globalHorizontal;
    const double w = (wavelength <= 280.0f || wavelength == 400.0f) ? 0.25 : 0.5;

    for (std::size_t k = 0; k < kActionSpectrumCount; ++k) {
        const float weighted = static_cast<float>(weights[k] * G);
        sums.doseRates[k] = static_cast<float>(sums.doseRates[k] + w * weighted);
    }

    // A band limit that falls on a grid point closes the lower band with a
    // half weight; the point does not enter the upper band.
    if (wavelength <= 320.0f) {
        const double wB = wavelength == 320.0f ? 0.25 : w;
        sums.uvB320 = static_cast<float>(sums.uvB320 + wB * G);
    } else {
        sums.uvA320 = static_cast<float>(sums.uvA320 + w * G);
    }
    if (wavelength <= 315.0f) {
        const double wB = wavelength == 315.0f ? 0.25 : w;
        sums.uvB315 = static_cast<float>(sums.uvB315 + wB * G);
    } else {
        sums.uvA315 = static_cast<float>(sums.uvA315 + w * G);
    }
}

UvIndexes computeUvIndexes(const UvIntegrals& sums) {
    const double erythemal = sums.doseRates[kErythemaCie];
    return {static_cast<float>(erythemal / 0.05833), static_cast<float>(erythemal * 40.0)};
}

void writeUvReport(RecordSink& report, const UvIntegrals& s, const UvIndexes& indexes) {
    const ActionWeights& W = s.doseRates;
    writeRecords(report, kUvIrradiancesLayout,
                 {s.uvA315, s.uvB315, s.uvA320, s.uvB320, W[0], W[1], W[2], W[3], W[4], W[5], W[6], W[7], W[8], W[9], W[10], W[11],
                  W[12]});
    writeRecords(report, kMedLayout, {indexes.medRate, indexes.uvIndex});
}

}  // namespace telvan
