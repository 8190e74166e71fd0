#include "aerosol/turbidity.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "io/io_failure.hpp"

namespace telvan {
namespace {

// Expected values: the conversions worked by hand in Python, every stored
// quantity rounded to single precision.

AerosolState aerosolWithExponents(float alpha1, float alpha2, std::int32_t index = kSraContinental) {
    AerosolState a;
    a.aerosolModelIndex = index;
    a.alpha1 = alpha1;
    a.alpha2 = alpha2;
    return a;
}

TurbidityCard card9(std::int32_t mode, float value) {
    TurbidityCard d;
    d.turbidityMode = mode;
    switch (mode) {
        case 1: d.beta = value; break;
        case 2: d.schueppB = value; break;
        case 3: d.visualRange = value; break;
        case 4: d.visibility = value; break;
        default: d.tau500 = value; break;
    }
    return d;
}

AtmosphereState atmosphere(const char* code) {
    AtmosphereState s;
    s.referenceAtmosphere = code;
    return s;
}

TEST(Turbidity, VisualRangeConversions) {
    struct Case {
        float range;
        double tau550, tau500, beta, visibility, schueppB;
    };
    const Case cases[] = {
        {100, 0.0921240, 0.1008722, 0.0399849, 76.56968, 0.0438083},
        {999, 0.0208029, 0.0227783, 0.0090292, 764.9311, 0.0098925},
        {1000, 0, 0, 0, 765.6968, 0},  // beyond 999 km: no aerosol
    };
    for (const Case& c : cases) {
        AerosolState a = aerosolWithExponents(0.94f, 1.335f);
        ASSERT_EQ(setTurbidity(card9(3, c.range), atmosphere("MLS"), a), TurbidityOutcome::Accepted);
        EXPECT_NEAR(a.tau550, c.tau550, 2e-7) << c.range;
        EXPECT_NEAR(a.tau500, c.tau500, 2e-7) << c.range;
        EXPECT_NEAR(a.beta, c.beta, 2e-7) << c.range;
        EXPECT_EQ(a.visualRange, c.range);
        EXPECT_NEAR(a.visibility, c.visibility, 1e-4) << c.range;
        EXPECT_NEAR(a.schueppB, c.schueppB, 2e-7) << c.range;
        EXPECT_EQ(a.alpha2, 1.335f);
    }
    // Mode 4 gives the same optics from visibility × 1.306.
    AerosolState a = aerosolWithExponents(0.94f, 1.335f);
    setTurbidity(card9(4, 76.56968f), atmosphere("MLS"), a);
    EXPECT_NEAR(a.visualRange, 100, 1e-4);
    EXPECT_EQ(a.visibility, 76.56968f);
    EXPECT_NEAR(a.tau550, 0.0921240, 3e-7);
}

TEST(Turbidity, OpticalDepthBranch) {
    struct Case {
        std::int32_t mode;
        float value;
        double tau500, tau550, beta, schueppB, range, visibility;
    };
    const Case cases[] = {
        // τ500 0.084 with α2 1.3: β = 0.5^1.3 τ500, τ550 = τ500 / 1.1^1.3, range from the inverted fit.
        {0, 0.084f, 0.084, 0.0742111, 0.0341146, 0.0364807, 130.1349, 99.64389},
        {5, 0.084f, 0.084, 0.0742111, 0.0341146, 0.0364807, 130.1349, 99.64389},
        // τ550 below 0.0208: the clear-sky ranges stand.
        {0, 0.01f, 0.01, 0.0088347, 0.0040613, 0.0043429, 999.0, 764.9},
        {1, 0.04f, 0.0984915, 0.0870139, 0.04, 0.0427743, 107.1165, 82.01875},
        // Schuepp's B is kept as given.
        {2, 0.05f, 0.1151292, 0.1017127, 0.0467570, 0.05, 88.85168, 68.03345},
    };
    for (const Case& c : cases) {
        AerosolState a = aerosolWithExponents(1.1f, 1.3f, kAerosolUser);
        ASSERT_EQ(setTurbidity(card9(c.mode, c.value), atmosphere("USSA"), a), TurbidityOutcome::Accepted);
        EXPECT_NEAR(a.tau500, c.tau500, 2e-7) << c.mode << " " << c.value;
        EXPECT_NEAR(a.tau550, c.tau550, 2e-7) << c.mode << " " << c.value;
        EXPECT_NEAR(a.beta, c.beta, 2e-7) << c.mode << " " << c.value;
        EXPECT_NEAR(a.schueppB, c.schueppB, 2e-7) << c.mode << " " << c.value;
        EXPECT_NEAR(a.visualRange, c.range, 2e-3) << c.mode << " " << c.value;
        EXPECT_NEAR(a.visibility, c.visibility, 2e-3) << c.mode << " " << c.value;
        EXPECT_EQ(a.meanAlpha, 1.2f);
        EXPECT_EQ(a.turbidityMode, c.mode);
        EXPECT_FALSE(a.ruralUssaExponents);
    }
}

TEST(Turbidity, RuralModelInTheUsStandardAtmosphereChangesAlpha2) {
    // S&F_RURAL at 50 %: α1 0.9394934, α2 1.4290104, mean 1.1842519.
    struct Case {
        std::int32_t mode;
        float value;
        const char* atmosphere;
        double alpha2, tau500, beta, tau550;
    };
    const Case cases[] = {
        // β 0.1: u = 10, the first rational form; the given β stays and
        // τ500 keeps the value of the model's α2.
        {1, 0.1f, "USSA", 1.3402597, 0.2692620, 0.1, 0.2449830},
        // τ500 0.3 (β 0.111, u 8.97): β follows the new α2.
        {0, 0.3f, "USSA", 1.3364720, 0.3, 0.1187963, 0.2729880},
        // τ500 0.5 (β 0.186, u 5.38 < 7.041): the second form.
        {0, 0.5f, "USSA", 1.3140531, 0.5, 0.2010947, 0.4552694},
        // Mode 5 reads τ500 but keeps the β of the model's α2.
        {5, 0.5f, "USSA", 1.3140531, 0.5, 0.1856928, 0.4552694},
        // β below 0.001: no change.
        {1, 0.0005f, "USSA", 1.4290104, 0.0013463, 0.0005, 0.0011749},
        // Range branch: α2 from the reciprocal range.
        {3, 50.0f, "USSA", 1.3564754, 0.1822726, 0.0711839, 0.1664648},
        // Another atmosphere: the humidity exponents stand.
        {1, 0.1f, "MLS", 1.4290104, 0.2692620, 0.1, 0.2349765},
    };
    for (const Case& c : cases) {
        AerosolState a = aerosolWithExponents(0.9394934f, 1.4290104f, kSfRural);
        setTurbidity(card9(c.mode, c.value), atmosphere(c.atmosphere), a);
        EXPECT_NEAR(a.alpha2, c.alpha2, 2e-7) << c.mode << " " << c.value << " " << c.atmosphere;
        EXPECT_NEAR(a.tau500, c.tau500, 3e-7) << c.mode << " " << c.value << " " << c.atmosphere;
        EXPECT_NEAR(a.beta, c.beta, 3e-7) << c.mode << " " << c.value << " " << c.atmosphere;
        EXPECT_NEAR(a.tau550, c.tau550, 3e-7) << c.mode << " " << c.value << " " << c.atmosphere;
        EXPECT_NEAR(a.meanAlpha, 1.1842519, 1e-7);
        EXPECT_EQ(a.ruralUssaExponents, std::string_view(c.atmosphere) == "USSA");
    }
}

// The coefficients are single-precision constants: with a visual range of
// 198.4 km the double literals gave τ550 one ulp above (0.0533979721).
// Worked in Python: x = f32(1/198.4 - f32(0.002933842)), the fit with the
// f32 coefficients evaluated in double; τ500 = f32(1.1)^f32(0.95183) × τ550.
TEST(Turbidity, SinglePrecisionCoefficientsOfTheRangeBranch) {
    AerosolState a = aerosolWithExponents(0.9, 1.2, kSfRural);
    ASSERT_EQ(setTurbidity(card9(3, 198.4f), atmosphere("AS"), a), TurbidityOutcome::Accepted);
    EXPECT_EQ(a.tau550, 0.05339796841f);
    EXPECT_EQ(a.tau500, 0.05846871436f);
}

TEST(Turbidity, ZeroOrNegativeRangeIsFatal) {
    for (const auto& [mode, value] : {std::pair{3, 0.0f}, {4, 0.0f}, {3, -5.0f}, {4, -1.0f}}) {
        AerosolState a = aerosolWithExponents(0.94f, 1.335f);
        EXPECT_EQ(setTurbidity(card9(mode, value), atmosphere("MLS"), a), TurbidityOutcome::RangeNotPositive)
            << mode << " " << value;
    }
    StringSink report;
    writeRangeFatalError(report);
    EXPECT_EQ(report.text(),
              "\r\n***** FATAL ERROR!\r\n"
              " Input value for Visibility or Meteorological Range is zero. Please specify a non-zero value.\r\n"
              " RUN ABORTED ***\r\n");
}

TEST(Turbidity, RangeTooShortForTheConversionIsRejected) {
    // 1 + 8.2479 x - 0.31302 x² vanishes near x = 26.5 km⁻¹ (38 m).
    AerosolState a = aerosolWithExponents(0.94f, 1.335f);
    EXPECT_THROW(setTurbidity(card9(3, 0.03f), atmosphere("MLS"), a), DeckRejected);
    EXPECT_EQ(setTurbidity(card9(3, 0.05f), atmosphere("MLS"), a), TurbidityOutcome::Accepted);
    EXPECT_GT(a.tau550, 0.0f);
}

TEST(Turbidity, Beta1JoinsTheTwoLawsAt500nm) {
    AerosolState a = aerosolWithExponents(0.9394934f, 1.4290104f);
    setTurbidity(card9(0, 0.2f), atmosphere("MLS"), a);
    setBeta1(a);
    EXPECT_NEAR(a.beta1 / std::pow(0.5, a.alpha1), a.beta / std::pow(0.5, a.alpha2), 1e-7);
    EXPECT_NEAR(a.beta1 / std::pow(0.5, a.alpha1), 0.2, 1e-7);
}

TEST(Turbidity, UserModelWithoutAerosolScattersConservatively) {
    AerosolState a = aerosolWithExponents(1.0f, 1.3f, kAerosolUser);
    a.userSingleScatteringAlbedo = 0.8f;
    setTurbidity(card9(0, 0.0f), atmosphere("MLS"), a);
    EXPECT_EQ(a.beta, 0.0f);
    EXPECT_EQ(a.userSingleScatteringAlbedo, 1.0f);
}

}  // namespace
}  // namespace telvan
