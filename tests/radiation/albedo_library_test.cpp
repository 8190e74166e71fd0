/*
 * Loads reflectance files, written into a temporary directory under the file names of their
 * material codes, and checks the table, the exception or the report text that results. A code
 * outside the material table must raise DeckRejected, while a file that cannot be used must raise
 * InputOutputFailure with a message naming the file. The later tests need no files: they fill an
 * AlbedoTable by hand and check the range warning and the choice lines.
 */
#include "radiation/albedo_library.hpp"

#include <gtest/gtest.h>

#include <string>

#include "io/io_failure.hpp"
#include "support/test_support.hpp"

namespace telvan {
namespace {

using testing::TempDir;
using testing::writeFile;

// Gives back the message of the failure, or "no failure" when loading succeeds, so that a missing
// exception shows up as a text mismatch. Only InputOutputFailure is caught; an unrelated exception
// passes through and fails the test. The table is new on each call, so a half-filled one never
// reaches the next.
std::string failureOf(std::int32_t code, const TempDir& dir) {
    AlbedoTable table;
    StringSink report;
    try {
        loadAlbedoTable(code, "10", dir.path(), table, report);
    } catch (const InputOutputFailure& e) {
        return e.what();
    }
    return "no failure";
}

TEST(AlbedoLibrary, LoadsEveryRowOfAFileWithoutHeader) {
    TempDir dir;
    // Each row has another form: blanks between the numbers, a comma with words after the second
    // number, and indentation with a CRLF ending. The empty line must not count, which leaves
    // three rows.
    writeFile(dir / "BlckLoam.dat", "0.30 0.05\n0.5, 0.1  comment\n\n  2.5 0.2\r\n");
    AlbedoTable table;
    StringSink report;
    loadAlbedoTable(19, "10", dir.path(), table, report);
    EXPECT_EQ(table.materialCode, 19);
    EXPECT_EQ(table.materialName.str(), "BLACK_LOAM");
    EXPECT_EQ(table.reflectionProcess.str(), "NON_LAMBERTIAN");
    ASSERT_EQ(table.rowCount, 3);
    // Exact comparison is meant: the text 0.30 must become the very float that the literal 0.3f
    // gives.
    EXPECT_EQ(table.wavelengths[0], 0.3f);
    EXPECT_EQ(table.reflectances[1], 0.1f);
    EXPECT_EQ(table.wavelengths[2], 2.5f);
    EXPECT_EQ(table.reflectances[2], 0.2f);
    EXPECT_EQ(report.text(), "");
}

TEST(AlbedoLibrary, NamesAndProcessesOfTheSpecialCodes) {
    TempDir dir;
    writeFile(dir / "ALBEDO.DAT", "0.3 0.25\n");
    struct Case {
        std::int32_t code;
        const char* name;
        const char* process;
        std::int32_t rows;
    };
    // Codes 0 and 1 both find the single row of ALBEDO.DAT and differ only in the reflection
    // process. Water ends with no rows, since it needs no file.
    for (const Case& c : {Case{0, "USER_DEFINED", "LAMBERTIAN", 1}, Case{1, "USER_DEFINED", "NON_LAMBERTIAN", 1},
                          Case{2, "WATER", "NON_LAMBERTIAN", 0}}) {
        AlbedoTable table;
        StringSink report;
        loadAlbedoTable(c.code, "10c", dir.path(), table, report);
        EXPECT_EQ(table.materialName.str(), c.name) << c.code;
        EXPECT_EQ(table.reflectionProcess.str(), c.process) << c.code;
        EXPECT_EQ(table.rowCount, c.rows) << c.code;
    }
    EXPECT_EQ(albedoMaterial(38, "10").fileName, "LiteSoil.dat");
    EXPECT_EQ(albedoMaterial(38, "10").name, "LIGHT_SANDY_SOIL");
    EXPECT_EQ(albedoMaterial(3, "10").fileName, "SNOW.DAT");
}

TEST(AlbedoLibrary, CodesAbove38AreRejected) {
    TempDir dir;
    AlbedoTable table;
    StringSink report;
    try {
        loadAlbedoTable(39, "10c", dir.path(), table, report);
        // Reached only if nothing was thrown; without it an accepted code would pass the test
        // unnoticed.
        FAIL() << "code 39 accepted";
    } catch (const DeckRejected& e) {
        EXPECT_STREQ(e.what(), "Card 10c: albedo material code 39 is not in the material table (codes 0 to 38)");
    }
}

TEST(AlbedoLibrary, FilesThatCannotServeAreInputFailures) {
    TempDir dir;
    // The directory is still empty here, so the file cannot be opened; only its name is looked for
    // in the message.
    EXPECT_NE(failureOf(12, dir).find("\"GRASS.DAT\""), std::string::npos);  // missing

    writeFile(dir / "GRASS.DAT", "\n  \n");
    EXPECT_EQ(failureOf(12, dir), "\"GRASS.DAT\": the reflectance file holds no row of wavelength and reflectance");

    writeFile(dir / "GRASS.DAT", "0.3 0.1\n0.4 x\n");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(failureOf(12, dir).rfind("\"GRASS.DAT\", line 2:", 0), 0u) << failureOf(12, dir);

    // The file runs out after the first number of its third row, which has a message of its own.
    writeFile(dir / "GRASS.DAT", "0.3 0.1\n0.4 0.2\n0.5\n");
    EXPECT_EQ(failureOf(12, dir), "\"GRASS.DAT\", line 3: the file ends inside a row of wavelength and reflectance");

    // Here the line does supply a second field, but an empty one between the commas, so the
    // complaint is about the row and not about the end of the file.
    writeFile(dir / "GRASS.DAT", "0.3 0.1\n0.4,,\n");
    EXPECT_EQ(failureOf(12, dir),
              "\"GRASS.DAT\", line 2: a row must hold two numbers, the wavelength (micrometres) and the reflectance");
}

TEST(AlbedoLibrary, MoreThan2002RowsKeepTheFirst2002) {
    TempDir dir;
    std::string rows;
    // Each row's reflectance is its own index, so the value 2001 at index 2001 shows that the
    // first 2002 rows were kept in order. The report still gives 2005, so rows past the limit are
    // counted though not stored.
    for (int i = 0; i < 2005; ++i) rows += std::to_string(0.3 + 0.001 * i) + " " + std::to_string(i) + "\n";
    writeFile(dir / "WHEAT.DAT", rows);
    AlbedoTable table;
    StringSink report;
    loadAlbedoTable(16, "10", dir.path(), table, report);
    EXPECT_EQ(report.text(), " Error in albedo file # 16: Number of data rows is     2005\r\n but should be <= 2002\r\n\r\n");
    EXPECT_EQ(table.rowCount, 2002);
    EXPECT_EQ(table.reflectances[2001], 2001.0f);
}

// Builds a two-row table, enough to give a range its two ends. The reflectances 0.05 and 0.2 are
// the values the warning quotes below and above that range.
AlbedoTable span(float first, float last) {
    AlbedoTable t;
    t.materialCode = 12;
    t.materialName = "GRASS";
    t.rowCount = 2;
    t.wavelengths[0] = first;
    t.wavelengths[1] = last;
    t.reflectances[0] = 0.05f;
    t.reflectances[1] = 0.2f;
    return t;
}

TEST(AlbedoLibrary, RangeWarningText) {
    StringSink report;
    EXPECT_TRUE(writeAlbedoRangeWarning(report, span(0.3f, 2.5f), 0.28f, 4.0f));
    // The material name is padded with blanks to a fixed width. \xB5 is one byte, the micro sign
    // in Latin-1, and the escape ends there because m is not a hexadecimal digit.
    EXPECT_EQ(report.text(),
              "**WARNING! Ground reflectance data for GRASS                   \r\n"
              " extend only from 0.3000 to 2.5000 \xB5m,\r\n"
              " whereas the wavelength limits for this run are 0.2800 and 4.0000 \xB5m.\r\n"
              " Consequently, reflectance is fixed at 0.050 below 0.3000 \xB5m and at 0.200 above 2.5000 \xB5m.\r\n"
              "\r\n\r\n");
}

TEST(AlbedoLibrary, RangeWarningToleranceFollowsTheLowerLimit) {
    struct Case {
        float first, last, lower, upper;
        bool warned;
    };
    // The tolerance also widens the upper end. For a lower limit of 0.28, 3.9996 + 0.0005 reaches
    // 4.0 but 3.999 + 0.0005 = 3.9995 does not, so only the second warns. The same 3.999 passes
    // with a lower limit of 0.5, where the tolerance is 0.001, and 3.994 + 0.005 = 3.999 falls
    // short for 1.8.
    const Case cases[] = {
        {0.2805f, 4.0f, 0.28f, 4.0f, false},  // 0.2805 - 0.0005 is not above 0.28
        {0.2806f, 4.0f, 0.28f, 4.0f, true},
        {0.4008f, 4.0f, 0.4f, 4.0f, true},    // at 0.4 the tolerance is still 0.0005
        {0.4018f, 4.0f, 0.401f, 4.0f, false}, // above 0.4: 0.001
        {0.4025f, 4.0f, 0.401f, 4.0f, true},
        {1.707f, 4.0f, 1.703f, 4.0f, false},  // above 1.702: 0.005
        {1.707f, 4.0f, 1.702f, 4.0f, true},   // at 1.702: 0.001
        {0.28f, 3.9996f, 0.28f, 4.0f, false}, // the upper end with the lower limit's tolerance
        {0.28f, 3.999f, 0.28f, 4.0f, true},
        {0.28f, 3.999f, 0.5f, 4.0f, false},
        {0.28f, 3.994f, 1.8f, 4.0f, true},
    };
    for (const Case& c : cases) {
        StringSink report;
        EXPECT_EQ(writeAlbedoRangeWarning(report, span(c.first, c.last), c.lower, c.upper), c.warned)
            << c.first << " " << c.last << " " << c.lower << " " << c.upper;
        // The return value and the text must agree: nothing is written unless a warning is
        // reported.
        EXPECT_EQ(report.text().empty(), !c.warned);
    }
    // Water has no reflectance rows, hence no range that could fall short of the limits.
    AlbedoTable water;
    water.materialCode = 2;
    StringSink report;
    EXPECT_FALSE(writeAlbedoRangeWarning(report, water, 0.28f, 4.0f));
}

TEST(AlbedoLibrary, ChoiceLines) {
    StringSink constant;
    // Code -1 selects the constant albedo, so the value 0.2 is printed and the empty table is not
    // used.
    writeAlbedoChoiceLines(constant, "ZONAL", -1, 0.2f, AlbedoTable{});
    EXPECT_EQ(constant.text(), "\r\n\r\n   ZONAL ALBEDO (constant and Lambertian) = 0.200\r\n\r\n\r\n");

    AlbedoTable table;
    table.materialName = "FRESH_SNOW";
    table.reflectionProcess = "NON_LAMBERTIAN";
    StringSink data;
    // With a material code the names come from the table, and the value 0.2 does not appear in the
    // text.
    writeAlbedoChoiceLines(data, "LOCAL", 3, 0.2f, table);
    EXPECT_EQ(data.text(),
              "\r\n\r\n  Spectral LOCAL albedo data: FRESH_SNOW              \r\n"
              "   with a reflection process: NON_LAMBERTIAN\r\n\r\n\r\n");
    table.reflectionProcess = "LAMBERTIAN";
    StringSink lambertian;
    writeAlbedoChoiceLines(lambertian, "ZONAL", 0, 0.2f, table);
    // The process name is padded to 14 characters, the length of NON_LAMBERTIAN, so four blanks
    // follow the shorter name.
    EXPECT_NE(lambertian.text().find("   with a reflection process: LAMBERTIAN    \r\n"), std::string::npos);
}

}  // namespace
}  // namespace telvan
