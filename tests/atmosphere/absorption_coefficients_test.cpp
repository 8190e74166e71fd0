#include "atmosphere/absorption_coefficients.hpp"

#include <gtest/gtest.h>

namespace telvan {
namespace {

// Expected coefficients worked out by hand from the formulas with
// L = 2.68719e19 (a few lines of a script), rounded to single precision
// where the model holds them so.

TEST(AbsorptionCoefficient, LinearTemperatureLawsAtTheirReferenceTemperatures) {
    struct Case {
        const char* gas;
        float sigma, c;
        double temperature, reference;
        float expected;
    };
    const Case cases[] = {
        // NO2 at 240 K: (3e-19 + 1e-22 x 20) L.
        {"NO2", 3e-19f, 1e-22f, 240, kNo2ReferenceTemperature, 8.1153135f},
        // NO3 at its reference temperature: σ L; 20 K warmer with c < 0: less.
        {"NO3", 2e-17f, -1e-20f, 230, kNo3ReferenceTemperature, 537.43799f},
        {"NO3", 2e-17f, -1e-20f, 250, kNo3ReferenceTemperature, 532.06360f},
        // SO2 (ultraviolet) at its standard temperature of 247.1 K.
        {"SO2", 5e-19f, 2e-22f, kSo2LayerTemperature, kSo2ReferenceTemperature, 13.619217f},
        // CH2O 24 K below a ground at 288.15 K, that is 28.85 K below 293 K.
        {"CH2O", 4e-20f, 1e-22f, static_cast<double>(288.15f) - kCh2oBelowGround, kCh2oReferenceTemperature,
         0.99735051f},
    };
    for (const Case& c : cases) {
        CrossSectionRecord r{true, c.sigma, c.c};
        EXPECT_FLOAT_EQ(linearCrossSectionCoefficient(r, c.temperature, c.reference), c.expected) << c.gas;
    }
}

TEST(AbsorptionCoefficient, OtherForms) {
    // HNO3: 0.1 x 5 x exp(0.001 x 2 x (234.2 - 298)) x 0.268719 (1e-20 L in single precision).
    EXPECT_FLOAT_EQ(hno3Coefficient(CrossSectionRecord{true, 5.0f, 2.0f}, kHno3LayerTemperature), 0.11826395f);
    // ClNO3 at 230 K: 1e-19 (1 - 66e-3 + 4356e-5) L.
    EXPECT_FLOAT_EQ(clno3Coefficient(ChlorineNitrateRecord{true, 1e-19f, 1e-3f, 1e-5f}, kClno3LayerTemperature),
                    2.6268895f);
    EXPECT_FLOAT_EQ(crossSectionCoefficient(7e-18f), 188.10330f);
    // O4: 2e-46 cm⁵ x 1.312126e43 cm⁻⁵ (the column at sea level and 273.15 K).
    EXPECT_NEAR(o4OpticalDepth(2.0f, 1.312126110362331e43), 0.002624252220724662, 1e-15);
}

TEST(AbsorptionCoefficient, OzoneReferenceTemperatureChangesAt345Nanometres) {
    // a = 4e-19, b = 0.1, c = 0.05 at 230 K: r = 1 - 230/228 below 345 nm,
    // 1 - 230/223 from 345 nm on; kept in double precision.
    const OzoneUvRecord r{true, 4e-19f, 0.1f, 0.05f};
    EXPECT_NEAR(ozoneUvCoefficient(r, 230, 344.5f), 10.744043221939293, 1e-12);
    EXPECT_NEAR(ozoneUvCoefficient(r, 230, 345.0f), 10.73186288846138, 1e-12);
}

}  // namespace
}  // namespace telvan
