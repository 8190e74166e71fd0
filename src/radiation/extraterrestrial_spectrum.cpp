/*
 * Reads a solar spectrum record by record, scales it to the run's solar constant and sun
 * correction, and prints the matching report lines. A pass starts with the two header records,
 * which must be read before any data, and then hands out one accepted wavelength per call until
 * the range or the file ends. SpectrumPass carries the state between calls: the scale factors, the
 * last accepted wavelength and the count. Truncated input raises InputOutputFailure.
 */
#include "radiation/extraterrestrial_spectrum.hpp"

#include <string>

#include "io/io_failure.hpp"

namespace telvan {

namespace {

// The unclosed quote is tested first because it explains the early end of file better than the
// general message does.
[[noreturn]] void headerMissing(const FreeFormatReader& spectrum, const char* what) {
    if (spectrum.unclosedQuoteLine() != 0) throw InputOutputFailure(spectrum.unclosedQuoteMessage(what));
    throw InputOutputFailure("\"" + std::string(spectrum.fileName()) + "\" ends before its " + what + " (line " +
                             std::to_string(spectrum.nextLineNumber()) + ")");
}

}  // namespace

void startSpectrumPass(FreeFormatReader& spectrum, float sunCorrection, float solarConstant, float wavelengthMin,
                       SpectrumPass& pass) {
    if (spectrum.readFields(pass.spectrumSource) == ReadStatus::EndOfFile) headerMissing(spectrum, "source description");
    if (spectrum.readFields(pass.referenceSolarConstant) == ReadStatus::EndOfFile) {
        headerMissing(spectrum, "solar constant record");
    }
    scaleSpectrumPass(sunCorrection, solarConstant, wavelengthMin, pass);
}

// Uses pass.referenceSolarConstant as divisor, so it must already be set and nonzero. With a sun
// correction of 1.03 and both constants at 1400, etrTotal is 1442, spectrumScale 1.03 and
// scalingCoefficient 1, since the last leaves the sun correction out.
void scaleSpectrumPass(float sunCorrection, float solarConstant, float wavelengthMin, SpectrumPass& pass) {
    pass.etrTotal = static_cast<float>(static_cast<double>(sunCorrection) * solarConstant);
    pass.spectrumScale = static_cast<float>(static_cast<double>(pass.etrTotal) / pass.referenceSolarConstant);
    pass.scalingCoefficient = static_cast<float>(static_cast<double>(solarConstant) / pass.referenceSolarConstant);

    // Half a grid step (or one step) below the lower limit, so that the
    // limit itself is the first wavelength accepted when it lies on the grid.
    float t = static_cast<float>(static_cast<double>(wavelengthMin) - 1.0);
    // A lower limit of 1705 gives a threshold of 1700, 1000 gives 999 and 400 gives 399.5; the
    // comparison in nextSpectrumWavelength is strict, so a record exactly at the threshold is
    // skipped.
    if (wavelengthMin >= 1705) t = static_cast<float>(static_cast<double>(wavelengthMin) - 5.0);
    if (wavelengthMin <= 400) t = static_cast<float>(static_cast<double>(wavelengthMin) - 0.5);
    pass.threshold = t;
    pass.wavelengthCount = 0;
}

// Returns false both at a clean end of file and at the first wavelength past the maximum, leaving
// point untouched; in the second case that record has already been consumed.
bool nextSpectrumWavelength(FreeFormatReader& spectrum, float wavelengthMax, SpectrumPass& pass, SpectralPoint& point,
                            float* fileIrradiance) {
    for (;;) {
        std::int32_t tenths = 0;
        float irradiance = 0;
        if (spectrum.readFields(tenths, irradiance) == ReadStatus::EndOfFile) {
            // The end of the data, unless it falls inside a record: a file cut short.
            if (spectrum.unclosedQuoteLine() != 0) throw InputOutputFailure(spectrum.unclosedQuoteMessage("record"));
            if (spectrum.endedInsideRecord()) {
                throw InputOutputFailure("\"" + std::string(spectrum.fileName()) + "\", line " +
                                         std::to_string(spectrum.lastRecordLine()) +
                                         ": the file ends inside a record (of wavelength and irradiance)");
            }
            return false;
        }
        // The file holds integer tenths of a nanometre, so 2805 becomes 280.5.
        const float lambda = static_cast<float>(static_cast<double>(tenths) / 10.0);
        if (lambda <= pass.threshold) continue;  // below the range, repeated or going backwards
        if (lambda > wavelengthMax) return false;
        if (pass.wavelengthCount >= kMaxPassWavelengths) {
            throw InputOutputFailure("\"" + std::string(spectrum.fileName()) + "\", line " +
                                     std::to_string(spectrum.lastRecordLine()) +
                                     ": more than 2002 wavelengths fall inside the range of this run");
        }
        point.wavelength = lambda;
        point.wavelengthMicron = static_cast<float>(static_cast<double>(lambda) / 1000.0);
        point.extraterrestrial = scaledIrradiance(irradiance, pass);
        if (fileIrradiance != nullptr) *fileIrradiance = irradiance;
        // Raising the threshold to the accepted wavelength keeps the output strictly increasing.
        pass.threshold = lambda;
        ++pass.wavelengthCount;
        return true;
    }
}

void writeSpectrumBlock(RecordSink& report, const SpectrumPass& pass, float sunCorrection, float solarConstant) {
    // The \xB5 byte sits in an ordinary literal because raw strings do not process escapes.
    static const RecordLayout layout(
        R"~(/, 33("*", 2X), /, /, 1X, "* SPECTRUM:", /, "  Total (0-100 )~" "\xB5" R"~(m) ", )~"
        R"~("Extraterrestrial Irradiance used here = ", F7.2, " W/m2", /, "  (i.e., ", F6.4, )~"
        R"~(" times the selected solar constant, ", F7.2, " W/m2, due to the actual Sun-Earth distance.)", /, )~"
        R"~("  Source", " for selected solar spectrum: ", A24, /)~");
    writeRecords(report, layout, {pass.etrTotal, sunCorrection, solarConstant, pass.spectrumSource});
}

void writeScalingLine(RecordSink& report, const SpectrumPass& pass) {
    static const RecordLayout layout(
        R"~(" To account for the chosen Solar Constant value, the ", "selected solar spectrum has been uniformly scaled", /, )~"
        R"~(" by a scaling coefficient = ", F6.4, /)~");
    writeRecords(report, layout, {pass.scalingCoefficient});
}

}  // namespace telvan
