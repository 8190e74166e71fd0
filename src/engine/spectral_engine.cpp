/*
 * Computes solar irradiance spectra at the ground for one sun position after another. What does
 * not depend on the sun is worked out once, wavelength by wavelength, between startPlan and
 * finishPlan, and laid out in arrays with one element per wavelength. setSun then derives the
 * factors of a sun position, and computePass turns plan and factors into transmittances,
 * irradiances and sums; fillPoint and linePoint read single wavelengths back. The arrays are
 * member state that the next pass overwrites, so points have to be read before it. configure comes
 * first, since planning and setSun both read the sources.
 */
#include "engine/spectral_engine.hpp"

#include <algorithm>
#include <cmath>

#include "aerosol/aerosol_optical_depth.hpp"
#include "aerosol/single_scattering_albedo.hpp"
#include "atmosphere/rayleigh_transmittance.hpp"
#include "numerics/lanes.hpp"
#include "numerics/single_precision_depths.hpp"
#include "numerics/exact_powers.hpp"
#include "numerics/single_precision_exponentials.hpp"
#include "output/broadband.hpp"
#include "output/instrument_smoothing.hpp"
#include "output/integration_weights.hpp"
#include "output/spectral_tables.hpp"
#include "output/uv_action_spectra.hpp"

namespace telvan {

// Must precede startPlan and setSun, which dereference the atmosphere and the radiometer without a
// null check. Changing the settings or sources does not touch a plan already made: its points keep
// the values computed from the earlier ones.
void SpectralEngine::configure(const PassSettings& settings, const PlanSources& sources) {
    settings_ = settings;
    sources_ = sources;
}

// Drops the previous plan, so indices into its term, water and UV lists lose their meaning. The
// precipitable water has to be final here, because the power derived from it is used for each
// wavelength planned afterwards.
void SpectralEngine::startPlan() {
    plan_ = PassPlan{};
    // Reserved whole, so that the plan is not copied as it grows.
    plan_.points.reserve(static_cast<std::size_t>(kMaxPassWavelengths));
    // A wavelength adds at most one water record, so this bound is exact.
    plan_.water.reserve(static_cast<std::size_t>(kMaxPassWavelengths));
    // Four terms per wavelength is a reservation, not a limit: with more, the vector grows, and
    // the points still find their terms because they hold indices rather than pointers.
    plan_.gasTerms.reserve(4 * static_cast<std::size_t>(kMaxPassWavelengths));
    // The power of the diffuse path depends on the water amount alone, which
    // holds for the whole plan.
    diffuseWaterPower_ = waterVapourPathPowers(sources_.atmosphere->precipitableWater, 1.0).diffusePath;
}

// Even an incomplete plan gets its arrays, so that the wavelengths read before a failure can still
// be computed. No wavelength may be planned after this without calling it again, since the arrays
// are sized and filled from the points present now.
void SpectralEngine::finishPlan(bool complete) {
    plan_.complete = complete;
    prepareSunPathArrays();
}

// What depends on the sun position and holds for a whole pass.
void SpectralEngine::setSun(const SunGeometry& sun, const TiltGeometry& tilt) {
    // Leaves the plan alone, which is what lets one plan serve many sun positions. It has to run
    // before computePass, which takes masses, coefficients, powers and albedo factors from these
    // members and does not check that they belong to the current sun. The radiometer test, state
    // above 0, is the one planWavelength uses for the circumsolar sum, so the sum and the share
    // are either both computed or both left at their defaults, 0 and 1.
    sun_ = sun;
    tilt_ = tilt;
    diffuseCoefficients_ = diffuseCoefficients(sun.cosZenith, sun.massOzone);
    waterPowers_ = waterVapourPathPowers(sources_.atmosphere->precipitableWater, sun.massWater);
    albedoSun_ = albedoSunFactors(sun.Zenit, sun.cosZenith);
    gasMasses_ = gasMasses(sun);
    apertureShare_ = sources_.radiometer->state > 0 ? circumsolarApertureShare(*sources_.radiometer, sun) : 1.0;
}

// Appends one point; its position in the plan becomes its index in the arrays, so the order of the
// calls is the order of scans, sums and lines. The steps build on each other: gas depths and
// aerosol depths come first, because the diffuse invariants and the circumsolar sum read them
// through q.
void SpectralEngine::planWavelength(const SpectralPoint& point, float fileIrradiance, const AbsorptionRecords& records) {
    PassPoint pp;
    pp.wavelength = point.wavelength;
    pp.wavelengthMicron = point.wavelengthMicron;
    pp.fileIrradiance = fileIrradiance;

    pp.tauRayleigh = rayleighOpticalDepth(pp.wavelengthMicron, sources_.atmosphere->pressureRatio);
    const GasOpticalDepths gas = gasOpticalDepths(pp.wavelength, records, *sources_.atmosphere, *sources_.gases, settings_.gasMode);
    // The point keeps the index of its first term and the number of terms, so they must stay
    // contiguous in plan_.gasTerms.
    pp.gas = compileSunPath(gas, plan_.gasTerms);
    pp.gasDiffuse = gasDiffuseProducts(gas);
    const WaterVapourRecord& water = records.h2o;
    if (waterVapourAbsorbs(pp.wavelength, water, *sources_.atmosphere)) {
        const double diffusePower = diffuseWaterPower_;
        // The index is taken before the record is appended, so it is the record's own position:
        // with 7 records present, the new one is number 7. Wavelengths without absorption keep -1,
        // which later loops test for.
        pp.water = static_cast<std::int32_t>(plan_.water.size());
        plan_.water.push_back({water, waterVapourInvariants(water, sources_.atmosphere->precipitableWater, sources_.atmosphere->pressureRatio,
                                                            sources_.atmosphere->pressureDeficit, diffusePower)});
    }

    pp.singleScatteringAlbedo = singleScatteringAlbedo(*sources_.aerosol, pp.wavelength, pp.wavelengthMicron);
    pp.aerosol = aerosolOpticalDepths(*sources_.aerosol, pp.wavelength, pp.wavelengthMicron, pp.singleScatteringAlbedo);

    // The fields of the wavelength that the sun-independent parts read.
    SpectralPoint q;
    // The other fields of q keep their defaults. If one of the functions called below starts to
    // read another field, it has to be filled here as well, or the plan will silently be built
    // from the default.
    q.wavelength = pp.wavelength;
    q.wavelengthMicron = pp.wavelengthMicron;
    q.tauRayleigh = pp.tauRayleigh;
    q.tauOzone = ozonePathDepth(gas);
    q.tMixedGasDiffuse = pp.gasDiffuse.mixed;
    q.tTraceGasDiffuse = pp.gasDiffuse.trace;
    q.singleScatteringAlbedo = pp.singleScatteringAlbedo;
    q.tauAerosol = pp.aerosol.total;
    q.tauAerosolScattering = pp.aerosol.scattering;
    pp.diffuse = diffuseInvariants(*sources_.aerosol, sources_.atmosphere->ozoneColumn, sources_.gases->increment(Pollutant::O3),
                                   settings_.zonal, q);
    // The local albedo is read from the table only when the tilted plane needs it; the beam part
    // in computeSunPathValues depends on the same condition. Otherwise the point keeps the default
    // albedo part and localTable is not dereferenced.
    if (settings_.tilted && settings_.local.spectral) {
        pp.localAlbedo = albedoSpectralPart(*settings_.localTable, pp.wavelengthMicron);
    }
    if (sources_.radiometer->state > 0) {
        pp.circumsolarSum = circumsolarRadianceSum(*sources_.radiometer, sources_.aerosol->aerosolModelIndex, sources_.atmosphere->relativeHumidity,
                                                   settings_.zonal.albedo, q);
    }
    pp.aerosolRayleighRatio = aerosolRayleighRatio(q);
    if (settings_.uv && pp.wavelength <= 400.0f) {
        // Same scheme as for water: index first, then append. The weights therefore stand in the
        // order of the wavelengths, and computePass relies on that to match them with the UV
        // points by position alone. The limit of 400 nm is inclusive.
        pp.uvWeights = static_cast<std::int32_t>(plan_.uvWeights.size());
        plan_.uvWeights.push_back(computeActionWeights(pp.wavelength));
    }

    pp.integrationWeight = integrationWeight(pp.wavelength, settings_.wavelengthMin, settings_.wavelengthMax);
    if (settings_.illuminance) {
        const std::int32_t record = photopicRecord(pp.wavelength);
        // Record numbers start at 1 and 0 means no response at this wavelength, hence the
        // subtraction: record 1 reads values[0].
        if (record != 0) {
            pp.hasPhotopicResponse = true;
            pp.photopicResponse = sources_.photopic->values[static_cast<std::size_t>(record - 1)];
        }
    }
    // Besides selecting the lines, this flag decides how the wavelength is evaluated: a printed
    // one gets its water and gas exponentials exact instead of approximated.
    pp.printed = settings_.printed && passesPrintFilter(pp.wavelength, settings_.printMin, settings_.printMax, settings_.printInterval);
    plan_.points.push_back(pp);
}

// Sizes the arrays of the sun-dependent sweeps and sorts the plan's gas
// terms; once per run (and for the part of a first pass a failure cut short).
void SpectralEngine::prepareSunPathArrays() {
    // Rebuilds everything from the plan, with assign and clear rather than resize, so that nothing
    // of an earlier plan survives. Most defaults set here are neutral values (1 for a
    // transmittance, 0 for a depth), and the passes write only where something absorbs; elements
    // they skip depend on these defaults for the whole life of the plan.
    SunPathArrays& a = sunPath_;
    const std::size_t n = plan_.points.size();
    a.count = n;
    // Rounds up to whole groups of lanes. With a width of 4, 10 wavelengths give (10 + 3) / 4 * 4
    // = 12, while 8 stay 8 and an empty plan stays 0.
    a.padded = (n + lanes::kWidth - 1) / lanes::kWidth * lanes::kWidth;
    const std::size_t m = a.padded;

    // Of the run; a padding element is a wavelength with nothing in it.
    for (auto* v : {&a.tauRayleigh, &a.tauAerosolScattering, &a.tauAerosol, &a.fileIrradiance, &a.aerosolRayleighRatio}) {
        v->assign(m, 0.0f);
    }
    for (auto* v : {&a.Taad, &a.FRd}) v->assign(m, 1.0f);
    for (auto* v : {&a.gasDiffuse, &a.sqrtTasd, &a.oneMinusTRd, &a.TOu}) v->assign(m, 1.0);
    for (auto* v : {&a.aerosolReflectanceFactor, &a.oneMinusTasdSquared, &a.circumsolarSum}) v->assign(m, 0.0);
    // The beam arrays stay 0 unless their sweep runs in computeSunPathValues, which depends on the
    // albedo settings. The diffuse and nominal ones are filled below from the points.
    for (auto* v : {&a.zonalBeam, &a.zonalDiffuse, &a.localNominal, &a.localBeam, &a.localDiffuse}) v->assign(m, 0.0f);
    a.gasAt.assign(plan_.gasTerms.size(), 0);
    // Sized by the wavelengths and not padded: it is read one element at a time, where the lanes
    // do not reach.
    a.aerosolDepths.assign(n, AerosolDepths{});
    a.aerosolPresent.assign(m, 0.0f);
    a.ozonePaths.clear();
    a.ozonePoints.clear();
    std::vector<AlbedoSpectralPart> zonalParts(n), localParts(n);
    a.forwardA.assign(n, 0.0f);
    a.forwardB.assign(n, 0.0f);
    a.ozoneDiffusePoints.clear();
    a.ozoneDiffuseDepth.clear();
    a.ozoneDiffusePower.clear();
    a.thickAerosolPoints.clear();
    a.photopicPoints.clear();
    a.uvPoints.clear();
    a.printedPoints.clear();
    a.photopicResponses.clear();
    a.uvWavelengths.clear();
    a.waterPoint.assign(plan_.water.size(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const PassPoint& pp = plan_.points[i];
        a.tauRayleigh[i] = pp.tauRayleigh;
        // Absent aerosol is entered as depth 0, so that the sweeps can run over all wavelengths
        // without a branch and give the transmittance 1 there.
        a.tauAerosolScattering[i] = pp.aerosol.present ? pp.aerosol.scattering : 0.0f;
        a.tauAerosol[i] = pp.aerosol.present ? pp.aerosol.total : 0.0f;
        a.fileIrradiance[i] = pp.fileIrradiance;
        a.aerosolRayleighRatio[i] = pp.aerosolRayleighRatio;
        a.circumsolarSum[i] = pp.circumsolarSum;
        a.aerosolDepths[i] = pp.aerosol;
        a.aerosolPresent[i] = pp.aerosol.present ? 1.0f : 0.0f;
        // The list is compact: ozonePaths[k] belongs to wavelength ozonePoints[k]. Both must be
        // appended together, as must the lists of the diffuse ozone, photopic and UV points below.
        if (ozoneOnSunPath(pp.gas)) {
            a.ozonePaths.push_back(pp.gas);
            a.ozonePoints.push_back(static_cast<std::uint32_t>(i));
        }
        zonalParts[i] = pp.diffuse.zonal;
        localParts[i] = pp.localAlbedo;
        const DiffuseInvariants& d = pp.diffuse;
        a.forwardA[i] = d.A;
        a.forwardB[i] = d.B;
        if (diffuseOzonePresent(d.tauOzone)) {
            a.ozoneDiffusePoints.push_back(static_cast<std::uint32_t>(i));
            a.ozoneDiffuseDepth.push_back(d.tauOzone);
            a.ozoneDiffusePower.push_back(d.tauOzonePower);
        }
        if (thickAerosolForward(pp.aerosol.scattering)) a.thickAerosolPoints.push_back(static_cast<std::uint32_t>(i));
        if (pp.hasPhotopicResponse) {
            a.photopicPoints.push_back(static_cast<std::uint32_t>(i));
            a.photopicResponses.push_back(pp.photopicResponse);
        }
        if (pp.uvWeights >= 0) {
            a.uvPoints.push_back(static_cast<std::uint32_t>(i));
            a.uvWavelengths.push_back(pp.wavelength);
        }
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
            // Flat position of the term's factor in gasFactors, which holds one row of m
            // wavelengths per gas. With m = 12, gas 2 at wavelength 5 goes to 2 * 12 + 5 = 29. The
            // row length has to be the padded count, since multiplyGasFactors steps through the
            // rows with it.
            a.gasAt[term] = static_cast<std::uint32_t>(plan_.gasTerms[term].gas * m + i);
        }
        // The way back from a water record to its wavelength, the inverse of PassPoint::water.
        if (pp.water >= 0) a.waterPoint[static_cast<std::size_t>(pp.water)] = static_cast<std::uint32_t>(i);
    }
    a.zonalBeamSweep.prepare(zonalParts.data(), n);
    a.localBeamSweep.prepare(localParts.data(), n);
    // Divides the term indices into three kinds, each with its own evaluation in
    // computeSunPathValues: exponentials in single precision, exponentials in double precision,
    // and layer terms taken one by one.
    a.gasKinds = sortGasTerms(plan_.gasTerms);
    // The exponentials of tWater and tMixedGas may be approximations where
    // the wavelength is not printed.
    std::vector<std::uint32_t> termPoint(plan_.gasTerms.size(), 0);
    // A term does not know its wavelength, so the map from term to wavelength is built from the
    // ranges the points hold. It is needed to find out whether the wavelength of a
    // double-precision term is printed.
    for (std::size_t i = 0; i < n; ++i) {
        const GasSunPath& g = plan_.points[i].gas;
        for (std::uint32_t k = 0; k < g.termCount; ++k) termPoint[g.firstTerm + k] = static_cast<std::uint32_t>(i);
    }
    a.approximate.assign(m, 0.0f);
    a.exactDoubleTerms.clear();
    a.approximateDoubleTerms.clear();
    a.approximateGasAt.clear();
    a.approximateGasDepth.clear();
    a.approximateGasMass.clear();
    for (const std::uint32_t k : a.gasKinds.doubleTerms) {
        const std::uint32_t i = termPoint[k];
        // A printed wavelength shows its transmittances, so its terms must be exact. For the
        // others the approximation is good enough unless it changes the rounded tAbsorbers, which
        // the lanes check wherever this flag is 1. One approximated term is enough to set it.
        if (plan_.points[i].printed) {
            a.exactDoubleTerms.push_back(k);
        } else {
            a.approximateDoubleTerms.push_back(k);
            a.approximateGasAt.push_back(a.gasAt[k]);
            a.approximateGasDepth.push_back(plan_.gasTerms[k].depth);
            a.approximateGasMass.push_back(static_cast<std::uint8_t>(plan_.gasTerms[k].mass));
            a.approximate[i] = 1.0f;
        }
    }
    a.exactWater.clear();
    a.waterMassPowerAt.clear();
    a.waterMassExponent.clear();
    a.waterJointPowerAt.clear();
    a.waterJointExponent.clear();
    a.waterJointRatio.clear();
    a.waterSweep.clear();
    a.waterOneByOne.clear();
    for (std::size_t j = 0; j < plan_.water.size(); ++j) {
        // Records the sweep cannot handle are added all the same, so that position j means the
        // same record in the sweep and in the plan. Their swept results are overwritten
        // afterwards, one by one.
        a.waterSweep.add(plan_.water[j].record, plan_.water[j].invariants);
        if (!WaterVapourSweep::sweepable(plan_.water[j].record, plan_.water[j].invariants)) {
            a.waterOneByOne.push_back(static_cast<std::uint32_t>(j));
        }
    }
    a.waterSweep.pad();
    // Records without a power-law correction keep the power 1 in every pass, because
    // computeSunPathValues writes only the positions listed below.
    a.waterMassPowers.assign(a.waterSweep.padded(), 1.0);
    a.waterJointPowers.assign(a.waterSweep.padded(), 1.0);
    a.waterDepth.assign(a.waterSweep.padded(), 0.0);
    a.waterDiffuse.assign(a.waterSweep.padded(), 1.0);
    for (std::size_t j = 0; j < plan_.water.size(); ++j) {
        const WaterVapourRecord& r = plan_.water[j].record;
        // Only form 0 with a nonzero denominator needs a power, and the denominator serves as its
        // exponent. Collecting these records lets the passes raise them in one call; the position
        // stored beside each exponent leads the result back to its record.
        if (r.massForm == 0 && r.massDenominator != 0.0) {
            a.waterMassPowerAt.push_back(static_cast<std::uint32_t>(j));
            a.waterMassExponent.push_back(r.massDenominator);
        }
        if (r.jointForm == 0 && r.jointDenominator != 0.0 && plan_.water[j].invariants.jointPossible) {
            a.waterJointPowerAt.push_back(static_cast<std::uint32_t>(j));
            a.waterJointExponent.push_back(r.jointDenominator);
            a.waterJointRatio.push_back(plan_.water[j].invariants.amountRatio);
        }
    }
    for (std::size_t j = 0; j < plan_.water.size(); ++j) {
        const std::uint32_t i = a.waterPoint[j];
        // Water follows the rule of the gas terms: exact where printed, approximated and flagged
        // elsewhere. The flag is shared, so a wavelength may be marked for its water, its gases or
        // both.
        if (plan_.points[i].printed) {
            a.exactWater.push_back(static_cast<std::uint32_t>(j));
        } else {
            a.approximate[i] = 1.0f;
        }
    }
    a.singleGasDepth.clear();
    a.singleGasMass.clear();
    a.singleGasAt.clear();
    // Depth, mass and target of each term are copied side by side, so that the loop of every pass
    // runs through short arrays instead of picking terms out of the plan.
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

    // The scratch arrays serve all sweeps in turn, so they take the length of the longest list:
    // wavelengths, single terms, double terms or water records. The other lists are subsets of
    // these. A sweep over a new, longer list must be added here or it will write past the end.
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
    // Gases below kSunPathMixedGases form the mixed product, the remaining ones the trace product.
    // The order of the factors is part of the result, since floating-point products taken in
    // another order can differ in the last bit.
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
void SpectralEngine::computeSunPathValues() {
    // Needs the arrays of finishPlan and the factors of setSun. The buffers x, e, single and
    // indices are reused from block to block: each block fills its arguments, evaluates them and
    // distributes the results before the next one starts. Moving a block into the middle of
    // another would destroy values still to be read.
    SunPathArrays& a = sunPath_;
    const std::size_t n = a.count;
    double* x = a.arguments.data();
    float* single = a.singles.data();

    const float* tauRayleigh = a.tauRayleigh.data();
    const double massRayleigh = sun_.massRayleigh;
    for (std::size_t i = 0; i < n; ++i) x[i] = rayleighSunPathExponent<ScalarLane>(tauRayleigh[i], massRayleigh);
    singlePrecisionExponentials(x, a.tRayleigh.data(), n);

    // Gases: every term's factor, then the products in the order of the
    // gases, where a gas that does not absorb at a wavelength has the exact
    // factor 1.
    const GasSunTerm* terms = plan_.gasTerms.data();
    double* factors = a.gasFactors.data();
    const std::uint32_t* factorAt = a.gasAt.data();
    const std::size_t singleCount = a.gasKinds.singleTerms.size();
    const double* singleDepth = a.singleGasDepth.data();
    const std::uint8_t* singleMass = a.singleGasMass.data();
    // The exponentials come back rounded to single precision and are widened again when stored as
    // factors; a double-precision evaluation here would change the products.
    for (std::size_t j = 0; j < singleCount; ++j) {
        x[j] = gasSunExponent<ScalarLane>(singleDepth[j], gasMasses_.mass[singleMass[j]]);
    }
    singlePrecisionExponentials(x, single, singleCount);
    const std::uint32_t* singleAt = a.singleGasAt.data();
    for (std::size_t j = 0; j < singleCount; ++j) factors[singleAt[j]] = single[j];
    // The terms of the printed wavelengths exact (as the library's exp), the
    // others approximations.
    double* e = a.approximations.data();
    // Exact and approximated terms together cover all double-precision terms, so each pass
    // overwrites every such factor and none is left over from the previous sun position.
    const std::size_t exactCount = a.exactDoubleTerms.size();
    const std::uint32_t* exactTerms = a.exactDoubleTerms.data();
    for (std::size_t j = 0; j < exactCount; ++j) x[j] = gasSunArgument(terms[exactTerms[j]], gasMasses_);
    exactExponentials(x, e, exactCount);
    for (std::size_t j = 0; j < exactCount; ++j) factors[factorAt[exactTerms[j]]] = e[j];
    const std::size_t approximateCount = a.approximateDoubleTerms.size();
    const double* approximateDepth = a.approximateGasDepth.data();
    const std::uint8_t* approximateMass = a.approximateGasMass.data();
    for (std::size_t j = 0; j < approximateCount; ++j) {
        x[j] = gasSunExponent<ScalarLane>(approximateDepth[j], gasMasses_.mass[approximateMass[j]]);
    }
    approximateExponentials(x, e, approximateCount);
    const std::uint32_t* approximateAt = a.approximateGasAt.data();
    for (std::size_t j = 0; j < approximateCount; ++j) factors[approximateAt[j]] = e[j];
    for (const std::uint32_t k : a.gasKinds.layerTerms) factors[factorAt[k]] = gasSunFactor(terms[k], gasMasses_);
    // Runs over the padded length because that is the row length of the factors. The padding
    // elements hold factors of 1 and give products of 1.
    multiplyGasFactors(factors, a.padded, a.tMixedGas.data(), a.tTraceGas.data());
    // Ozone where it absorbs (elsewhere the values stay 1 and 0): the
    // exponentials of the wavelengths without a pollution layer in one
    // sweep, the others one by one.
    std::uint32_t* ozoneAt = a.indices.data();
    std::size_t ozoneCount = 0;
    for (std::size_t k = 0; k < a.ozonePoints.size(); ++k) {
        const std::uint32_t i = a.ozonePoints[k];
        // The count moves on only when the exponent belongs in the sweep; otherwise the slot is
        // used again by the next wavelength. With ozone at wavelengths 3, 4 and 7 and a layer at
        // 4, ozoneAt becomes 3, 7 with two exponents in x, and wavelength 4 is finished on the
        // spot.
        if (ozoneSunExponent(a.ozonePaths[k], gasMasses_, x[ozoneCount], a.tauOzone[i])) {
            ozoneAt[ozoneCount++] = i;
        } else {
            const SunPathOzone ozone = sunPathOzone(a.ozonePaths[k], gasMasses_);
            a.tOzone[i] = ozone.tOzone;
            a.tauOzone[i] = ozone.tauOzone;
        }
    }
    // Exact for all wavelengths, printed or not: redoWavelengthsInDoubt replaces tWater and
    // tMixedGas, but has no means to repair an approximated tOzone.
    exactExponentials(x, e, ozoneCount);
    for (std::size_t j = 0; j < ozoneCount; ++j) a.tOzone[ozoneAt[j]] = e[j];

    // Water vapour where it absorbs (elsewhere the values stay 1, 1 and 0);
    // the transmittance of a printed wavelength from the library.
    // First the powers of the power-law corrections at the water mass (in
    // single precision, as the corrections take it).
    const std::size_t waterCount = plan_.water.size();
    const std::uint32_t* waterPoint = a.waterPoint.data();
    const float waterMass = static_cast<float>(sun_.massWater);
    double* massPowers = a.waterMassPowers.data();
    double* jointPowers = a.waterJointPowers.data();
    const std::size_t massPowerCount = a.waterMassPowerAt.size();
    exactPowers(static_cast<double>(waterMass), a.waterMassExponent.data(), e, massPowerCount);
    for (std::size_t j = 0; j < massPowerCount; ++j) massPowers[a.waterMassPowerAt[j]] = e[j];
    const std::size_t jointPowerCount = a.waterJointPowerAt.size();
    // Here the base differs from record to record, the water mass times the record's amount ratio,
    // whereas the mass powers above share one base.
    for (std::size_t j = 0; j < jointPowerCount; ++j) x[j] = waterMass * a.waterJointRatio[j];
    exactPowers(x, a.waterJointExponent.data(), e, jointPowerCount);
    for (std::size_t j = 0; j < jointPowerCount; ++j) jointPowers[a.waterJointPowerAt[j]] = e[j];
    // Then the records in one sweep, and again one by one those it cannot take.
    double* waterDepth = a.waterDepth.data();
    double* waterDiffuse = a.waterDiffuse.data();
    a.waterSweep.compute(waterMass, waterPowers_.sunPath, massPowers, jointPowers, waterDepth, waterDiffuse);
    // Writes into the same positions j that the sweep has just filled, so it has to come after it.
    // The powers are those computed above, still 1 where the record has none.
    for (const std::uint32_t j : a.waterOneByOne) {
        const PlannedWater& w = plan_.water[j];
        const WaterVapourTransmittance t =
            waterVapourPath(w.invariants, w.record, sources_.atmosphere->precipitableWater, sun_.massWater,
                            waterPowers_.sunPath, WaterVapourMassPowers{massPowers[j], jointPowers[j]});
        waterDepth[j] = t.opticalDepth;
        waterDiffuse[j] = t.diffuse;
    }
    // Moves the results from the order of the records to that of the wavelengths. The depth is
    // also kept in waterOpticalDepth, from which a wavelength in doubt recomputes its
    // transmittance. The negated depths in x are read twice, by the approximation and by the exact
    // selection below, so x must stay unchanged until then.
    for (std::size_t j = 0; j < waterCount; ++j) {
        const std::uint32_t i = waterPoint[j];
        a.tWaterDiffuse[i] = waterDiffuse[j];
        a.waterOpticalDepth[i] = waterDepth[j];
        x[j] = -waterDepth[j];
    }
    approximateExponentials(x, e, waterCount);
    for (std::size_t j = 0; j < waterCount; ++j) a.tWater[waterPoint[j]] = e[j];
    const std::size_t exactWater = a.exactWater.size();
    // Borrows the powers buffer, because x still holds the arguments and e receives the results.
    // The Rayleigh powers take the buffer over further down.
    double* exactArguments = a.powers.data();
    for (std::size_t k = 0; k < exactWater; ++k) exactArguments[k] = x[a.exactWater[k]];
    exactExponentials(exactArguments, e, exactWater);
    // Has to follow the approximated values, which were written for all records, printed ones
    // included.
    for (std::size_t k = 0; k < exactWater; ++k) a.tWater[waterPoint[a.exactWater[k]]] = e[k];

    // Aerosol: the scattering and total transmittances (1 without aerosol),
    // then the absorption from their ratio.
    const double massAerosol = sun_.massAerosol;
    const float* tauScattering = a.tauAerosolScattering.data();
    const float* tauTotal = a.tauAerosol.data();
    float* tScattering = a.tAerosolScattering.data();
    float* tTotal = a.tAerosol.data();
    for (std::size_t i = 0; i < n; ++i) x[i] = aerosolSunPathExponent<ScalarLane>(tauScattering[i], massAerosol);
    singlePrecisionExponentials(x, tScattering, n);
    for (std::size_t i = 0; i < n; ++i) x[i] = aerosolSunPathExponent<ScalarLane>(tauTotal[i], massAerosol);
    singlePrecisionExponentials(x, tTotal, n);
    // When the sweep over the lanes reports true, all wavelengths with aerosol are done again by
    // the one-wavelength function, which also receives the depths and the air mass. Without
    // aerosol the swept value stands.
    if (aerosolAbsorptions(a.aerosolPresent.data(), tScattering, tTotal, a.tAerosolAbsorption.data(), a.padded)) {
        for (std::size_t i = 0; i < n; ++i) {
            const AerosolDepths& d = a.aerosolDepths[i];
            if (d.present) a.tAerosolAbsorption[i] = aerosolAbsorption(d, tScattering[i], tTotal[i], sun_.massAerosol);
        }
    }

    // Diffuse: the powers of the Rayleigh transmittances, the forward
    // fractions of the beam, then the rest.
    const DiffuseCoefficients& k = diffuseCoefficients_;
    const float* tRayleigh = a.tRayleigh.data();
    double* rayleighPower = a.powers.data();
    for (std::size_t i = 0; i < n; ++i) x[i] = tRayleigh[i];
    // The results stay in the powers buffer until the thick-aerosol correction at the end of the
    // diffuse block, so nothing in between may use that buffer.
    exactPowers(x, kRayleighScatteredExponent, rayleighPower, n);
    float* rayleighForward = a.FR.data();
    std::uint32_t* at = a.indices.data();
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Each wavelength first gets the uncorrected fraction; those that need the correction are
        // packed into x, with their wavelength in at. If 0 and 2 of three wavelengths qualify, at
        // holds 0, 2 and m is 2.
        rayleighForward[i] = kRayleighForwardUncorrected;
        if (rayleighForwardCorrected(k, tauRayleigh[i])) {
            at[m] = static_cast<std::uint32_t>(i);
            x[m++] = rayleighForwardBase(k, tauRayleigh[i]);
        }
    }
    // The correction runs in three stages: the packed bases raised to cR3, an exponent formed from
    // each power, and the exponential with its offset and scale in single precision. The results
    // must be distributed before the aerosol sweep below, which fills single again.
    exactPowers(x, static_cast<double>(k.cR3), e, m);
    for (std::size_t j = 0; j < m; ++j) x[j] = rayleighForwardExponentOfPower<ScalarLane>(e[j]);
    singlePrecisionExponentials(x, kRayleighForwardForm.offset, kRayleighForwardForm.scale, single, m);
    for (std::size_t j = 0; j < m; ++j) rayleighForward[at[j]] = single[j];
    const float* forwardA = a.forwardA.data();
    const float* forwardB = a.forwardB.data();
    for (std::size_t i = 0; i < n; ++i) x[i] = aerosolForwardExponent(forwardA[i], forwardB[i], sun_.cosZenith);
    singlePrecisionExponentials(x, kAerosolForwardForm.offset, kAerosolForwardForm.scale, single, n);
    // The ozone transmittances of the diffuse path where there is ozone (1
    // elsewhere).
    double* TOd = a.TOd.data();
    const std::size_t ozoneDiffuse = a.ozoneDiffusePoints.size();
    // The list was built with diffuseOzonePresent, so the returned flag can be ignored here and
    // each x[j] is set.
    for (std::size_t j = 0; j < ozoneDiffuse; ++j) {
        diffuseOzoneExponent(a.ozoneDiffuseDepth[j], a.ozoneDiffusePower[j], k, x[j]);  // true for these
    }
    exactExponentials(x, e, ozoneDiffuse);
    for (std::size_t j = 0; j < ozoneDiffuse; ++j) TOd[a.ozoneDiffusePoints[j]] = e[j];
    // The rest of the diffuse terms: TOd and FR are in place; Fa is the
    // forward fraction but where a thick aerosol corrects it.
    double* rayleighScattered = a.rayleighScattered.data();
    for (std::size_t i = 0; i < n; ++i) rayleighScattered[i] = rayleighScatteredShare(rayleighPower[i]);
    float* Fa = a.Fa.data();
    for (std::size_t i = 0; i < n; ++i) Fa[i] = single[i];
    // The general function is evaluated for these few wavelengths and only its Fa is kept. It
    // takes TOd, the Rayleigh power, the Rayleigh forward fraction and the uncorrected aerosol
    // fraction, which is why this loop comes after all of them.
    for (const std::uint32_t i : a.thickAerosolPoints) {
        Fa[i] = diffuseSunTerms(TOd[i], k, sun_.cosZenith, rayleighPower[i], a.aerosolDepths[i].scattering,
                                rayleighForward[i], single[i]).Fa;
    }

    // Beam albedos of the ground for the sun position (the nominal and
    // diffuse ones do not depend on it).
    if (settings_.zonal.albedoChoice >= 0) a.zonalBeamSweep.compute(albedoSun_, a.zonalBeam.data());
    // Without this sweep localBeam keeps the zeros from prepareSunPathArrays.
    if (settings_.tilted && settings_.local.spectral) a.localBeamSweep.compute(albedoSun_, a.localBeam.data());
}

// The mixed-gas product of a wavelength with every factor from the library.
double SpectralEngine::exactMixedGasTransmittance(const GasSunPath& path) const {
    // Relies on the mixed gases standing first among the terms of a path, so that the trace gases
    // after them are left out. Gases that do not absorb have no term; with none at all the product
    // is exactly 1.
    double product = 1;
    const GasSunTerm* own = plan_.gasTerms.data() + path.firstTerm;
    for (std::uint8_t k = 0; k < path.mixedCount; ++k) product *= gasSunFactor(own[k], gasMasses_);
    return product;
}

// Where an approximation leaves tAbsorbers in doubt, the group of four
// wavelengths is done again with the library's tWater and tMixedGas there.
void SpectralEngine::redoWavelengthsInDoubt(const WavelengthCase& c, const WavelengthInputs& in, const WavelengthOutputs& out) {
    // Works on whole groups, because the lanes accept nothing smaller: doubt at wavelength 6
    // repeats 4 to 7. The neighbours are computed again from unchanged inputs. The doubt flag must
    // be 0 wherever approximate is 0, since padding elements have no plan point to look up.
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
            // Declares the inputs exact for the repetition. The flags belong to the plan, not to
            // the pass, so the old values are put back afterwards: the next pass approximates the
            // same wavelengths again and needs its check.
            s.approximate[i] = 0.0f;
        }
        if (!again) continue;
        // The returned doubt can be dropped: wavelengths that were in doubt now have exact inputs,
        // and the others had none with the same inputs.
        computeWavelengthLanes(c, in, out, group, group + lanes::kWidth);
        for (std::size_t k = 0; k < lanes::kWidth; ++k) s.approximate[group + k] = approximate[k];
    }
}

// Requires a finished plan and a call of setSun. sums.totals is dereferenced in each pass,
// sums.scans when scans are kept and sums.uv when the plan has UV points, so these must not be
// null then.
void SpectralEngine::computePass(double spectrumScale, const PassSums& sums) {
    computeSunPathValues();

    const WavelengthCase c{
        .spectrumScale = spectrumScale,
        .cosZenith = sun_.cosZenith,
        .sky = {.grazing = sun_.Zenit >= kGrazingZenith, .aerosol = sources_.aerosol->beta > 0.0f, .massRayleigh = sun_.massRayleigh},
        .zonal = settings_.zonal,
        .circumsolar = {.active = sources_.radiometer->state > 0,
                        .apertureShare = apertureShare_,
                        .massRayleigh = sun_.massRayleigh,
                        .cosZenith = sun_.cosZenith},
        .tilted = settings_.tilted,
        .tilt = tilt_,
        .local = settings_.local,
    };
    // Both structs are bare pointers into the arrays. The values that redoWavelengthsInDoubt
    // replaces are therefore seen through the same structs, but no array may be resized while they
    // are in use.
    const WavelengthInputs in = sunPath_.inputs();
    const WavelengthOutputs out = sunPath_.outputs();
    // The repetition has to be finished before anything is kept or summed, or values in doubt
    // would enter the totals.
    if (computeWavelengthLanes(c, in, out, 0, sunPath_.padded)) redoWavelengthsInDoubt(c, in, out);

    // Then, in the order of the wavelengths, the values kept for the scans,
    // the sums and the lines (each kind in a loop of its own: they share
    // nothing).
    const SunPathArrays& a = sunPath_;
    // From here on the true count is used, not the padded one, so the padding never enters scans,
    // sums or depths.
    const std::size_t n = a.count;
    const PassPoint* pp = plan_.points.data();
    if (settings_.scans) {
        for (std::size_t i = 0; i < n; ++i) {
            keepForScans(*sums.scans, pp[i].wavelength, a.extraterrestrial[i], a.directNormal[i], a.globalHorizontal[i],
                         a.globalTilt[i], a.directCircumsolar[i]);
        }
    }
    // The arrays are given by position, in the same order as the terms of the photopic loop below.
    // Nearly all have the same type, so two exchanged entries would compile and add up the wrong
    // quantities.
    accumulateIrradiances({a.extraterrestrial.data(), a.directNormal.data(), a.diffuseHorizontal.data(),
                           a.globalHorizontal.data(), a.diffuseRayleigh.data(), a.diffuseAerosol.data(),
                           a.directTilt.data(), a.diffuseTilt.data(), a.groundReflected.data(), a.globalTilt.data(),
                           a.directCircumsolar.data(), a.diffuseMinusCircumsolar.data()},
                          a.integrationWeight.data(), n, *sums.totals);
    // (The responses and wavelengths of those points stand beside them: the
    // plan of a wavelength is a few hundred bytes.  The UV weights are
    // planned in the order of the UV points.)
    for (std::size_t k = 0; k < a.photopicPoints.size(); ++k) {
        const std::uint32_t i = a.photopicPoints[k];
        const IrradianceTerms terms{a.extraterrestrial[i], a.directNormal[i], a.diffuseHorizontal[i], a.globalHorizontal[i],
                                    a.diffuseRayleigh[i], a.diffuseAerosol[i], a.directTilt[i], a.diffuseTilt[i],
                                    a.groundReflected[i], a.globalTilt[i], a.directCircumsolar[i],
                                    a.diffuseMinusCircumsolar[i]};
        accumulateIlluminance(terms, a.photopicResponses[k], *sums.totals);
    }
    // Position k stands for the same wavelength in uvPoints, uvWavelengths and plan_.uvWeights,
    // since all three were filled in the order of the plan.
    for (std::size_t k = 0; k < a.uvPoints.size(); ++k) {
        accumulateUv(*sums.uv, a.uvWavelengths[k], a.globalHorizontal[a.uvPoints[k]], plan_.uvWeights[k]);
    }
    if (settings_.printed || settings_.allLines) {
        // The depths of the gas products, which only the lines show.
        SunPathArrays& w = sunPath_;
        // Both depths refer to the Rayleigh air mass. Without lines this step is skipped and the
        // two arrays keep their zeros or the depths of an earlier pass, so they must not be read
        // then.
        singlePrecisionDepths(w.tMixedGas.data(), gasMasses_.rayleigh, w.tauMixedGas.data(), w.doubt.data(), n);
        singlePrecisionDepths(w.tTraceGas.data(), gasMasses_.rayleigh, w.tauTraceGas.data(), w.doubt.data(), n);
    }
}

namespace {

// Copies the listed members one after the other. The member pointers are template arguments, so a
// quantity that q.get does not offer fails to compile instead of leaving a field unset.
template <auto... Quantities>
void copyQuantities(const LineQuantities& q, SpectralPoint& p) {
    ((p.*Quantities = q.get<Quantities>()), ...);
}

}  // namespace

// The values of wavelength i that every pass sets, into the point.
void SpectralEngine::fillPoint(std::size_t i, SpectralPoint& p) const {
    using P = SpectralPoint;
    // Members not listed keep what the caller's point held before. A new quantity that a pass
    // produces must be added to this list to reach the point, or to the one in linePoint if only
    // lines show it.
    copyQuantities<&P::wavelength, &P::extraterrestrial, &P::tRayleigh, &P::tWater, &P::tWaterDiffuse, &P::tMixedGas,
                   &P::tTraceGas, &P::tOzone, &P::tAerosolScattering, &P::tAerosolAbsorption, &P::tScattering,
                   &P::tAbsorbers, &P::tBeam, &P::directNormal, &P::directHorizontal, &P::extraterrestrialHorizontal,
                   &P::diffuseRayleigh, &P::asymmetry, &P::diffuseAerosol, &P::skyDiffuse, &P::tAbsorbersDiffuse,
                   &P::zonalAlbedoSpectral, &P::atmosphericReflectance, &P::diffuseBackscatter, &P::diffuseHorizontal,
                   &P::globalHorizontal, &P::circumsolar, &P::directCircumsolar, &P::diffuseMinusCircumsolar,
                   &P::directTilt, &P::diffuseTilt, &P::groundReflected, &P::globalTilt, &P::localAlbedoSpectral>(
        lineQuantities(i, p), p);
}

// The values of the line of wavelength i.
void SpectralEngine::linePoint(std::size_t i, SpectralPoint& p) const {
    using P = SpectralPoint;
    // What enters no sum and no later step (the depths, the diffuse-path
    // gas products, the photon fluxes) only a printed line shows.
    fillPoint(i, p);
    // The second list completes the first. Its gas depths, tauMixedGas and tauTraceGas, belong to
    // the current pass only if computePass ran with printed lines or all lines switched on.
    copyQuantities<&P::wavelengthMicron, &P::tauRayleigh, &P::tauWater, &P::tMixedGasDiffuse, &P::tTraceGasDiffuse,
                   &P::tauOzone, &P::singleScatteringAlbedo, &P::tauAerosol, &P::tauAerosolScattering, &P::tAerosol,
                   &P::tauMixedGas, &P::tauTraceGas, &P::globalPhotonFlux, &P::directPhotonFlux, &P::diffusePhotonFlux>(
        lineQuantities(i, p), p);
}

// The pointers hold until prepareSunPathArrays runs again, which may move the arrays, so the
// struct is fetched anew for each pass. The beam and local albedo arrays are passed even when
// unused and then contain their defaults.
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

// Not const, unlike inputs, because the lanes write through these pointers. The doubt flags go to
// absorbersInDoubt, where redoWavelengthsInDoubt reads them.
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

}  // namespace telvan
