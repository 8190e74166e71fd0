#include "output/integration_weights.hpp"

#include <gtest/gtest.h>

namespace telvan {
namespace {

TEST(IntegrationWeights, GridIntervalsHalvedAtTheRunLimits) {
    struct Case {
        float nm, min, max, weight;
    };
    const Case cases[] = {
        {280, 280, 4000, 0.25f},  // first wavelength: half of 0.5 nm
        {280.5f, 280, 4000, 0.5f},
        {399.5f, 280, 4000, 0.5f},
        {400, 280, 4000, 0.75f},  // between the 0.5 nm and the 1 nm steps
        {401, 280, 4000, 1.0f},
        {1699, 280, 4000, 1.0f},
        {1700, 280, 4000, 1.75f},
        {1702, 280, 4000, 2.5f},
        {1705, 280, 4000, 3.75f},
        {1710, 280, 4000, 5.0f},
        {4000, 280, 4000, 2.5f},  // last wavelength: half of 5 nm
        {400, 400, 700, 0.375f},  // the lower limit itself
        {700, 400, 700, 0.5f},
        {500, 400, 700, 1.0f},
        {1800, 1800, 2500, 2.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(integrationWeight(c.nm, c.min, c.max), c.weight) << c.nm << " in " << c.min << " to " << c.max;
    }
}

}  // namespace
}  // namespace telvan
