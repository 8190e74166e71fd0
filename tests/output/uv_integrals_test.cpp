#include "output/uv_integrals.hpp"

#include <gtest/gtest.h>

namespace telvan {
namespace {

TEST(UvIntegrals, BandLimitsAndEndPointsTakeTheirWeights) {
    // G = 2 W m-2 nm-1 at one grid point; what each band receives.
    struct Case {
        float wavelength;
        float uvA315, uvB315, uvA320, uvB320;
    };
    const Case cases[] = {
        {280.0f, 0, 0.5f, 0, 0.5f},   // first point: weight 0.25
        {300.0f, 0, 1.0f, 0, 1.0f},   // inner point: weight 0.5
        {315.0f, 0, 0.5f, 0, 1.0f},   // closes UV-B 315; inner point of UV-B 320
        {315.5f, 1.0f, 0, 0, 1.0f},
        {320.0f, 1.0f, 0, 0, 0.5f},   // closes UV-B 320; inner point of UV-A 315
        {320.5f, 1.0f, 0, 1.0f, 0},
        {400.0f, 0.5f, 0, 0.5f, 0},   // last point: weight 0.25
        {400.5f, 0, 0, 0, 0},         // beyond the ultraviolet
    };
    for (const Case& c : cases) {
        UvIntegrals sums;
        accumulateUv(sums, c.wavelength, 2.0);
        EXPECT_FLOAT_EQ(sums.uvA315, c.uvA315) << c.wavelength;
        EXPECT_FLOAT_EQ(sums.uvB315, c.uvB315) << c.wavelength;
        EXPECT_FLOAT_EQ(sums.uvA320, c.uvA320) << c.wavelength;
        EXPECT_FLOAT_EQ(sums.uvB320, c.uvB320) << c.wavelength;
    }
    // Dose rates use the same weight: 0.25 × 2 × (CIE weight 1) at 280 nm,
    // 0.25 × 2 × 10^(0.015 × (139 - 400)) = 6.08093E-05 at 400 nm.
    UvIntegrals sums;
    accumulateUv(sums, 280.0f, 2.0);
    EXPECT_FLOAT_EQ(sums.doseRates[kErythemaCie], 0.5f);
    sums = UvIntegrals{};
    accumulateUv(sums, 400.0f, 2.0);
    EXPECT_NEAR(sums.doseRates[kErythemaCie], 6.08093e-05, 1e-10);
}

TEST(UvIntegrals, SumsRunOverThePass) {
    // A flat spectrum G = 1 on the 0.5 nm grid from 280 to 400 nm.  The UV-B
    // sums are trapezoids over their full widths (35 and 40 nm); the limit
    // point belongs to UV-B alone, so each UV-A sum starts half a step above
    // it with a full weight and lacks the quarter step of the limit:
    // 169 × 0.5 + 0.25 = 84.75 and 159 × 0.5 + 0.25 = 79.75.
    UvIntegrals sums;
    for (int tenths = 2800; tenths <= 4000; tenths += 5) accumulateUv(sums, static_cast<float>(tenths / 10.0), 1.0);
    EXPECT_NEAR(sums.uvB315, 35.0f, 1e-4);
    EXPECT_NEAR(sums.uvA315, 84.75f, 1e-4);
    EXPECT_NEAR(sums.uvB320, 40.0f, 1e-4);
    EXPECT_NEAR(sums.uvA320, 79.75f, 1e-4);
}

TEST(UvIntegrals, ErythemalIndexes) {
    UvIntegrals sums;
    sums.doseRates[kErythemaCie] = 0.2f;
    const UvIndexes indexes = computeUvIndexes(sums);
    EXPECT_NEAR(indexes.medRate, 3.4288, 5e-5);  // 0.2 / 0.05833 = 3.42877
    EXPECT_NEAR(indexes.uvIndex, 8.0, 1e-6);       // 40 × 0.2
}

TEST(UvIntegrals, ReportBlocksByteForByte) {
    UvIntegrals sums;
    sums.uvA315 = 45.125f;
    sums.uvB315 = 1.5f;
    sums.uvA320 = 40.25f;
    sums.uvB320 = 2.75f;
    sums.doseRates = {0.2f, 0.25f, 0.5f, 0.75f, 0.001f, 1.25f, 2.5f, 10.0f, 0.03125f, 0.0078125f, 12.5f, 100.0f, 0.0f};
    StringSink report;
    writeUvReport(report, sums, computeUvIndexes(sums));
    const std::string expected =
        "\r\n"
        "*** UV IRRADIANCES (W/m2):\r\n"
        "\r\n"
        " TOTAL UV-A IRRADIANCE (315-400 nm) =  45.12500\r\n"
        " TOTAL UV-B IRRADIANCE (280-315 nm) =  1.50000\r\n"
        "\r\n"
        " TOTAL UV-A IRRADIANCE (320-400 nm) =  40.25000\r\n"
        " TOTAL UV-B IRRADIANCE (280-320 nm) =  2.75000\r\n"
        "\r\n"
        " ACTION-WEIGHTED DOSE RATES ACCORDING TO SELECTED ACTION CURVES\r\n"
        "\r\n"
        "   ERYTHEMAL C.I.E. (McKinley & Diffey, 1987) = 0.2000D+00\r\n"
        "   ERYTHEMAL from Green et al. (1974) = 0.2500D+00\r\n"
        "   ERYTHEMAL from Green et al. (1975) = 0.5000D+00\r\n"
        "   ERYTHEMAL from Diffey (1982) modified by Bj\x88rn (1989) = 0.7500D+00\r\n"
        "   DNA DAMA  GE from Setlow (1974) = 0.1000D-02\r\n"
        "   PHOTOSYNTHESIS INHIBITION from Caldwell et al. (1986) = 0.1250D+01\r\n"
        "   ACGIH SAFETY SPECTRUM from Wester (1981) = 0.2500D+01\r\n"
        "   BIOLOGICAL ACTION from Caldwell (1971) and Green (1974) = 0.1000D+02\r\n"
        "   POLYCHROMATIC ACTION FOR HIGHER PLANTS from Caldwell et al. (1986) = 0.3125D-01\r\n"
        "   SYSTEMIC IMMUNOSUPPRESSION from deFabo et al. (1990)   = 0.7813D-02\r\n"
        "   DNA TO PROTEIN CROSSLINKS from Peak & Peak (1986) = 0.1250D+02\r\n"
        "   SKIN CARCINOGENESIS from de Gruijl & Van der Leun (1994) = 0.1000D+03 (humans)    0.0000D+00 (mice)\r\n"
        "\r\n"
        "\r\n"
        "   DOSE RATE IN MED/h from an ideal Robertson-Berger instrument = 0.3429D+01\r\n"
        "   UV Index =   8.000\r\n"
        "\r\n"
        "\r\n";
    EXPECT_EQ(report.text(), expected);
    EXPECT_EQ(report.text().find('?'), std::string::npos);
}

}  // namespace
}  // namespace telvan
