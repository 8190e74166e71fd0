#include "aerosol/aerosol_optical_depth.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace telvan {
namespace {

// Expected values: Ångström's law and the exponent fit worked by hand in
// Python, every stored quantity rounded to single precision.

AerosolDepths at(const AerosolState& a, float nm, float omega = 1.0f) {
    return aerosolOpticalDepths(a, nm, nm / 1000.0f, omega);
}

float tauAt(const AerosolState& a, float nm) { return at(a, nm).total; }

// The transmittances of the sun's path as a case forms them: the two
// exponentials, then the absorption from them.
struct Transmittances {
    float total, scattering, absorption;
};
Transmittances sunPath(const AerosolDepths& d, float mass) {
    const float ts = static_cast<float>(std::exp(-static_cast<double>(d.scattering) * mass));
    const float tt = static_cast<float>(std::exp(-static_cast<double>(d.total) * mass));
    return {tt, ts, aerosolAbsorption(d, ts, tt, mass)};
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
    const AerosolDepths d = at(a, 700, 0.9f);
    const Transmittances t = sunPath(d, 2.5f);
    EXPECT_NEAR(d.total, 0.1589910, 2e-7);
    EXPECT_NEAR(d.scattering, 0.1430919, 2e-7);
    EXPECT_NEAR(t.total, 0.6720130, 2e-7);
    EXPECT_NEAR(t.scattering, 0.6992620, 2e-7);
    EXPECT_NEAR(t.absorption, 0.9610318, 2e-7);

    // A slant path so long that both single-precision transmittances
    // underflow: the absorption is that of the path itself, e^-(τa - τs) m.
    const AerosolDepths thick{true, 10.0f, 9.0f};
    const Transmittances far = sunPath(thick, 20.0f);
    EXPECT_EQ(far.scattering, 0.0f);
    EXPECT_NEAR(far.absorption, 2.0611536e-9, 1e-15);
}

TEST(AerosolOpticalDepth, AbsorptionsOfAWholePass) {
    // Eight wavelengths: with aerosol, without (1 whatever the
    // transmittances), and one whose scattering transmittance underflowed,
    // which the array form reports and leaves to the one-wavelength form.
    const float present[8] = {1, 1, 0, 1, 1, 0, 1, 1};
    const float tS[8] = {0.6992620f, 0.5f, 0.3f, 1.0f, 1e-30f, 0.0f, 0.999f, 0.25f};
    const float tT[8] = {0.6720130f, 0.125f, 0.2f, 1.0f, 3e-38f, 0.0f, 0.997f, 0.2f};
    float out[8];
    EXPECT_FALSE(aerosolAbsorptions(present, tS, tT, out, 4));
    EXPECT_FALSE(aerosolAbsorptions(present + 4, tS + 4, tT + 4, out + 4, 4));
    const AerosolDepths d{true, 0.2f, 0.1f};
    for (int i = 0; i < 8; ++i) {
        const float expected = present[i] != 0 ? aerosolAbsorption(d, tS[i], tT[i], 2.0f) : 1.0f;
        EXPECT_EQ(out[i], expected) << i;
    }
    EXPECT_EQ(out[1], 0.25f);
    const float underflowed[4] = {0.5f, 0.0f, 0.0f, 0.25f};
    EXPECT_TRUE(aerosolAbsorptions(present, underflowed, tT, out, 4));
    const float absent[4] = {1, 0, 0, 1};
    EXPECT_FALSE(aerosolAbsorptions(absent, underflowed, tT, out, 4));  // the zeros lie where there is no aerosol
}

TEST(AerosolOpticalDepth, NoAerosolWithBetaZeroOrBelow) {
    for (float beta : {0.0f, -0.05f}) {
        AerosolState a;
        a.aerosolModelIndex = kSfRural;
        a.ruralUssaExponents = true;  // even the tau500 law is off
        a.tau500 = 0.1f;
        a.alpha2 = 1.3f;
        a.beta = beta;
        const AerosolDepths d = at(a, 700, 0.8f);
        EXPECT_FALSE(d.present);
        EXPECT_EQ(d.total, 0.0f);
        EXPECT_EQ(d.scattering, 0.0f);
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
