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
#include "numerics/single_precision_depths.hpp"
#include "numerics/exact_powers.hpp"
#include "numerics/single_precision_exponentials.hpp"
#include "engine/wavelength_kernel.hpp"
#include "numerics/lanes.hpp"
#include "io/io_failure.hpp"
#include "output/broadband.hpp"
#include "output/integration_weights.hpp"
#include "radiation/diffuse_irradiance.hpp"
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
    SunPathArrays& a = sunPath_;
    const std::size_t n = plan_.points.size();
    a.count = n;
    a.padded = (n + lanes::kWidth - 1) / lanes::kWidth * lanes::kWidth;
    const std::size_t m = a.padded;

    // Of the run; a padding element is a wavelength with nothing in it.
    for (auto* v : {&a.tauRayleigh, &a.tauAerosolScattering, &a.tauAerosol, &a.fileIrradiance, &a.aerosolRayleighRatio}) {
        v->assign(m, 0.0f);
    }
    for (auto* v : {&a.Taad, &a.FRd}) v->assign(m, 1.0f);
    for (auto* v : {&a.gasDiffuse, &a.sqrtTasd, &a.oneMinusTRd, &a.TOu}) v->assign(m, 1.0);
    for (auto* v : {&a.aerosolReflectanceFactor, &a.oneMinusTasdSquared, &a.circumsolarSum}) v->assign(m, 0.0);
    for (auto* v : {&a.zonalBeam, &a.zonalDiffuse, &a.localNominal, &a.localBeam, &a.localDiffuse}) v->assign(m, 0.0f);
    a.gasAt.assign(plan_.gasTerms.size(), 0);
    a.aerosolDepths.assign(n, AerosolDepths{});
    a.ozonePaths.assign(n, GasSunPath{});
    a.zonalParts.assign(n, AlbedoSpectralPart{});
    a.localParts.assign(n, AlbedoSpectralPart{});
    a.forwardA.assign(n, 0.0f);
    a.forwardB.assign(n, 0.0f);
    a.tauOzoneDiffuse.assign(n, 0.0);
    a.tauOzonePower.assign(n, 0.0);
    a.photopicPoints.clear();
    a.uvPoints.clear();
    a.printedPoints.clear();
    a.waterPoint.assign(plan_.water.size(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const PassPoint& pp = plan_.points[i];
        a.tauRayleigh[i] = pp.tauRayleigh;
        a.tauAerosolScattering[i] = pp.aerosol.present ? pp.aerosol.scattering : 0.0f;
        a.tauAerosol[i] = pp.aerosol.present ? pp.aerosol.total : 0.0f;
        a.fileIrradiance[i] = pp.fileIrradiance;
        a.aerosolRayleighRatio[i] = pp.aerosolRayleighRatio;
        a.circumsolarSum[i] = pp.circumsolarSum;
        a.aerosolDepths[i] = pp.aerosol;
        a.ozonePaths[i] = pp.gas;
        a.zonalParts[i] = pp.diffuse.zonal;
        a.localParts[i] = pp.localAlbedo;
        const DiffuseInvariants& d = pp.diffuse;
        a.forwardA[i] = d.A;
        a.forwardB[i] = d.B;
        a.tauOzoneDiffuse[i] = d.tauOzone;
        a.tauOzonePower[i] = d.tauOzonePower;
        if (pp.hasPhotopicResponse) a.photopicPoints.push_back(static_cast<std::uint32_t>(i));
        if (pp.uvWeights >= 0) a.uvPoints.push_back(static_cast<std::uint32_t>(i));
        if (pp.printed) a.printedPoints.push_back(static_cast<std::uint32_t>(i));
        a.Taad[i] = d.Taad;
        a.FRd[i] = d.FRd;
        a.gasDiffuse[i] = d.gasDiffuse;
        a.sqrtTasd[i] = d.sqrtTasd;
        a.oneMinusTRd[i] = d.oneMinusTRd;
        a.TOu[i] = d.TOu;
        a.aerosolReflectanceFactor[i] = d.aerosolReflectanceFactor;
        a.oneMinusTasdSquared[i] = d.oneMinusTasdSquared;
        a.zonalDiffuse[i] = d.zonal.diffuse;
        a.localNominal[i] = pp.localAlbedo.nominal;
        a.localDiffuse[i] = pp.localAlbedo.diffuse;
        for (std::uint32_t k = 0; k < pp.gas.termCount; ++k) {
            const std::uint32_t term = pp.gas.firstTerm + k;
            a.gasAt[term] = static_cast<std::uint32_t>(plan_.gasTerms[term].gas * m + i);
        }
        if (pp.water >= 0) a.waterPoint[static_cast<std::size_t>(pp.water)] = static_cast<std::uint32_t>(i);
    }
    a.gasKinds = sortGasTerms(plan_.gasTerms);
    // The exponentials of tWater and tMixedGas may be approximations where
    // the wavelength is not printed.
    std::vector<std::uint32_t> termPoint(plan_.gasTerms.size(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const GasSunPath& g = plan_.points[i].gas;
        for (std::uint32_t k = 0; k < g.termCount; ++k) termPoint[g.firstTerm + k] = static_cast<std::uint32_t>(i);
    }
    a.approximate.assign(m, 0.0f);
    a.exactDoubleTerms.clear();
    a.approximateDoubleTerms.clear();
    a.approximateGasAt.clear();
    for (const std::uint32_t k : a.gasKinds.doubleTerms) {
        const std::uint32_t i = termPoint[k];
        if (plan_.points[i].printed) {
            a.exactDoubleTerms.push_back(k);
        } else {
            a.approximateDoubleTerms.push_back(k);
            a.approximateGasAt.push_back(a.gasAt[k]);
            a.approximate[i] = 1.0f;
        }
    }
    a.exactWater.clear();
    for (std::size_t j = 0; j < plan_.water.size(); ++j) {
        const std::uint32_t i = a.waterPoint[j];
        if (plan_.points[i].printed) {
            a.exactWater.push_back(static_cast<std::uint32_t>(j));
        } else {
            a.approximate[i] = 1.0f;
        }
    }
    a.singleGasDepth.clear();
    a.singleGasMass.clear();
    a.singleGasAt.clear();
    for (const std::uint32_t k : a.gasKinds.singleTerms) {
        a.singleGasDepth.push_back(plan_.gasTerms[k].depth);
        a.singleGasMass.push_back(static_cast<std::uint8_t>(plan_.gasTerms[k].mass));
        a.singleGasAt.push_back(a.gasAt[k]);
    }

    // Of the case: where nothing absorbs, the values stay 1 (and the depths 0).
    for (auto* v : {&a.tRayleigh, &a.tAerosolScattering, &a.tAerosol, &a.tAerosolAbsorption, &a.FR, &a.Fa}) v->assign(m, 1.0f);
    for (auto* v : {&a.tauMixedGas, &a.tauTraceGas}) v->assign(m, 0.0f);
    for (auto* v : {&a.tWater, &a.tWaterDiffuse, &a.tMixedGas, &a.tTraceGas, &a.tOzone, &a.TOd}) v->assign(m, 1.0);
    for (auto* v : {&a.waterOpticalDepth, &a.tauOzone, &a.rayleighScattered}) v->assign(m, 0.0);

    for (auto* v : {&a.extraterrestrial, &a.tScattering, &a.tAbsorbers, &a.extraterrestrialHorizontal,
                    &a.zonalAlbedoSpectral, &a.localAlbedoSpectral, &a.absorbersInDoubt}) {
        v->assign(m, 0.0f);
    }
    for (auto* v : {&a.tBeam, &a.directNormal, &a.directHorizontal, &a.diffuseRayleigh, &a.diffuseAerosol, &a.skyDiffuse,
                    &a.tAbsorbersDiffuse, &a.atmosphericReflectance, &a.diffuseBackscatter, &a.diffuseHorizontal,
                    &a.globalHorizontal, &a.circumsolar, &a.directCircumsolar, &a.diffuseMinusCircumsolar,
                    &a.directTilt, &a.diffuseTilt, &a.groundReflected, &a.globalTilt}) {
        v->assign(m, 0.0);
    }

    const std::size_t scratch = std::max({n, a.gasKinds.singleTerms.size(), a.gasKinds.doubleTerms.size(), plan_.water.size()});
    a.gasFactors.assign(kSunPathGases * m, 1.0);  // a gas that does not absorb keeps the factor 1
    a.arguments.assign(scratch, 0.0);
    a.approximations.assign(scratch, 0.0);
    a.powers.assign(scratch, 0.0);
    a.singles.assign(scratch, 0.0f);
    a.doubt.assign(scratch, 0);
    a.indices.assign(n, 0);
    a.integrationWeight.resize(n);
    for (std::size_t i = 0; i < n; ++i) a.integrationWeight[i] = plan_.points[i].integrationWeight;
}

namespace {

// The products of the gas factors (gas by gas, each an array of `count`
// wavelengths), mixed gases then trace gases, in the order of the gases.
void multiplyGasFactors(const double* factors, std::size_t count, double* mixed, double* trace) {
    for (std::size_t i = 0; i < count; ++i) {
        double product = factors[i];
        for (std::size_t g = 1; g < kSunPathMixedGases; ++g) product *= factors[g * count + i];
        mixed[i] = product;
    }
    for (std::size_t i = 0; i < count; ++i) {
        double product = factors[kSunPathMixedGases * count + i];
        for (std::size_t g = kSunPathMixedGases + 1; g < kSunPathGases; ++g) product *= factors[g * count + i];
        trace[i] = product;
    }
}

}  // namespace

// The exponentials and powers of the case, kind by kind over the pass.
void Run::computeSunPathValues() {
    SunPathArrays& a = sunPath_;
    const std::size_t n = a.count;
    double* x = a.arguments.data();
    float* single = a.singles.data();
    std::uint8_t* doubt = a.doubt.data();

    const float* tauRayleigh = a.tauRayleigh.data();
    const double massRayleigh = sun_.massRayleigh;
    for (std::size_t i = 0; i < n; ++i) x[i] = -massRayleigh * tauRayleigh[i];
    singlePrecisionExponentials(x, a.tRayleigh.data(), doubt, n);

    // Gases: every term's factor, then the products in the order of the
    // gases, where a gas that does not absorb at a wavelength has the exact
    // factor 1.
    const GasSunTerm* terms = plan_.gasTerms.data();
    double* factors = a.gasFactors.data();
    const std::uint32_t* factorAt = a.gasAt.data();
    const std::size_t singleCount = a.gasKinds.singleTerms.size();
    const double* singleDepth = a.singleGasDepth.data();
    const std::uint8_t* singleMass = a.singleGasMass.data();
    for (std::size_t j = 0; j < singleCount; ++j) x[j] = -singleDepth[j] * gasMasses_.mass[singleMass[j]];
    singlePrecisionExponentials(x, single, doubt, singleCount);
    const std::uint32_t* singleAt = a.singleGasAt.data();
    for (std::size_t j = 0; j < singleCount; ++j) factors[singleAt[j]] = single[j];
    for (const std::uint32_t k : a.exactDoubleTerms) factors[factorAt[k]] = std::exp(gasSunArgument(terms[k], gasMasses_));
    const std::size_t approximateCount = a.approximateDoubleTerms.size();
    const std::uint32_t* approximateTerms = a.approximateDoubleTerms.data();
    double* e = a.approximations.data();
    for (std::size_t j = 0; j < approximateCount; ++j) x[j] = gasSunArgument(terms[approximateTerms[j]], gasMasses_);
    approximateExponentials(x, e, approximateCount);
    const std::uint32_t* approximateAt = a.approximateGasAt.data();
    for (std::size_t j = 0; j < approximateCount; ++j) factors[approximateAt[j]] = e[j];
    for (const std::uint32_t k : a.gasKinds.layerTerms) factors[factorAt[k]] = gasSunFactor(terms[k], gasMasses_);
    multiplyGasFactors(factors, a.padded, a.tMixedGas.data(), a.tTraceGas.data());
    for (std::size_t i = 0; i < n; ++i) {
        const SunPathOzone ozone = sunPathOzone(a.ozonePaths[i], gasMasses_);
        a.tOzone[i] = ozone.tOzone;
        a.tauOzone[i] = ozone.tauOzone;
    }

    // Water vapour where it absorbs (elsewhere the values stay 1, 1 and 0);
    // the transmittance of a printed wavelength from the library.
    const std::size_t waterCount = plan_.water.size();
    const std::uint32_t* waterPoint = a.waterPoint.data();
    for (std::size_t j = 0; j < waterCount; ++j) {
        const PlannedWater& w = plan_.water[j];
        const WaterVapourTransmittance t =
            waterVapourPath(w.invariants, w.record, atmosphere_.precipitableWater, sun_.massWater, waterPowers_.sunPath);
        const std::uint32_t i = waterPoint[j];
        a.tWaterDiffuse[i] = t.diffuse;
        a.waterOpticalDepth[i] = t.opticalDepth;
        x[j] = -t.opticalDepth;
    }
    approximateExponentials(x, e, waterCount);
    for (std::size_t j = 0; j < waterCount; ++j) a.tWater[waterPoint[j]] = e[j];
    for (const std::uint32_t j : a.exactWater) a.tWater[waterPoint[j]] = std::exp(x[j]);

    // Aerosol: the scattering and total transmittances (1 without aerosol),
    // then the absorption from their ratio.
    const double massAerosol = sun_.massAerosol;
    const float* tauScattering = a.tauAerosolScattering.data();
    const float* tauTotal = a.tauAerosol.data();
    float* tScattering = a.tAerosolScattering.data();
    float* tTotal = a.tAerosol.data();
    for (std::size_t i = 0; i < n; ++i) x[i] = -static_cast<double>(tauScattering[i]) * massAerosol;
    singlePrecisionExponentials(x, tScattering, doubt, n);
    for (std::size_t i = 0; i < n; ++i) x[i] = -static_cast<double>(tauTotal[i]) * massAerosol;
    singlePrecisionExponentials(x, tTotal, doubt, n);
    for (std::size_t i = 0; i < n; ++i) {
        const AerosolDepths& d = a.aerosolDepths[i];
        a.tAerosolAbsorption[i] =
            d.present ? aerosolAbsorption(d, tScattering[i], tTotal[i], sun_.massAerosol) : 1.0f;
    }

    // Diffuse: the powers of the Rayleigh transmittances, the forward
    // fractions of the beam, then the rest.
    const DiffuseCoefficients& k = diffuseCoefficients_;
    const float* tRayleigh = a.tRayleigh.data();
    double* rayleighPower = a.powers.data();
    for (std::size_t i = 0; i < n; ++i) x[i] = tRayleigh[i];
    exactPowers(x, kRayleighScatteredExponent, rayleighPower, n);
    float* rayleighForward = a.FR.data();
    std::uint32_t* at = a.indices.data();
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
        rayleighForward[i] = 0.5f;
        if (rayleighForwardCorrected(k, tauRayleigh[i])) {
            at[m] = static_cast<std::uint32_t>(i);
            x[m++] = rayleighForwardBase(k, tauRayleigh[i]);
        }
    }
    exactPowers(x, static_cast<double>(k.cR3), e, m);
    for (std::size_t j = 0; j < m; ++j) x[j] = -e[j];
    singlePrecisionExponentials(x, 0.0, 0.5, single, doubt, m);
    for (std::size_t j = 0; j < m; ++j) rayleighForward[at[j]] = single[j];
    const float* forwardA = a.forwardA.data();
    const float* forwardB = a.forwardB.data();
    for (std::size_t i = 0; i < n; ++i) x[i] = aerosolForwardExponent(forwardA[i], forwardB[i], sun_.cosZenith);
    singlePrecisionExponentials(x, 1.0, -0.5, single, doubt, n);
    for (std::size_t i = 0; i < n; ++i) {
        const DiffuseSunTerms t = diffuseSunTerms(a.tauOzoneDiffuse[i], a.tauOzonePower[i], k, sun_.cosZenith,
                                                  rayleighPower[i], a.aerosolDepths[i].scattering, rayleighForward[i],
                                                  single[i]);
        a.TOd[i] = t.TOd;
        a.FR[i] = t.FR;
        a.rayleighScattered[i] = t.rayleighScattered;
        a.Fa[i] = t.Fa;
    }

    // Beam albedos of the ground for the sun position (the nominal and
    // diffuse ones do not depend on it).
    if (deck_.zonalAlbedoChoice >= 0) {
        for (std::size_t i = 0; i < n; ++i) a.zonalBeam[i] = beamAlbedo(a.zonalParts[i], albedoSun_);
    }
    if (deck_.tiltMode != 0 && deck_.localAlbedoChoice >= 0) {
        for (std::size_t i = 0; i < n; ++i) a.localBeam[i] = beamAlbedo(a.localParts[i], albedoSun_);
    }
}

// The mixed-gas product of a wavelength with every factor from the library.
double Run::exactMixedGasTransmittance(const GasSunPath& path) const {
    double product = 1;
    const GasSunTerm* own = plan_.gasTerms.data() + path.firstTerm;
    for (std::uint8_t k = 0; k < path.mixedCount; ++k) product *= gasSunFactor(own[k], gasMasses_);
    return product;
}

// Where an approximation leaves tAbsorbers in doubt, the group of four
// wavelengths is done again with the library's tWater and tMixedGas there.
void Run::redoWavelengthsInDoubt(const WavelengthCase& c, const WavelengthInputs& in, const WavelengthOutputs& out) {
    SunPathArrays& s = sunPath_;
    for (std::size_t group = 0; group < s.padded; group += lanes::kWidth) {
        float approximate[lanes::kWidth];
        bool again = false;
        for (std::size_t k = 0; k < lanes::kWidth; ++k) {
            const std::size_t i = group + k;
            approximate[k] = s.approximate[i];
            if (s.absorbersInDoubt[i] == 0.0f) continue;
            again = true;
            s.tWater[i] = plan_.points[i].water >= 0 ? std::exp(-s.waterOpticalDepth[i]) : 1.0;
            s.tMixedGas[i] = exactMixedGasTransmittance(plan_.points[i].gas);
            s.approximate[i] = 0.0f;
        }
        if (!again) continue;
        computeWavelengthLanes(c, in, out, group, group + lanes::kWidth);
        for (std::size_t k = 0; k < lanes::kWidth; ++k) s.approximate[group + k] = approximate[k];
    }
}

void Run::computeWavelengths() {
    computeSunPathValues();
    apertureShare_ = radiometer_.state > 0 ? circumsolarApertureShare(radiometer_, sun_) : 1.0;

    const WavelengthCase c{
        .spectrumScale = spectrum_.spectrumScale,
        .cosZenith = sun_.cosZenith,
        .sky = {.grazing = sun_.Zenit >= kGrazingZenith, .aerosol = aerosol_.beta > 0.0f, .massRayleigh = sun_.massRayleigh},
        .zonal = {.albedoChoice = deck_.zonalAlbedoChoice, .albedo = deck_.zonalAlbedo, .table = nullptr},
        .circumsolar = {.active = radiometer_.state > 0,
                        .apertureShare = apertureShare_,
                        .massRayleigh = sun_.massRayleigh,
                        .cosZenith = sun_.cosZenith},
        .tilted = deck_.tiltMode != 0,
        .tilt = tilt_,
        .local = {.spectral = deck_.localAlbedoChoice >= 0, .albedo = deck_.localAlbedo},
    };
    const WavelengthInputs in = sunPath_.inputs();
    const WavelengthOutputs out = sunPath_.outputs();
    if (computeWavelengthLanes(c, in, out, 0, sunPath_.padded)) redoWavelengthsInDoubt(c, in, out);

    // Then, in the order of the wavelengths, the values kept for the scans,
    // the sums and the lines (each kind in a loop of its own: they share
    // nothing).
    const SunPathArrays& a = sunPath_;
    const std::size_t n = a.count;
    const PassPoint* pp = plan_.points.data();
    if (deck_.scanMode == 1) {
        for (std::size_t i = 0; i < n; ++i) {
            keepForScans(scanSpectra_, pp[i].wavelength, a.extraterrestrial[i], a.directNormal[i], a.globalHorizontal[i],
                         a.globalTilt[i], a.directCircumsolar[i]);
        }
    }
    accumulateIrradiances({a.extraterrestrial.data(), a.directNormal.data(), a.diffuseHorizontal.data(),
                           a.globalHorizontal.data(), a.diffuseRayleigh.data(), a.diffuseAerosol.data(),
                           a.directTilt.data(), a.diffuseTilt.data(), a.groundReflected.data(), a.globalTilt.data(),
                           a.directCircumsolar.data(), a.diffuseMinusCircumsolar.data()},
                          a.integrationWeight.data(), n, totals_);
    for (const std::uint32_t i : a.photopicPoints) {
        const IrradianceTerms terms{a.extraterrestrial[i], a.directNormal[i], a.diffuseHorizontal[i], a.globalHorizontal[i],
                                    a.diffuseRayleigh[i], a.diffuseAerosol[i], a.directTilt[i], a.diffuseTilt[i],
                                    a.groundReflected[i], a.globalTilt[i], a.directCircumsolar[i],
                                    a.diffuseMinusCircumsolar[i]};
        accumulateIlluminance(terms, pp[i].photopicResponse, totals_);
    }
    for (const std::uint32_t i : a.uvPoints) {
        accumulateUv(uv_, pp[i].wavelength, a.globalHorizontal[i], plan_.uvWeights[static_cast<std::size_t>(pp[i].uvWeights)]);
    }
    if (deck_.printMode != 0) {
        // The depths of the gas products, which only the lines show.
        SunPathArrays& w = sunPath_;
        singlePrecisionDepths(w.tMixedGas.data(), gasMasses_.rayleigh, w.tauMixedGas.data(), w.doubt.data(), n);
        singlePrecisionDepths(w.tTraceGas.data(), gasMasses_.rayleigh, w.tauTraceGas.data(), w.doubt.data(), n);
        for (const std::uint32_t i : a.printedPoints) printWavelength(i);
    }
    // The point is left as the last wavelength made it, as the next pass
    // finds it.
    if (n > 0) fillPoint(n - 1);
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

// The values of wavelength i that every pass sets, into the point.
void Run::fillPoint(std::size_t i) {
    const SunPathArrays& a = sunPath_;
    const PassPoint& pp = plan_.points[i];
    SpectralPoint& p = point_;
    p.wavelength = pp.wavelength;
    p.extraterrestrial = a.extraterrestrial[i];
    p.tRayleigh = a.tRayleigh[i];
    p.tWater = a.tWater[i];
    p.tWaterDiffuse = a.tWaterDiffuse[i];
    p.tMixedGas = a.tMixedGas[i];
    p.tTraceGas = a.tTraceGas[i];
    p.tOzone = a.tOzone[i];
    p.tAerosolScattering = a.tAerosolScattering[i];
    p.tAerosolAbsorption = a.tAerosolAbsorption[i];
    p.tScattering = a.tScattering[i];
    p.tAbsorbers = a.tAbsorbers[i];
    p.tBeam = a.tBeam[i];
    p.directNormal = a.directNormal[i];
    p.directHorizontal = a.directHorizontal[i];
    p.extraterrestrialHorizontal = a.extraterrestrialHorizontal[i];
    p.diffuseRayleigh = a.diffuseRayleigh[i];
    p.asymmetry = pp.diffuse.asymmetry;
    p.diffuseAerosol = a.diffuseAerosol[i];
    p.skyDiffuse = a.skyDiffuse[i];
    p.tAbsorbersDiffuse = a.tAbsorbersDiffuse[i];
    p.zonalAlbedoSpectral = a.zonalAlbedoSpectral[i];
    p.atmosphericReflectance = a.atmosphericReflectance[i];
    p.diffuseBackscatter = a.diffuseBackscatter[i];
    p.diffuseHorizontal = a.diffuseHorizontal[i];
    p.globalHorizontal = a.globalHorizontal[i];
    if (radiometer_.state > 0) p.circumsolar = a.circumsolar[i];
    p.directCircumsolar = a.directCircumsolar[i];
    p.diffuseMinusCircumsolar = a.diffuseMinusCircumsolar[i];
    p.directTilt = a.directTilt[i];
    p.diffuseTilt = a.diffuseTilt[i];
    p.groundReflected = a.groundReflected[i];
    p.globalTilt = a.globalTilt[i];
    if (deck_.tiltMode != 0) p.localAlbedoSpectral = a.localAlbedoSpectral[i];
}

// The line of wavelength i.
void Run::printWavelength(std::size_t i) {
    const SunPathArrays& a = sunPath_;
    const PassPoint& pp = plan_.points[i];
    // What enters no sum and no later step (the depths, the diffuse-path
    // gas products, the photon fluxes) only a printed line shows.
    fillPoint(i);
    SpectralPoint& p = point_;
    p.wavelengthMicron = pp.wavelengthMicron;
    p.tauRayleigh = pp.tauRayleigh;
    p.tauWater = a.waterOpticalDepth[i] / sun_.massWater;  // 0 where the water vapour does not absorb
    p.tMixedGasDiffuse = pp.gasDiffuse.mixed;
    p.tTraceGasDiffuse = pp.gasDiffuse.trace;
    p.tauOzone = a.tauOzone[i];
    p.singleScatteringAlbedo = pp.singleScatteringAlbedo;
    p.tauAerosol = pp.aerosol.total;
    p.tauAerosolScattering = pp.aerosol.scattering;
    p.tAerosol = a.tAerosol[i];
    p.tauMixedGas = a.tauMixedGas[i];
    p.tauTraceGas = a.tauTraceGas[i];
    computePhotonFluxes(p);
    writeWavelength();
}

WavelengthInputs SunPathArrays::inputs() const {
    return {
        .fileIrradiance = fileIrradiance.data(),
        .gasDiffuse = gasDiffuse.data(),
        .Taad = Taad.data(),
        .FRd = FRd.data(),
        .sqrtTasd = sqrtTasd.data(),
        .oneMinusTRd = oneMinusTRd.data(),
        .TOu = TOu.data(),
        .aerosolReflectanceFactor = aerosolReflectanceFactor.data(),
        .oneMinusTasdSquared = oneMinusTasdSquared.data(),
        .aerosolRayleighRatio = aerosolRayleighRatio.data(),
        .circumsolarSum = circumsolarSum.data(),
        .tRayleigh = tRayleigh.data(),
        .tAerosolScattering = tAerosolScattering.data(),
        .tAerosolAbsorption = tAerosolAbsorption.data(),
        .tWater = tWater.data(),
        .tWaterDiffuse = tWaterDiffuse.data(),
        .tMixedGas = tMixedGas.data(),
        .tTraceGas = tTraceGas.data(),
        .tOzone = tOzone.data(),
        .TOd = TOd.data(),
        .FR = FR.data(),
        .rayleighScattered = rayleighScattered.data(),
        .Fa = Fa.data(),
        .zonalBeam = zonalBeam.data(),
        .zonalDiffuse = zonalDiffuse.data(),
        .localNominal = localNominal.data(),
        .localBeam = localBeam.data(),
        .localDiffuse = localDiffuse.data(),
        .approximate = approximate.data(),
    };
}

WavelengthOutputs SunPathArrays::outputs() {
    return {
        .extraterrestrial = extraterrestrial.data(),
        .tScattering = tScattering.data(),
        .tAbsorbers = tAbsorbers.data(),
        .extraterrestrialHorizontal = extraterrestrialHorizontal.data(),
        .tBeam = tBeam.data(),
        .directNormal = directNormal.data(),
        .directHorizontal = directHorizontal.data(),
        .diffuseRayleigh = diffuseRayleigh.data(),
        .diffuseAerosol = diffuseAerosol.data(),
        .skyDiffuse = skyDiffuse.data(),
        .tAbsorbersDiffuse = tAbsorbersDiffuse.data(),
        .zonalAlbedoSpectral = zonalAlbedoSpectral.data(),
        .atmosphericReflectance = atmosphericReflectance.data(),
        .diffuseBackscatter = diffuseBackscatter.data(),
        .diffuseHorizontal = diffuseHorizontal.data(),
        .globalHorizontal = globalHorizontal.data(),
        .circumsolar = circumsolar.data(),
        .directCircumsolar = directCircumsolar.data(),
        .diffuseMinusCircumsolar = diffuseMinusCircumsolar.data(),
        .directTilt = directTilt.data(),
        .diffuseTilt = diffuseTilt.data(),
        .groundReflected = groundReflected.data(),
        .globalTilt = globalTilt.data(),
        .localAlbedoSpectral = localAlbedoSpectral.data(),
        .doubt = absorbersInDoubt.data(),
    };
}

void Run::writeWavelength() {
    if (deck_.printMode == 1 || deck_.printMode == 3) writeTableLine(report_, tableVariant_, point_);
    if (deck_.printMode >= 2) writeSpreadsheetLine(spreadsheet_, spreadsheetColumns_, point_);
}

}  // namespace telvan
