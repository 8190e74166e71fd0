// The extraterrestrial spectrum of a spectral pass: the file's two header
// records, the scaling to the chosen solar constant and Sun-Earth
// distance, and the selection of the wavelengths inside the run's range.
#pragma once

#include <cstdint>

#include "io/fixed_text.hpp"
#include "io/free_format_reader.hpp"
#include "io/record_writer.hpp"
#include "model/spectral_point.hpp"

namespace telvan {

constexpr std::int32_t kMaxPassWavelengths = 2002;

struct SpectrumPass {
    FixedText<64> spectrumSource;      // record 1
    float referenceSolarConstant = 0;  // record 2, W/m2
    float etrTotal = 0;                // sunCorrection × solarConstant, W/m2
    float spectrumScale = 0;           // etrTotal / referenceSolarConstant
    float scalingCoefficient = 0;      // solarConstant / referenceSolarConstant
    float threshold = 0;               // a record at or below it is skipped
    std::int32_t wavelengthCount = 0;  // wavelengths accepted so far
};

// Reads records 1 and 2 and sets the scaling; the file must be positioned
// at its start.  A missing or unreadable header is an input failure.
void startSpectrumPass(FreeFormatReader& spectrum, float sunCorrection, float solarConstant, float wavelengthMin,
                       SpectrumPass& pass);

// The scaling of a pass whose two header records are already in `pass`.
void scaleSpectrumPass(float sunCorrection, float solarConstant, float wavelengthMin, SpectrumPass& pass);

// An irradiance of the file scaled to the solar constant and the Sun-Earth
// distance of the case.
inline float scaledIrradiance(float fileIrradiance, const SpectrumPass& pass) {
    return static_cast<float>(static_cast<double>(fileIrradiance) * pass.spectrumScale);
}

// The next accepted wavelength: sets the wavelength, its value in µm and
// the scaled extraterrestrial irradiance of `point`.  False at the end of
// the pass (end of file, or the first wavelength beyond wavelengthMax).
bool nextSpectrumWavelength(FreeFormatReader& spectrum, float wavelengthMax, SpectrumPass& pass, SpectralPoint& point,
                            float* fileIrradiance = nullptr);

void writeSpectrumBlock(RecordSink& report, const SpectrumPass& pass, float sunCorrection, float solarConstant);
// The scaling line, only when the solar constant differs from the file's.
void writeScalingLine(RecordSink& report, const SpectrumPass& pass);

}  // namespace telvan
