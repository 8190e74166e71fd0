// The spectral engine: the plan of a run's wavelengths, the arrays of the
// sun-dependent sweeps, and a pass over them.
//
// The first pass of a run reads the spectrum and absorption files (the
// driver does, in step) and the engine plans each wavelength: everything
// that does not depend on the sun.  For every sun position the engine then
// evaluates the exponentials and powers of the case kind by kind over the
// whole pass (numerics/), runs the physics of each wavelength four at a
// time (engine/wavelength_kernel), and sums the broadband, UV and scan
// values.  The printed lines the driver writes from the arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "aerosol/aerosol_state.hpp"
#include "atmosphere/absorption_records.hpp"
#include "atmosphere/atmosphere_state.hpp"
#include "atmosphere/gas_columns.hpp"
#include "atmosphere/gas_transmittances.hpp"
#include "atmosphere/water_vapour_transmittance.hpp"
#include "engine/pass_plan.hpp"
#include "engine/sun_path_arrays.hpp"
#include "engine/wavelength_kernel.hpp"
#include "model/broadband_totals.hpp"
#include "model/spectral_point.hpp"
#include "output/photopic_table.hpp"
#include "output/instrument_smoothing.hpp"
#include "output/uv_integrals.hpp"
#include "radiation/albedo_table.hpp"
#include "radiation/circumsolar_correction.hpp"
#include "radiation/diffuse_irradiance.hpp"
#include "radiation/spectral_albedo.hpp"
#include "radiation/tilted_surface.hpp"
#include "sun/sun_geometry.hpp"

namespace telvan {

// The choices of the deck a pass follows; fixed for the run.
struct PassSettings {
    ZonalGround zonal;                      // its table: the run's zonal material
    bool tilted = false;                    // tiltMode != 0
    LocalGround local;
    const AlbedoTable* localTable = nullptr;  // when local.spectral
    std::int32_t gasMode = 0;
    float wavelengthMin = 0, wavelengthMax = 0;  // nm, the limits of the sums
    bool uv = false;                        // uvMode 1
    bool illuminance = false;               // illuminanceMode != 0
    bool scans = false;                     // scanMode 1
    bool printed = false;                   // printMode != 0
    bool allLines = false;                  // every wavelength's line values are read (results in memory)
    float printMin = 0, printMax = 0, printInterval = 0;
};

// The records of the run a plan reads; they outlive the engine's passes and
// do not change once the first computed case is reached.
struct PlanSources {
    const AtmosphereState* atmosphere = nullptr;
    const GasColumns* gases = nullptr;
    const AerosolState* aerosol = nullptr;
    const CircumsolarRadiometer* radiometer = nullptr;
    const PhotopicTable* photopic = nullptr;
};

// What a pass gives besides its arrays.
struct PassSums {
    BroadbandTotals* totals = nullptr;
    UvIntegrals* uv = nullptr;
    ScanSpectra* scans = nullptr;
};

template <auto A, auto B>
inline constexpr bool kSameQuantity = false;
template <auto A>
inline constexpr bool kSameQuantity<A, A> = true;

// The quantities of one wavelength as a pass left them in its arrays, read
// in place: get<&SpectralPoint::q>() is what fillPoint or linePoint sets q
// to.  What the pass does not set (the circumsolar irradiance without a
// radiometer, the local albedo without a tilted plane) comes from `kept`.
class LineQuantities {
public:
    LineQuantities(const SunPathArrays& arrays, const PassPoint& point, std::size_t index, const SpectralPoint& kept,
                   double massWater, bool circumsolar, bool tilted)
        : a_(arrays), pp_(point), i_(index), kept_(kept), massWater_(massWater), circumsolar_(circumsolar), tilted_(tilted) {}

    template <auto Q>
    auto get() const {
        using P = SpectralPoint;
        const SunPathArrays& a = a_;
        const std::size_t i = i_;
        if constexpr (kSameQuantity<Q, &P::wavelength>) return pp_.wavelength;
        else if constexpr (kSameQuantity<Q, &P::wavelengthMicron>) return pp_.wavelengthMicron;
        else if constexpr (kSameQuantity<Q, &P::extraterrestrial>) return a.extraterrestrial[i];
        else if constexpr (kSameQuantity<Q, &P::directNormal>) return a.directNormal[i];
        else if constexpr (kSameQuantity<Q, &P::diffuseHorizontal>) return a.diffuseHorizontal[i];
        else if constexpr (kSameQuantity<Q, &P::globalHorizontal>) return a.globalHorizontal[i];
        else if constexpr (kSameQuantity<Q, &P::directHorizontal>) return a.directHorizontal[i];
        else if constexpr (kSameQuantity<Q, &P::directTilt>) return a.directTilt[i];
        else if constexpr (kSameQuantity<Q, &P::diffuseTilt>) return a.diffuseTilt[i];
        else if constexpr (kSameQuantity<Q, &P::globalTilt>) return a.globalTilt[i];
        else if constexpr (kSameQuantity<Q, &P::directCircumsolar>) return a.directCircumsolar[i];
        else if constexpr (kSameQuantity<Q, &P::diffuseMinusCircumsolar>) return a.diffuseMinusCircumsolar[i];
        else if constexpr (kSameQuantity<Q, &P::circumsolar>) return circumsolar_ ? a.circumsolar[i] : kept_.circumsolar;
        else if constexpr (kSameQuantity<Q, &P::globalPhotonFlux>) return photonFlux(a.globalHorizontal[i], pp_.wavelengthMicron);
        else if constexpr (kSameQuantity<Q, &P::directPhotonFlux>) return photonFlux(a.directNormal[i], pp_.wavelengthMicron);
        else if constexpr (kSameQuantity<Q, &P::diffusePhotonFlux>) return photonFlux(a.diffuseHorizontal[i], pp_.wavelengthMicron);
        else if constexpr (kSameQuantity<Q, &P::tRayleigh>) return a.tRayleigh[i];
        else if constexpr (kSameQuantity<Q, &P::tOzone>) return a.tOzone[i];
        else if constexpr (kSameQuantity<Q, &P::tTraceGas>) return a.tTraceGas[i];
        else if constexpr (kSameQuantity<Q, &P::tWater>) return a.tWater[i];
        else if constexpr (kSameQuantity<Q, &P::tMixedGas>) return a.tMixedGas[i];
        else if constexpr (kSameQuantity<Q, &P::tAerosol>) return a.tAerosol[i];
        else if constexpr (kSameQuantity<Q, &P::tBeam>) return a.tBeam[i];
        else if constexpr (kSameQuantity<Q, &P::tauRayleigh>) return pp_.tauRayleigh;
        else if constexpr (kSameQuantity<Q, &P::tauOzone>) return a.tauOzone[i];
        else if constexpr (kSameQuantity<Q, &P::tauTraceGas>) return a.tauTraceGas[i];
        // 0 where the water vapour does not absorb.
        else if constexpr (kSameQuantity<Q, &P::tauWater>) return a.waterOpticalDepth[i] / massWater_;
        else if constexpr (kSameQuantity<Q, &P::tauMixedGas>) return a.tauMixedGas[i];
        else if constexpr (kSameQuantity<Q, &P::tauAerosol>) return pp_.aerosol.total;
        else if constexpr (kSameQuantity<Q, &P::singleScatteringAlbedo>) return pp_.singleScatteringAlbedo;
        else if constexpr (kSameQuantity<Q, &P::asymmetry>) return pp_.diffuse.asymmetry;
        else if constexpr (kSameQuantity<Q, &P::zonalAlbedoSpectral>) return a.zonalAlbedoSpectral[i];
        else if constexpr (kSameQuantity<Q, &P::localAlbedoSpectral>) return tilted_ ? a.localAlbedoSpectral[i] : kept_.localAlbedoSpectral;
        else if constexpr (kSameQuantity<Q, &P::atmosphericReflectance>) return a.atmosphericReflectance[i];
        else if constexpr (kSameQuantity<Q, &P::tWaterDiffuse>) return a.tWaterDiffuse[i];
        else if constexpr (kSameQuantity<Q, &P::tMixedGasDiffuse>) return pp_.gasDiffuse.mixed;
        else if constexpr (kSameQuantity<Q, &P::tTraceGasDiffuse>) return pp_.gasDiffuse.trace;
        else if constexpr (kSameQuantity<Q, &P::tauAerosolScattering>) return pp_.aerosol.scattering;
        else if constexpr (kSameQuantity<Q, &P::tAerosolScattering>) return a.tAerosolScattering[i];
        else if constexpr (kSameQuantity<Q, &P::tAerosolAbsorption>) return a.tAerosolAbsorption[i];
        else if constexpr (kSameQuantity<Q, &P::tScattering>) return a.tScattering[i];
        else if constexpr (kSameQuantity<Q, &P::tAbsorbers>) return a.tAbsorbers[i];
        else if constexpr (kSameQuantity<Q, &P::extraterrestrialHorizontal>) return a.extraterrestrialHorizontal[i];
        else if constexpr (kSameQuantity<Q, &P::diffuseRayleigh>) return a.diffuseRayleigh[i];
        else if constexpr (kSameQuantity<Q, &P::diffuseAerosol>) return a.diffuseAerosol[i];
        else if constexpr (kSameQuantity<Q, &P::skyDiffuse>) return a.skyDiffuse[i];
        else if constexpr (kSameQuantity<Q, &P::diffuseBackscatter>) return a.diffuseBackscatter[i];
        else if constexpr (kSameQuantity<Q, &P::tAbsorbersDiffuse>) return a.tAbsorbersDiffuse[i];
        else if constexpr (kSameQuantity<Q, &P::groundReflected>) return a.groundReflected[i];
        else static_assert(kSameQuantity<Q, Q> && false, "a quantity the pass does not give");
    }

private:
    const SunPathArrays& a_;
    const PassPoint& pp_;
    std::size_t i_;
    const SpectralPoint& kept_;
    double massWater_;
    bool circumsolar_;
    bool tilted_;
};

class SpectralEngine {
public:
    void configure(const PassSettings& settings, const PlanSources& sources);

    // The plan, during the first pass: cleared, then one wavelength at a
    // time (`point` holds its wavelength in nm and µm, `records` what the
    // absorption files gave there), then finished.  A plan cut short by a
    // failure is finished too, incomplete, and its wavelengths computed.
    void startPlan();
    void planWavelength(const SpectralPoint& point, float fileIrradiance, const AbsorptionRecords& records);
    void finishPlan(bool complete);
    const PassPlan& plan() const { return plan_; }

    // Per sun position, before its pass.
    void setSun(const SunGeometry& sun, const TiltGeometry& tilt);

    // The pass of the sun position: every wavelength of the plan, and its
    // contributions to the sums.  `spectrumScale` scales the tabulated
    // extraterrestrial spectrum.
    void computePass(double spectrumScale, const PassSums& sums);

    // The wavelengths that have a printed line, and the values of a line;
    // `point` keeps what no pass sets.
    std::span<const std::uint32_t> printedPoints() const { return sunPath_.printedPoints; }
    void linePoint(std::size_t index, SpectralPoint& point) const;
    // The values of wavelength `index` that every pass sets.
    void fillPoint(std::size_t index, SpectralPoint& point) const;
    // The same values, and those of the line, read in place (what no pass
    // sets from `kept`).
    LineQuantities lineQuantities(std::size_t index, const SpectralPoint& kept) const {
        return {sunPath_, plan_.points[index], index, kept, sun_.massWater, sources_.radiometer->state > 0, settings_.tilted};
    }
    std::size_t wavelengthCount() const { return sunPath_.count; }

private:
    void prepareSunPathArrays();
    void computeSunPathValues();
    double exactMixedGasTransmittance(const GasSunPath& path) const;
    void redoWavelengthsInDoubt(const WavelengthCase& c, const WavelengthInputs& in, const WavelengthOutputs& out);

    PassSettings settings_;
    PlanSources sources_;
    PassPlan plan_;
    SunPathArrays sunPath_;

    // Of the sun position.
    SunGeometry sun_;
    TiltGeometry tilt_;
    DiffuseCoefficients diffuseCoefficients_;
    WaterVapourPathPowers waterPowers_;
    // Of the plan: (1.66 w)^0.9426 for the water amount w it was formed for.
    double diffuseWaterPower_ = 0;
    GasMasses gasMasses_;
    AlbedoSunFactors albedoSun_;
    double apertureShare_ = 1;  // of the circumsolar radiometer
};

}  // namespace telvan
