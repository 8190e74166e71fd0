// One spectral pass: every accepted wavelength of the extraterrestrial
// spectrum, in file order, with all the quantities of that wavelength.
// The first pass reads the spectrum and absorption files and keeps, per
// wavelength, what does not depend on the sun (the pass plan); later passes
// evaluate the sun-dependent part only.
#include <cmath>
#include <string>

#include "aerosol/aerosol_optical_depth.hpp"
#include "aerosol/single_scattering_albedo.hpp"
#include "atmosphere/gas_transmittances.hpp"
#include "atmosphere/rayleigh_transmittance.hpp"
#include "atmosphere/water_vapour_transmittance.hpp"
#include "driver/run.hpp"
#include "io/io_failure.hpp"
#include "output/broadband.hpp"
#include "output/integration_weights.hpp"
#include "radiation/diffuse_irradiance.hpp"
#include "radiation/direct_beam.hpp"
#include "radiation/spectral_albedo.hpp"

namespace telvan {

void Run::spectralPass() {
    if (!spectrumFile_.isOpen()) {
        throw InputOutputFailure("card 7a: spectrum choice " + std::to_string(deck_.spectrumChoice) +
                                 " selects no extraterrestrial spectrum file (\"Spctrm_1.dat\" to \"Spctrm_7.dat\")");
    }
    ++passCount_;

    if (plan_.complete) {
        spectrum_.spectrumSource = plan_.spectrumSource;
        spectrum_.referenceSolarConstant = plan_.referenceSolarConstant;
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

    if (!plan_.complete) {
        readPassFromFiles();
        return;
    }
    for (const PassPoint& planned : plan_.points) {
        spectrum_.passWavelengths[static_cast<std::size_t>(spectrum_.wavelengthCount++)] = planned.wavelength;
        computeWavelength(planned);
    }
}

// The first pass: the files are read in step with the spectrum, as the
// absorption files' forward matching requires, and the plan is kept.
void Run::readPassFromFiles() {
    plan_.points.clear();
    plan_.gasTerms.clear();
    plan_.water.clear();
    plan_.uvWeights.clear();
    plan_.points.reserve(static_cast<std::size_t>(kMaxPassWavelengths));
    plan_.spectrumSource = spectrum_.spectrumSource;
    plan_.referenceSolarConstant = spectrum_.referenceSolarConstant;
    float fileIrradiance = 0;
    while (nextSpectrumWavelength(spectrumFile_.reader(), deck_.wavelengthMax, spectrum_, point_, &fileIrradiance)) {
        readAbsorptionRecords(absorptionFiles_, point_.wavelength, atmosphere_, gases_, absorptionRecords_);
        plan_.points.push_back(planWavelength(fileIrradiance));
        computeWavelength(plan_.points.back());
    }
    plan_.complete = true;
}

PassPoint Run::planWavelength(float fileIrradiance) {
    PassPoint pp;
    pp.wavelength = point_.wavelength;
    pp.wavelengthMicron = point_.wavelengthMicron;
    pp.fileIrradiance = fileIrradiance;

    pp.tauRayleigh = rayleighOpticalDepth(pp.wavelengthMicron, atmosphere_.pressureRatio);
    const GasOpticalDepths gas = gasOpticalDepths(pp.wavelength, absorptionRecords_, atmosphere_, gases_, deck_.gasMode);
    pp.gas = compileSunPath(gas, plan_.gasTerms);
    pp.gasDiffuse = gasDiffuseProducts(gas);
    const WaterVapourRecord& water = absorptionRecords_.h2o;
    if (waterVapourAbsorbs(pp.wavelength, water, atmosphere_)) {
        const double diffusePower = waterVapourPathPowers(atmosphere_.precipitableWater, 1.0).diffusePath;
        pp.water = static_cast<std::int32_t>(plan_.water.size());
        plan_.water.push_back({water, waterVapourInvariants(water, atmosphere_.precipitableWater, atmosphere_.pressureRatio,
                                                            atmosphere_.pressureDeficit, diffusePower)});
    }

    pp.singleScatteringAlbedo = singleScatteringAlbedo(aerosol_, pp.wavelength, pp.wavelengthMicron);
    pp.aerosol = aerosolOpticalDepths(aerosol_, pp.wavelength, pp.wavelengthMicron, pp.singleScatteringAlbedo);

    // The fields of the wavelength that the sun-independent parts read.
    SpectralPoint q;
    q.wavelength = pp.wavelength;
    q.wavelengthMicron = pp.wavelengthMicron;
    q.tauRayleigh = pp.tauRayleigh;
    q.tauOzone = ozonePathDepth(gas);
    q.tMixedGasDiffuse = pp.gasDiffuse.mixed;
    q.tTraceGasDiffuse = pp.gasDiffuse.trace;
    q.singleScatteringAlbedo = pp.singleScatteringAlbedo;
    q.tauAerosol = pp.aerosol.total;
    q.tauAerosolScattering = pp.aerosol.scattering;
    pp.diffuse = diffuseInvariants(aerosol_, atmosphere_.ozoneColumn, gases_.increment(Pollutant::O3),
                                   ZonalGround{deck_.zonalAlbedoChoice, deck_.zonalAlbedo, &zonalAlbedoTable_}, q);
    if (deck_.tiltMode != 0 && deck_.localAlbedoChoice >= 0) {
        pp.localAlbedo = albedoSpectralPart(*localAlbedo_, pp.wavelengthMicron);
    }
    if (radiometer_.state > 0) {
        pp.circumsolarSum = circumsolarRadianceSum(radiometer_, aerosol_.aerosolModelIndex, atmosphere_.relativeHumidity,
                                                   deck_.zonalAlbedo, q);
    }
    pp.aerosolRayleighRatio = aerosolRayleighRatio(q);
    if (deck_.uvMode == 1 && pp.wavelength <= 400.0f) {
        pp.uvWeights = static_cast<std::int32_t>(plan_.uvWeights.size());
        plan_.uvWeights.push_back(computeActionWeights(pp.wavelength));
    }

    pp.integrationWeight = integrationWeight(pp.wavelength, deck_.wavelengthMin, deck_.wavelengthMax);
    if (deck_.illuminanceMode != 0) {
        const std::int32_t record = photopicRecord(pp.wavelength);
        if (record != 0) {
            pp.hasPhotopicResponse = true;
            pp.photopicResponse = photopic_.values[static_cast<std::size_t>(record - 1)];
        }
    }
    pp.printed = deck_.printMode != 0 && passesPrintFilter(pp.wavelength, deck_.printMin, deck_.printMax, deck_.INTVL);
    return pp;
}

// The sun-dependent part of one wavelength, in the order of the physics:
// Rayleigh scattering and the gases, the aerosol, the direct beam, the
// diffuse and global irradiance, the circumsolar split, the tilted plane,
// the values kept for the scans and the sums.
void Run::computeWavelength(const PassPoint& pp) {
    SpectralPoint& p = point_;
    p.wavelength = pp.wavelength;
    p.wavelengthMicron = pp.wavelengthMicron;
    p.extraterrestrial = scaledIrradiance(pp.fileIrradiance, spectrum_);

    p.tauRayleigh = pp.tauRayleigh;
    p.tRayleigh = static_cast<float>(std::exp(-static_cast<double>(sun_.massRayleigh) * p.tauRayleigh));
    static const PlannedWater kNoWater{};
    const PlannedWater& w = pp.water >= 0 ? plan_.water[static_cast<std::size_t>(pp.water)] : kNoWater;
    computeWaterVapourTransmittance(pp.water >= 0 ? &w.invariants : nullptr, w.record, atmosphere_, sun_.massWater,
                                    waterPowers_.sunPath, p);
    p.tMixedGasDiffuse = pp.gasDiffuse.mixed;
    p.tTraceGasDiffuse = pp.gasDiffuse.trace;
    computeSunPathGasTransmittances(pp.gas, plan_.gasTerms.data(), gasMasses_, p);

    p.singleScatteringAlbedo = pp.singleScatteringAlbedo;
    computeAerosolTransmittances(pp.aerosol, sun_.massAerosol, p);
    computeDirectBeam(sun_.cosZenith, p);
    const ZonalGround ground{deck_.zonalAlbedoChoice, deck_.zonalAlbedo, &zonalAlbedoTable_};
    computeDiffuseIrradiance(pp.diffuse, sun_, diffuseCoefficients_, albedoSun_, aerosol_.beta, ground, p);
    computePhotonFluxes(p);
    computeCircumsolar(radiometer_, pp.circumsolarSum, sun_, p);
    AlbedoValues local{};
    if (deck_.tiltMode != 0 && deck_.localAlbedoChoice >= 0) local = spectralAlbedo(pp.localAlbedo, albedoSun_);
    computeTiltedIrradiance(deck_, tilt_, local, pp.aerosolRayleighRatio, p);
    if (deck_.scanMode == 1) keepForScans(scanSpectra_, p);

    accumulateIrradiances(p, pp.integrationWeight, totals_);
    if (pp.hasPhotopicResponse) accumulateIlluminance(p, pp.photopicResponse, totals_);
    if (pp.uvWeights >= 0) {
        accumulateUv(uv_, p.wavelength, p.globalHorizontal, plan_.uvWeights[static_cast<std::size_t>(pp.uvWeights)]);
    }

    if (pp.printed) writeWavelength();
}

void Run::writeWavelength() {
    if (deck_.printMode == 1 || deck_.printMode == 3) writeTableLine(report_, tableVariant_, point_);
    if (deck_.printMode >= 2) writeSpreadsheetLine(spreadsheet_, spreadsheetColumns_, point_);
}

}  // namespace telvan
