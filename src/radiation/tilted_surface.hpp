// Irradiance on a tilted receiving surface: the direct beam projected on the
// plane, the sky diffuse irradiance converted from the horizontal with an
// anisotropic model (an incidence-angle term plus a tilt term whose weights
// follow the solar elevation), blended with the isotropic ratio according to
// how much of the sky's scattering is due to aerosol, and the irradiance
// reflected by the foreground.
#pragma once

#include "deck/input_deck.hpp"
#include "io/record_writer.hpp"
#include "radiation/albedo_table.hpp"
#include "model/spectral_point.hpp"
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

// Per-case (per time step in the daily mode) set-up of a tilted surface,
// from the deck's tilt and surface azimuth and the sun of the case.  A deck
// tilt below -400 follows the zenith angle, a surface azimuth below -400 the
// solar azimuth; any negative deck tilt takes the beam at normal incidence.
// The deck is not changed: the substituted angles live in the result.
TiltGeometry computeTiltGeometry(const InputDeck& deck, const SunGeometry& sun);

// The ANGLES block of the report (not written in the daily mode).
void writeTiltAngles(RecordSink& report, const TiltGeometry& geometry);

// Per wavelength, after the circumsolar values and before the broadband sums.
// Reads directNormal, directHorizontal, diffuseHorizontal, globalHorizontal,
// tAbsorbersDiffuse, tauRayleigh and tauAerosolScattering; sets directTilt,
// diffuseTilt, globalTilt, groundReflected and (tilted surface only)
// localAlbedoSpectral.  `localAlbedoValues` are the three reflectances of
// the spectral albedo routine for the local material at this wavelength; they
// are read only when deck.localAlbedoChoice >= 0.  With tiltMode 0 the tilt
// fields are copies of the horizontal (direct normal) ones and no ground
// reflection is added.
// r = τ aerosol scattering / τ Rayleigh, which blends the isotropic and
// anisotropic diffuse ratios (0.5 without Rayleigh depth).
float aerosolRayleighRatio(const SpectralPoint& point);
// The same with that ratio already computed.
void computeTiltedIrradiance(const InputDeck& deck, const TiltGeometry& geometry, const AlbedoValues& localAlbedoValues,
                             float aerosolRayleighRatio, SpectralPoint& point);

void computeTiltedIrradiance(const InputDeck& deck, const TiltGeometry& geometry, const AlbedoValues& localAlbedoValues,
                             SpectralPoint& point);

}  // namespace telvan
