/*
 * Loads photopic response tables, mostly from files written into a temporary directory, and checks
 * which file the mode selects, which record lands at which index and what a failed load reports.
 * The generated files hold k / 1000 in record k, so a table entry tells which record it came from.
 * The last test maps wavelengths to the same record numbers.
 */
#include "output/photopic_table.hpp"

#include <gtest/gtest.h>

#include <string>

#include "io/io_failure.hpp"
#include "support/test_support.hpp"

namespace telvan {
namespace {

using testing::TempDir;
using testing::writeFile;

// A response file whose record k holds the value k / 1000.
std::string responseFile(int records) {
    std::string text = "'test response curve' header\n";
    for (int k = 1; k <= records; ++k) {
        // Half-nanometre steps run up to record 41 at 400 nm, then 1 nm steps: record 42 is 401 nm
        // and record 421 is 780 nm.
        const double nm = k <= 41 ? 380.0 + 0.5 * (k - 1) : 359.0 + k;
        text += std::to_string(nm) + " " + std::to_string(k / 1000.0) + "\n";
    }
    return text;
}

std::string failureOf(std::int32_t mode, const TempDir& dir) {
    try {
        loadPhotopicTable(mode, dir.path());
    } catch (const InputOutputFailure& e) {
        return e.what();
    }
    return "no failure";
}

TEST(PhotopicTable, FileAndCieYearFollowTheSignOfTheMode) {
    TempDir dir;
    writeFile(dir / "VLambda.dat", responseFile(421));
    std::string vm = responseFile(421);
    // The two files now differ in a single value, which shows which of them was read.
    vm.replace(vm.find("0.002000"), 8, "0.250000");  // record 2 of VMLambda only
    writeFile(dir / "VMLambda.dat", vm);
    for (std::int32_t mode : {-1, -2, -7}) {
        const PhotopicTable t = loadPhotopicTable(mode, dir.path());
        EXPECT_EQ(t.cieYear, 24);
        EXPECT_EQ(t.values[1], 0.002f);
        EXPECT_EQ(t.values[420], 0.421f);
    }
    for (std::int32_t mode : {1, 2, 5}) {
        const PhotopicTable t = loadPhotopicTable(mode, dir.path());
        EXPECT_EQ(t.cieYear, 88);
        EXPECT_EQ(t.values[1], 0.25f);
    }
}

TEST(PhotopicTable, ShortOrBadFilesAreInputFailures) {
    TempDir dir;
    EXPECT_NE(failureOf(1, dir).find("\"VMLambda.dat\""), std::string::npos);  // missing

    writeFile(dir / "VMLambda.dat", responseFile(420));
    EXPECT_EQ(failureOf(1, dir),
              "\"VMLambda.dat\", line 421: the file ends before record 421 of the 421 photopic response records");

    std::string bad = responseFile(421);
    bad.replace(bad.find("0.100000"), 8, "0.1O0000");  // record 100, line 101
    writeFile(dir / "VMLambda.dat", bad);
    // rfind with position 0 tests for the prefix only, leaving the rest of the message free.
    EXPECT_EQ(failureOf(1, dir).rfind("\"VMLambda.dat\", line 101:", 0), 0u) << failureOf(1, dir);

    writeFile(dir / "VLambda.dat", "");
    EXPECT_EQ(failureOf(-1, dir), "\"VLambda.dat\", line 1: the file ends before its header line");
}

TEST(PhotopicTable, ShippedCurvesLoad) {
    for (std::int32_t mode : {-1, 1}) {
        const PhotopicTable t = loadPhotopicTable(mode, testing::sourceDir() / "data");
        // The eye's peak response at 555 nm (record 196) is 1 in both curves.
        EXPECT_NEAR(t.values[195], 1.0, 1e-3) << mode;
    }
}

TEST(PhotopicTable, RecordOfAWavelength) {
    struct Case {
        float nm;
        std::int32_t record;
    };
    // Above 400 nm the fraction is dropped: 401.5 - 359 = 42.5 gives record 42. Wavelengths
    // outside 380 to 780 nm give 0, which cannot be a record because numbering starts at 1.
    const Case cases[] = {
        {380, 1}, {380.5f, 2}, {399.5f, 40}, {400, 41}, {401, 42}, {401.5f, 42},
        {555, 196}, {779, 420}, {780, 421}, {379.5f, 0}, {780.5f, 0}, {1000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(photopicRecord(c.nm), c.record) << c.nm;
}

}  // namespace
}  // namespace telvan
