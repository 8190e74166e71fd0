// What the spectral pass computes at each wavelength that does not depend
// on the sun.  Every pass of a run sees the same wavelengths with the same
// absorption records (the spectrum, the run's limits and the gas columns are
// fixed from the first computed case on), so the first pass reads the data
// files and keeps these values; every later pass reuses them and evaluates
// only what depends on the sun position.
#pragma once

#include <cstdint>
#include <vector>

#include "aerosol/aerosol_optical_depth.hpp"
#include "atmosphere/absorption_records.hpp"
#include "atmosphere/gas_transmittances.hpp"
#include "atmosphere/water_vapour_transmittance.hpp"
#include "output/uv_action_spectra.hpp"
#include "radiation/diffuse_irradiance.hpp"
#include "radiation/spectral_albedo.hpp"

namespace telvan {

struct PassPoint {
    float wavelength = 0;        // nm
    float wavelengthMicron = 0;  // µm
    float fileIrradiance = 0;    // W m-2 nm-1 at the mean Sun-Earth distance, as tabulated

    float tauRayleigh = 0;
    GasSunPath gas;               // its terms in PassPlan::gasTerms
    GasDiffuseProducts gasDiffuse;
    std::int32_t water = -1;      // index in PassPlan::water where the water vapour absorbs

    float singleScatteringAlbedo = 0;
    AerosolDepths aerosol;
    DiffuseInvariants diffuse;
    AlbedoSpectralPart localAlbedo;
    double circumsolarSum = 0;    // field-of-view integral of the radiometer
    float aerosolRayleighRatio = 0;
    std::int32_t uvWeights = -1;  // index in PassPlan::uvWeights at or below 400 nm with the UV option

    float integrationWeight = 0;  // nm
    bool hasPhotopicResponse = false;
    float photopicResponse = 0;
    bool printed = false;         // passes the print filter
};

// The water-vapour record of a wavelength where it absorbs, and what of it
// does not depend on the sun.
struct PlannedWater {
    WaterVapourRecord record;
    WaterVapourInvariants invariants;
};

// The values that only some wavelengths have stand in arrays of their own,
// so that the per-wavelength points stay small: a later pass reads them all
// in order, and what it reads is what it streams through the caches.
struct PassPlan {
    bool complete = false;  // a whole pass has been read
    std::vector<PassPoint> points;
    std::vector<GasSunTerm> gasTerms;
    std::vector<PlannedWater> water;
    std::vector<ActionWeights> uvWeights;
};

}  // namespace telvan
