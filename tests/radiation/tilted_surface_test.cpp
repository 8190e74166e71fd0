#include "radiation/tilted_surface.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "deck/input_deck.hpp"
#include "model/constants.hpp"

namespace telvan {
namespace {

// A sun position as the solar-position step leaves it (single-precision
// cosine and sine of the zenith angle).
SunGeometry sunAt(double zenith, double azimuth) {
    SunGeometry sun;
    sun.Zenit = zenith;
    sun.azimuth = azimuth;
    sun.elevation = static_cast<float>(90.0 - zenith);
    sun.zenithRadians = zenith * kDegreesToRadians;
    sun.cosZenith = static_cast<float>(std::cos(sun.zenithRadians));
    sun.sinZenith = static_cast<float>(std::sin(sun.zenithRadians));
    return sun;
}

InputDeck tiltedDeck(float tilt, float surfaceAzimuth) {
    InputDeck deck;
    deck.tiltMode = 1;
    deck.localAlbedoChoice = -1;
    deck.localAlbedo = 0.2f;
    deck.tilt = tilt;
    deck.surfaceAzimuth = surfaceAzimuth;
    return deck;
}

// One wavelength: direct normal 1.0, direct horizontal 0.6, diffuse 0.4.
SpectralPoint clearSkyPoint() {
    SpectralPoint p;
    p.directNormal = 1.0;
    p.directHorizontal = 0.6;
    p.diffuseHorizontal = 0.4;
    p.globalHorizontal = 1.0;
    p.tAbsorbersDiffuse = 0.9;
    p.tauRayleigh = 0.1f;
    p.tauAerosolScattering = 0.02f;  // r = 0.2: isotropic ratio
    return p;
}

// The tilted-plane step of one wavelength in the scalar lane, its results
// into the point (localAlbedoSpectral on a tilted plane only).
void tiltStep(const InputDeck& deck, const TiltGeometry& g, const AlbedoValues& local, SpectralPoint& p) {
    const TiltedIrradiance<ScalarLane> t = tiltedIrradiance<ScalarLane>(
        deck.tiltMode != 0, g, {deck.localAlbedoChoice >= 0, deck.localAlbedo},
        {p.directNormal, p.directHorizontal, p.diffuseHorizontal, p.globalHorizontal, p.tAbsorbersDiffuse,
         aerosolRayleighRatio(p), local.albedoNominal, local.albedoBeam, local.albedoDiffuse});
    p.directTilt = t.directTilt;
    p.diffuseTilt = t.diffuseTilt;
    p.groundReflected = t.groundReflected;
    p.globalTilt = t.globalTilt;
    if (deck.tiltMode != 0) p.localAlbedoSpectral = t.localAlbedoSpectral;
}

TEST(TiltedSurface, ZeroTiltReducesToTheHorizontalPlane) {
    // Zenith 30, elevation 60: x = 0.6 gives a = -1.902144, b = 2.1552416,
    // c = -0.6179584, d = -0.039312, e = 0.31572 (polynomials by hand); with
    // cos θ = cos 30 = 0.8660254, F = exp(-0.52465) = 0.591761 and
    // G = 1/0.7751 = 1.2901561, so Ra = F + e G = 0.999089.
    const TiltGeometry g = computeTiltGeometry({0, 180}, sunAt(30, 150));
    EXPECT_FLOAT_EQ(g.isotropicRatio, 1.0f);
    EXPECT_FLOAT_EQ(g.groundViewFactor, 0.0f);
    EXPECT_FLOAT_EQ(g.cosIncidence, static_cast<float>(std::cos(30 * kDegreesToRadians)));
    EXPECT_NEAR(g.incidence, 30.0, 1e-5);
    EXPECT_NEAR(g.anisotropicRatio, 0.999089, 2e-6);

    SpectralPoint p = clearSkyPoint();
    tiltStep(tiltedDeck(0, 180), g, AlbedoValues{}, p);
    EXPECT_NEAR(p.directTilt, 0.8660254, 1e-7);
    EXPECT_DOUBLE_EQ(p.diffuseTilt, 0.4);  // r = 0.2: Ri = 1
    EXPECT_DOUBLE_EQ(p.groundReflected, 0.0);
    EXPECT_NEAR(p.globalTilt, 0.8660254 + 0.4, 1e-7);
}

TEST(TiltedSurface, TrackingSurfaceFacesTheSunAndPrintsItsAngles) {
    // Tilt and azimuth -999: the plane takes the zenith angle 48.5 and the
    // solar azimuth 123.25, the beam arrives at normal incidence (θ = 0).
    // By hand: Ri = (1 + cos 48.5)/2 = 0.831310; elevation 41.5 (x = 0.415)
    // gives F = exp(a + b + c + d) = 0.827956, e = 0.327939 and
    // G = (1 - 0.2249 sin²β + 0.1231 sin 2β - 0.0342 sin 4β)/0.7751 = 1.295706,
    // so Ra = 1.252869.
    const InputDeck deck = tiltedDeck(-999, -999);
    const SunGeometry sun = sunAt(48.5, 123.25);
    const TiltGeometry g = computeTiltGeometry({deck.tilt, deck.surfaceAzimuth}, sun);
    EXPECT_FLOAT_EQ(g.tilt, 48.5f);
    EXPECT_FLOAT_EQ(g.surfaceAzimuth, 123.25f);
    EXPECT_FLOAT_EQ(g.cosIncidence, 1.0f);
    EXPECT_FLOAT_EQ(g.incidence, 0.0f);
    EXPECT_NEAR(g.isotropicRatio, 0.831310, 1e-6);
    EXPECT_NEAR(g.anisotropicRatio, 1.252869, 2e-6);

    SpectralPoint p = clearSkyPoint();
    p.directNormal = 0.75;
    tiltStep(deck, g, AlbedoValues{}, p);
    EXPECT_DOUBLE_EQ(p.directTilt, 0.75);

    StringSink report;
    writeTiltAngles(report, g);
    EXPECT_EQ(report.text(),
              "\r\n"
              "* ANGLES (deg.) FOR TILTED SURFACE CALCULATIONS: \r\n"
              "   Surface Tilt =  48.500   Surface Azimuth (from North) = 123.250\r\n"
              "   Incidence Angle =   0.000\r\n"
              "\r\n"
              "  Diffuse irradiance ratios (tilted plane/horizontal):\r\n"
              "      0.8313  (isotropic approximate conversion--for reference)\r\n"
              "      1.2529  (anisotropic conversion model--used here)\r\n"
              "\r\n"
              "\r\n");
    // The deck keeps its tracking codes for the next case.
    EXPECT_FLOAT_EQ(deck.tilt, -999.0f);
}

// Only the ratio Ra is single precision: with the sun at the zenith and a
// tracking plane (x = 0.9, cos θ = 1, β = 0) the terms in double give
// Ra = f32(exp(a + b + c + d) + e / 0.7751) = 1.26689863 (worked in Python);
// a to e, F and G rounded to single gave 1.26689875.
TEST(TiltedSurface, AnisotropicRatioTermsStayInDouble) {
    SunGeometry sun = sunAt(0, 329.21);
    sun.elevation = 90;
    const TiltGeometry g = computeTiltGeometry({-999, -999}, sun);
    EXPECT_EQ(g.anisotropicRatio, 1.26689863f);
}

TEST(TiltedSurface, SurfaceFacingAwayGetsNoBeam) {
    // A vertical plane facing North with the sun in the South at zenith 40:
    // cos θ = sin 40 × cos 180 = -0.642788, θ = 130.
    const InputDeck deck = tiltedDeck(90, 0);
    const TiltGeometry g = computeTiltGeometry({deck.tilt, deck.surfaceAzimuth}, sunAt(40, 180));
    EXPECT_NEAR(g.cosIncidence, -0.642788, 1e-6);
    EXPECT_NEAR(g.incidence, 130.0, 1e-4);
    SpectralPoint p = clearSkyPoint();
    tiltStep(deck, g, AlbedoValues{}, p);
    EXPECT_DOUBLE_EQ(p.directTilt, 0.0);
    // Sky half of the isotropic view, ground half with albedo 0.2: 0.2 + 0.1.
    EXPECT_NEAR(p.diffuseTilt, 0.2, 1e-7);
    EXPECT_NEAR(p.groundReflected, 0.1, 1e-7);
    EXPECT_NEAR(p.globalTilt, 0.3, 1e-7);
}

TEST(TiltedSurface, DiffuseRatioBlendsByAerosolToRayleighRatio) {
    // Tilt 30 facing South, sun at zenith 40 in the South: θ = 10,
    // Ri = (1 + cos 30)/2 = 0.9330127; by hand from the polynomials at
    // x = 0.5, F = 0.734443, e = 0.32125, G = 1.316946, Ra = 1.157512.
    const InputDeck deck = tiltedDeck(30, 180);
    const TiltGeometry g = computeTiltGeometry({deck.tilt, deck.surfaceAzimuth}, sunAt(40, 180));
    ASSERT_NEAR(g.anisotropicRatio, 1.157512, 2e-6);
    struct Case {
        float tauRayleigh, tauAerosolScattering;
        double ratio;
    };
    const double Ri = 0.9330127, Ra = 1.157512;
    const Case cases[] = {
        {0.1f, 0.0f, Ri},                   // aerosol-free sky: isotropic
        {0.1f, 0.05f, Ri},                  // r = 0.5 exactly
        {0.1f, 0.1f, (Ri + Ra) / 2},        // r = 1: half of each
        {0.1f, 0.125f, 0.25 * Ri + 0.75 * Ra},  // r = 1.25
        {0.1f, 0.2f, Ra},                   // r = 2
        {0.0f, 0.3f, Ri},                   // no Rayleigh depth: r = 0.5
    };
    for (const Case& c : cases) {
        SpectralPoint p = clearSkyPoint();
        p.tauRayleigh = c.tauRayleigh;
        p.tauAerosolScattering = c.tauAerosolScattering;
        tiltStep(deck, g, AlbedoValues{}, p);
        EXPECT_NEAR(p.diffuseTilt, c.ratio * 0.4, 2e-6) << c.tauRayleigh << " " << c.tauAerosolScattering;
    }
}

TEST(TiltedSurface, SpectralForegroundAlbedoWeightsBeamAndDiffuse) {
    InputDeck deck = tiltedDeck(30, 180);
    deck.localAlbedoChoice = 12;
    const TiltGeometry g = computeTiltGeometry({deck.tilt, deck.surfaceAzimuth}, sunAt(40, 180));  // |cos Δφ| = 1
    const AlbedoValues rho{0.2f, 0.3f, 0.25f};                          // nominal, beam, diffuse
    const double Vg = (1 - std::cos(30 * kDegreesToRadians)) / 2;        // 0.0669873

    // (ρd × 0.4 + (ρn + (ρb - ρn) × 1) × 0.6) / 1.0 = 0.1 + 0.18 = 0.28.
    SpectralPoint p = clearSkyPoint();
    tiltStep(deck, g, rho, p);
    EXPECT_FLOAT_EQ(p.localAlbedoSpectral, 0.28f);
    EXPECT_NEAR(p.groundReflected, 0.28 * Vg, 1e-8);
    EXPECT_NEAR(p.globalTilt, p.directTilt + p.diffuseTilt + p.groundReflected, 1e-15);

    // A totally absorbing diffuse path: the larger of beam and diffuse albedo.
    p = clearSkyPoint();
    p.tAbsorbersDiffuse = 0;
    tiltStep(deck, g, rho, p);
    EXPECT_FLOAT_EQ(p.localAlbedoSpectral, 0.3f);
}

TEST(TiltedSurface, HorizontalRunCopiesTheHorizontalValues) {
    InputDeck deck;
    deck.tiltMode = 0;
    SpectralPoint p = clearSkyPoint();
    p.localAlbedoSpectral = 0.5f;
    tiltStep(deck, TiltGeometry{}, AlbedoValues{}, p);
    EXPECT_DOUBLE_EQ(p.directTilt, 1.0);
    EXPECT_DOUBLE_EQ(p.diffuseTilt, 0.4);
    EXPECT_DOUBLE_EQ(p.globalTilt, 1.0);
    EXPECT_FLOAT_EQ(p.localAlbedoSpectral, 0.5f);  // not set on a horizontal run
}

}  // namespace
}  // namespace telvan
