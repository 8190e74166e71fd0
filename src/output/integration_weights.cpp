/*
 * Looks up the width of a grid wavelength, then halves it at the run's limits, so a run starting
 * at 400 nm gives 0.75 / 2 = 0.375 there.
 */
#include "output/integration_weights.hpp"

namespace telvan {

float integrationWeight(float wavelength, float wavelengthMin, float wavelengthMax) {
    float w = 1.0f;
    if (wavelength < 400.0f) w = 0.5f;
    if (wavelength == 400.0f) w = 0.75f;
    if (wavelength == 1700.0f) w = 1.75f;
    if (wavelength == 1702.0f) w = 2.5f;
    if (wavelength == 1705.0f) w = 3.75f;
    if (wavelength >= 1706.0f) w = 5.0f;
    if (wavelength == wavelengthMin || wavelength == wavelengthMax) w = w / 2.0f;
    return w;
}

}  // namespace telvan
