/*
 * Loads the response curve of the eye from a data file and maps a wavelength to its record. Both
 * functions rely on one layout: loadPhotopicTable stores the responses purely by their order in
 * the file, and photopicRecord computes the position, so the records must follow the wavelength
 * grid. The index into `values` is that position less 1, and a position of 0 must not be used as
 * one.
 */
#include "output/photopic_table.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "io/data_manifest.hpp"
#include "io/free_format_reader.hpp"
#include "io/io_failure.hpp"
#include "io/text_file.hpp"

namespace telvan {

PhotopicTable loadPhotopicTable(std::int32_t illuminanceMode, const DataSource& data) {
    PhotopicTable table;
    const std::string name = illuminanceMode < 0 ? "VLambda.dat" : "VMLambda.dat";
    table.cieYear = illuminanceMode < 0 ? 24 : 88;

    const std::shared_ptr<const TextFile> text = data.load(name);
    const TextFile& file = *text;
    FreeFormatReader reader(file);
    const std::string where = "\"" + name + "\", line ";
    if (reader.skipHeader() == ReadStatus::EndOfFile) {
        if (reader.unclosedQuoteLine() != 0) throw InputOutputFailure(reader.unclosedQuoteMessage("header line"));
        throw InputOutputFailure(where + "1: the file ends before its header line");
    }
    constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
    for (std::int32_t record = 1; record <= kPhotopicRecords; ++record) {
        // Reset for each record, so a field the reader leaves unset stays NaN and is rejected
        // below instead of repeating the value before it.
        float wavelength = kUnset;
        float value = kUnset;
        if (reader.readFields(wavelength, value) == ReadStatus::EndOfFile) {
            if (reader.unclosedQuoteLine() != 0) throw InputOutputFailure(reader.unclosedQuoteMessage("record " + std::to_string(record)));
            throw InputOutputFailure(where + std::to_string(file.lineCount()) + ": the file ends before record " +
                                     std::to_string(record) + " of the " + std::to_string(kPhotopicRecords) +
                                     " photopic response records");
        }
        if (std::isnan(wavelength) || std::isnan(value)) {
            throw InputOutputFailure(where + std::to_string(reader.lastRecordLine()) +
                                     ": a record must hold two numbers, the wavelength and the response value");
        }
        table.values[static_cast<std::size_t>(record - 1)] = value;
    }
    return table;
}

std::int32_t photopicRecord(float wavelength) {
    // The negated test also sends NaN to 0.
    if (!(wavelength >= 380.0f && wavelength <= 780.0f)) return 0;
    // 380.5 gives 1.05 * 2 = 2.1, record 2, and 400 gives record 41. The extra 0.1 keeps float
    // rounding from dropping a grid point to the record before. The next line goes on with 401 as
    // record 42 and ends with 780 as 421.
    if (wavelength <= 400.0f) return static_cast<std::int32_t>((wavelength - 379.45f) * 2.0f);
    return static_cast<std::int32_t>(wavelength - 359.0f);
}

}  // namespace telvan
