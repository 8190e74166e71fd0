/*
 * Computes the irradiances of one case for a range of wavelengths, several lanes at a time. Each
 * step goes from the direct beam to the diffuse components, the reflections between ground and
 * atmosphere, the circumsolar split and the tilted plane, each stage using the results of the one
 * before. Choices per wavelength are made by masks that select between values computed for all
 * lanes. Values pass through single precision at set places, and moving a narrow() changes the
 * results.
 */
#include "driver/wavelength_kernel.hpp"

#include "model/constants.hpp"
#include "driver/wavelength_lanes.hpp"

namespace telvan {

namespace {

using lanes::D4;
using lanes::DMask;
using lanes::F4;
using lanes::FMask;
using lanes::loadD;
using lanes::loadF;
using lanes::narrow;
using lanes::narrowMask;
using lanes::splat;
using lanes::store;
using lanes::wide;

}  // namespace

// Whole lanes are read and written even at the end of the range: with four lanes, 6 wavelengths
// from 0 touch elements 0 to 7, so the arrays need that room. Returns true if any lane was in
// doubt.
TELVAN_LANE_CLONES
bool computeWavelengthLanes(const WavelengthCase& c, const WavelengthInputs& in, const WavelengthOutputs& out,
                            std::size_t begin, std::size_t end) {
    const double pi = kPi;
    FMask anyDoubt = {0, 0, 0, 0};
    for (std::size_t i = begin; i < end; i += lanes::kWidth) {
        // Direct beam.
        const F4 E0f = narrow(wide(loadF(in.fileIrradiance + i)) * c.spectrumScale);
        const D4 E0 = wide(E0f);
        const D4 TR = wide(loadF(in.tRayleigh + i));
        const F4 tAsF = loadF(in.tAerosolScattering + i);
        const D4 tAs = wide(tAsF);
        const F4 tScattering = narrow(TR * tAs);
        const D4 absorbers =
            loadD(in.tWater + i) * loadD(in.tMixedGas + i) * loadD(in.tTraceGas + i) * wide(loadF(in.tAerosolAbsorption + i));
        const F4 tAbsorbersF = narrow(absorbers);
        // Far above the error of the approximations: where both ends round
        // alike, so does the exact product.
        const FMask unsure = (loadF(in.approximate + i) > 0.0f) &
                             (narrow(absorbers * (1.0 - 0x1p-40)) != narrow(absorbers * (1.0 + 0x1p-40)));
        // A doubtful wavelength is still computed to its end with the approximate product; this
        // flag and the return value are all that mark it.
        store(out.doubt + i, unsure ? splat(1.0f) : splat(0.0f));
        anyDoubt |= unsure;
        const D4 tAbsorbers = wide(tAbsorbersF);
        // Ozone is kept out of tAbsorbers because the diffuse part below reuses that product with
        // its own ozone factor, TOd.
        const D4 tBeam = wide(tScattering) * (tAbsorbers * loadD(in.tOzone + i));
        const D4 DN = E0 * tBeam;
        const D4 DH = c.cosZenith * DN;
        const F4 H0f = narrow(E0 * c.cosZenith);
        store(out.extraterrestrial + i, E0f);
        store(out.tScattering + i, tScattering);
        store(out.tAbsorbers + i, tAbsorbersF);
        store(out.tBeam + i, tBeam);
        store(out.directNormal + i, DN);
        store(out.directHorizontal + i, DH);
        store(out.extraterrestrialHorizontal + i, H0f);

        // Diffuse: Rayleigh and aerosol components.
        const D4 H0 = c.grazing ? E0 / c.massRayleigh : wide(H0f);
        const D4 S = tAbsorbers * H0 * loadD(in.TOd + i);
        const D4 dR = wide(loadF(in.FR + i)) * S * loadD(in.rayleighScattered + i);
        const D4 dA = c.aerosol ? wide(loadF(in.Fa + i)) * S * TR * (1.0 - tAs) : splat(0.0);
        const D4 sky = dR + dA;
        const D4 Tg = loadD(in.gasDiffuse + i) * loadD(in.tWaterDiffuse + i) * wide(loadF(in.Taad + i));
        store(out.diffuseRayleigh + i, dR);
        store(out.diffuseAerosol + i, dA);
        store(out.skyDiffuse + i, sky);
        store(out.tAbsorbersDiffuse + i, Tg);

        // Ground albedos and the multiple reflections.
        const D4 Htot = DH + sky;
        D4 fb = splat(0.0);
        F4 rhoB = splat(c.zonalAlbedo);
        F4 rhoD = rhoB;
        if (c.spectralZonal) {
            // The beam's share of the light, which weights the two albedos. Without light the
            // quotient would be 0/0, so 0 is selected.
            fb = Htot > 0.0 ? DH / Htot : splat(0.0);
            rhoB = loadF(in.zonalBeam + i);
            rhoD = loadF(in.zonalDiffuse + i);
        }
        // The larger albedo is what gets stored where the diffuse path is opaque; the weighted one
        // replaces it elsewhere.
        F4 zonal = rhoB > rhoD ? rhoB : rhoD;
        const DMask reflects = Tg > kOpaqueDiffusePath;
        const D4 rhoR = (1.0 - wide(loadF(in.FRd + i))) * Tg * loadD(in.sqrtTasd + i) * loadD(in.oneMinusTRd + i) *
                        loadD(in.TOu + i);
        const F4 rhoA = narrow(loadD(in.aerosolReflectanceFactor + i) * Tg * loadD(in.oneMinusTasdSquared + i));
        const D4 reflectance = reflects ? wide(rhoA) + rhoR : splat(0.0);
        if (c.spectralZonal) zonal = narrowMask(reflects) ? narrow(fb * wide(rhoB) + (1.0 - fb) * wide(rhoD)) : zonal;
        // Sum of the endless series of reflections between ground and sky. With both albedos 0.2,
        // a reflectance of 0.1 and Htot 500, it is 500 × 0.02 / 0.98, about 10.2.
        const D4 back = reflects ? wide(zonal) * Htot * reflectance / (1.0 - wide(rhoD) * reflectance) : splat(0.0);
        const D4 DfH = sky + back;
        const D4 GH = DH + DfH;
        store(out.zonalAlbedoSpectral + i, zonal);
        store(out.atmosphericReflectance + i, reflectance);
        store(out.diffuseBackscatter + i, back);
        store(out.diffuseHorizontal + i, DfH);
        store(out.globalHorizontal + i, GH);

        // Circumsolar split.
        D4 directCircumsolar = DN;
        D4 diffuseMinusCircumsolar = DfH;
        if (c.circumsolar) {
            const D4 C = c.massRayleigh * DN * loadD(in.circumsolarSum + i) * pi / 3;
            const D4 tenth = 0.1 * DfH;
            const D4 rest = DfH - c.apertureShare * C * c.cosZenith;
            // At least a tenth of the diffuse light stays: of 100, a circumsolar part of 95 would
            // leave 5, so 10 is kept.
            diffuseMinusCircumsolar = tenth < rest ? rest : tenth;
            const double denominator = c.apertureShare * c.cosZenith;
            // Formed from the amount really removed, so that the beam gains what the diffuse lost:
            // 90 removed at a denominator of 0.5 adds 180.
            const D4 circumsolar = denominator > 0 ? (DfH - diffuseMinusCircumsolar) / denominator : splat(0.0);
            directCircumsolar = DN + circumsolar;
            store(out.circumsolar + i, circumsolar);
        }
        store(out.directCircumsolar + i, directCircumsolar);
        store(out.diffuseMinusCircumsolar + i, diffuseMinusCircumsolar);

        // Tilted plane.
        D4 directTilt = DN;
        // Without a tilt these starting values are stored as they are.
        D4 diffuseTilt = DfH;
        D4 groundReflected = splat(0.0);
        D4 globalTilt = GH;
        if (c.tilted) {
            directTilt = c.cosIncidenceLit * DN;
            const F4 r = loadF(in.aerosolRayleighRatio + i);
            const D4 rd = wide(r);
            // Linear in the ratio r: 0.5 gives the isotropic value, 1.5 the anisotropic one, and
            // 0.75 a quarter of the anisotropic plus three quarters of the isotropic.
            const F4 blended = narrow((rd - 0.5) * c.anisotropicRatio + (1.5 - rd) * c.isotropicRatio);
            const F4 ratio = r <= kIsotropicSky ? splat(static_cast<float>(c.isotropicRatio))
                                                : (r >= kAnisotropicSky ? splat(static_cast<float>(c.anisotropicRatio)) : blended);
            diffuseTilt = wide(ratio) * DfH;
            F4 albedo = splat(c.localAlbedo);
            if (c.spectralLocal) {
                const F4 nominal = loadF(in.localNominal + i);
                const F4 beam = loadF(in.localBeam + i);
                const F4 diffuse = loadF(in.localDiffuse + i);
                // The albedo for the direct part runs from nominal to beam as
                // absCosAzimuthDifference goes from 0 to 1.
                const D4 weighted = (wide(diffuse) * DfH + (wide(nominal) + (wide(beam) - wide(nominal)) * c.absCosAzimuthDifference) * DH) / GH;
                // The weighted albedo was divided by GH, so it is used only where GH is positive.
                const FMask lit = narrowMask((Tg > kOpaqueDiffusePath) & (GH > 0.0));
                albedo = lit ? narrow(weighted) : (beam < diffuse ? diffuse : beam);
            }
            store(out.localAlbedoSpectral + i, albedo);
            groundReflected = wide(albedo) * c.groundViewFactor * GH;
            globalTilt = directTilt + diffuseTilt + groundReflected;
        }
        store(out.directTilt + i, directTilt);
        store(out.diffuseTilt + i, diffuseTilt);
        store(out.groundReflected + i, groundReflected);
        store(out.globalTilt + i, globalTilt);
    }
    return (anyDoubt[0] | anyDoubt[1] | anyDoubt[2] | anyDoubt[3]) != 0;
}

}  // namespace telvan
