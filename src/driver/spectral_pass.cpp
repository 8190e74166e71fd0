// One spectral pass: every accepted wavelength of the extraterrestrial
// spectrum, in file order, with all the quantities of that wavelength.
// The first pass reads the spectrum and absorption files and the engine
// plans each wavelength; later passes scale the spectrum and let the engine
// evaluate the sun-dependent part only.  The driver writes the headers and
// the lines.
#include <string>

#include "driver/run.hpp"
#include "io/io_failure.hpp"

namespace telvan {

void Run::spectralPass() {
    if (!spectrumFile_.isOpen()) {
        throw InputOutputFailure("card 7a: spectrum choice " + std::to_string(deck_.spectrumChoice) +
                                 " selects no extraterrestrial spectrum file (\"Spctrm_1.dat\" to \"Spctrm_7.dat\")");
    }
    ++passCount_;

    if (engine_.plan().complete) {
        spectrum_.spectrumSource = plannedSpectrum_.source;
        spectrum_.referenceSolarConstant = plannedSpectrum_.referenceSolarConstant;
        scaleSpectrumPass(deck_.sunCorrection, deck_.solarConstant, deck_.wavelengthMin, spectrum_);
    } else {
        startSpectrumPass(spectrumFile_.reader(), deck_.sunCorrection, deck_.solarConstant, deck_.wavelengthMin, spectrum_);
    }
    const bool daily = deck_.massMode == 4;
    const bool firstStepOfDay = daily && day_.stepsComputed == 1;
    if (!daily || firstStepOfDay) {
        writeSpectrumBlock(report_, spectrum_, deck_.sunCorrection, deck_.solarConstant);
        if (spectrum_.scalingCoefficient != 1.0f && (!daily || inFirstPassingDay_)) writeScalingLine(report_, spectrum_);
        if (firstStepOfDay) writeDailyHeader(report_, day_);
    }

    totals_ = BroadbandTotals{};
    uv_ = UvIntegrals{};
    scanSpectra_.count = 0;
    if ((deck_.printMode == 1 || deck_.printMode == 3) && deck_.massMode != 4) writeTableHeader(report_, tableVariant_);
    const std::span<const std::int32_t> codes(deck_.outputCodes.data(),
                                              static_cast<std::size_t>(deck_.outputCount > 0 ? deck_.outputCount : 0));
    if (deck_.printMode >= 2) writeSpreadsheetHeader(spreadsheet_, codes);

    if (!engine_.plan().complete) {
        readPassFromFiles();
        return;
    }
    // The planned wavelengths are the pass's.
    spectrum_.wavelengthCount = static_cast<std::int32_t>(engine_.wavelengthCount());
    computeWavelengths();
}

// The first pass: the files are read in step with the spectrum, as the
// absorption files' forward matching requires, and the engine plans each
// wavelength.
void Run::readPassFromFiles() {
    engine_.startPlan();
    plannedSpectrum_ = {spectrum_.spectrumSource, spectrum_.referenceSolarConstant};
    float fileIrradiance = 0;
    try {
        while (nextSpectrumWavelength(spectrumFile_.reader(), deck_.wavelengthMax, spectrum_, point_, &fileIrradiance)) {
            readAbsorptionRecords(absorptionFiles_, point_.wavelength, atmosphere_, gases_, absorptionRecords_);
            engine_.planWavelength(point_, fileIrradiance, absorptionRecords_);
        }
    } catch (...) {
        // The wavelengths read before the failure are computed and written
        // before the run stops, as a pass that had reached the failure would have.
        engine_.finishPlan(false);
        computeWavelengths();
        throw;
    }
    engine_.finishPlan(true);
    computeWavelengths();
}

void Run::computeWavelengths() {
    engine_.computePass(spectrum_.spectrumScale, PassSums{.totals = &totals_, .uv = &uv_, .scans = &scanSpectra_});
    const std::span<const std::uint32_t> printed = engine_.printedPoints();
    if (!printed.empty()) {
        repeatedFields_.prepare(engine_.wavelengthCount());
        // The lines read the pass's arrays in place; the point is then left
        // as the last line made it.
        for (const std::uint32_t i : printed) writeWavelength(engine_.lineQuantities(i, point_), i);
        engine_.linePoint(printed.back(), point_);
    }
    captureSpectra();
    // The point is left as the last wavelength made it, as the next pass
    // finds it.
    const std::size_t n = engine_.wavelengthCount();
    if (n > 0) engine_.fillPoint(n - 1, point_);
}

void Run::writeWavelength(const LineQuantities& q, std::size_t i) {
    if (deck_.printMode == 1 || deck_.printMode == 3) writeTableLine(report_, tableVariant_, tableValuesOf(q), repeatedFields_, i);
    if (deck_.printMode >= 2) {
        float catalogue[33];
        catalogueValuesOf(q, catalogue);
        catalogue[0] = q.get<&SpectralPoint::wavelength>();
        writeSpreadsheetLine(spreadsheet_, spreadsheetColumns_, catalogue, repeatedFields_, i);
    }
}

}  // namespace telvan
