// Irradiance on a tilted receiving surface: the direct beam projected on the
// plane, the sky diffuse irradiance converted from the horizontal with an
// anisotropic model (an incidence-angle term plus a tilt term whose weights
// follow the solar elevation), blended with the isotropic ratio according to
// how much of the sky's scattering is due to aerosol, and the irradiance
// reflected by the foreground.
#pragma once

#include <cstdint>

#include "io/record_writer.hpp"
#include "model/constants.hpp"
#include "model/spectral_point.hpp"
#include "numerics/lanes.hpp"
#include "radiation/albedo_table.hpp"
#include "sun/sun_geometry.hpp"

namespace telvan {

// Geometry of the surface for one sun position (single precision).
struct TiltGeometry {
    float tilt = 0;               // degrees from horizontal, after the tracking substitution
    float surfaceAzimuth = 0;     // degrees from North, after the tracking substitution
    float tiltRadians = 0;        // β
    float azimuthDifference = 0;  // Δφ = solar minus surface azimuth, rad
    float cosIncidence = 0;       // cos θ of the beam on the plane, held in [-1, 1]
    float incidence = 0;          // θ, degrees
    float cosIncidenceLit = 0;    // max(0, cos θ): 0 when the sun is behind the plane
    float isotropicRatio = 0;     // Ri = (1 + cos β) / 2, sky view factor
    float groundViewFactor = 0;   // Vg = (1 - cos β) / 2
    float anisotropicRatio = 0;   // Ra = F + e G
    float absCosAzimuthDifference = 0;  // |cos Δφ|, weights the beam albedo of the foreground
};

// The plane of card 12a.
struct TiltCard {
    float tilt = 0;            // degrees from horizontal; below -400: follows the sun
    float surfaceAzimuth = 0;  // degrees from North; below -400: faces the sun
};

// Per-case (per time step in the daily mode) set-up of a tilted surface,
// from the deck's tilt and surface azimuth and the sun of the case.  A deck
// tilt below -400 follows the zenith angle, a surface azimuth below -400 the
// solar azimuth; any negative deck tilt takes the beam at normal incidence.
// The deck is not changed: the substituted angles live in the result.
TiltGeometry computeTiltGeometry(const TiltCard& card, const SunGeometry& sun);

// The ANGLES block of the report (not written in the daily mode).
void writeTiltAngles(RecordSink& report, const TiltGeometry& geometry);

// r = τ aerosol scattering / τ Rayleigh of a wavelength, which blends the
// isotropic and anisotropic diffuse ratios (0.5 without Rayleigh depth).
// Reads tauRayleigh and tauAerosolScattering of `point`.
float aerosolRayleighRatio(const SpectralPoint& point);

// The foreground of the tilted plane: the deck constant, or a spectral
// material whose nominal, beam and diffuse albedos the caller gives.
struct LocalGround {
    bool spectral = false;  // localAlbedoChoice >= 0
    float albedo = 0;       // the constant
};

template <class L>
struct TiltedLight {
    typename L::D directNormal, directHorizontal, diffuseHorizontal, globalHorizontal;
    typename L::D tAbsorbersDiffuse;
    typename L::F aerosolRayleighRatio;
    typename L::F localNominal, localBeam, localDiffuse;  // of a spectral foreground
};
template <class L>
struct TiltedIrradiance {
    typename L::D directTilt, diffuseTilt, groundReflected, globalTilt;
    typename L::F localAlbedoSpectral;  // tilted plane only
};

// Per wavelength, after the circumsolar values and before the broadband
// sums.  On a horizontal plane (`tilted` false) the tilt values are the
// horizontal ones (direct normal for the beam) and no ground reflection is
// added.
template <class L>
TELVAN_LANE_INLINE TiltedIrradiance<L> tiltedIrradiance(bool tilted, const TiltGeometry& g, const LocalGround& local,
                                            const TiltedLight<L>& in) {
    using lanes::narrow;
    using lanes::narrowMask;
    using lanes::select;
    using lanes::wide;
    using D = typename L::D;
    using F = typename L::F;
    TiltedIrradiance<L> t{in.directNormal, in.diffuseHorizontal, L::d(0.0), in.globalHorizontal, L::f(local.albedo)};
    if (!tilted) return t;
    t.directTilt = static_cast<double>(g.cosIncidenceLit) * in.directNormal;

    // The anisotropic model describes an aerosol-laden sky; a sky whose
    // scattering is mostly molecular is close to isotropic.  Between the two
    // the ratios are blended linearly in r = τ_aerosol-scattering / τ_Rayleigh.
    const F r = in.aerosolRayleighRatio;
    const D rd = wide(r);
    const F blended = narrow((rd - static_cast<double>(kIsotropicSky)) * static_cast<double>(g.anisotropicRatio) +
                             (static_cast<double>(kAnisotropicSky) - rd) * static_cast<double>(g.isotropicRatio));
    const F ratio = select(r <= kIsotropicSky, L::f(g.isotropicRatio),
                           select(r >= kAnisotropicSky, L::f(g.anisotropicRatio), blended));
    t.diffuseTilt = wide(ratio) * in.diffuseHorizontal;

    // Foreground albedo: the deck constant, or the spectral material with its
    // beam reflectance weighted by how squarely the sun faces the plane's
    // azimuth and its diffuse reflectance for the sky light (the larger of
    // the two where no light reaches the ground).
    if (local.spectral) {
        const D weighted = (wide(in.localDiffuse) * in.diffuseHorizontal +
                            (wide(in.localNominal) + (wide(in.localBeam) - wide(in.localNominal)) *
                                                         static_cast<double>(g.absCosAzimuthDifference)) *
                                in.directHorizontal) /
                           in.globalHorizontal;
        const auto lit = narrowMask((in.tAbsorbersDiffuse > kOpaqueDiffusePath) & (in.globalHorizontal > 0.0));
        t.localAlbedoSpectral =
            select(lit, narrow(weighted), select(in.localBeam < in.localDiffuse, in.localDiffuse, in.localBeam));
    }
    t.groundReflected = wide(t.localAlbedoSpectral) * static_cast<double>(g.groundViewFactor) * in.globalHorizontal;
    t.globalTilt = t.directTilt + t.diffuseTilt + t.groundReflected;
    return t;
}

}  // namespace telvan
