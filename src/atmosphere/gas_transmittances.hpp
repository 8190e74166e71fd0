// Transmittances of the uniformly mixed gases (O2, O4, N2, N2O, CO, CO2,
// CH4), the trace gases (NO, NO2, NO3, HNO3, SO2, NH3, BrO, CH2O, HNO2,
// ClNO3) and ozone, along the sun's path and (except ozone) along the
// diffuse path of relative mass 1.66, with the near-ground pollution layer
// of gasMode 0.
//
// Two steps per wavelength: the vertical optical depths κ u of every gas
// from the records matched at the wavelength (independent of the sun), then
// the transmittances with the optical masses of the case.
#pragma once

#include <cstdint>
#include <span>
#include <vector>
#include <limits>

#include "atmosphere/absorption_records.hpp"
#include "atmosphere/atmosphere_state.hpp"
#include "atmosphere/gas_columns.hpp"
#include "model/constants.hpp"
#include "model/spectral_point.hpp"
#include "sun/sun_geometry.hpp"

namespace telvan {

// The extra column of one gas in the pollution layer: κ Δu (atm-cm x atm-cm⁻¹).
struct LayerDepth {
    bool present = false;  // gasMode 0 and the gas's file matched at this wavelength
    float depth = 0;
};

// Vertical optical depths of one wavelength.  A gas without absorption at
// the wavelength has depth 0.
struct GasOpticalDepths {
    // Mixed gases.
    double o2 = 0;  // κ u formed in double
    double o4 = 0;  // σ₄ × 1e-46 × o4Column
    float n2 = 0, n2o = 0, co = 0;
    double co2 = 0;  // κ u formed in double
    float ch4 = 0;
    // Trace gases, κ u rounded to single precision.
    float no = 0, no2 = 0, no3 = 0, hno3 = 0, so2 = 0, nh3 = 0, bro = 0, ch2o = 0, hno2 = 0, clno3 = 0;
    // Ozone: the ultraviolet-visible optical depth (tauOzone), or the
    // infrared one, which enters only the transmittance.
    enum class OzoneBand : std::uint8_t { None, UvVisible, Infrared };
    OzoneBand ozoneBand = OzoneBand::None;
    double ozone = 0;
    // Pollution layer.
    LayerDepth ch4Layer, coLayer, hno3Layer, no2Layer, no3Layer, noLayer, so2Layer, ch2oLayer, hno2Layer;
    bool ozoneLayer = false;
    double ozoneLayerDepth = 0;
};

// Step 1, at wavelength λ (nm), from the records read there: columns from
// gases.standardColumn and gases.o4Column, ozone from atmosphere.ozoneColumn
// at ozoneTemperature, NO2 and NO3 at no2Temperature, CH2O 24 K below
// groundTemperature; the layer (gasMode 0 only) from pollutionIncrement
// with the temperature-dependent gases at groundTemperature.
GasOpticalDepths gasOpticalDepths(float wavelength, const AbsorptionRecords& records,
                                  const AtmosphereState& atmosphere, const GasColumns& gases, std::int32_t gasMode);

// Step 2: sets tMixedGas, tMixedGasDiffuse, tTraceGas, tTraceGasDiffuse,
// tOzone, tauOzone, tauMixedGas and tauTraceGas (both per unit Rayleigh
// mass) from the masses of `sun`.
// Products of the diffuse-path transmittances (mass 1.66): they do not
// depend on the sun.
struct GasDiffuseProducts {
    double mixed = 1;
    double trace = 1;
};
GasDiffuseProducts gasDiffuseProducts(const GasOpticalDepths& depths);

// The ozone optical depth the diffuse computation uses (tauOzone of the
// step), which does not depend on the sun either.
double ozonePathDepth(const GasOpticalDepths& depths);

// Sun's path: sets tMixedGas, tTraceGas, tOzone, tauOzone, tauMixedGas and
// tauTraceGas (the diffuse-path products are left as they are).
void computeSunPathGasTransmittances(const GasOpticalDepths& depths, const SunGeometry& sun, SpectralPoint& point);

void computeGasTransmittances(const GasOpticalDepths& depths, const SunGeometry& sun, SpectralPoint& point);

// The sun's-path terms of a wavelength in a compact form: only the gases
// that absorb there, in the order of the products.  The terms of all
// wavelengths stand one after the other in one array; a wavelength keeps
// where its own begin.  Evaluating it gives exactly the values of
// computeSunPathGasTransmittances.
enum class GasMass : std::uint8_t { O2, N2, N2O, CO, CO2, CH4, NO, NO2, HNO3, SO2, NH3, Ozone, Count };
struct GasSunTerm {
    double depth = 0;         // κ u along the vertical (a single-precision value for the single gases)
    float layerDepth = 0;     // pollution layer
    GasMass mass = GasMass::O2;
    bool single = false;      // the transmittance is held in single precision
    bool layer = false;
    std::uint8_t gas = 0;     // place in the products: 0-6 the mixed gases, 7-16 the trace gases
};
inline constexpr std::size_t kSunPathGases = 17;
inline constexpr std::size_t kSunPathMixedGases = 7;
struct GasSunPath {
    std::uint32_t firstTerm = 0;  // index of the wavelength's first term in the array of terms
    std::uint8_t mixedCount = 0;  // terms [0, mixedCount) are mixed gases, the rest trace gases
    std::uint8_t termCount = 0;
    GasOpticalDepths::OzoneBand ozoneBand = GasOpticalDepths::OzoneBand::None;
    bool ozoneLayer = false;
    double ozone = 0;
    double ozoneLayerDepth = 0;
};
// Appends the wavelength's terms (17 at the most) to `terms`.
GasSunPath compileSunPath(const GasOpticalDepths& depths, std::vector<GasSunTerm>& terms);

// The masses of the case by GasMass, in double precision.
struct GasMasses {
    double mass[static_cast<std::size_t>(GasMass::Count)] = {};
    double pollution = 0;
    double ozone = 0;
    float rayleigh = 0;
};
GasMasses gasMasses(const SunGeometry& sun);
// `terms`: the array the path was compiled into.  Sets tMixedGas,
// tTraceGas, tOzone and tauOzone; the depths of the products, which only
// the printed lines show, are left to computeSunPathGasDepths.
void computeSunPathGasTransmittances(const GasSunPath& path, const GasSunTerm* terms, const GasMasses& masses,
                                     SpectralPoint& point);
// tauMixedGas and tauTraceGas (per unit Rayleigh mass) of the products.
void computeSunPathGasDepths(float massRayleigh, SpectralPoint& point);

// The pieces of computeSunPathGasTransmittances.  The transmittance of one
// term (single-precision gases rounded, with their pollution layer), and the
// exponent of the gas itself, -κu m:
double gasSunFactor(const GasSunTerm& term, const GasMasses& masses);
double gasSunArgument(const GasSunTerm& term, const GasMasses& masses);
// Ozone along the sun's path, with its pollution layer.
struct SunPathOzone {
    double tOzone = 1;
    double tauOzone = 0;
};
SunPathOzone sunPathOzone(const GasSunPath& path, const GasMasses& masses);

// The terms of a whole pass by kind, so that a case evaluates the factors
// of one kind in one loop without a decision per term.
struct GasTermKinds {
    std::vector<std::uint32_t> doubleTerms;
    std::vector<std::uint32_t> singleTerms;  // single precision, no pollution layer
    std::vector<std::uint32_t> layerTerms;   // single precision with a pollution layer
};
GasTermKinds sortGasTerms(std::span<const GasSunTerm> terms);

}  // namespace telvan
