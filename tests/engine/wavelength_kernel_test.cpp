// The four-wavelength step against the same physics in the scalar lane,
// step by step, bit for bit, over random inputs and every case flag: the
// loads, stores and per-lane choices of the vector lane change nothing.
#include "engine/wavelength_kernel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "deck/input_deck.hpp"
#include "radiation/circumsolar_correction.hpp"
#include "radiation/diffuse_irradiance.hpp"
#include "radiation/direct_beam.hpp"
#include "numerics/lanes.hpp"
#include "radiation/spectral_albedo.hpp"
#include "radiation/tilted_surface.hpp"
#include "sun/sun_geometry.hpp"

namespace telvan {
namespace {

// A multiple of four, so that groups of four cover the arrays exactly. It is also long enough for
// the rare inputs below, placed at every 7th, 11th and 13th index, to occur several times in each
// variant.
constexpr std::size_t kCount = 64;

// Compares the stored bytes instead of using ==, so 0.0 and -0.0 count as different, and a NaN
// matches a NaN of the same pattern. Both arguments share the one type T: comparing a float output
// with a double result does not compile rather than being converted silently.
template <typename T>
bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One vector for each quantity, with index i meaning the same wavelength in all of them, since the
// kernel takes a pointer for each quantity. The first two declarations hold inputs, filled by
// push_back; the last two hold outputs, which get their size from assign before the kernel writes
// to them.
struct Arrays {
    std::vector<float> fileIrradiance, Taad, FRd, ratio, tR, tAs, tAabs, FR, Fa, zonalBeam, zonalDiffuse, localNominal,
        localBeam, localDiffuse, approximate;
    std::vector<double> gasDiffuse, sqrtTasd, oneMinusTRd, TOu, arf, omts2, circumsolarSum, tW, tWd, tM, tT, tO, TOd, rs;
    std::vector<float> E0, tScat, tAbs, H0, zonal, localAlbedo, doubt;
    std::vector<double> tBeam, DN, DH, dR, dA, sky, Tg, refl, back, DfH, GH, circ, dirC, dMinusC, dT, dfT, GR, GT;
};

// Each variant runs the kernel over all 64 wavelengths and then rebuilds each one from the scalar
// steps. The scalar chain feeds on its own earlier results, not on the kernel's outputs, so when
// several quantities differ, the first one reported for a wavelength shows where the two began to
// part.
TEST(WavelengthKernel, AgreesBitForBitWithTheOneWavelengthSteps) {
    // The fixed seed makes a failure repeatable. All values come from this one sequence, so a draw
    // that is added, removed or moved changes every input drawn after it.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto u = [&] { return unit(random); };
    const auto uf = [&] { return static_cast<float>(unit(random)); };

    // The six low bits of the counter are the six case flags, so 64 variants cover every
    // combination. For example, variant 21 = 16 + 4 + 1 is a grazing sun over spectral zonal
    // ground with a tilted surface, and no aerosol, circumsolar or spectral local albedo.
    for (int variant = 0; variant < 64; ++variant) {
        const bool grazing = variant & 1, aerosol = variant & 2, spectralZonal = variant & 4, circumsolarOn = variant & 8,
                   tilted = variant & 16, spectralLocal = variant & 32;
        SunGeometry sun;
        // Without the grazing bit the zenith angle falls between 40 and 70 degrees. The kernel is
        // not given the bit itself: the flag in c.sky comes from comparing this angle with
        // kGrazingZenith, so the two must stay consistent.
        sun.Zenit = grazing ? 89.3 : 40.0 + 30.0 * u();
        sun.zenithRadians = sun.Zenit * M_PI / 180.0;
        sun.cosZenith = static_cast<float>(std::cos(sun.zenithRadians));
        // The added 0.01 keeps the air mass finite near the horizon: at 89.3 degrees the cosine is
        // about 0.0122, which gives about 45. It needs only to be plausible, because both
        // computations receive the same number.
        sun.massRayleigh = static_cast<float>(1.0 / (sun.cosZenith + 0.01));
        const AlbedoSunFactors albedoSun = albedoSunFactors(sun.Zenit, sun.cosZenith);
        CircumsolarRadiometer radiometer;
        radiometer.state = circumsolarOn ? 1 : 0;
        radiometer.Apert = 2.9f;
        const double share = circumsolarOn ? circumsolarApertureShare(radiometer, sun) : 1.0;
        InputDeck deck;
        deck.tiltMode = tilted ? 1 : 0;
        deck.localAlbedoChoice = spectralLocal ? 7 : -1;
        deck.localAlbedo = 0.25f;
        // These factors are drawn independently and not derived from the sun position. The test
        // asks whether both lanes treat the same g alike, not whether g describes a possible
        // surface.
        TiltGeometry g;
        g.cosIncidenceLit = uf();
        g.isotropicRatio = uf();
        g.anisotropicRatio = 1.5f * uf();
        g.groundViewFactor = uf();
        g.absCosAzimuthDifference = uf();
        const ZonalGround ground{spectralZonal ? 3 : -1, 0.2f, nullptr};
        const float spectrumScale = 0.98f + 0.04f * uf();

        // Made afresh for each variant, so that push_back starts from empty vectors and element i
        // belongs to wavelength i.
        Arrays a;
        std::vector<DiffuseInvariants> invariants(kCount);
        std::vector<AlbedoSpectralPart> zonalParts(kCount), localParts(kCount);
        // The periods 13, 11 and 7 share no factor with 4, so each special value visits all four
        // lane positions: indices 0, 13, 26 and 39 fall on lanes 0, 1, 2 and 3. Its neighbours in
        // the group are ordinary, which forces a choice per lane. Index 0 has all three special
        // values; below 77 no other index has two.
        for (std::size_t i = 0; i < kCount; ++i) {
            // Now and then a wavelength with no light, an opaque diffuse path, no aerosol scattering.
            a.fileIrradiance.push_back(i % 13 == 0 ? 0.0f : 2.0f * uf());
            DiffuseInvariants& v = invariants[i];
            v.Taad = uf();
            v.FRd = 0.5f * uf();
            v.gasDiffuse = i % 11 == 0 ? 1e-13 : u();
            v.sqrtTasd = u();
            v.oneMinusTRd = u();
            v.TOu = u();
            v.aerosolReflectanceFactor = u();
            v.oneMinusTasdSquared = u();
            v.asymmetry = uf();
            AlbedoSpectralPart& z = zonalParts[i];
            // Land and Flat alternate, so each group of four mixes them. The kernel does not see
            // the kind, only the numbers that beamAlbedo makes from it further down.
            z.kind = i % 2 ? AlbedoKind::Land : AlbedoKind::Flat;
            z.rho = uf();
            z.beam = static_cast<float>(z.rho / 0.35);
            z.nominal = z.rho;
            z.diffuse = z.rho;
            localParts[i] = z;
            // The same values are now spread over one array per quantity. The kernel and the
            // scalar steps both read them from these arrays, so neither side works from a
            // separately rounded copy.
            a.Taad.push_back(v.Taad);
            a.FRd.push_back(v.FRd);
            a.gasDiffuse.push_back(v.gasDiffuse);
            a.sqrtTasd.push_back(v.sqrtTasd);
            a.oneMinusTRd.push_back(v.oneMinusTRd);
            a.TOu.push_back(v.TOu);
            a.arf.push_back(v.aerosolReflectanceFactor);
            a.omts2.push_back(v.oneMinusTasdSquared);
            a.ratio.push_back(2.0f * uf());
            a.circumsolarSum.push_back(0.01 * u());
            a.tR.push_back(uf());
            a.tAs.push_back(i % 7 == 0 ? 1.0f : uf());
            a.tAabs.push_back(uf());
            a.tW.push_back(u());
            a.tWd.push_back(u());
            a.tM.push_back(u());
            a.tT.push_back(u());
            a.tO.push_back(u());
            a.TOd.push_back(u());
            a.FR.push_back(0.5f * uf());
            a.rs.push_back(u());
            a.Fa.push_back(uf());
            a.zonalBeam.push_back(beamAlbedo(z, albedoSun));
            a.zonalDiffuse.push_back(z.diffuse);
            a.localNominal.push_back(z.nominal);
            a.localBeam.push_back(beamAlbedo(z, albedoSun));
            a.localDiffuse.push_back(z.diffuse);
            // Zero marks the absorber transmittances as exact. No wavelength can then be in doubt,
            // which is why both kernel calls below must return false.
            a.approximate.push_back(0.0f);
        }
        // The kernel writes through raw pointers and cannot enlarge a vector, so every output
        // needs its full length before its data() is taken.
        for (auto* v : {&a.E0, &a.tScat, &a.tAbs, &a.H0, &a.zonal, &a.localAlbedo, &a.doubt}) v->assign(kCount, 0.0f);
        for (auto* v : {&a.tBeam, &a.DN, &a.DH, &a.dR, &a.dA, &a.sky, &a.Tg, &a.refl, &a.back, &a.DfH, &a.GH, &a.circ,
                        &a.dirC, &a.dMinusC, &a.dT, &a.dfT, &a.GR, &a.GT}) {
            v->assign(kCount, 0.0);
        }

        // The scalar steps below take their sky, circumsolar and local settings from this same
        // object, so a changed flag reaches both sides. Designated initializers must follow the
        // order in which the members are declared.
        const WavelengthCase c{
            .spectrumScale = spectrumScale,
            .cosZenith = sun.cosZenith,
            .sky = {.grazing = sun.Zenit >= kGrazingZenith, .aerosol = aerosol, .massRayleigh = sun.massRayleigh},
            .zonal = ground,
            .circumsolar = {.active = circumsolarOn, .apertureShare = share, .massRayleigh = sun.massRayleigh,
                            .cosZenith = sun.cosZenith},
            .tilted = tilted,
            .tilt = g,
            .local = {.spectral = spectralLocal, .albedo = deck.localAlbedo},
        };
        // The pointers are taken only after the filling loop, because push_back may move a
        // vector's storage. Nothing may grow these vectors until the kernel calls are done.
        const WavelengthInputs in{
            .fileIrradiance = a.fileIrradiance.data(), .gasDiffuse = a.gasDiffuse.data(), .Taad = a.Taad.data(),
            .FRd = a.FRd.data(), .sqrtTasd = a.sqrtTasd.data(), .oneMinusTRd = a.oneMinusTRd.data(), .TOu = a.TOu.data(),
            .aerosolReflectanceFactor = a.arf.data(), .oneMinusTasdSquared = a.omts2.data(),
            .aerosolRayleighRatio = a.ratio.data(), .circumsolarSum = a.circumsolarSum.data(), .tRayleigh = a.tR.data(),
            .tAerosolScattering = a.tAs.data(), .tAerosolAbsorption = a.tAabs.data(), .tWater = a.tW.data(),
            .tWaterDiffuse = a.tWd.data(), .tMixedGas = a.tM.data(), .tTraceGas = a.tT.data(), .tOzone = a.tO.data(),
            .TOd = a.TOd.data(), .FR = a.FR.data(), .rayleighScattered = a.rs.data(), .Fa = a.Fa.data(),
            .zonalBeam = a.zonalBeam.data(), .zonalDiffuse = a.zonalDiffuse.data(), .localNominal = a.localNominal.data(),
            .localBeam = a.localBeam.data(), .localDiffuse = a.localDiffuse.data(), .approximate = a.approximate.data()};
        const WavelengthOutputs out{
            .extraterrestrial = a.E0.data(), .tScattering = a.tScat.data(), .tAbsorbers = a.tAbs.data(),
            .extraterrestrialHorizontal = a.H0.data(), .tBeam = a.tBeam.data(), .directNormal = a.DN.data(),
            .directHorizontal = a.DH.data(), .diffuseRayleigh = a.dR.data(), .diffuseAerosol = a.dA.data(),
            .skyDiffuse = a.sky.data(), .tAbsorbersDiffuse = a.Tg.data(), .zonalAlbedoSpectral = a.zonal.data(),
            .atmosphericReflectance = a.refl.data(), .diffuseBackscatter = a.back.data(),
            .diffuseHorizontal = a.DfH.data(), .globalHorizontal = a.GH.data(), .circumsolar = a.circ.data(),
            .directCircumsolar = a.dirC.data(), .diffuseMinusCircumsolar = a.dMinusC.data(), .directTilt = a.dT.data(),
            .diffuseTilt = a.dfT.data(), .groundReflected = a.GR.data(), .globalTilt = a.GT.data(),
            .localAlbedoSpectral = a.localAlbedo.data(), .doubt = a.doubt.data()};
        // Four wavelengths, then sixty: where the processor has 512-bit
        // vectors, eight at a time and the last four four at a time.
        EXPECT_FALSE(computeWavelengthLanes(c, in, out, 0, 4));
        // The range is half open and its indices count from the start of the arrays: this call
        // continues at wavelength 4 with the same pointers, and the results of the first call stay
        // in elements 0 to 3.
        EXPECT_FALSE(computeWavelengthLanes(c, in, out, 4, kCount));

        for (std::size_t i = 0; i < kCount; ++i) {
            // The steps of the wavelength one by one in the scalar lane.
            using S = ScalarLane;
            // Collects the scalar results. The order of the steps matters, since most of them read
            // fields that an earlier one has stored here.
            SpectralPoint p;
            // The product of two floats is exact in double precision, so the only rounding is the
            // final narrowing to float.
            p.extraterrestrial = static_cast<float>(static_cast<double>(a.fileIrradiance[i]) * spectrumScale);
            // The braces are positional: Rayleigh, aerosol scattering, aerosol absorption, water,
            // mixed gas, trace gas, ozone. Swapping two entries of the same type would still
            // compile.
            const DirectBeam<S> beam = directBeam<S>(
                p.extraterrestrial, {a.tR[i], a.tAs[i], a.tAabs[i], a.tW[i], a.tM[i], a.tT[i], a.tO[i]}, sun.cosZenith);
            p.tScattering = beam.tScattering;
            p.tAbsorbers = beam.tAbsorbers;
            p.extraterrestrialHorizontal = beam.extraterrestrialHorizontal;
            p.tBeam = beam.tBeam;
            p.directNormal = beam.directNormal;
            p.directHorizontal = beam.directHorizontal;
            const SkyDiffuse<S> sky =
                skyDiffuse<S>(c.sky, {p.extraterrestrial, beam.extraterrestrialHorizontal, beam.tAbsorbers, a.tR[i],
                                      a.tAs[i], a.TOd[i], a.FR[i], a.rs[i], a.Fa[i]});
            p.diffuseRayleigh = sky.rayleigh;
            p.diffuseAerosol = sky.aerosol;
            p.skyDiffuse = sky.sky;
            // Has to come before the ground reflections and the tilted surface, which both take
            // this transmittance as an input.
            p.tAbsorbersDiffuse = diffusePathAbsorbers<S>(a.gasDiffuse[i], a.tWd[i], a.Taad[i]);
            // Turns the direct beam and the sky diffuse into the final horizontal diffuse and
            // global values. The circumsolar split and the tilted surface need these, so neither
            // can move ahead of this step.
            const GroundReflections<S> reflections = groundReflections<S>(
                ground, {p.directHorizontal, p.skyDiffuse, p.tAbsorbersDiffuse, a.zonalBeam[i], a.zonalDiffuse[i],
                         a.FRd[i], a.sqrtTasd[i], a.oneMinusTRd[i], a.TOu[i], a.arf[i], a.omts2[i]});
            p.zonalAlbedoSpectral = reflections.zonalAlbedoSpectral;
            p.atmosphericReflectance = reflections.atmosphericReflectance;
            p.diffuseBackscatter = reflections.diffuseBackscatter;
            p.diffuseHorizontal = reflections.diffuseHorizontal;
            p.globalHorizontal = reflections.globalHorizontal;
            const CircumsolarSplit<S> split =
                circumsolarSplit<S>(c.circumsolar, a.circumsolarSum[i], p.directNormal, p.diffuseHorizontal);
            p.circumsolar = split.circumsolar;
            p.directCircumsolar = split.directCircumsolar;
            p.diffuseMinusCircumsolar = split.diffuseMinusCircumsolar;
            // Takes the full horizontal diffuse irradiance, not the part left after the
            // circumsolar split, so the tilted results do not depend on the split.
            const TiltedIrradiance<S> tilt = tiltedIrradiance<S>(
                tilted, g, c.local,
                {p.directNormal, p.directHorizontal, p.diffuseHorizontal, p.globalHorizontal, p.tAbsorbersDiffuse,
                 a.ratio[i], a.localNominal[i], a.localBeam[i], a.localDiffuse[i]});
            p.directTilt = tilt.directTilt;
            p.diffuseTilt = tilt.diffuseTilt;
            p.groundReflected = tilt.groundReflected;
            p.globalTilt = tilt.globalTilt;
            p.localAlbedoSpectral = tilt.localAlbedoSpectral;

            // EXPECT rather than ASSERT lets the remaining quantities be checked after a mismatch,
            // so one run shows how far a difference spreads. The message gives the wavelength and
            // the variant, whose bits tell which flags were set.
            const auto expect = [&](auto lane, auto scalar, const char* name) {
                EXPECT_TRUE(sameBits(lane, scalar)) << name << " at " << i << " of variant " << variant << ": " << lane
                                                    << " instead of " << scalar;
            };
            expect(a.E0[i], p.extraterrestrial, "extraterrestrial");
            expect(a.tScat[i], p.tScattering, "tScattering");
            expect(a.tAbs[i], p.tAbsorbers, "tAbsorbers");
            expect(a.H0[i], p.extraterrestrialHorizontal, "extraterrestrialHorizontal");
            expect(a.tBeam[i], p.tBeam, "tBeam");
            expect(a.DN[i], p.directNormal, "directNormal");
            expect(a.DH[i], p.directHorizontal, "directHorizontal");
            expect(a.dR[i], p.diffuseRayleigh, "diffuseRayleigh");
            expect(a.dA[i], p.diffuseAerosol, "diffuseAerosol");
            expect(a.sky[i], p.skyDiffuse, "skyDiffuse");
            expect(a.Tg[i], p.tAbsorbersDiffuse, "tAbsorbersDiffuse");
            expect(a.zonal[i], p.zonalAlbedoSpectral, "zonalAlbedoSpectral");
            expect(a.refl[i], p.atmosphericReflectance, "atmosphericReflectance");
            expect(a.back[i], p.diffuseBackscatter, "diffuseBackscatter");
            expect(a.DfH[i], p.diffuseHorizontal, "diffuseHorizontal");
            expect(a.GH[i], p.globalHorizontal, "globalHorizontal");
            // Compared only while the correction is on. The two quantities derived from the split
            // are compared in every variant, so they must agree with the correction off as well.
            if (circumsolarOn) expect(a.circ[i], p.circumsolar, "circumsolar");
            expect(a.dirC[i], p.directCircumsolar, "directCircumsolar");
            expect(a.dMinusC[i], p.diffuseMinusCircumsolar, "diffuseMinusCircumsolar");
            expect(a.dT[i], p.directTilt, "directTilt");
            expect(a.dfT[i], p.diffuseTilt, "diffuseTilt");
            expect(a.GR[i], p.groundReflected, "groundReflected");
            expect(a.GT[i], p.globalTilt, "globalTilt");
            // The local albedo is compared only for a tilted surface; the four tilted irradiances
            // above must agree in either case.
            if (tilted) expect(a.localAlbedo[i], p.localAlbedoSpectral, "localAlbedoSpectral");
        }
    }
}

// A wavelength whose tWater and tMixedGas are approximations is in doubt
// exactly where tAbsorbers lies next to the midpoint between two
// single-precision values; an exact one never is.
TEST(WavelengthKernel, FlagsApproximateAbsorbersNextToARoundingHalf) {
    // Neighbouring floats near 0.3 are 2^-25 apart, about 2.98e-8. The midpoint, about
    // 0.3000000268, needs one bit more than a float has, so it is formed in double precision,
    // where it is exact. There the smallest error in the product can change the rounded float.
    const float f = 0.3f;
    const double midpoint = 0.5 * (static_cast<double>(f) + std::nextafter(f, 1.0f));
    // Lanes 0 and 3 are approximate and on the midpoint. Lane 1 has the same value but is marked
    // exact. Lane 2 is approximate, but 0.3 lies about 3e-9 from the nearest midpoint, far enough
    // to leave its rounding certain.
    const std::vector<double> tWater = {midpoint, midpoint, 0.3, midpoint};
    const std::vector<float> approximate = {1, 0, 1, 1};
    // The other gas transmittances are set to one, and multiplying by one is exact, so tAbsorbers
    // is decided by tWater alone and the midpoint arrives unchanged.
    std::vector<float> ones(4, 1.0f), zeros(4, 0.0f), doubt(4, 0.0f);
    std::vector<double> onesD(4, 1.0), zerosD(4, 0.0);
    std::vector<float> fOut(4);
    // Eighteen double and six float outputs, each with its own vector so that no result overwrites
    // another. The doubt flags go to a separate vector, the only output whose values this test
    // inspects.
    std::vector<std::vector<double>> dOut(18, std::vector<double>(4));
    std::vector<std::vector<float>> sOut(6, std::vector<float>(4));
    const WavelengthInputs in{
        .fileIrradiance = ones.data(), .gasDiffuse = onesD.data(), .Taad = ones.data(), .FRd = zeros.data(),
        .sqrtTasd = onesD.data(), .oneMinusTRd = onesD.data(), .TOu = onesD.data(), .aerosolReflectanceFactor = zerosD.data(),
        .oneMinusTasdSquared = zerosD.data(), .aerosolRayleighRatio = zeros.data(), .circumsolarSum = zerosD.data(),
        .tRayleigh = ones.data(), .tAerosolScattering = ones.data(), .tAerosolAbsorption = ones.data(),
        .tWater = tWater.data(), .tWaterDiffuse = onesD.data(), .tMixedGas = onesD.data(), .tTraceGas = onesD.data(),
        .tOzone = onesD.data(), .TOd = onesD.data(), .FR = ones.data(), .rayleighScattered = zerosD.data(),
        .Fa = ones.data(), .zonalBeam = ones.data(), .zonalDiffuse = ones.data(), .localNominal = ones.data(),
        .localBeam = ones.data(), .localDiffuse = ones.data(), .approximate = approximate.data()};
    const WavelengthOutputs out{
        .extraterrestrial = sOut[0].data(), .tScattering = sOut[1].data(), .tAbsorbers = sOut[2].data(),
        .extraterrestrialHorizontal = sOut[3].data(), .tBeam = dOut[0].data(), .directNormal = dOut[1].data(),
        .directHorizontal = dOut[2].data(), .diffuseRayleigh = dOut[3].data(), .diffuseAerosol = dOut[4].data(),
        .skyDiffuse = dOut[5].data(), .tAbsorbersDiffuse = dOut[6].data(), .zonalAlbedoSpectral = sOut[4].data(),
        .atmosphericReflectance = dOut[7].data(), .diffuseBackscatter = dOut[8].data(), .diffuseHorizontal = dOut[9].data(),
        .globalHorizontal = dOut[10].data(), .circumsolar = dOut[11].data(), .directCircumsolar = dOut[12].data(),
        .diffuseMinusCircumsolar = dOut[13].data(), .directTilt = dOut[14].data(), .diffuseTilt = dOut[15].data(),
        .groundReflected = dOut[16].data(), .globalTilt = dOut[17].data(), .localAlbedoSpectral = sOut[5].data(),
        .doubt = doubt.data()};
    // Only the sun's cosine and the matching air mass, 1 / 0.5 = 2, are set; the other settings
    // keep their defaults, as the doubt check here concerns the absorbers.
    WavelengthCase c;
    c.cosZenith = 0.5;
    c.sky.massRayleigh = 2;
    // The return value covers the whole range: it is true although only two of the four
    // wavelengths are in doubt. The flags tell the caller which ones.
    EXPECT_TRUE(computeWavelengthLanes(c, in, out, 0, 4));
    // Lanes 0 and 1 differ only in their approximate mark, so this also shows that closeness to a
    // midpoint does not raise the flag by itself.
    EXPECT_EQ(doubt, (std::vector<float>{1, 0, 0, 1}));
}

}  // namespace
}  // namespace telvan
