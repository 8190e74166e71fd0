// One spectral pass: every accepted wavelength of the extraterrestrial
// spectrum, in file order, with all the quantities of that wavelength.
#include <string>

#include "aerosol/aerosol_optical_depth.hpp"
#include "aerosol/single_scattering_albedo.hpp"
#include "atmosphere/gas_transmittances.hpp"
#include "atmosphere/rayleigh_transmittance.hpp"
#include "atmosphere/water_vapour_transmittance.hpp"
#include "driver/run.hpp"
#include "output/broadband.hpp"
#include "output/integration_weights.hpp"
#include "radiation/diffuse_irradiance.hpp"
#include "radiation/direct_beam.hpp"
#include "radiation/spectral_albedo.hpp"
#include "io/io_failure.hpp"

namespace telvan {

void Run::rewindDataFiles() {
    spectrumFile_.rewind();
    for (DataFile& f : gasFiles_) f.rewind();
    if (waterFile_.isOpen()) waterFile_.rewind();
    if (ozoneUvFile_.isOpen()) ozoneUvFile_.rewind();
    if (ozoneIrFile_.isOpen()) ozoneIrFile_.rewind();
    for (DataFile& f : gasFiles_) f.skipHeader();
    if (waterFile_.isOpen()) waterFile_.skipHeader();
    if (ozoneUvFile_.isOpen()) ozoneUvFile_.skipHeader();
    if (ozoneIrFile_.isOpen()) ozoneIrFile_.skipHeader();
}

void Run::spectralPass() {
    if (!spectrumFile_.isOpen()) {
        throw InputOutputFailure("card 7a: spectrum choice " + std::to_string(deck_.spectrumChoice) +
                                 " selects no extraterrestrial spectrum file (\"Spctrm_1.dat\" to \"Spctrm_7.dat\")");
    }
    if (passCount_ > 0) rewindDataFiles();
    ++passCount_;

    startSpectrumPass(spectrumFile_.reader(), deck_.sunCorrection, deck_.solarConstant, deck_.wavelengthMin, spectrum_);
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

    while (nextSpectrumWavelength(spectrumFile_.reader(), deck_.wavelengthMax, spectrum_, point_)) {
        computeWavelength();
        writeWavelength();
    }
}

void Run::computeWavelength() {
    SpectralPoint& p = point_;
    readAbsorptionRecords(absorptionFiles_, p.wavelength, atmosphere_, gases_, absorptionRecords_);
    computeRayleighTransmittance(p.wavelengthMicron, atmosphere_.pressureRatio, sun_.massRayleigh, p);
    computeWaterVapourTransmittance(p.wavelength, absorptionRecords_.h2o, atmosphere_, sun_.massWater, p);
    computeGasTransmittances(gasOpticalDepths(p.wavelength, absorptionRecords_, atmosphere_, gases_, deck_.gasMode),
                             sun_, p);
    p.singleScatteringAlbedo = singleScatteringAlbedo(aerosol_, p.wavelength, p.wavelengthMicron);
    computeAerosolOptics(aerosol_, sun_.massAerosol, p);
    computeDirectBeam(sun_.cosZenith, p);
    computeDiffuseIrradiance(sun_, diffuseCoefficients_, aerosol_, atmosphere_.ozoneColumn,
                             gases_.increment(Pollutant::O3),
                             ZonalGround{deck_.zonalAlbedoChoice, deck_.zonalAlbedo, &zonalAlbedoTable_}, p);
    computePhotonFluxes(p);
    computeCircumsolar(radiometer_, aerosol_.aerosolModelIndex, atmosphere_.relativeHumidity, deck_.zonalAlbedo, sun_, p);
    AlbedoValues local{};
    if (deck_.tiltMode != 0 && deck_.localAlbedoChoice >= 0) {
        local = spectralAlbedo(*localAlbedo_, p.wavelengthMicron, sun_.Zenit, sun_.cosZenith);
    }
    computeTiltedIrradiance(deck_, tilt_, local, p);
    if (deck_.scanMode == 1) keepForScans(scanSpectra_, p);
    accumulateBroadband(p, integrationWeight(p.wavelength, deck_.wavelengthMin, deck_.wavelengthMax),
                        deck_.illuminanceMode, photopic_, totals_);
    if (deck_.uvMode == 1) accumulateUv(uv_, p.wavelength, p.globalHorizontal);
}

void Run::writeWavelength() {
    if (deck_.printMode == 0) return;
    if (!passesPrintFilter(point_.wavelength, deck_.printMin, deck_.printMax, deck_.INTVL)) return;
    if (deck_.printMode == 1 || deck_.printMode == 3) writeTableLine(report_, tableVariant_, point_);
    if (deck_.printMode >= 2) {
        const std::span<const std::int32_t> codes(deck_.outputCodes.data(),
                                                  static_cast<std::size_t>(deck_.outputCount > 0 ? deck_.outputCount : 0));
        writeSpreadsheetLine(spreadsheet_, codes, point_);
    }
}

}  // namespace telvan
