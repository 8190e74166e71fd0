// The direct solar beam at one wavelength: the extraterrestrial irradiance
// times the product of the transmittances of every scatterer and absorber
// along the sun's path.
#pragma once

#include "numerics/lanes.hpp"

namespace telvan {

// Transmittances of the sun's path at the wavelength, each in the precision
// the model holds it.
template <class L>
struct BeamPath {
    typename L::F tRayleigh;
    typename L::F tAerosolScattering;
    typename L::F tAerosolAbsorption;
    typename L::D tWater, tMixedGas, tTraceGas, tOzone;
};

template <class L>
struct DirectBeam {
    typename L::F tScattering;               // tRayleigh × tAerosolScattering
    typename L::D absorbers;                 // every absorber but ozone, before the rounding
    typename L::F tAbsorbers;                // the same in single precision
    typename L::D tBeam;                     // tScattering × tAbsorbers × tOzone
    typename L::D directNormal;              // W m-2 nm-1
    typename L::D directHorizontal;
    typename L::F extraterrestrialHorizontal;
};

// `extraterrestrial` (W m-2 nm-1) of the wavelength, `cosZenith` of the case.
template <class L>
TELVAN_LANE_INLINE DirectBeam<L> directBeam(typename L::F extraterrestrial, const BeamPath<L>& t, double cosZenith) {
    using lanes::narrow;
    using lanes::wide;
    DirectBeam<L> b;
    const typename L::D E0 = wide(extraterrestrial);
    // 1. Scattering (Rayleigh and aerosol) and absorption (water vapour,
    // mixed and trace gases, aerosol), each product rounded to single
    // precision; ozone joins in double precision.
    b.tScattering = narrow(wide(t.tRayleigh) * wide(t.tAerosolScattering));
    b.absorbers = t.tWater * t.tMixedGas * t.tTraceGas * wide(t.tAerosolAbsorption);
    b.tAbsorbers = narrow(b.absorbers);
    b.tBeam = wide(b.tScattering) * (wide(b.tAbsorbers) * t.tOzone);
    // 2. The beam at normal incidence and on the horizontal.
    b.directNormal = E0 * b.tBeam;
    b.directHorizontal = cosZenith * b.directNormal;
    b.extraterrestrialHorizontal = narrow(E0 * cosZenith);
    return b;
}

}  // namespace telvan
