// Relative optical masses: the slant path through each constituent relative
// to the vertical one, as functions of the apparent solar zenith angle, each
// fitted to the constituent's vertical profile; and the inverse of the
// Rayleigh mass.
#pragma once

#include "sun/sun_geometry.hpp"

namespace telvan {

// Rayleigh relative optical mass at zenith angle `zenith` degrees (0..90 and
// a little beyond); about 38.2 at 90.
float rayleighAirMass(double zenith);

// Every mass of `sun` except massRayleigh, from sun.Zenit (degrees) and
// sun.cosZenith; all are 1 at the zenith and finite at 90 degrees.
void computeOpticalMasses(SunGeometry& sun);

// Largest Rayleigh mass a case may be given.
constexpr float kMaxAirMass = 38.2f;

struct AirMassInversion {
    bool accepted = false;  // false: air mass above 38.2
    double zenith = 0;      // degrees; may exceed 90 slightly for masses just below 38.2
};

// The zenith angle whose Rayleigh mass is `airMass` (within 0.0005):
// 0 for an air mass at or below 1.
AirMassInversion invertAirMass(float airMass);

}  // namespace telvan
