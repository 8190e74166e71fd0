// One spectral pass: every accepted wavelength of the extraterrestrial
// spectrum, in file order, with all the quantities of that wavelength.
// The first pass reads the spectrum and absorption files and keeps, per
// wavelength, what does not depend on the sun (the pass plan); later passes
// evaluate the sun-dependent part only.
#include <algorithm>
#include <cmath>
#include <string>

#include "aerosol/aerosol_optical_depth.hpp"
#include "aerosol/single_scattering_albedo.hpp"
#include "atmosphere/gas_transmittances.hpp"
#include "atmosphere/rayleigh_transmittance.hpp"
#include "atmosphere/water_vapour_transmittance.hpp"
#include "driver/run.hpp"
#include "driver/single_precision_exponentials.hpp"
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
    }
    computeWavelengths();
}

// The first pass: the files are read in step with the spectrum, as the
// absorption files' forward matching requires, and the plan is kept.
void Run::readPassFromFiles() {
    plan_.points.clear();
    plan_.gasTerms.clear();
    plan_.water.clear();
    plan_.uvWeights.clear();
    // Reserved whole, so that the plan is not copied as it grows.
    plan_.points.reserve(static_cast<std::size_t>(kMaxPassWavelengths));
    plan_.water.reserve(static_cast<std::size_t>(kMaxPassWavelengths));
    plan_.gasTerms.reserve(4 * static_cast<std::size_t>(kMaxPassWavelengths));
    plan_.spectrumSource = spectrum_.spectrumSource;
    plan_.referenceSolarConstant = spectrum_.referenceSolarConstant;
    float fileIrradiance = 0;
    try {
        while (nextSpectrumWavelength(spectrumFile_.reader(), deck_.wavelengthMax, spectrum_, point_, &fileIrradiance)) {
            readAbsorptionRecords(absorptionFiles_, point_.wavelength, atmosphere_, gases_, absorptionRecords_);
            plan_.points.push_back(planWavelength(fileIrradiance));
        }
    } catch (...) {
        // The wavelengths read before the failure are computed and written
        // before the run stops, as a pass that had reached the failure would have.
        prepareSunPathArrays();
        computeWavelengths();
        throw;
    }
    plan_.complete = true;
    prepareSunPathArrays();
    computeWavelengths();
}

// Sizes the arrays of the sun-dependent sweeps and sorts the plan's gas
// terms; once per run (and for the part of a first pass a failure cut short).
void Run::prepareSunPathArrays() {
    const std::size_t n = plan_.points.size();
    sunPath_.values.assign(n, SunPathValues{});
    sunPath_.gasFactors.assign(plan_.gasTerms.size(), 1.0);
    sunPath_.gasSlot.assign(plan_.gasTerms.size(), 0);
    sunPath_.gasProducts.assign(2 * n, 1.0);
    sunPath_.waterPoint.assign(plan_.water.size(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const PassPoint& pp = plan_.points[i];
        for (std::uint32_t k = 0; k < pp.gas.termCount; ++k) {
            sunPath_.gasSlot[pp.gas.firstTerm + k] = static_cast<std::uint32_t>(2 * i + (k < pp.gas.mixedCount ? 0 : 1));
        }
        if (pp.water >= 0) sunPath_.waterPoint[static_cast<std::size_t>(pp.water)] = static_cast<std::uint32_t>(i);
    }
    sunPath_.gasKinds = sortGasTerms(plan_.gasTerms);
    sunPath_.tauRayleigh.resize(n);
    sunPath_.tauAerosolScattering.resize(n);
    sunPath_.tauAerosol.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const PassPoint& pp = plan_.points[i];
        sunPath_.tauRayleigh[i] = pp.tauRayleigh;
        sunPath_.tauAerosolScattering[i] = pp.aerosol.present ? pp.aerosol.scattering : 0.0f;
        sunPath_.tauAerosol[i] = pp.aerosol.present ? pp.aerosol.total : 0.0f;
    }
    sunPath_.tRayleigh.assign(n, 1.0f);
    sunPath_.tAerosolScattering.assign(n, 1.0f);
    sunPath_.tAerosol.assign(n, 1.0f);
    sunPath_.singleGasDepth.clear();
    sunPath_.singleGasMass.clear();
    for (const std::uint32_t k : sunPath_.gasKinds.singleTerms) {
        sunPath_.singleGasDepth.push_back(plan_.gasTerms[k].depth);
        sunPath_.singleGasMass.push_back(static_cast<std::uint8_t>(plan_.gasTerms[k].mass));
    }
    const std::size_t scratch = std::max(n, sunPath_.gasKinds.singleTerms.size());
    sunPath_.arguments.assign(scratch, 0.0);
    sunPath_.singles.assign(scratch, 0.0f);
    sunPath_.doubt.assign(scratch, 0);
    sunPath_.rayleighForward.assign(n, 0.5f);
    sunPath_.indices.assign(n, 0);
}

// The exponentials and powers of the case, kind by kind over the pass.
void Run::computeSunPathValues() {
    const std::size_t n = plan_.points.size();
    const PassPoint* pp = plan_.points.data();
    SunPathValues* v = sunPath_.values.data();
    double* x = sunPath_.arguments.data();
    float* single = sunPath_.singles.data();
    std::uint8_t* doubt = sunPath_.doubt.data();

    const float* tauRayleigh = sunPath_.tauRayleigh.data();
    const double massRayleigh = sun_.massRayleigh;
    for (std::size_t i = 0; i < n; ++i) x[i] = -massRayleigh * tauRayleigh[i];
    singlePrecisionExponentials(x, sunPath_.tRayleigh.data(), doubt, n);

    // Gases: every term's factor, then the products in the order of the terms.
    const GasSunTerm* terms = plan_.gasTerms.data();
    const std::size_t termCount = plan_.gasTerms.size();
    double* factors = sunPath_.gasFactors.data();
    const std::uint32_t* singleTerms = sunPath_.gasKinds.singleTerms.data();
    const std::size_t singleCount = sunPath_.gasKinds.singleTerms.size();
    const double* singleDepth = sunPath_.singleGasDepth.data();
    const std::uint8_t* singleMass = sunPath_.singleGasMass.data();
    for (std::size_t j = 0; j < singleCount; ++j) x[j] = -singleDepth[j] * gasMasses_.mass[singleMass[j]];
    singlePrecisionExponentials(x, single, doubt, singleCount);
    for (std::size_t j = 0; j < singleCount; ++j) factors[singleTerms[j]] = single[j];
    for (const std::uint32_t k : sunPath_.gasKinds.doubleTerms) factors[k] = std::exp(gasSunArgument(terms[k], gasMasses_));
    for (const std::uint32_t k : sunPath_.gasKinds.layerTerms) factors[k] = gasSunFactor(terms[k], gasMasses_);
    double* products = sunPath_.gasProducts.data();
    const std::uint32_t* slot = sunPath_.gasSlot.data();
    for (std::size_t k = 0; k < 2 * n; ++k) products[k] = 1.0;
    for (std::size_t k = 0; k < termCount; ++k) products[slot[k]] *= factors[k];
    for (std::size_t i = 0; i < n; ++i) {
        v[i].tMixedGas = products[2 * i];
        v[i].tTraceGas = products[2 * i + 1];
        v[i].ozone = sunPathOzone(pp[i].gas, gasMasses_);
    }

    // Water vapour where it absorbs (elsewhere the values stay 1, 1 and 0).
    for (std::size_t j = 0; j < plan_.water.size(); ++j) {
        const PlannedWater& w = plan_.water[j];
        v[sunPath_.waterPoint[j]].water = waterVapourTransmittance(w.invariants, w.record, atmosphere_.precipitableWater,
                                                                    sun_.massWater, waterPowers_.sunPath);
    }

    // Aerosol: the scattering and total transmittances (1 without aerosol),
    // then the absorption from their ratio.
    const double massAerosol = sun_.massAerosol;
    const float* tauScattering = sunPath_.tauAerosolScattering.data();
    const float* tauTotal = sunPath_.tauAerosol.data();
    float* tScattering = sunPath_.tAerosolScattering.data();
    float* tTotal = sunPath_.tAerosol.data();
    for (std::size_t i = 0; i < n; ++i) x[i] = -static_cast<double>(tauScattering[i]) * massAerosol;
    singlePrecisionExponentials(x, tScattering, doubt, n);
    for (std::size_t i = 0; i < n; ++i) x[i] = -static_cast<double>(tauTotal[i]) * massAerosol;
    singlePrecisionExponentials(x, tTotal, doubt, n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i].tAerosolAbsorption =
            pp[i].aerosol.present
                ? aerosolAbsorption(pp[i].aerosol, AerosolTransmittances{tScattering[i], tTotal[i], 1.0f}, sun_.massAerosol)
                : 1.0f;
    }

    // Diffuse: the forward fractions of the beam, then the rest.
    const DiffuseCoefficients& k = diffuseCoefficients_;
    float* rayleighForward = sunPath_.rayleighForward.data();
    std::uint32_t* at = sunPath_.indices.data();
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
        rayleighForward[i] = 0.5f;
        if (rayleighForwardCorrected(k, pp[i].tauRayleigh)) {
            at[m] = static_cast<std::uint32_t>(i);
            x[m++] = rayleighForwardExponent(k, pp[i].tauRayleigh);
        }
    }
    singlePrecisionExponentials(x, 0.0, 0.5, single, doubt, m);
    for (std::size_t j = 0; j < m; ++j) rayleighForward[at[j]] = single[j];
    for (std::size_t i = 0; i < n; ++i) x[i] = aerosolForwardExponent(pp[i].diffuse, sun_.cosZenith);
    singlePrecisionExponentials(x, 1.0, -0.5, single, doubt, n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i].diffuse = diffuseSunTerms(pp[i].diffuse, k, sun_.cosZenith, sunPath_.tRayleigh[i], pp[i].aerosol.scattering,
                                       rayleighForward[i], single[i]);
    }
}

void Run::computeWavelengths() {
    computeSunPathValues();
    apertureShare_ = radiometer_.state > 0 ? circumsolarApertureShare(radiometer_, sun_) : 1.0;
    const std::size_t n = plan_.points.size();
    for (std::size_t i = 0; i < n; ++i) computeWavelength(i);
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
void Run::computeWavelength(std::size_t i) {
    const PassPoint& pp = plan_.points[i];
    const SunPathValues& sv = sunPath_.values[i];
    SpectralPoint& p = point_;
    p.wavelength = pp.wavelength;
    p.extraterrestrial = scaledIrradiance(pp.fileIrradiance, spectrum_);
    p.tRayleigh = sunPath_.tRayleigh[i];
    p.tWater = sv.water.sun;
    p.tWaterDiffuse = sv.water.diffuse;
    p.tMixedGas = sv.tMixedGas;
    p.tTraceGas = sv.tTraceGas;
    p.tOzone = sv.ozone.tOzone;
    p.tAerosolScattering = sunPath_.tAerosolScattering[i];
    p.tAerosolAbsorption = sv.tAerosolAbsorption;
    computeDirectBeam(sun_.cosZenith, p);
    const ZonalGround ground{deck_.zonalAlbedoChoice, deck_.zonalAlbedo, &zonalAlbedoTable_};
    computeDiffuseIrradiance(pp.diffuse, sv.diffuse, sun_, albedoSun_, aerosol_.beta, ground, p);
    // What enters no sum and no later step (the depths, the diffuse-path
    // gas products, the photon fluxes) only a printed line shows.
    if (pp.printed) {
        p.wavelengthMicron = pp.wavelengthMicron;
        p.tauRayleigh = pp.tauRayleigh;
        p.tauWater = sv.water.depth;
        p.tMixedGasDiffuse = pp.gasDiffuse.mixed;
        p.tTraceGasDiffuse = pp.gasDiffuse.trace;
        p.tauOzone = sv.ozone.tauOzone;
        p.singleScatteringAlbedo = pp.singleScatteringAlbedo;
        p.tauAerosol = pp.aerosol.total;
        p.tauAerosolScattering = pp.aerosol.scattering;
        p.tAerosol = sunPath_.tAerosol[i];
        computeSunPathGasDepths(gasMasses_.rayleigh, p);
        computePhotonFluxes(p);
    }
    computeCircumsolar(radiometer_, pp.circumsolarSum, sun_, apertureShare_, p);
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
