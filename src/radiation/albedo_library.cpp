/*
 * Turns a material code into a table of reflectance against wavelength and writes the report lines
 * about it. loadAlbedoTable looks the code up, reads the material's file row by row and fills an
 * AlbedoTable owned by the caller. The range warning and the choice lines then read that table, so
 * the load must come first unless the albedo is a constant. Water passes through the same path
 * with a name but no rows. Bad codes and bad files end in exceptions, while too many rows or too
 * short a span only add lines to the report.
 */
#include "radiation/albedo_library.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "io/data_manifest.hpp"
#include "io/free_format_reader.hpp"
#include "io/io_failure.hpp"
#include "io/record_layout.hpp"
#include "io/text_file.hpp"

namespace telvan {

namespace {

// The position is the material code, so entries must not be reordered or removed: 3 is fresh snow
// and 38 the light sandy soil. Codes 0 and 1 share one file and one name and differ in the
// reflection process set by loadAlbedoTable. The empty file name stands at kWaterMaterial, for
// which no file is read.
constexpr std::array<AlbedoMaterial, kLastMaterialCode + 1> kMaterials = {{
    {"ALBEDO.DAT", "USER_DEFINED"},
    {"ALBEDO.DAT", "USER_DEFINED"},
    {"", "WATER"},
    {"SNOW.DAT", "FRESH_SNOW"},
    {"NEVE.DAT", "MOUNTAIN_NEVE"},
    {"BASALT.DAT", "BASALT_ROCK"},
    {"DRY_SAND.DAT", "DRY_SAND"},
    {"WITESAND.DAT", "WHITE_SANDS"},
    {"SOIL.DAT", "SOIL"},
    {"DRYCLAY.DAT", "DRY_CLAY_SOIL"},
    {"WETCLAY.DAT", "WET_CLAY_SOIL"},
    {"ALFALFA.DAT", "ALFALFA"},
    {"GRASS.DAT", "GRASS"},
    {"RYEGRASS.DAT", "RYE_GRASS"},
    {"MEADOW1.DAT", "ALPINE_MEADOW"},
    {"MEADOW2.DAT", "LUSH_MEADOW"},
    {"WHEAT.DAT", "WHEAT"},
    {"PINETREE.DAT", "PONDEROSA_PINE_TREE"},
    {"CONCRETE.DAT", "CONCRETE"},
    {"BlckLoam.dat", "BLACK_LOAM"},
    {"BrwnLoam.dat", "BROWN_SANDY_LOAM"},
    {"BrwnSand.dat", "BROWN_LOAMY_FINE_SAND"},
    {"Conifers.dat", "CONIFER_TREES"},
    {"DarkLoam.dat", "BROWN_SILT_LOAM"},
    {"DarkSand.dat", "BROWN_LOAMY_SAND"},
    {"Decidous.dat", "DECIDUOUS_TREES"},
    {"DryGrass.dat", "DRY_GRASS"},
    {"DuneSand.dat", "WHITE_DUNE_SAND"},
    {"FineSnow.dat", "FINE_SNOW"},
    {"GrnGrass.dat", "GREEN_GRASS"},
    {"GrnlSnow.dat", "GRANULAR_SNOW"},
    {"LiteClay.dat", "LIGHT_BROWN_CLAY"},
    {"LiteLoam.dat", "LIGHT_BROWN_LOAM"},
    {"LiteSand.dat", "LIGHT_BROWN_LOAMY_SAND"},
    {"PaleLoam.dat", "PALE_BROWN_LOAM"},
    {"SeaWater.dat", "SEA_WATER"},
    {"SolidIce.dat", "SOLID_ICE"},
    {"Dry_Soil.dat", "DRY_SOIL"},
    {"LiteSoil.dat", "LIGHT_SANDY_SOIL"},
}};

// Tolerances of the span check (µm): the grid steps of the spectra grow
// from 0.5 nm below 0.4 µm to 1 nm and to 5 nm above 1.702 µm.
constexpr float kSpanToleranceUltraviolet = 0.0005f;
constexpr float kSpanToleranceVisible = 0.001f;
constexpr float kSpanToleranceInfrared = 0.005f;
constexpr float kVisibleFrom = 0.4f;
constexpr float kInfraredFrom = 1.702f;

std::string quoted(std::string_view fileName) { return "\"" + std::string(fileName) + "\""; }

// to_chars writes the shortest text that reads back as the same float, so 0.305 appears as "0.305"
// and not "0.305000". It adds no terminating zero, hence the string is built from the two
// pointers.
std::string micrometres(float wavelength) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, wavelength).ptr;
    return std::string(text, end);
}

}  // namespace

// The range is checked on both sides before the code becomes an index. The returned views point to
// string literals and stay valid for the whole program.
AlbedoMaterial albedoMaterial(std::int32_t materialCode, std::string_view card) {
    if (materialCode < 0 || materialCode > kLastMaterialCode) {
        throw DeckRejected("Card " + std::string(card) + ": albedo material code " + std::to_string(materialCode) +
                           " is not in the material table (codes 0 to 38)");
    }
    return kMaterials[static_cast<std::size_t>(materialCode)];
}

void loadAlbedoTable(std::int32_t materialCode, std::string_view card, const DataSource& data,
                     AlbedoTable& table, RecordSink& report) {
    // Looked up before the table is touched, so a rejected code leaves the previous contents as
    // they were.
    const AlbedoMaterial material = albedoMaterial(materialCode, card);
    table.materialCode = materialCode;
    table.materialName = material.name;
    table.reflectionProcess = materialCode == 0 ? "LAMBERTIAN" : "NON_LAMBERTIAN";
    // Stays 0 until all rows are read and checked, so a load that ends in an exception leaves a
    // table that reads as empty.
    table.rowCount = 0;
    if (materialCode == kWaterMaterial) return;

    // The shared pointer keeps the text alive while the reader works on it.
    const std::shared_ptr<const TextFile> text = data.load(std::string(material.fileName));
    const TextFile& file = *text;
    FreeFormatReader reader(file);
    std::int32_t rowsRead = 0;
    // Minus infinity lets the first row pass the order check. Equal wavelengths pass too: 0.3
    // after 0.3 is accepted, 0.29 after 0.3 is not.
    float previousWavelength = -std::numeric_limits<float>::infinity();
    std::size_t previousLine = 0;
    // A field still NaN after the read counts as missing, which tells a row with one number from a
    // full one.
    constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
    for (;;) {
        float wavelength = kUnset;
        float reflectance = kUnset;
        const ReadStatus status = reader.readFields(wavelength, reflectance);
        const bool wavelengthRead = !std::isnan(wavelength);
        const bool reflectanceRead = !std::isnan(reflectance);
        if (status == ReadStatus::EndOfFile) {
            // An open quote is reported first, since it can swallow the rest of the file and would
            // otherwise show up as a cut row or a normal end. The row in progress is the one after
            // those counted.
            if (reader.unclosedQuoteLine() != 0) {
                throw InputOutputFailure(reader.unclosedQuoteMessage("row " + std::to_string(rowsRead + 1)));
            }
            if (wavelengthRead || reflectanceRead) {
                throw InputOutputFailure(quoted(material.fileName) + ", line " + std::to_string(reader.lastRecordLine()) +
                                         ": the file ends inside a row of wavelength and reflectance");
            }
            break;
        }
        if (!wavelengthRead || !reflectanceRead) {
            throw InputOutputFailure(quoted(material.fileName) + ", line " + std::to_string(reader.lastRecordLine()) +
                                     ": a row must hold two numbers, the wavelength (micrometres) and the reflectance");
        }
        // The interpolation of the rows needs them in ascending wavelength.
        if (wavelength < previousWavelength) {
            throw InputOutputFailure(quoted(material.fileName) + ", line " + std::to_string(reader.lastRecordLine()) +
                                     ": the wavelength " + micrometres(wavelength) + " micrometres does not follow " +
                                     micrometres(previousWavelength) + " (line " + std::to_string(previousLine) +
                                     "): the rows must be in ascending wavelength");
        }
        previousWavelength = wavelength;
        previousLine = reader.lastRecordLine();
        // Rows beyond the capacity are still checked and counted but not stored. A file of 2010
        // rows keeps 2002 and is reported with its true count of 2010.
        if (rowsRead < kMaxAlbedoRows) {
            table.wavelengths[static_cast<std::size_t>(rowsRead)] = wavelength;
            table.reflectances[static_cast<std::size_t>(rowsRead)] = reflectance;
        }
        ++rowsRead;
    }
    if (rowsRead == 0) {
        throw InputOutputFailure(quoted(material.fileName) +
                                 ": the reflectance file holds no row of wavelength and reflectance");
    }
    if (rowsRead > kMaxAlbedoRows) {
        static const RecordLayout kTooManyRows(
            R"(" Error in albedo file # ", I2, ": Number of data rows is ", I8, /, " but should be <= 2002", /)");
        writeRecords(report, kTooManyRows, {materialCode, rowsRead});
        rowsRead = kMaxAlbedoRows;
    }
    table.rowCount = rowsRead;
}

// The early return for an empty table also protects the index of the last row, which would be -1.
bool writeAlbedoRangeWarning(RecordSink& report, const AlbedoTable& table, float lowerMicron, float upperMicron) {
    if (table.materialCode == kWaterMaterial || table.rowCount <= 0) return false;
    // The lower limit of the run alone picks the tolerance, and it serves both ends. Later tests
    // override earlier ones; a limit of exactly 0.4 µm keeps the ultraviolet value.
    float tolerance = kSpanToleranceUltraviolet;
    if (lowerMicron > kVisibleFrom) tolerance = kSpanToleranceVisible;
    if (lowerMicron > kInfraredFrom) tolerance = kSpanToleranceInfrared;

    const std::size_t last = static_cast<std::size_t>(table.rowCount - 1);
    const float firstWavelength = table.wavelengths[0];
    const float lastWavelength = table.wavelengths[last];
    // A table starting at 0.2804 µm reaches down to 0.2799 and satisfies a limit of 0.28; one
    // starting at 0.305 reaches 0.3045 and brings the warning.
    const float firstReach = static_cast<float>(static_cast<double>(firstWavelength) - tolerance);
    const float lastReach = static_cast<float>(static_cast<double>(lastWavelength) + tolerance);
    if (!(firstReach > lowerMicron || lastReach < upperMicron)) return false;

    // Not a raw string like the other layouts, because the micro sign is written as the escaped
    // single byte 0xB5, which a raw string would leave as plain characters.
    static const RecordLayout kRangeWarning(
        "\"**WARNING! Ground reflectance data for \", A24, /, \" extend only from \", F6.4, \" to \", F6.4, "
        "\" \xB5m,\", /, \" whereas the wavelength limits for this run are \", F6.4, \" and \", F6.4, \" \xB5m.\", /, "
        "\" Consequently, reflectance is \", \"fixed at \", F5.3, \" below \", F6.4, \" \xB5m and at \", F5.3, "
        "\" above \", F6.4, \" \xB5m.\", /, /");
    // The values follow the fields of the layout one by one; the end wavelengths of the table
    // appear twice, first as its span and then beside the reflectance held beyond each end.
    writeRecords(report, kRangeWarning,
                 {table.materialName, firstWavelength, lastWavelength, lowerMicron, upperMicron, table.reflectances[0],
                  firstWavelength, table.reflectances[last], lastWavelength});
    return true;
}

// With a negative choice the table is not looked at, so it need not have been loaded.
void writeAlbedoChoiceLines(RecordSink& report, std::string_view word, std::int32_t albedoChoice, float constantAlbedo,
                            const AlbedoTable& table) {
    if (albedoChoice < 0) {
        static const RecordLayout kConstant(R"(/, /, 3X, A5, " ALBEDO (constant and Lambertian) = ", F5.3, /, /)");
        writeRecords(report, kConstant, {word, constantAlbedo});
        return;
    }
    // The widths fit the texts: the longest material name has 22 characters for A24, and
    // NON_LAMBERTIAN fills A14 exactly. A longer name would need a wider field.
    static const RecordLayout kDataSet(
        R"(/, /, "  Spectral ", A5, " albedo data: ", A24, /, "   with a reflection process: ", A14, /, /)");
    writeRecords(report, kDataSet, {word, table.materialName, table.reflectionProcess});
}

}  // namespace telvan
