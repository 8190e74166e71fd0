// The ground reflectance library: 39 materials (codes 0 to 38), each a
// spectral reflectance file of wavelength (µm) and reflectance rows, except
// water, whose reflectance comes from formulas.  Loading, the check of the
// wavelength span against the run's range, and the report lines that name
// the albedo of the zonal and the local surface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "io/data_source.hpp"
#include "io/record_writer.hpp"
#include "radiation/albedo_table.hpp"

namespace telvan {

constexpr std::int32_t kWaterMaterial = 2;
constexpr std::int32_t kLastMaterialCode = 38;

struct AlbedoMaterial {
    std::string_view fileName;  // empty for water
    std::string_view name;      // printed name
};

// The material of a code from 0 to 38; a code above 38 is rejected with
// DeckRejected naming `card` ("10" or "10c") and the code.
AlbedoMaterial albedoMaterial(std::int32_t materialCode, std::string_view card);

// Fills `table` for a material code of 0 or more (card 10 or 10c): name,
// reflection process and the rows of its file, read from `directory` by
// the file's exact name, with no header and up to the end of the file.
// A file with more than 2002 rows gets the error lines in `report`, and
// its first 2002 rows are kept.  A missing file, a row that is not two
// numbers, or a file without any row is an InputOutputFailure; so is a
// file that differs from the source's manifest.
void loadAlbedoTable(std::int32_t materialCode, std::string_view card, const DataSource& data,
                     AlbedoTable& table, RecordSink& report);

// After card 11: warns in `report` when the rows of `table` do not span
// the run's limits (µm, the card-11 values / 1000) within a tolerance.
// Returns whether the warning was written.  Water has no rows and no
// warning.
bool writeAlbedoRangeWarning(RecordSink& report, const AlbedoTable& table, float lowerMicron, float upperMicron);

// The line naming the albedo of one surface, after card 16: the constant
// `constantAlbedo` when `albedoChoice` is negative, otherwise the material
// and reflection process of `table`.  `word` is "ZONAL" or "LOCAL".
void writeAlbedoChoiceLines(RecordSink& report, std::string_view word, std::int32_t albedoChoice, float constantAlbedo,
                            const AlbedoTable& table);

}  // namespace telvan
