#include "aerosol/aerosol_optical_depth.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace telvan {
namespace {

// Expected values: Ångström's law and the exponent fit worked by hand in
// Python, every stored quantity rounded to single precision.

SpectralPoint at(float nm, float omega = 1.0f) {
    SpectralPoint p;
    p.wavelength = nm;
    p.wavelengthMicron = nm / 1000.0f;
    p.singleScatteringAlbedo = omega;
    return p;
}

float tauAt(const AerosolState& a, float nm) {
    SpectralPoint p = at(nm);
    computeAerosolOptics(a, 1.0f, p);
    return p.tauAerosol;
}

TEST(AerosolOpticalDepth, TwoExponentsJoinAt500nm) {
    // S&F_RURAL exponents at 50 %, τ500 0.2: β = 0.5^α2 τ500 = 0.0742771,
    // β1 = β 0.5^(α1 - α2) = 0.1042832.
    AerosolState a;
    a.aerosolModelIndex = kSfRural;
    a.alpha1 = 0.9394934f;
    a.alpha2 = 1.4290104f;
    a.beta = 0.0742771f;
    a.beta1 = 0.1042832f;
    EXPECT_NEAR(tauAt(a, 499), 0.2003765, 2e-7);    // β1 / 0.499^α1
    EXPECT_NEAR(tauAt(a, 499.5), 0.2002862, 2e-7);  // β / 0.4995^α2: the α2 law
    EXPECT_NEAR(tauAt(a, 500), 0.2, 2e-7);
}

TEST(AerosolOpticalDepth, BdC1UsesAFixedExponentFrom1001nm) {
    AerosolState a;
    a.aerosolModelIndex = kBdC1;
    a.alpha1 = -0.311f;
    a.alpha2 = 0.265f;
    a.beta = 0.1f;
    EXPECT_FLOAT_EQ(tauAt(a, 1000), 0.1f);
    EXPECT_NEAR(tauAt(a, 1001), 0.0999176, 2e-7);  // 0.1 / 1.001^0.825
    EXPECT_NEAR(tauAt(a, 2000), 0.0564482, 2e-7);
    a.aerosolModelIndex = kBdC;  // B&D_C keeps α2 = 0.265
    EXPECT_NEAR(tauAt(a, 2000), 0.0832199, 2e-7);
}

TEST(AerosolOpticalDepth, TransmittancesOfTheSunsPath) {
    // β 0.1, α2 1.3 at 700 nm, ω 0.9, aerosol mass 2.5.
    AerosolState a;
    a.aerosolModelIndex = kSraUrban;
    a.alpha2 = 1.3f;
    a.beta = 0.1f;
    SpectralPoint p = at(700, 0.9f);
    computeAerosolOptics(a, 2.5f, p);
    EXPECT_NEAR(p.tauAerosol, 0.1589910, 2e-7);
    EXPECT_NEAR(p.tauAerosolScattering, 0.1430919, 2e-7);
    EXPECT_NEAR(p.tAerosol, 0.6720130, 2e-7);
    EXPECT_NEAR(p.tAerosolScattering, 0.6992620, 2e-7);
    EXPECT_NEAR(p.tAerosolAbsorption, 0.9610318, 2e-7);
}

TEST(AerosolOpticalDepth, NoAerosolWithBetaZeroOrBelow) {
    for (float beta : {0.0f, -0.05f}) {
        AerosolState a;
        a.aerosolModelIndex = kSfRural;
        a.ruralUssaExponents = true;  // even the tau500 law is off
        a.tau500 = 0.1f;
        a.alpha2 = 1.3f;
        a.beta = beta;
        SpectralPoint p = at(700, 0.8f);
        p.tauAerosol = 5;  // a value of the previous wavelength
        computeAerosolOptics(a, 3.0f, p);
        EXPECT_EQ(p.tauAerosol, 0.0f);
        EXPECT_EQ(p.tauAerosolScattering, 0.0f);
        EXPECT_EQ(p.tAerosol, 1.0f);
        EXPECT_EQ(p.tAerosolScattering, 1.0f);
        EXPECT_EQ(p.tAerosolAbsorption, 1.0f);
    }
}

TEST(AerosolOpticalDepth, RuralUssaExponentTableWithItsBreakPoints) {
    struct Case {
        float nm;
        double exponent;
    };
    const Case cases[] = {
        {280, 0.8748721},   {299.5, 0.9300360}, {300, 0.93178},     {300.5, 0.9325785}, {336.5, 0.9886000},
        {337, 0.989},       {337.5, 0.9890371}, {549, 0.9883723},   {550, 0.98839},     {551, 0.9927009},
        {693, 1.1913487},   {694, 1.192},       {695, 1.1928455},   {1059, 1.3489348},  {1060, 1.3485},
        {1061, 1.3482009},  {1536, 1.4564207},  {1537, 1.4568412},  {2000, 1.5944798},  {2005, 1.5933615},
        {2250, 1.5552297},  {2255, 1.5544568},  {2500, 1.5204312},  {2505, 1.5168890},  {2700, 1.3906099},
        {2705, 1.3892354},  {3000, 1.3148570},  {3005, 1.3158040},  {3390, 1.3462448},  {3395, 1.3464172},
        {3750, 1.3207103},  {3755, 1.3202043},  {4000, 1.2952442},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ruralUssaExponent(c.nm / 1000.0f), c.exponent, 2e-7) << c.nm;
    }
    // τa = τ500 / (2λ)^a(λ), also below 500 nm and with a tiny β.
    AerosolState a;
    a.aerosolModelIndex = kSfRural;
    a.ruralUssaExponents = true;
    a.tau500 = 0.3f;
    a.beta = 0.0005f;
    a.beta1 = 0.0001f;
    EXPECT_NEAR(tauAt(a, 600), 0.2443007, 2e-7);
    EXPECT_NEAR(tauAt(a, 500), 0.3, 2e-7);
    EXPECT_NEAR(tauAt(a, 450), 0.3 / std::pow(0.9, 0.9891317), 2e-7);
}

}  // namespace
}  // namespace telvan
