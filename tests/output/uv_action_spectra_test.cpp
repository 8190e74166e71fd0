#include "output/uv_action_spectra.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace telvan {
namespace {

// Reference weights evaluated from the published fits in double precision
// (a few lines of Python, not committed).  The model evaluates the fits in
// ln λ and in (λ - λ0) from single-precision powers and sums, so the relative
// tolerance is wider for the DNA-to-protein quartic, whose terms cancel to
// four orders of magnitude, and for the skin-carcinogenesis quintics, whose
// small denominators near 280 nm magnify the rounding of their sums.
TEST(UvActionSpectra, WeightsAgreeWithTheFits) {
    struct Case {
        float wavelength;
        double expected[kActionSpectrumCount];
    };
    const Case cases[] = {
        {280.0f, {1.0, 5.347862e-02, 1.984795e-02, 0.0, 6.212432e-01, 1.342591e+01, 8.844917e-01, 1.002851e+00, 1.497743e+00,
                  5.503115e-01, 4.174929e+00, 2.076865e-02, 1.674536e-01}},
        {305.0f, {2.197860e-01, 1.954416e-01, 2.822724e-01, 5.015000e-01, 6.483814e-03, 5.794570e-01, 6.657020e-02, 1.165357e-01,
                  5.314227e-02, 8.320926e-02, 2.732448e-02, 5.400064e-01, 2.357953e-01}},
        {312.5f, {4.335109e-02, 2.890748e-02, 3.148334e-02, 3.346664e-02, 3.844878e-04, 2.764248e-01, 6.958534e-03, 8.931130e-03,
                  2.411446e-02, 4.745815e-02, 6.596603e-03, 1.216088e-01, 3.716227e-02}},
        {400.0f, {1.216186e-04, 2.289983e-14, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 4.160662e-04, 8.450114e-05, 1.009472e-04, 1.269250e-05,
                  1.916473e-06}},
    };
    for (const Case& c : cases) {
        const ActionWeights w = computeActionWeights(c.wavelength);
        for (std::size_t k = 0; k < kActionSpectrumCount; ++k) {
            const double relative = k == kDnaProteinCrosslinks ? 2e-3 : k >= kSkinCancerHumans ? 1e-4 : 1e-5;
            const double tolerance = relative * c.expected[k];
            EXPECT_NEAR(w[k], c.expected[k], tolerance) << c.wavelength << " nm, spectrum " << k + 1;
        }
    }
}

TEST(UvActionSpectra, CieErythemaBreaksAt299And329) {
    // 10^(0.094 × (298 - λ)) from 299 nm, 10^(0.015 × (139 - λ)) from 329 nm.
    struct Case {
        float wavelength;
        double expected;
    };
    const Case cases[] = {
        {298.5f, 1.0},
        {299.0f, 0.8053784},     // 10^-0.094
        {328.5f, 1.358313e-03},  // 10^-2.867
        {329.0f, 1.412538e-03},  // 10^-2.85
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(computeActionWeights(c.wavelength)[kErythemaCie], c.expected, 1e-6 * c.expected) << c.wavelength;
    }
}

TEST(UvActionSpectra, LimitedSpectraVanishOutsideTheirRange) {
    // The last grid point inside and the first one outside each range.
    struct Case {
        ActionSpectrum spectrum;
        float inside, outside;
    };
    const Case cases[] = {
        {kErythemaGreen1975, 325.0f, 325.5f},
        {kErythemaDiffeyBjorn, 284.5f, 284.0f},
        {kErythemaDiffeyBjorn, 325.5f, 326.0f},
        {kDnaDamageSetlow, 365.5f, 366.0f},
        {kPhotosynthesisInhibition, 340.0f, 340.5f},
        {kAcgihSafety, 315.0f, 315.5f},
        {kBiologicalAction, 313.0f, 313.5f},
    };
    for (const Case& c : cases) {
        EXPECT_GT(computeActionWeights(c.inside)[c.spectrum], 0.0f) << c.spectrum << " at " << c.inside;
        EXPECT_EQ(computeActionWeights(c.outside)[c.spectrum], 0.0f) << c.spectrum << " at " << c.outside;
    }
    // Diffey-Björn: the linear form up to 310 nm (0.98 - 0.0957 × 10 = 0.023),
    // the exponential above: exp(-5.0188 + 0.118 × 14.5 + 0.0009382 × 14.5²) = exp(-3.11054) = 0.0445767.
    EXPECT_NEAR(computeActionWeights(310.0f)[kErythemaDiffeyBjorn], 0.023, 1e-7);
    EXPECT_NEAR(computeActionWeights(310.5f)[kErythemaDiffeyBjorn], 0.0445767, 1e-6);
}

}  // namespace
}  // namespace telvan
