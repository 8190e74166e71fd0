// Broadband irradiances (W/m²), illuminances (klux) and luminous
// efficacies (lm/W) of one spectral pass, and the broadband section of the
// report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/record_writer.hpp"
#include "model/broadband_totals.hpp"
#include "output/photopic_table.hpp"
#include "model/spectral_point.hpp"

namespace telvan {

// Adds one accepted wavelength, once every field of `point` is final:
// the irradiances times `weight` (integrationWeight), and, when
// `illuminanceMode` is not 0 and λ lies in 380 to 780 nm, the photopic
// response times the irradiances (no weight).  Running sums are added in
// extended precision and stored back in their own precision.
void accumulateBroadband(const SpectralPoint& point, float weight, std::int32_t illuminanceMode,
                         const PhotopicTable& photopic, BroadbandTotals& totals);

// After the pass: the horizontal direct beam, the illuminances in klux and
// the efficacies.  `etrTotal` is the total extraterrestrial irradiance of
// the case (W/m²).
// The two halves of the accumulation: the irradiance sums with the
// integration weight of the wavelength, and the illuminance sums with its
// photopic response value (only where the wavelength has one).
void accumulateIrradiances(const SpectralPoint& point, float weight, BroadbandTotals& totals);
void accumulateIlluminance(const SpectralPoint& point, float response, BroadbandTotals& totals);
// The same from the values of one wavelength that the sums read.
struct IrradianceTerms {
    float extraterrestrial;
    double directNormal, diffuseHorizontal, globalHorizontal, diffuseRayleigh, diffuseAerosol, directTilt, diffuseTilt,
        groundReflected, globalTilt, directCircumsolar, diffuseMinusCircumsolar;
};
void accumulateIrradiances(const IrradianceTerms& terms, float weight, BroadbandTotals& totals);
// The same for wavelengths [0, count) of a pass held in arrays, in order.
struct IrradianceArrays {
    const float* extraterrestrial;
    const double *directNormal, *diffuseHorizontal, *globalHorizontal, *diffuseRayleigh, *diffuseAerosol, *directTilt,
        *diffuseTilt, *groundReflected, *globalTilt, *directCircumsolar, *diffuseMinusCircumsolar;
};
void accumulateIrradiances(const IrradianceArrays& arrays, const float* weights, std::size_t count,
                           BroadbandTotals& totals);
void accumulateIlluminance(const IrradianceTerms& terms, float response, BroadbandTotals& totals);

void finishBroadband(float cosZenith, float etrTotal, std::int32_t illuminanceMode, BroadbandTotals& totals);

struct BroadbandReportSettings {
    float wavelengthMin = 0;  // nm, the run's limits as adjusted after card 16
    float wavelengthMax = 0;
    std::int32_t wavelengthCount = 0;  // wavelengths accepted in the pass
    std::int32_t tiltMode = 0;
    std::int32_t circumsolarMode = 0;  // as left by the radiometer set-up of card 13
    std::int32_t illuminanceMode = 0;
    std::int32_t cieYear = 0;  // of the photopic table
};

// The atmospheric transmittance of the beam (direct normal over
// extraterrestrial; 0 for a pass without wavelengths) and the backscattered
// part of the diffuse irradiance, as the broadband block prints them.
double beamTransmittance(const BroadbandTotals& totals);
double backscatteredDiffuse(const BroadbandTotals& totals);

// The broadband section of a pass (massMode 0 to 3): irradiances, the
// diffuse components, then the tilted plane, circumsolar, illuminance and
// efficacy blocks under their conditions.
void writeBroadbandReport(RecordSink& report, const BroadbandReportSettings& settings, const BroadbandTotals& totals);

}  // namespace telvan
