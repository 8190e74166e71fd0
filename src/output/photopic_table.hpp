// The photopic luminous efficiency curve of the eye, V(λ) (CIE 1924) or
// VM(λ) (CIE 1988), on 421 wavelengths: 380 to 400 nm in 0.5 nm steps,
// then 401 to 780 nm in 1 nm steps.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "io/data_source.hpp"

namespace telvan {

constexpr std::int32_t kPhotopicRecords = 421;

struct PhotopicTable {
    std::array<float, kPhotopicRecords> values{};  // record k at index k - 1
    std::int32_t cieYear = 0;                      // 24 (V) or 88 (VM), printed as "CIE 19yy"
};

// Card 15, `illuminanceMode` not 0: reads "VLambda.dat" (negative mode) or
// "VMLambda.dat" (positive mode) from `directory`: one header line, then
// 421 records of a wavelength (not used) and the response value.  A
// missing file, an unreadable value or an end before record 421 is an
// InputOutputFailure naming the file and the line.
PhotopicTable loadPhotopicTable(std::int32_t illuminanceMode, const DataSource& data);

// The record (1 to 421) that holds the response at λ (nm), or 0 outside
// 380 to 780 nm.  The fraction of a wavelength is dropped above 400 nm.
std::int32_t photopicRecord(float wavelength);

}  // namespace telvan
