// Ultraviolet integrals of one spectral pass: UV-A and UV-B irradiances of
// the global horizontal spectrum with the band limit at 315 and at 320 nm,
// the thirteen action-weighted dose rates, the erythemal dose rate in MED
// per hour and the UV Index.
#pragma once

#include "io/record_writer.hpp"
#include "output/uv_action_spectra.hpp"

namespace telvan {

// Running sums of one pass (single precision), W m-2; the dose rates are
// effective W m-2.  Value-initialise (UvIntegrals{}) at the start of a pass.
struct UvIntegrals {
    float uvA315 = 0;  // 315 < λ <= 400 nm
    float uvB315 = 0;  // λ <= 315 nm
    float uvA320 = 0;  // 320 < λ <= 400 nm
    float uvB320 = 0;  // λ <= 320 nm
    ActionWeights doseRates{};  // W1 … W13, in the order of ActionSpectrum
};

// Erythemal results derived after the pass.
struct UvIndexes {
    float medRate = 0;  // MED per hour: W1 / 0.05833 (1 MED = 210 J m-2 effective)
    float uvIndex = 0;  // 40 × W1 (one unit per 25 mW m-2 effective)
};

// One wavelength step of the pass, with uvMode 1: computes the action weights
// of `wavelength` (nm) and adds the step's contributions of the global
// horizontal irradiance (W m-2 nm-1).  Wavelengths above 400 nm add nothing.
// The weights are the trapezoidal rule on the 0.5 nm grid of the
// ultraviolet, with half weights at 280 nm and 400 nm.
void accumulateUv(UvIntegrals& sums, float wavelength, double globalHorizontal);

// The same with the action weights of the wavelength already computed.
void accumulateUv(UvIntegrals& sums, float wavelength, double globalHorizontal, const ActionWeights& weights);

UvIndexes computeUvIndexes(const UvIntegrals& sums);

// The UV IRRADIANCES block and the MED block of the report, in that order.
void writeUvReport(RecordSink& report, const UvIntegrals& sums, const UvIndexes& indexes);

}  // namespace telvan
