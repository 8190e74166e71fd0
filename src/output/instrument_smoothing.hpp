// Instrument smoothing: the spectra of one pass convolved with the slit
// function of a spectroradiometer (Gaussian or triangular, of a given full
// width at half maximum) and written at a regular step to the scan file.
#pragma once

#include <array>
#include <vector>
#include <cstddef>
#include <cstdint>

#include "io/record_writer.hpp"
#include "radiation/extraterrestrial_spectrum.hpp"
#include "model/spectral_point.hpp"

namespace telvan {


inline constexpr std::int32_t kTriangularSlit = 0;
inline constexpr std::int32_t kGaussianSlit = 1;

// The spectra of one pass kept for the smoothing, in pass order.
struct ScanSpectra {
    std::int32_t count = 0;
    std::array<float, static_cast<std::size_t>(kMaxPassWavelengths)> wavelength{};        // nm
    std::array<float, static_cast<std::size_t>(kMaxPassWavelengths)> extraterrestrial{};  // W m-2 nm-1
    std::array<double, static_cast<std::size_t>(kMaxPassWavelengths)> directNormal{};
    std::array<double, static_cast<std::size_t>(kMaxPassWavelengths)> globalHorizontal{};
    std::array<double, static_cast<std::size_t>(kMaxPassWavelengths)> globalTilt{};
    std::array<double, static_cast<std::size_t>(kMaxPassWavelengths)> directCircumsolar{};  // direct normal plus circumsolar
};

// At the start of every pass: spectra.count = 0.  Then, at every accepted
// wavelength after the tilted surface: keepForScans.  Throws
// InputOutputFailure when a pass offers more than 2002 wavelengths.
void keepForScans(ScanSpectra& spectra, const SpectralPoint& point);
void keepForScans(ScanSpectra& spectra, float wavelength, float extraterrestrial, double directNormal,
                  double globalHorizontal, double globalTilt, double directCircumsolar);

// Card 14 (and 14a), with the run's wavelength limits of card 9.
struct ScanCard {
    std::int32_t scanMode = 0;
    std::int32_t filterShape = 0;  // 0 triangular, 1 Gaussian
    float WV1 = 0;                 // nm
    float WV2 = 0;                 // nm
    float scanStep = 0;            // nm
    float FWHM = 0;                // nm
    float wavelengthMin = 0;       // nm
    float wavelengthMax = 0;       // nm
};

// After card 14a with scanMode 1: a slit of zero or negative width, or a
// step that is not positive while WV1 <= WV2 (the scan would never end),
// throws DeckRejected.
void checkScanCard(const ScanCard& card);

// Window of the slit around a centre: grid start L, end U and the number of
// grid points n counted with the grid step at the start.
struct SmoothingWindow {
    float start = 0;
    float end = 0;
    std::int32_t count = 0;
};
SmoothingWindow smoothingWindow(std::int32_t filterShape, float centre, float FWHM);

// Local spacing of the spectrum grid at a grid wavelength (nm).
float scanGridWeight(float wavelength);

// The smoothing of one case (scanMode 1, not in the daily mode), after the
// case's broadband and UV blocks: the header, the limit checks against the
// run's wavelengthMin and wavelengthMax, then one record per centre from WV1
// by scanStep up to WV2.
// `records`, when given, receives each record's centre and five values.
void writeSmoothedScans(RecordSink& scanFile, const ScanCard& card, const ScanSpectra& spectra,
                        std::vector<std::array<double, 6>>* records = nullptr);

}  // namespace telvan
