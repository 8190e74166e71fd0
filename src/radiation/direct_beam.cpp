/*
 * Turns the transmittances already stored in a point into its beam irradiances. tBeam reads the
 * two products after their rounding to float, so merging or regrouping the factors can change the
 * last digits.
 */
#include "radiation/direct_beam.hpp"

namespace telvan {

void computeDirectBeam(float cosZenith, SpectralPoint& p) {
    p.tScattering = static_cast<float>(static_cast<double>(p.tRayleigh) * p.tAerosolScattering);
    p.tAbsorbers = static_cast<float>(p.tWater * p.tMixedGas * p.tTraceGas * p.tAerosolAbsorption);
    p.tBeam = static_cast<double>(p.tScattering) * (static_cast<double>(p.tAbsorbers) * p.tOzone);
    p.directNormal = static_cast<double>(p.extraterrestrial) * p.tBeam;
    p.directHorizontal = static_cast<double>(cosZenith) * p.directNormal;
    p.extraterrestrialHorizontal = static_cast<float>(static_cast<double>(p.extraterrestrial) * cosZenith);
}

}  // namespace telvan
