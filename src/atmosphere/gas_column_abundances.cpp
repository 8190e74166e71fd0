/*
 * Derives the vertical column of each gas from the site's pressure and temperature ratios and
 * prints the results as report tables. computeGasColumns must run first: it fills the standard
 * columns, the O2-O2 pair column and, unless gasMode is 1, the corrected columns, and the writers
 * then only read them. The corrected columns are the standard ones plus the pollution increments.
 * Both tables go through writeTableValues, so the order of its items has to agree with the
 * headings in both layouts.
 */
#include "atmosphere/gas_column_abundances.hpp"

#include <cmath>

#include "model/constants.hpp"

namespace telvan {

namespace {

float column(double value) { return static_cast<float>(value); }

// The eighteen values of a table (the sixteen gases, ozone, and the O2
// column again in the O4 position), after the condition label when there is one.
void writeTableValues(RecordSink& report, const RecordLayout& layout, const GasColumnSet& c, const FixedText<24>* label) {
    // The label slot exists even without a label, so that the eighteen values sit at fixed places
    // after it.
    const Item items[] = {label != nullptr ? label->view() : std::string_view(),
                          c.BrO, c.CH2O, c.CH4, c.ClNO3, c.CO, c.CO2, c.HNO2, c.HNO3, c.NH3,
                          c.NO,  c.NO2,  c.NO3, c.N2,    c.N2O, c.O2, c.O3,   c.O2,   c.SO2};
    // Without a label the span starts at element 1 and holds 18 values, two rows of nine; with one
    // it holds 19 items, the first for the A24 field.
    writeRecords(report, layout, std::span<const Item>(items).subspan(label != nullptr ? 0 : 1));
}

}  // namespace

void computeGasColumns(AtmosphereState& atmosphere, float co2MixingRatio, std::int32_t gasMode, GasColumns& gases) {
    // With both ratios at 1 every power is 1 and the leading constant is the column itself:
    // 1.262287 atm-cm for CH4, or 0.80212 × 370 = 296.8 for CO2 at 370 ppmv.
    const double p = atmosphere.pressureRatio;
    const double theta = atmosphere.temperatureRatio;
    GasColumnSet& s = gases.standardColumn;

    s.O2 = column(167640 * p * std::pow(theta, 0.019778));
    s.CH4 = column(1.262287 * p * std::pow(theta, 0.32546));
    s.CO = column(0.088845 * std::pow(p, 1.3769) / std::pow(theta, 0.29089));
    s.N2O = column(0.23851 * std::pow(p, 1.0993));
    s.CO2 = column(0.80212 * co2MixingRatio * p * std::pow(theta, 0.019788));
    s.N2 = column(3.8212 * std::pow(p, 1.8349) / std::pow(theta, 0.50342));
    s.HNO3 = column(0.00036739 * std::pow(p, 0.13568) * std::pow(theta, 0.68361));
    // The deck phase must have set this column already; it is not scaled again here.
    s.NO2 = gases.no2DeckColumn;
    s.NO = column(0.00031464 * std::pow(p, 0.72403) * std::pow(theta, 0.37879));
    s.SO2 = column(0.0001097 * std::pow(p, 2.2448) / std::pow(theta, 0.45323));
    s.NH3 = column(0.00012892 * std::pow(p, 1.0838) * std::pow(theta, 0.1616));
    // These five columns are constants, the same at any pressure and temperature.
    s.BrO = 0.0000025f;
    s.NO3 = 0.00005f;
    s.CH2O = 0.0003f;
    s.HNO2 = 0.0001f;
    s.ClNO3 = 0.00012f;

    // O2-O2 pairs scale with the square of the O2 number density.
    gases.o4Column = 18171 * kLoschmidt * kLoschmidt * std::pow(p, 1.7984) / std::pow(theta, 0.344);

    // Later readers of ozoneColumn, gasOpticalDepths among them, see the corrected value from here
    // on. Repeating the call gives the same result, because correctedOzoneColumn is not changed.
    atmosphere.ozoneColumn = atmosphere.correctedOzoneColumn;
    s.O3 = atmosphere.ozoneColumn;

    if (gasMode != 1) {
        GasColumnSet& c = gases.correctedColumn;
        // Copying the whole set first gives gases without an increment, such as O2 and CO2, their
        // standard column.
        c = s;
        auto add = [&](float standard, Pollutant gas) {
            return column(static_cast<double>(standard) + gases.increment(gas));
        };
        c.CH4 = add(s.CH4, Pollutant::CH4);
        c.CO = add(s.CO, Pollutant::CO);
        c.HNO3 = add(s.HNO3, Pollutant::HNO3);
        c.NO2 = add(s.NO2, Pollutant::NO2);
        c.NO = add(s.NO, Pollutant::NO);
        c.SO2 = add(s.SO2, Pollutant::SO2);
        c.NO3 = add(s.NO3, Pollutant::NO3);
        c.CH2O = add(s.CH2O, Pollutant::CH2O);
        c.HNO2 = add(s.HNO2, Pollutant::HNO2);
        c.O3 = add(s.O3, Pollutant::O3);
    }
    gases.computed = true;
}

void writeCo2Line(RecordSink& report, float co2MixingRatio) {
    // The layout is static, so it is constructed at the first call and reused.
    static const RecordLayout kCo2(R"~(/, " CO2 Mixing Ratio (ppmv): ", F6.1, /, /)~");
    writeRecords(report, kCo2, {co2MixingRatio});
}

void writeStandardAbundances(RecordSink& report, const GasColumns& gases) {
    static const RecordLayout kStandard(
        R"~(/, " Total column abundances for all gases except H2O ", "(atm-cm) and normal/standard conditions:", /, /, )~"
        R"~("   BrO        CH2O       CH4        ClNO3      CO         CO2", "        HNO2       HNO3       NH3", /, /, )~"
        R"~(9(D10.4, 1X), /, /, /, "   NO         NO2        NO3        N2         N2O      ", )~"
        R"~("  O2         O3         O4         SO2", /, /, 9(D10.4, 1X), /, /, /)~");
    writeTableValues(report, kStandard, gases.standardColumn, nullptr);
}

void writeCorrectedAbundances(RecordSink& report, const GasColumns& gases) {
    static const RecordLayout kCorrected(
        R"~(" Corrected total column abundances for all gases ", "(atm-cm)", /, )~"
        R"~(" with these realistic conditions: ", A24, /, /, )~"
        R"~("   BrO        CH2O       CH4        ClNO3      CO         CO2", "        HNO2       HNO3       NH3", /, /, )~"
        R"~(9(D10.4, 1X), /, /, /, "   NO         NO2        NO3        N2         N2O      ", )~"
        R"~("  O2         O3         O4         SO2", /, /, 9(D10.4, 1X), /, /, /)~");
    writeTableValues(report, kCorrected, gases.correctedColumn, &gases.conditionLabel);
}

void writeGasAbundances(RecordSink& report, const GasColumns& gases, float co2MixingRatio, std::int32_t gasMode) {
    writeCo2Line(report, co2MixingRatio);
    writeStandardAbundances(report, gases);
    // For gasMode 1 computeGasColumns leaves the corrected columns unfilled, so there is no table
    // to print.
    if (gasMode != 1) writeCorrectedAbundances(report, gases);
}

}  // namespace telvan
