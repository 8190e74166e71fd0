/*
 * Checks the diffuse-light calculation of one wavelength against fixed reference numbers, and the
 * conversion of irradiances to photon fluxes. Apart from the coefficient and photon-flux tests,
 * each test takes the state from baseStep, changes inputs where needed and calls run, which chains
 * the library steps and writes the results back into the Step's point. Inputs such as
 * transmittances and the direct beam are plain numbers here, so a test that moves the sun or
 * changes the aerosol must set the dependent inputs itself.
 */
#include "radiation/diffuse_irradiance.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "sun/sun_geometry.hpp"

namespace telvan {
namespace {

// Expected values: the diffuse sequence worked by hand in Python from its
// formulas, with every stored quantity rounded to its width.

TEST(DiffuseIrradiance, SunPositionCoefficients) {
    const DiffuseCoefficients c = diffuseCoefficients(0.5f, 1.99f);
    EXPECT_NEAR(c.cR1, 0.16688634, 1e-8);
    EXPECT_NEAR(c.cR2, 3.3387289, 1e-7);
    EXPECT_NEAR(c.cR3, 1.22, 1e-7);
    EXPECT_NEAR(c.pA, 1.2627524, 1e-7);
    EXPECT_NEAR(c.kD, 9.2811527, 1e-6);
    EXPECT_NEAR(c.kC, -6.7883778, 1e-6);
    EXPECT_NEAR(c.kE, 4.3532248, 1e-6);
    EXPECT_NEAR(c.kF, 1.3439280, 1e-7);
    // Below a cosine of 0.07 the correction exponent stays at its 0.07 value.
    EXPECT_EQ(diffuseCoefficients(0.05f, 10).pA, diffuseCoefficients(0.07f, 10).pA);
    // The equality above would also hold if both values were wrong together, so the shared value
    // is pinned too.
    EXPECT_NEAR(diffuseCoefficients(0.05f, 10).pA, 658.46613, 1e-3);
}

struct Step {
    SunGeometry sun;
    AerosolState aerosol;
    ZonalGround ground;
    SpectralPoint point;
    // Column and pollution add up: the ultraviolet test sets 0.01 and expects the upward ozone
    // term for 0.3 + 0.01 = 0.31.
    float ozoneColumn = 0.3f;
    float ozonePollution = 0;
};

// 500 nm, sun at 60° (μ 0.5, Rayleigh mass 2), τR 0.25, τa 0.3 with ω 0.9
// (τs 0.27, above 0.2), user aerosol with g = 0.7, constant albedo 0.2.
Step baseStep() {
    Step s;
    s.sun.Zenit = 60;
    s.sun.cosZenith = 0.5f;
    s.sun.massRayleigh = 2.0f;
    s.aerosol.aerosolModelIndex = kAerosolUser;
    s.aerosol.userAsymmetry = 0.7f;
    s.aerosol.beta = 0.1f;
    s.ground.albedoChoice = -1;
    s.ground.albedo = 0.2f;
    SpectralPoint& p = s.point;
    p.wavelength = 500;
    p.wavelengthMicron = 0.5f;
    p.extraterrestrial = 1.9f;
    // E0 μ = 1.9 × 0.5, written out and not derived, so it does not follow a later change of
    // cosZenith.
    p.extraterrestrialHorizontal = 0.95f;
    p.tAbsorbers = 0.95f;
    p.directHorizontal = 0.5;
    p.directNormal = 1.0;
    p.tRayleigh = 0.60653067f;  // exp(-0.25 × 2)
    p.tauRayleigh = 0.25f;
    p.tauOzone = 0.0339;
    p.tWaterDiffuse = 0.99;
    p.tMixedGasDiffuse = 0.995;
    p.tTraceGasDiffuse = 0.999;
    p.tauAerosol = 0.3f;
    p.tauAerosolScattering = 0.27f;
    p.tAerosolScattering = 0.58f;
    p.singleScatteringAlbedo = 0.9f;
    return s;
}

// TOd of the diffuse path, 1 without ozone.
double ozoneDiffuseTransmittance(const DiffuseInvariants& v, const DiffuseCoefficients& k) {
    // The bool tells whether ozone acts at all. On false the exponent is ignored and the factor is
    // exactly 1.
    double exponent = 0;
    return diffuseOzoneExponent(v.tauOzone, v.tauOzonePower, k, exponent) ? std::exp(exponent) : 1.0;
}

// The steps of a wavelength in the order a case takes them, in the scalar
// lane: the invariants, the forward fractions from their exponents, the
// sun-dependent terms, the sky light, the diffuse path and the ground.
void run(Step& s, float massOzone = 1.99f) {
    // The point is both source and target. The fields passed on by name below are not among those
    // written at the end, so a test can run the same Step again after changing an input.
    SpectralPoint& p = s.point;
    const DiffuseCoefficients k = diffuseCoefficients(s.sun.cosZenith, massOzone);
    const DiffuseInvariants v = diffuseInvariants(s.aerosol, s.ozoneColumn, s.ozonePollution, s.ground, p);
    const float FR =
        rayleighForwardCorrected(k, p.tauRayleigh)
            ? forwardFraction<ScalarLane>(kRayleighForwardForm, std::exp(rayleighForwardExponent(k, p.tauRayleigh)))
            : kRayleighForwardUncorrected;
    const float Fa = forwardFraction<ScalarLane>(kAerosolForwardForm,
                                                 std::exp(aerosolForwardExponent(v.A, v.B, s.sun.cosZenith)));
    // The cast keeps the power in double although tRayleigh is stored in single precision.
    const DiffuseSunTerms t =
        diffuseSunTerms(ozoneDiffuseTransmittance(v, k), k, s.sun.cosZenith,
                        std::pow(static_cast<double>(p.tRayleigh), kRayleighScatteredExponent), p.tauAerosolScattering,
                        FR, Fa);
    // Two switches choose the formulas: the zenith angle selects the grazing-sun form, and beta,
    // not the aerosol depth, decides whether there is aerosol light.
    const SkyCase sky{s.sun.Zenit >= kGrazingZenith, s.aerosol.beta > 0.0f, s.sun.massRayleigh};
    const SkyDiffuse<ScalarLane> d =
        skyDiffuse<ScalarLane>(sky, {p.extraterrestrial, p.extraterrestrialHorizontal, p.tAbsorbers, p.tRayleigh,
                                     p.tAerosolScattering, t.TOd, t.FR, t.rayleighScattered, t.Fa});
    const double Tg = diffusePathAbsorbers<ScalarLane>(v.gasDiffuse, p.tWaterDiffuse, v.Taad);
    const AlbedoSunFactors albedoSun = albedoSunFactors(s.sun.Zenit, s.sun.cosZenith);
    const bool spectral = s.ground.albedoChoice >= 0;
    // The inputs are matched by position, so swapping two neighbours of the same type would still
    // compile. With a constant albedo the beam and diffuse albedos are passed as 0.
    const GroundReflections<ScalarLane> g = groundReflections<ScalarLane>(
        s.ground, {p.directHorizontal, d.sky, Tg, spectral ? beamAlbedo(v.zonal, albedoSun) : 0.0f,
                   spectral ? v.zonal.diffuse : 0.0f, v.FRd, v.sqrtTasd, v.oneMinusTRd, v.TOu,
                   v.aerosolReflectanceFactor, v.oneMinusTasdSquared});
    p.asymmetry = v.asymmetry;
    p.diffuseRayleigh = d.rayleigh;
    p.diffuseAerosol = d.aerosol;
    p.skyDiffuse = d.sky;
    p.tAbsorbersDiffuse = Tg;
    p.zonalAlbedoSpectral = g.zonalAlbedoSpectral;
    p.atmosphericReflectance = g.atmosphericReflectance;
    p.diffuseBackscatter = g.diffuseBackscatter;
    p.diffuseHorizontal = g.diffuseHorizontal;
    p.globalHorizontal = g.globalHorizontal;
}

TEST(DiffuseIrradiance, FullSequenceOfOneWavelength) {
    Step s = baseStep();
    run(s);
    const SpectralPoint& p = s.point;
    EXPECT_EQ(p.asymmetry, 0.7f);
    EXPECT_NEAR(p.diffuseRayleigh, 0.14024271338, 1e-9);
    EXPECT_NEAR(p.diffuseAerosol, 0.16232479419, 1e-9);
    // The sum of the two parts above: 0.14024271 + 0.16232479.
    EXPECT_NEAR(p.skyDiffuse, 0.30256750757, 1e-9);
    // 0.99 × 0.995 × 0.999 = 0.984065 for the gases, times 0.95142 for the aerosol absorption
    // depth 0.3 - 0.27 = 0.03.
    EXPECT_NEAR(p.tAbsorbersDiffuse, 0.93625873179, 1e-9);
    EXPECT_NEAR(p.atmosphericReflectance, 0.23766019116, 1e-9);
    // With ρg ρs = 0.2 × 0.23766 = 0.047532, the backscatter is 0.047532 / (1 - 0.047532) × (0.5 +
    // 0.302568) = 0.040051.
    EXPECT_NEAR(p.diffuseBackscatter, 0.04005139446, 1e-9);
    // Sky light plus backscatter, 0.302568 + 0.040051; the global value below adds the direct 0.5.
    EXPECT_NEAR(p.diffuseHorizontal, 0.34261890203, 1e-9);
    EXPECT_NEAR(p.globalHorizontal, 0.84261890203, 1e-9);
    EXPECT_EQ(p.zonalAlbedoSpectral, 0.2f);
}

TEST(DiffuseIrradiance, ForwardFractionOfAsymmetry07WithTheSunOverhead) {
    // g 0.7, μ 1, τs 0.1 (no thick-aerosol correction): G = ln 0.3,
    // A = -2.2459941, B = 0.3765627, Fa = 1 - 0.5 exp(A + B) = 0.92289436.
    Step s = baseStep();
    s.sun.Zenit = 0;
    s.sun.cosZenith = 1.0f;
    s.sun.massRayleigh = 1.0f;
    s.point.tauAerosolScattering = 0.1f;
    s.point.tauAerosol = 0.11f;
    run(s, 1.0f);
    const double S = 0.85899395267;
    EXPECT_NEAR(s.point.diffuseAerosol, 0.20195014492, 1e-9);
    // Dividing by S, the Rayleigh transmittance and the scattered share 0.42 leaves Fa alone. S is
    // 0.95 × 0.95 (horizontal extraterrestrial and absorbers) times an ozone factor of 0.95179.
    EXPECT_NEAR(s.point.diffuseAerosol / (S * 0.60653067f * (1 - 0.58f)), 0.92289436, 1e-7);
}

// A sky without aerosol: no turbidity, no aerosol depth, a clear aerosol path.
void removeAerosol(Step& s) {
    // run takes the aerosol flag from beta but passes the depths and transmittance on separately,
    // so they have to be cleared together.
    s.aerosol.beta = 0;
    s.point.tauAerosol = 0;
    s.point.tauAerosolScattering = 0;
    s.point.tAerosolScattering = 1;
    s.point.singleScatteringAlbedo = 1;
}

TEST(DiffuseIrradiance, NoAerosol) {
    Step s = baseStep();
    removeAerosol(s);
    run(s);
    // The atmospheric reflectance is the Rayleigh share alone.
    EXPECT_EQ(s.point.diffuseAerosol, 0.0);
    EXPECT_NEAR(s.point.atmosphericReflectance, 0.17061768873, 1e-9);
    EXPECT_NEAR(s.point.diffuseBackscatter, 0.02261919364, 1e-9);
    // Less the backscatter this is 0.14024271, the same Rayleigh light as in the full sequence.
    EXPECT_NEAR(s.point.diffuseHorizontal, 0.16286190702, 1e-9);
}

TEST(DiffuseIrradiance, GrazingSunScattersTheBeamAlongTheRayleighMass) {
    // Zenit 89.5: H0 = E0 / 31.4 instead of E0 μ.
    Step s = baseStep();
    s.sun.Zenit = 89.5;
    s.sun.cosZenith = 0.0087265354f;
    s.sun.massRayleigh = 31.4f;
    // E0 μ is about 0.01658 while 1.9 / 31.4 is 0.06051, so using this field by mistake would make
    // the sky light about 3.6 times too small.
    s.point.extraterrestrialHorizontal = static_cast<float>(1.9f * 0.0087265354f);
    run(s, 30.0f);
    EXPECT_NEAR(s.point.diffuseRayleigh, 0.00510995582, 1e-10);
    EXPECT_NEAR(s.point.diffuseAerosol, 0.00480315428, 1e-10);
    // The direct beam on the ground is still 0.5, so the backscatter of 0.02545 outweighs the sky
    // light of 0.00991.
    EXPECT_NEAR(s.point.diffuseHorizontal, 0.03535985560, 1e-10);
}

TEST(DiffuseIrradiance, UpwardOzoneAbsorptionInTheUltraviolet) {
    // Without aerosol ρs = ρR ∝ TOu; TOu(300 nm) =
    // exp(-(23.088 × 0.31 + 4.8344) × 1e5 × 0.08^5.8) = 0.59395207.
    Step s = baseStep();
    removeAerosol(s);
    s.ozonePollution = 0.01f;
    struct Case {
        float nm;
        double reflectance;
    };
    // At 380 nm TOu is 1, and 0.1013387 / 0.1706177 = 0.593952 is the TOu of 300 nm. The 380 nm
    // case must stay last, because its result is read after the loop.
    for (const Case& c : {Case{300, 0.1013387292756}, Case{380, 0.1706176887269}}) {
        s.point.wavelength = c.nm;
        s.point.wavelengthMicron = c.nm / 1000;
        run(s);
        EXPECT_NEAR(s.point.atmosphericReflectance, c.reflectance, 1e-12) << c.nm;
    }
    const double at380 = s.point.atmosphericReflectance;
    // At 379.5 nm TOu = exp(-11.99 × 1e5 × 0.0005^5.8) = 1 - 8.57E-14.
    s.point.wavelength = 379.5f;
    s.point.wavelengthMicron = 0.3795f;
    run(s);
    // A single-precision TOu would round to 1 and make the two equal, so this holds only if the
    // factor stays in double.
    EXPECT_LT(s.point.atmosphericReflectance, at380);
    // Doubles just below 1 are 1.1e-16 apart, so the tolerance leaves room for about one rounding
    // step.
    EXPECT_NEAR(s.point.atmosphericReflectance / at380, 1 - 8.57e-14, 2e-16);
}

TEST(DiffuseIrradiance, ZeroAlbedoReflectsNothingButKeepsTheReflectance) {
    Step s = baseStep();
    s.ground.albedo = 0;
    run(s);
    EXPECT_EQ(s.point.diffuseBackscatter, 0.0);
    EXPECT_EQ(s.point.diffuseHorizontal, s.point.skyDiffuse);
    // The same value as with albedo 0.2: the reflectance belongs to the atmosphere, not to the
    // ground.
    EXPECT_NEAR(s.point.atmosphericReflectance, 0.23766019116, 1e-9);
    EXPECT_EQ(s.point.zonalAlbedoSpectral, 0.0f);
}

// A general non-Lambertian material of flat reflectance 0.2: at μ 0.5
// ρb = 0.2 / 0.35 × (1 - 0.5 ln 3) = 0.25753936, ρd = 1.167 × 0.2 = 0.2334.
AlbedoTable flatMaterial() {
    AlbedoTable t;
    t.materialCode = 5;
    // Must match the number of rows filled in. The rows at 0.4 and 0.6 µm enclose the 0.5 µm of
    // baseStep, and equal reflectances make the interpolation return 0.2.
    t.rowCount = 2;
    t.wavelengths[0] = 0.4f;
    t.wavelengths[1] = 0.6f;
    t.reflectances[0] = t.reflectances[1] = 0.2f;
    return t;
}

TEST(DiffuseIrradiance, SpectralGroundWeighsBeamAndDiffuseAlbedos) {
    const AlbedoTable table = flatMaterial();
    Step s = baseStep();
    // The constant albedo 0.9 is a decoy: with a choice of 0 or more, the table must be used
    // instead.
    s.ground = {5, 0.9f, &table};
    run(s);
    // fb = 0.5 / (0.5 + 0.30256751): effective albedo 0.24843884.
    EXPECT_NEAR(s.point.zonalAlbedoSpectral, 0.24843884, 1e-8);
    // The effective albedo scales the first reflection, the diffuse albedo the repeated ones:
    // 0.248439 × 0.237660 / (1 - 0.2334 × 0.237660) × 0.802568 = 0.050170.
    EXPECT_NEAR(s.point.diffuseBackscatter, 0.05016972171, 1e-9);
    EXPECT_NEAR(s.point.diffuseHorizontal, 0.35273722928, 1e-9);

    // Nothing reaches the ground: fb = 0 and the diffuse albedo is used.
    Step dark = baseStep();
    dark.ground = {5, 0.9f, &table};
    dark.point.extraterrestrial = 0;
    dark.point.extraterrestrialHorizontal = 0;
    dark.point.directHorizontal = 0;
    run(dark);
    // An unguarded 0 / 0 in fb would give NaN, which fails this comparison.
    EXPECT_EQ(dark.point.zonalAlbedoSpectral, 0.2334f);
    EXPECT_EQ(dark.point.diffuseHorizontal, 0.0);
}

TEST(DiffuseIrradiance, OpaqueDiffusePathHasNoMultipleReflection) {
    const AlbedoTable table = flatMaterial();
    Step s = baseStep();
    s.ground = {5, 0.9f, &table};
    // Tg becomes about 9.5e-14, small but not zero, so the opaque case must also cover values just
    // above 0.
    s.point.tWaterDiffuse = 1e-13;
    run(s);
    EXPECT_EQ(s.point.atmosphericReflectance, 0.0);
    EXPECT_EQ(s.point.diffuseBackscatter, 0.0);
    EXPECT_EQ(s.point.diffuseHorizontal, s.point.skyDiffuse);
    EXPECT_NEAR(s.point.zonalAlbedoSpectral, 0.25753936, 1e-8);  // the larger of ρb and ρd
}

TEST(DiffuseIrradiance, PhotonFluxes) {
    SpectralPoint p;
    p.wavelengthMicron = 0.5f;
    // Three unrelated values, so that a flux computed from the wrong irradiance shows up.
    p.globalHorizontal = 1.2;
    p.directNormal = 0.8;
    p.diffuseHorizontal = 0.3;
    computePhotonFluxes(p);
    // λ(µm) × 5.0340361E14 photons per second per W.
    EXPECT_DOUBLE_EQ(p.globalPhotonFlux, 1.2 * 0.5 * 5.0340361e14);
    EXPECT_DOUBLE_EQ(p.directPhotonFlux, 0.8 * 0.5 * 5.0340361e14);
    EXPECT_DOUBLE_EQ(p.diffusePhotonFlux, 0.3 * 0.5 * 5.0340361e14);
}

}  // namespace
}  // namespace telvan
