// Vertical columns of the trace and mixed gases at the site's pressure and
// temperature, the O2-O2 collision-pair column, and the report of both
// (CO2 line, standard and corrected abundance tables).
#pragma once

#include <cstdint>

#include "atmosphere/atmosphere_state.hpp"
#include "atmosphere/gas_columns.hpp"
#include "io/record_writer.hpp"

namespace telvan {

// At the first computed case: standardColumn of the sixteen gases from
// pressureRatio and temperatureRatio (NO2 from no2DeckColumn, CO2 from
// `co2MixingRatio` ppmv), o4Column, ozoneColumn replaced by
// correctedOzoneColumn (standardColumn.O3 holds it), and, unless gasMode is
// 1, correctedColumn (standard column plus the pollution increment where
// the gas has one).  Sets gases.computed.
void computeGasColumns(AtmosphereState& atmosphere, float co2MixingRatio, std::int32_t gasMode, GasColumns& gases);

// "CO2 Mixing Ratio (ppmv)" line.
void writeCo2Line(RecordSink& report, float co2MixingRatio);
// Table of the standard columns.
void writeStandardAbundances(RecordSink& report, const GasColumns& gases);
// Table of the corrected columns under conditionLabel.
void writeCorrectedAbundances(RecordSink& report, const GasColumns& gases);
// The three in report order; the corrected table only when gasMode is not 1.
void writeGasAbundances(RecordSink& report, const GasColumns& gases, float co2MixingRatio, std::int32_t gasMode);

}  // namespace telvan
