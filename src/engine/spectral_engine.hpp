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
