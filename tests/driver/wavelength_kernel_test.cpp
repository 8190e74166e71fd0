// The four-wavelength step against the one-wavelength functions of the
// physics, bit for bit, over random inputs and every case flag.
#include "driver/wavelength_kernel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "deck/input_deck.hpp"
#include "radiation/circumsolar_correction.hpp"
#include "radiation/diffuse_irradiance.hpp"
#include "radiation/direct_beam.hpp"
#include "radiation/spectral_albedo.hpp"
#include "radiation/tilted_surface.hpp"
#include "sun/sun_geometry.hpp"

namespace telvan {
namespace {

// Runs computeWavelengthLanes over arrays of random inputs and then repeats each wavelength
// through the scalar chain of direct beam, diffuse irradiance, circumsolar correction and tilted
// surface, comparing the outputs by their bits. Both sides must start from identical numbers, so
// each input is drawn once and stored twice, in the arrays for the lanes and in the structs for
// the scalar functions. A second, smaller test fixes when the lanes report an absorber
// transmittance as doubtful. The count is a multiple of four, which gives sixteen whole groups.
constexpr std::size_t kCount = 64;

template <typename T>
bool sameBits(T a, T b) {
    // Stricter than ==: 0.0 and -0.0 differ, while two NaNs with the same bits agree. Both
    // arguments share the type T, so comparing a float with a double does not compile.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One vector per quantity, with element i belonging to wavelength i. The first two declarations
// hold inputs, the last two outputs. The element types follow the pointers the kernel takes, so
// float and double cannot be exchanged freely.
struct Arrays {
    std::vector<float> fileIrradiance, Taad, FRd, ratio, tR, tAs, tAabs, FR, Fa, zonalBeam, zonalDiffuse, localNominal,
        localBeam, localDiffuse, approximate;
    std::vector<double> gasDiffuse, sqrtTasd, oneMinusTRd, TOu, arf, omts2, circumsolarSum, tW, tWd, tM, tT, tO, TOd, rs;
    std::vector<float> E0, tScat, tAbs, H0, zonal, localAlbedo, doubt;
    std::vector<double> tBeam, DN, DH, dR, dA, sky, Tg, refl, back, DfH, GH, circ, dirC, dMinusC, dT, dfT, GR, GT;
};

TEST(WavelengthKernel, AgreesBitForBitWithTheOneWavelengthSteps) {
    // The fixed seed makes a failure repeatable. The draws form one sequence, so adding or moving
    // a draw changes all later inputs.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto u = [&] { return unit(random); };
    // Drawn in double and then rounded, so the result can be exactly 1.0f although unit stays
    // below 1.
    const auto uf = [&] { return static_cast<float>(unit(random)); };

    for (int variant = 0; variant < 64; ++variant) {
        // Each flag is one bit of the variant, and 64 variants cover all combinations of the six.
        // Variant 37 = 32 + 4 + 1, for example, switches on spectralLocal, spectralZonal and
        // grazing.
        const bool grazing = variant & 1, aerosol = variant & 2, spectralZonal = variant & 4, circumsolarOn = variant & 8,
                   tilted = variant & 16, spectralLocal = variant & 32;
        SunGeometry sun;
        sun.Zenit = grazing ? 89.3 : 40.0 + 30.0 * u();
        sun.zenithRadians = sun.Zenit * M_PI / 180.0;
        sun.cosZenith = static_cast<float>(std::cos(sun.zenithRadians));
        // The added 0.01 keeps the mass finite near the horizon: at 89.3 degrees the cosine is
        // about 0.0122 and the mass about 45. Both sides receive the same number, so it need not
        // be an accurate air mass.
        sun.massRayleigh = static_cast<float>(1.0 / (sun.cosZenith + 0.01));
        const AlbedoSunFactors albedoSun = albedoSunFactors(sun.Zenit, sun.cosZenith);
        CircumsolarRadiometer radiometer;
        radiometer.state = circumsolarOn ? 1 : 0;
        radiometer.Apert = 2.9f;
        // The same share goes to the case and to computeCircumsolar; with the correction off it is
        // 1.
        const double share = circumsolarOn ? circumsolarApertureShare(radiometer, sun) : 1.0;
        InputDeck deck;
        // The deck tells the scalar functions what the flags tilted and spectralLocal tell the
        // lanes. The two descriptions have to be kept in step, or the comparison sets different
        // cases against each other.
        deck.tiltMode = tilted ? 1 : 0;
        deck.localAlbedoChoice = spectralLocal ? 7 : -1;
        deck.localAlbedo = 0.25f;
        TiltGeometry g;
        g.cosIncidenceLit = uf();
        g.isotropicRatio = uf();
        g.anisotropicRatio = 1.5f * uf();
        g.groundViewFactor = uf();
        g.absCosAzimuthDifference = uf();
        // The scalar form of spectralZonal: a choice of 3 or -1, with 0.2 as the fixed albedo that
        // is also copied into the case below.
        const ZonalGround ground{spectralZonal ? 3 : -1, 0.2f, nullptr};
        const float spectrumScale = 0.98f + 0.04f * uf();

        Arrays a;
        std::vector<DiffuseInvariants> invariants(kCount);
        std::vector<AlbedoSpectralPart> zonalParts(kCount), localParts(kCount);
        // The special inputs recur every 13, 11 and 7 wavelengths. These periods are odd, so each
        // special case visits all four positions of a group and sits beside ordinary neighbours;
        // only wavelength 0 combines them.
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
            // Land and Flat alternate, so every group of four mixes the two kinds.
            z.kind = i % 2 ? AlbedoKind::Land : AlbedoKind::Flat;
            z.rho = uf();
            z.beam = static_cast<float>(z.rho / 0.35);
            z.nominal = z.rho;
            z.diffuse = z.rho;
            // Copied after all fields of z are set; the local surface has the same spectral part
            // as the zonal one.
            localParts[i] = z;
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
            // The lanes take the beam albedo ready-made, while the scalar diffuse step receives
            // the spectral part and albedoSun. Both must use the same sun factors.
            a.zonalBeam.push_back(beamAlbedo(z, albedoSun));
            a.zonalDiffuse.push_back(z.diffuse);
            a.localNominal.push_back(z.nominal);
            a.localBeam.push_back(beamAlbedo(z, albedoSun));
            a.localDiffuse.push_back(z.diffuse);
            // Zero marks the absorber inputs as exact, which is why no doubt may be reported
            // below.
            a.approximate.push_back(0.0f);
        }
        // The outputs need their full size before the data() pointers are taken, because a later
        // assign could move the storage.
        for (auto* v : {&a.E0, &a.tScat, &a.tAbs, &a.H0, &a.zonal, &a.localAlbedo, &a.doubt}) v->assign(kCount, 0.0f);
        for (auto* v : {&a.tBeam, &a.DN, &a.DH, &a.dR, &a.dA, &a.sky, &a.Tg, &a.refl, &a.back, &a.DfH, &a.GH, &a.circ,
                        &a.dirC, &a.dMinusC, &a.dT, &a.dfT, &a.GR, &a.GT}) {
            v->assign(kCount, 0.0);
        }

        WavelengthCase c;
        c.spectrumScale = spectrumScale;
        c.cosZenith = sun.cosZenith;
        c.massRayleigh = sun.massRayleigh;
        // Derived from the zenith angle with the program's own limit and not from the variant bit,
        // so the lanes are told what the angle itself says.
        c.grazing = sun.Zenit >= kGrazingZenith;
        c.aerosol = aerosol;
        c.spectralZonal = spectralZonal;
        c.zonalAlbedo = ground.albedo;
        c.circumsolar = circumsolarOn;
        c.apertureShare = share;
        c.tilted = tilted;
        c.spectralLocal = spectralLocal;
        c.localAlbedo = deck.localAlbedo;
        c.cosIncidenceLit = g.cosIncidenceLit;
        c.isotropicRatio = g.isotropicRatio;
        c.anisotropicRatio = g.anisotropicRatio;
        c.groundViewFactor = g.groundViewFactor;
        c.absCosAzimuthDifference = g.absCosAzimuthDifference;
        // Initialised by position. Neighbouring pointers often have the same type, so two swapped
        // entries would still compile and show up only as mismatches; the order must follow the
        // declaration of WavelengthInputs.
        const WavelengthInputs in{a.fileIrradiance.data(), a.gasDiffuse.data(), a.Taad.data(), a.FRd.data(), a.sqrtTasd.data(),
                                  a.oneMinusTRd.data(), a.TOu.data(), a.arf.data(), a.omts2.data(), a.ratio.data(),
                                  a.circumsolarSum.data(), a.tR.data(), a.tAs.data(), a.tAabs.data(), a.tW.data(),
                                  a.tWd.data(), a.tM.data(), a.tT.data(), a.tO.data(), a.TOd.data(), a.FR.data(),
                                  a.rs.data(), a.Fa.data(), a.zonalBeam.data(), a.zonalDiffuse.data(),
                                  a.localNominal.data(), a.localBeam.data(), a.localDiffuse.data(), a.approximate.data()};
        const WavelengthOutputs out{a.E0.data(), a.tScat.data(), a.tAbs.data(), a.H0.data(), a.tBeam.data(), a.DN.data(),
                                    a.DH.data(), a.dR.data(), a.dA.data(), a.sky.data(), a.Tg.data(), a.zonal.data(),
                                    a.refl.data(), a.back.data(), a.DfH.data(), a.GH.data(), a.circ.data(), a.dirC.data(),
                                    a.dMinusC.data(), a.dT.data(), a.dfT.data(), a.GR.data(), a.GT.data(),
                                    a.localAlbedo.data(), a.doubt.data()};
        // The result says whether any wavelength is in doubt. The range starts at 0 and ends at
        // kCount.
        EXPECT_FALSE(computeWavelengthLanes(c, in, out, 0, kCount));

        for (std::size_t i = 0; i < kCount; ++i) {
            SpectralPoint p;
            // Widened to double before multiplying: the product of two single-precision numbers
            // fits a double exactly, so the only rounding is the final one to float. A float
            // multiplication with its own rules could not be relied on for the same guarantee.
            p.extraterrestrial = static_cast<float>(static_cast<double>(a.fileIrradiance[i]) * spectrumScale);
            p.tRayleigh = a.tR[i];
            p.tAerosolScattering = a.tAs[i];
            p.tAerosolAbsorption = a.tAabs[i];
            p.tWater = a.tW[i];
            p.tWaterDiffuse = a.tWd[i];
            p.tMixedGas = a.tM[i];
            p.tTraceGas = a.tT[i];
            p.tOzone = a.tO[i];
            // The four scalar steps work on the same point p, which carries the results of one to
            // the next, so they stay in the order beam, diffuse, circumsolar, tilt.
            computeDirectBeam(sun.cosZenith, p);
            DiffuseSunTerms t;
            t.TOd = a.TOd[i];
            t.FR = a.FR[i];
            t.rayleighScattered = a.rs[i];
            t.Fa = a.Fa[i];
            // The filling loop leaves this member unset, so it has to be assigned before
            // computeDiffuseIrradiance reads the invariants.
            invariants[i].zonal = zonalParts[i];
            // The aerosol flag reaches the scalar step as a number, 0.1 or 0, whereas the lanes
            // get a bool.
            computeDiffuseIrradiance(invariants[i], t, sun, albedoSun, aerosol ? 0.1f : 0.0f, ground, p);
            computeCircumsolar(radiometer, a.circumsolarSum[i], sun, share, p);
            // With a fixed local albedo the values stay default-constructed, and the albedo comes
            // from the deck.
            const AlbedoValues local = spectralLocal ? spectralAlbedo(localParts[i], albedoSun) : AlbedoValues{};
            computeTiltedIrradiance(deck, g, local, a.ratio[i], p);

            const auto expect = [&](auto lane, auto scalar, const char* name) {
                // EXPECT and not ASSERT, so one run lists the differing quantities of a wavelength
                // together. Lane and scalar must have the same type for sameBits to compile.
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
            // Compared only with the correction on; the two quantities derived from it are
            // compared in every variant.
            if (circumsolarOn) expect(a.circ[i], p.circumsolar, "circumsolar");
            expect(a.dirC[i], p.directCircumsolar, "directCircumsolar");
            expect(a.dMinusC[i], p.diffuseMinusCircumsolar, "diffuseMinusCircumsolar");
            expect(a.dT[i], p.directTilt, "directTilt");
            expect(a.dfT[i], p.diffuseTilt, "diffuseTilt");
            expect(a.GR[i], p.groundReflected, "groundReflected");
            expect(a.GT[i], p.globalTilt, "globalTilt");
            // Likewise required to agree only for a tilted surface.
            if (tilted) expect(a.localAlbedo[i], p.localAlbedoSpectral, "localAlbedoSpectral");
        }
    }
}

// A wavelength whose tWater and tMixedGas are approximations is in doubt
// exactly where tAbsorbers lies next to the midpoint between two
// single-precision values; an exact one never is.
TEST(WavelengthKernel, FlagsApproximateAbsorbersNextToARoundingHalf) {
    const float f = 0.3f;
    // Exact in double, since the midpoint of two neighbouring floats needs just one more bit than
    // they have. Here it is 0.3f plus half a step of about 3e-8.
    const double midpoint = 0.5 * (static_cast<double>(f) + std::nextafter(f, 1.0f));
    // The value 0.3 is close to a midpoint but not on it: it lies about 3e-9 above the one below
    // 0.3f, which must already count as clear.
    const std::vector<double> tWater = {midpoint, midpoint, 0.3, midpoint};
    const std::vector<float> approximate = {1, 0, 1, 1};
    // The other transmittances are 1, so tAbsorbers depends on tWater alone and the chosen
    // midpoints arrive unchanged.
    std::vector<float> ones(4, 1.0f), zeros(4, 0.0f), doubt(4, 0.0f);
    std::vector<double> onesD(4, 1.0), zerosD(4, 0.0);
    std::vector<float> fOut(4);
    // The 18 double and 6 float outputs each get their own storage; they are not examined, but the
    // kernel needs somewhere to write them.
    std::vector<std::vector<double>> dOut(18, std::vector<double>(4));
    std::vector<std::vector<float>> sOut(6, std::vector<float>(4));
    const WavelengthInputs in{ones.data(), onesD.data(), ones.data(), zeros.data(), onesD.data(), onesD.data(),
                              onesD.data(), zerosD.data(), zerosD.data(), zeros.data(), zerosD.data(), ones.data(),
                              ones.data(), ones.data(), tWater.data(), onesD.data(), onesD.data(), onesD.data(),
                              onesD.data(), onesD.data(), ones.data(), zerosD.data(), ones.data(), ones.data(),
                              ones.data(), ones.data(), ones.data(), ones.data(), approximate.data()};
    const WavelengthOutputs out{sOut[0].data(), sOut[1].data(), sOut[2].data(), sOut[3].data(), dOut[0].data(),
                                dOut[1].data(), dOut[2].data(), dOut[3].data(), dOut[4].data(), dOut[5].data(),
                                dOut[6].data(), sOut[4].data(), dOut[7].data(), dOut[8].data(), dOut[9].data(),
                                dOut[10].data(), dOut[11].data(), dOut[12].data(), dOut[13].data(), dOut[14].data(),
                                dOut[15].data(), dOut[16].data(), dOut[17].data(), sOut[5].data(), doubt.data()};
    WavelengthCase c;
    c.cosZenith = 0.5;
    c.massRayleigh = 2;
    // One doubtful wavelength is enough for true; the array then says which ones.
    EXPECT_TRUE(computeWavelengthLanes(c, in, out, 0, 4));
    // Wavelengths 0 and 3 are approximate and on the midpoint. Wavelength 1 has the same value but
    // is exact, and wavelength 2 is approximate but clear of the midpoint, so both stay 0.
    EXPECT_EQ(doubt, (std::vector<float>{1, 0, 0, 1}));
}

}  // namespace
}  // namespace telvan
