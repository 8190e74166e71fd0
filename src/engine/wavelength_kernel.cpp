/*
 * Turns the per-wavelength inputs of one sun position into beam, sky, ground, circumsolar and
 * tilted-plane irradiances, several wavelengths per step. One loop template holds the physics, and
 * two wrappers instantiate it at the two vector widths. Within a step the order is fixed by the
 * data: the beam feeds the sky light, both feed the ground reflections, and the diffuse light from
 * there feeds the circumsolar split and the tilted plane. No state is kept between calls; results
 * go to the output arrays, and the return value tells whether a wavelength is in doubt.
 */
#include "engine/wavelength_kernel.hpp"

#include "numerics/lanes.hpp"
#include "numerics/vector_paths.hpp"
#include "radiation/direct_beam.hpp"

namespace telvan {

namespace {

// The loop over [begin, end) in steps of L::kWidth wavelengths.
template <class L>
TELVAN_LANE_INLINE bool wavelengthLoop(const WavelengthCase& c, const WavelengthInputs& in, const WavelengthOutputs& out,
                                       std::size_t begin, std::size_t end) {
    using lanes::narrow;
    using lanes::store;
    using lanes::wide;
    typename L::FMask anyDoubt = {};
    // A step loads and stores a full lane even if fewer wavelengths remain before `end`, so the
    // arrays must reach up to the next multiple of the width.
    for (std::size_t i = begin; i < end; i += L::kWidth) {
        // The direct beam.
        const typename L::F E0 = narrow(wide(L::loadF(in.fileIrradiance + i)) * c.spectrumScale);
        const typename L::F tRayleigh = L::loadF(in.tRayleigh + i);
        const typename L::F tAerosolScattering = L::loadF(in.tAerosolScattering + i);
        const DirectBeam<L> beam = directBeam<L>(
            E0, {tRayleigh, tAerosolScattering, L::loadF(in.tAerosolAbsorption + i), L::loadD(in.tWater + i),
                 L::loadD(in.tMixedGas + i), L::loadD(in.tTraceGas + i), L::loadD(in.tOzone + i)},
            c.cosZenith);
        // Where tWater and tMixedGas are approximations, far above their
        // error: where both ends round alike, so does the exact product.
        const typename L::FMask unsure = (L::loadF(in.approximate + i) > 0.0f) &
                                         (narrow(beam.absorbers * (1.0 - 0x1p-40)) != narrow(beam.absorbers * (1.0 + 0x1p-40)));
        // Near 1 floats lie 2^-23 apart and the two ends of the test about 2^-39, so roughly one
        // approximate product in 65,000 straddles a rounding boundary. The 0 is written too, since
        // the array may still hold the flag of an earlier pass.
        store(out.doubt + i, unsure ? L::f(1.0f) : L::f(0.0f));
        anyDoubt |= unsure;
        store(out.extraterrestrial + i, E0);
        store(out.tScattering + i, beam.tScattering);
        store(out.tAbsorbers + i, beam.tAbsorbers);
        store(out.tBeam + i, beam.tBeam);
        store(out.directNormal + i, beam.directNormal);
        store(out.directHorizontal + i, beam.directHorizontal);
        store(out.extraterrestrialHorizontal + i, beam.extraterrestrialHorizontal);

        // The light the molecules and the aerosol scatter down.
        const SkyDiffuse<L> sky = skyDiffuse<L>(
            c.sky, {wide(E0), beam.extraterrestrialHorizontal, beam.tAbsorbers, tRayleigh, tAerosolScattering,
                    L::loadD(in.TOd + i), L::loadF(in.FR + i), L::loadD(in.rayleighScattered + i), L::loadF(in.Fa + i)});
        // Shared by the ground reflections and the tilted plane below, so both see the same
        // absorption on the diffuse path.
        const typename L::D Tg = diffusePathAbsorbers<L>(L::loadD(in.gasDiffuse + i), L::loadD(in.tWaterDiffuse + i), L::loadF(in.Taad + i));
        store(out.diffuseRayleigh + i, sky.rayleigh);
        store(out.diffuseAerosol + i, sky.aerosol);
        store(out.skyDiffuse + i, sky.sky);
        store(out.tAbsorbersDiffuse + i, Tg);

        // The ground and the atmosphere above it.
        const bool spectralZonal = c.zonal.albedoChoice >= 0;
        // With a negative albedoChoice the two zonal albedo arrays are not read; zeros take their
        // place.
        const GroundReflections<L> ground = groundReflections<L>(
            c.zonal, {beam.directHorizontal, sky.sky, Tg, spectralZonal ? L::loadF(in.zonalBeam + i) : L::f(0.0f),
                      spectralZonal ? L::loadF(in.zonalDiffuse + i) : L::f(0.0f), L::loadF(in.FRd + i), L::loadD(in.sqrtTasd + i),
                      L::loadD(in.oneMinusTRd + i), L::loadD(in.TOu + i), L::loadD(in.aerosolReflectanceFactor + i),
                      L::loadD(in.oneMinusTasdSquared + i)});
        store(out.zonalAlbedoSpectral + i, ground.zonalAlbedoSpectral);
        store(out.atmosphericReflectance + i, ground.atmosphericReflectance);
        store(out.diffuseBackscatter + i, ground.diffuseBackscatter);
        // From here on the diffuse light is this value, which includes the ground step, and no
        // longer sky.sky.
        store(out.diffuseHorizontal + i, ground.diffuseHorizontal);
        store(out.globalHorizontal + i, ground.globalHorizontal);

        // The circumsolar split.
        const CircumsolarSplit<L> split =
            circumsolarSplit<L>(c.circumsolar, c.circumsolar.active ? L::loadD(in.circumsolarSum + i) : L::d(0.0),
                                beam.directNormal, ground.diffuseHorizontal);
        // Without an active radiometer the array keeps its old contents, so readers must take the
        // value from elsewhere, as LineQuantities does with its kept point.
        if (c.circumsolar.active) store(out.circumsolar + i, split.circumsolar);
        store(out.directCircumsolar + i, split.directCircumsolar);
        store(out.diffuseMinusCircumsolar + i, split.diffuseMinusCircumsolar);

        // The tilted plane.
        const bool spectralLocal = c.tilted && c.local.spectral;
        const TiltedIrradiance<L> tilt = tiltedIrradiance<L>(
            c.tilted, c.tilt, c.local,
            {beam.directNormal, beam.directHorizontal, ground.diffuseHorizontal, ground.globalHorizontal, Tg,
             c.tilted ? L::loadF(in.aerosolRayleighRatio + i) : L::f(0.0f),
             spectralLocal ? L::loadF(in.localNominal + i) : L::f(0.0f),
             spectralLocal ? L::loadF(in.localBeam + i) : L::f(0.0f),
             spectralLocal ? L::loadF(in.localDiffuse + i) : L::f(0.0f)});
        if (c.tilted) store(out.localAlbedoSpectral + i, tilt.localAlbedoSpectral);
        // Stored even without a tilted plane, unlike the local albedo, so these four arrays never
        // carry over values from an earlier pass.
        store(out.directTilt + i, tilt.directTilt);
        store(out.diffuseTilt + i, tilt.diffuseTilt);
        store(out.groundReflected + i, tilt.groundReflected);
        store(out.globalTilt + i, tilt.globalTilt);
    }
    // A set mask lane is nonzero, so OR-ing the lanes gives nonzero as soon as one wavelength was
    // unsure.
    std::int32_t any = 0;
    for (std::size_t k = 0; k < L::kWidth; ++k) any |= anyDoubt[k];
    return any != 0;
}

TELVAN_LANE_CLONES
bool fourWavelengthLoop(const WavelengthCase& c, const WavelengthInputs& in, const WavelengthOutputs& out,
                        std::size_t begin, std::size_t end) {
    return wavelengthLoop<VectorLane>(c, in, out, begin, end);
}

#if !defined(__clang__)
// Built for an instruction set the processor may lack: call it only after the check of
// processorVectorPath.
__attribute__((target(TELVAN_WIDE_TARGET))) bool eightWavelengthLoop(const WavelengthCase& c, const WavelengthInputs& in,
                                                                     const WavelengthOutputs& out, std::size_t begin,
                                                                     std::size_t end) {
    return wavelengthLoop<WideVectorLane>(c, in, out, begin, end);
}
#endif

}  // namespace

// Returns true if at least one wavelength in [begin, end) is in doubt; out.doubt then tells which.
// `begin` must not exceed `end`, because the unsigned difference would wrap.
bool computeWavelengthLanes(const WavelengthCase& c, const WavelengthInputs& in, const WavelengthOutputs& out,
                            std::size_t begin, std::size_t end) {
    bool doubt = false;
#if !defined(__clang__)
    // Eight at a time where the processor has the vectors, the rest (four
    // wavelengths at the most) four at a time: each lane is the same IEEE
    // operations at either width.
    if (processorVectorPath() == VectorPath::Wide) {
        // Rounds the length down to whole wide lanes: 0 to 20 gives 20 / 8 * 8 = 16, leaving 16 to
        // 19 for the narrower loop. Below eight wavelengths `wide` equals `begin` and the wide
        // loop does nothing.
        const std::size_t wide = begin + (end - begin) / WideVectorLane::kWidth * WideVectorLane::kWidth;
        doubt = eightWavelengthLoop(c, in, out, begin, wide);
        begin = wide;
    }
#endif
    // The |= keeps a doubt already found by the wide loop.
    if (begin < end) doubt |= fourWavelengthLoop(c, in, out, begin, end);
    return doubt;
}

}  // namespace telvan
