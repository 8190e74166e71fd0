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

#include <array>
#include <cstdint>
#include <span>
#include <vector>
#include <limits>

#include "atmosphere/absorption_records.hpp"
#include "atmosphere/atmosphere_state.hpp"
#include "atmosphere/gas_columns.hpp"
#include "numerics/lanes.hpp"
#include "model/constants.hpp"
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

// The sun's-path terms of a wavelength in a compact form: only the gases
// that absorb there, in the order of the products.  The terms of all
// wavelengths stand one after the other in one array; a wavelength keeps
// where its own begin.
enum class GasMass : std::uint8_t { O2, N2, N2O, CO, CO2, CH4, NO, NO2, HNO3, SO2, NH3, Ozone, Count };
struct GasSunTerm {
    double depth = 0;         // κ u along the vertical (a single-precision value for the single gases)
    float layerDepth = 0;     // pollution layer
    GasMass mass = GasMass::O2;
    bool single = false;      // the transmittance is held in single precision
    bool layer = false;
    std::uint8_t gas = 0;     // its row in kSunPathGasRows, its place in the products
};
inline constexpr std::size_t kSunPathGases = 17;
inline constexpr std::size_t kSunPathMixedGases = 7;

// The gases of the sun's and the diffuse path, one row each in the order of
// their products: the mixed gases, then the trace gases.  A gas's place in
// the products is its row; ozone, with its bands, stands apart.
struct SunPathGasRow {
    const char* name;
    GasMass mass;  // its optical mass along the sun's path
    bool single;   // its transmittances are held in single precision
    double (*depth)(const GasOpticalDepths& depths);      // κ u
    LayerDepth (*layer)(const GasOpticalDepths& depths);  // null: no pollution layer
};
inline constexpr std::array<SunPathGasRow, kSunPathGases> kSunPathGasRows = {{
    {"O2", GasMass::O2, false, [](const GasOpticalDepths& d) { return d.o2; }, nullptr},
    {"O4", GasMass::O2, false, [](const GasOpticalDepths& d) { return d.o4; }, nullptr},
    {"N2", GasMass::N2, true, [](const GasOpticalDepths& d) { return double{d.n2}; }, nullptr},
    {"N2O", GasMass::N2O, true, [](const GasOpticalDepths& d) { return double{d.n2o}; }, nullptr},
    {"CO", GasMass::CO, true, [](const GasOpticalDepths& d) { return double{d.co}; },
     [](const GasOpticalDepths& d) { return d.coLayer; }},
    {"CO2", GasMass::CO2, false, [](const GasOpticalDepths& d) { return d.co2; }, nullptr},
    {"CH4", GasMass::CH4, true, [](const GasOpticalDepths& d) { return double{d.ch4}; },
     [](const GasOpticalDepths& d) { return d.ch4Layer; }},
    {"NO", GasMass::NO, true, [](const GasOpticalDepths& d) { return double{d.no}; },
     [](const GasOpticalDepths& d) { return d.noLayer; }},
    {"NO2", GasMass::NO2, true, [](const GasOpticalDepths& d) { return double{d.no2}; },
     [](const GasOpticalDepths& d) { return d.no2Layer; }},
    {"NO3", GasMass::NO2, true, [](const GasOpticalDepths& d) { return double{d.no3}; },
     [](const GasOpticalDepths& d) { return d.no3Layer; }},
    {"HNO3", GasMass::HNO3, true, [](const GasOpticalDepths& d) { return double{d.hno3}; },
     [](const GasOpticalDepths& d) { return d.hno3Layer; }},
    {"SO2", GasMass::SO2, true, [](const GasOpticalDepths& d) { return double{d.so2}; },
     [](const GasOpticalDepths& d) { return d.so2Layer; }},
    {"NH3", GasMass::NH3, true, [](const GasOpticalDepths& d) { return double{d.nh3}; }, nullptr},
    {"BrO", GasMass::Ozone, true, [](const GasOpticalDepths& d) { return double{d.bro}; }, nullptr},
    {"CH2O", GasMass::N2O, true, [](const GasOpticalDepths& d) { return double{d.ch2o}; },
     [](const GasOpticalDepths& d) { return d.ch2oLayer; }},
    {"HNO2", GasMass::HNO3, true, [](const GasOpticalDepths& d) { return double{d.hno2}; },
     [](const GasOpticalDepths& d) { return d.hno2Layer; }},
    {"ClNO3", GasMass::NO2, true, [](const GasOpticalDepths& d) { return double{d.clno3}; }, nullptr},
}};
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
// The sun's path of a wavelength from its terms: the transmittance of one
// term (single-precision gases rounded, with their pollution layer), and the
// exponent of the gas itself, -κu m, which a case evaluates for the terms
// of one kind in one sweep; the products multiply them in the order of the
// rows (tMixedGas, tTraceGas), and their depths per unit Rayleigh mass come
// from numerics/single_precision_depths.
double gasSunFactor(const GasSunTerm& term, const GasMasses& masses);
double gasSunArgument(const GasSunTerm& term, const GasMasses& masses);
// The exponent of a gas transmittance along the sun's path, e^(-κu m):
// κu the vertical optical depth of the gas (or of its pollution layer, or
// of ozone), m its optical mass in the case; dimensionless.  Every sun-path
// gas exponent is this one, whether a sweep evaluates the exponentials of
// many terms at once or a term is evaluated on its own.
template <class L>
TELVAN_LANE_INLINE typename L::D gasSunExponent(typename L::D depth, typename L::D mass) {
    return -depth * mass;
}
// Ozone along the sun's path, with its pollution layer.
struct SunPathOzone {
    double tOzone = 1;
    double tauOzone = 0;
};
SunPathOzone sunPathOzone(const GasSunPath& path, const GasMasses& masses);
// Whether ozone absorbs along the sun's path at the wavelength; elsewhere
// sunPathOzone gives tOzone 1 and tauOzone 0 at every sun position.
bool ozoneOnSunPath(const GasSunPath& path);
// Where the wavelength has no pollution layer and is not opaque to ozone,
// tOzone is e^exponent: sets the exponent and tauOzone and returns true (a
// sweep can then evaluate the exponentials of all such wavelengths at once).
bool ozoneSunExponent(const GasSunPath& path, const GasMasses& masses, double& exponent, double& tauOzone);

// The terms of a whole pass by kind, so that a case evaluates the factors
// of one kind in one loop without a decision per term.
struct GasTermKinds {
    std::vector<std::uint32_t> doubleTerms;
    std::vector<std::uint32_t> singleTerms;  // single precision, no pollution layer
    std::vector<std::uint32_t> layerTerms;   // single precision with a pollution layer
};
GasTermKinds sortGasTerms(std::span<const GasSunTerm> terms);

}  // namespace telvan
