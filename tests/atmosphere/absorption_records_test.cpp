/*
 * Feeds small in-memory data files to the absorption record readers and checks which records are
 * matched, with what values, and how far each file has been read. A reader keeps its place between
 * calls, so a pass asks for wavelengths in ascending order, and a flag beside it tells that the
 * end was reached. Single files are tested first, then a full set of 21 to see which gases are
 * read at a given wavelength and gas column. The last test compares the table of file names with
 * the data directory on disk.
 */
#include "atmosphere/absorption_records.hpp"
#include "atmosphere/absorption_files.hpp"

#include <array>
#include <filesystem>
#include <set>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "io/io_failure.hpp"

namespace telvan {
namespace {

// A data file held in memory, positioned after its header as the driver
// leaves it.
struct Fixture {
    // Must stay declared before the reader, which is built from it: members are initialised in
    // order of declaration, whatever the initialiser list says.
    TextFile text;
    FreeFormatReader reader;
    // Set through the pointer given out by file() once a search runs off the end; it has to live
    // as long as the reader does.
    bool exhausted = false;

    Fixture(std::string name, std::string content) : text(std::move(name), std::move(content)), reader(text) {
        reader.skipHeader();
    }
    // Hands out pointers to this object's own members, so the fixture must neither move nor be
    // destroyed while the result is in use.
    AbsorptionFile file() { return {&reader, &exhausted}; }
    // The header has to be skipped again after going back to the top, or it would be read as data.
    // Clearing the flag matters as much: with it set, no record is read at all.
    void rewind() {
        reader.rewind();
        reader.skipHeader();
        exhausted = false;
    }
};

TEST(AbsorptionRecords, RecordsOfWavelengthsAbsentFromTheSpectrumAreSkipped) {
    Fixture f("Abs_NO2.dat", "NO2 cross sections\n280.3 1 0\n280.4 2 0\n280.5 3 0.5\n281.0 4 0\n");
    CrossSectionRecord r;
    readRecord(f.file(), 280.5f, r);
    EXPECT_TRUE(r.matched);
    EXPECT_EQ(r.sigma, 3.0f);
    EXPECT_EQ(r.temperatureCoefficient, 0.5f);
    // This search goes on behind the 280.5 record, where the last one stopped, and does not start
    // from the top.
    readRecord(f.file(), 281.0f, r);
    EXPECT_TRUE(r.matched);
    EXPECT_EQ(r.sigma, 4.0f);
    // Matching the last record does not count as exhaustion; the flag is set only when a search
    // finds nothing more to read.
    EXPECT_FALSE(f.exhausted);
}

// A search does not stop at the first larger wavelength. Looking for 1037 uses up 1038 and 1039
// too, so a single gap costs all that follows it.
TEST(AbsorptionRecords, AFileMissingOneWavelengthGivesNothingForTheRestOfThePass) {
    Fixture f("Abs_CO2.dat", "CO2\n1036 0.1\n1038 0.3\n1039 0.4\n");
    CoefficientRecord r;
    readRecord(f.file(), 1036.0f, WavelengthMatch::WithinTolerance, r);
    EXPECT_TRUE(r.matched);
    // 1037 is absent: the search reads to the end of the file.
    readRecord(f.file(), 1037.0f, WavelengthMatch::WithinTolerance, r);
    EXPECT_FALSE(r.matched);
    EXPECT_TRUE(f.exhausted);
    // 1038 was passed over: no absorption for the rest of the pass.
    readRecord(f.file(), 1038.0f, WavelengthMatch::WithinTolerance, r);
    EXPECT_FALSE(r.matched);
    // The next pass starts again from the top.
    f.rewind();
    readRecord(f.file(), 1036.0f, WavelengthMatch::WithinTolerance, r);
    EXPECT_TRUE(r.matched);
    EXPECT_EQ(r.value, 0.1f);
}

TEST(AbsorptionRecords, AnExhaustedFileIsNotReadAgain) {
    Fixture f("Abs_O2.dat", "O2\n700 0.5\n");
    // The file does hold a record for 700, so only this flag can be the reason that nothing
    // matches.
    f.exhausted = true;
    const std::size_t line = f.reader.nextLineNumber();
    CoefficientRecord r;
    readRecord(f.file(), 700.0f, WavelengthMatch::Exact, r);
    EXPECT_FALSE(r.matched);
    EXPECT_EQ(f.reader.nextLineNumber(), line);
    // A file that is not open gives no record either.
    readRecord(AbsorptionFile{}, 700.0f, WavelengthMatch::Exact, r);
    EXPECT_FALSE(r.matched);
}

TEST(AbsorptionRecords, WavelengthsAreComparedAtSinglePrecision) {
    // 280.50000001 is 280.5 in single precision; 280.5001 is not.
    Fixture f("Abs_O2.dat", "O2\n280.50000001 7\n280.6001 8\n280.7 9\n");
    CoefficientRecord r;
    readRecord(f.file(), 280.5f, WavelengthMatch::Exact, r);
    EXPECT_TRUE(r.matched);
    EXPECT_EQ(r.value, 7.0f);
    // Floats near 280 are about 3.05e-5 apart, so 280.6001 lies some three steps from 280.6, and
    // the tolerance must be too narrow to bridge that.
    readRecord(f.file(), 280.6f, WavelengthMatch::WithinTolerance, r);
    EXPECT_FALSE(r.matched);
}

TEST(AbsorptionRecords, WaterVapourRecordHasSeventeenFields) {
    Fixture f("Abs_H2O.dat", "H2O band model\n"
                             "500.0 0.5 3 1 0.1 0.01 0.2 5 0.3 0.02 0.4 -1 0.5 0.6 0.7 0.8 0.9 ignored\n");
    WaterVapourRecord r;
    // Neighbouring fields hold different values, so two swapped reads would show up. The word
    // after the seventeenth field must not disturb the parsing.
    readRecord(f.file(), 500.0f, r);
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.waterCoefficient, 0.5f);
    EXPECT_EQ(r.referenceClass, 3);
    EXPECT_EQ(r.amountForm, 1);
    EXPECT_EQ(r.amountLinear, 0.1f);
    EXPECT_EQ(r.amountQuadratic, 0.01f);
    EXPECT_EQ(r.amountDenominator, 0.2f);
    EXPECT_EQ(r.massForm, 5);
    EXPECT_EQ(r.massLinear, 0.3f);
    EXPECT_EQ(r.massQuadratic, 0.02f);
    EXPECT_EQ(r.massDenominator, 0.4f);
    EXPECT_EQ(r.jointForm, -1);
    EXPECT_EQ(r.jointLinear, 0.5f);
    EXPECT_EQ(r.jointQuadratic, 0.6f);
    EXPECT_EQ(r.jointDenominator, 0.7f);
    EXPECT_EQ(r.pressureLinear, 0.8f);
    EXPECT_EQ(r.pressureQuadratic, 0.9f);
}

TEST(AbsorptionRecords, AnUnreadableRecordIsAnInputFailureNamingTheFile) {
    Fixture f("Abs_NH3.dat", "NH3\n1900 0.1\n1905 x0.2\n");
    CoefficientRecord r;
    try {
        // The sound 1900 record is passed over first; the failure comes from the value of 1905,
        // which is not a number.
        readRecord(f.file(), 1905.0f, WavelengthMatch::WithinTolerance, r);
        FAIL() << "no failure";
    } catch (const InputOutputFailure& e) {
        EXPECT_NE(std::string(e.what()).find("Abs_NH3.dat"), std::string::npos) << e.what();
    }
}

// All 21 files, each holding one record at the wavelength of the test.
struct AllFiles {
    // Each fixture sits on the heap so that its address stays fixed: the entries of files point
    // into it.
    std::array<std::unique_ptr<Fixture>, 21> fixtures;
    AbsorptionFiles files;

    explicit AllFiles(float wavelength) {
        // The ones after the wavelength are enough for the widest record, that of water vapour;
        // shorter records match with values left over on the line.
        const std::string line = std::to_string(wavelength) + " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
        for (std::size_t i = 0; i < 21; ++i) {
            fixtures[i] = std::make_unique<Fixture>("Abs_" + std::to_string(i) + ".dat", "header\n" + line);
            files[i] = fixtures[i]->file();
        }
    }
};

// Joins the names in the fixed order of the calls below, not by wavelength, so expected strings
// must list the gases in this same order. SO2 and O3 have separate names for their ultraviolet and
// infrared files.
std::string matchedGases(const AbsorptionRecords& r) {
    std::string s;
    auto add = [&](bool matched, const char* name) {
        if (matched) s += std::string(s.empty() ? "" : " ") + name;
    };
    add(r.h2o.matched, "H2O");
    add(r.o2.matched, "O2");
    add(r.ch4.matched, "CH4");
    add(r.co.matched, "CO");
    add(r.n2o.matched, "N2O");
    add(r.co2.matched, "CO2");
    add(r.n2.matched, "N2");
    add(r.o4.matched, "O4");
    add(r.hno3.matched, "HNO3");
    add(r.no2.matched, "NO2");
    add(r.no3.matched, "NO3");
    add(r.no.matched, "NO");
    add(r.so2Uv.matched, "SO2U");
    add(r.so2Ir.matched, "SO2I");
    add(r.o3Uv.matched, "O3UV");
    add(r.o3Ir.matched, "O3IR");
    add(r.nh3.matched, "NH3");
    add(r.bro.matched, "BrO");
    add(r.ch2o.matched, "CH2O");
    add(r.hno2.matched, "HNO2");
    add(r.clno3.matched, "ClNO3");
    return s;
}

TEST(AbsorptionRecords, EachFileIsReadOnlyInsideItsWindow) {
    AtmosphereState atmosphere;
    atmosphere.precipitableWater = 1.4f;
    atmosphere.ozoneColumn = 0.3f;
    GasColumns gases;
    GasColumnSet& u = gases.standardColumn;
    // With these columns, the water and the ozone all above zero, no gas is held back for lack of
    // column and the wavelength alone decides.
    u.CH4 = u.CO = u.HNO3 = u.NO2 = u.NO3 = u.NO = u.SO2 = u.CH2O = u.HNO2 = 1e-4f;

    struct Window {
        float wavelength;
        std::string expected;
    };
    // Several rows sit on either side of an edge: from 926 to 927 nm, for example, only NO2 drops
    // out.
    const Window windows[] = {
        {280.0f, "O4 HNO3 NO2 SO2U O3UV CH2O ClNO3"},
        {296.5f, "O4 HNO3 NO2 SO2U O3UV BrO CH2O ClNO3"},
        {300.5f, "O4 HNO3 NO2 SO2U O3UV BrO CH2O HNO2 ClNO3"},
        {350.5f, "O4 NO2 SO2U O3UV BrO CH2O HNO2 ClNO3"},
        {396.5f, "O4 NO2 SO2U O3UV CH2O HNO2 ClNO3"},
        {400.0f, "O4 NO2 NO3 SO2U O3UV CH2O ClNO3"},
        {432.0f, "O4 NO2 NO3 O3UV ClNO3"},
        {440.0f, "H2O O4 NO2 NO3 O3UV"},
        {627.0f, "H2O O2 O4 NO2 NO3 O3UV"},
        {704.0f, "H2O O2 O4 NO2 O3UV"},
        {926.0f, "H2O O2 O4 NO2 O3UV"},
        {927.0f, "H2O O2 O4 O3UV"},
        {1036.0f, "H2O O2 CO2 O4 O3UV"},
        {1581.0f, "H2O O2 CO2 O4"},
        {1593.0f, "H2O CO2 O4"},
        {1617.0f, "H2O CH4 CO2"},
        {1950.0f, "H2O CH4 N2O CO2 NH3"},
        {2310.0f, "H2O CH4 CO N2O CO2 NH3"},
        {2470.0f, "H2O CH4 N2O CO2 O3IR NH3"},
        {2700.0f, "H2O CH4 N2O CO2 NO O3IR NH3"},
        {3645.0f, "H2O CH4 N2O CO2 N2 O3IR NH3"},
        {3955.0f, "H2O CH4 N2O CO2 N2 SO2I O3IR NH3"},
    };
    for (const Window& w : windows) {
        // Every file holds a single record at one wavelength, so each row needs a new set.
        AllFiles all(w.wavelength);
        AbsorptionRecords records;
        readAbsorptionRecords(all.files, w.wavelength, atmosphere, gases, records);
        EXPECT_EQ(matchedGases(records), w.expected) << w.wavelength << " nm";
    }
}

TEST(AbsorptionRecords, ColumnConditionsKeepFilesUntouched) {
    AtmosphereState atmosphere;  // no water, no ozone
    GasColumns gases;            // every standard column 0
    AllFiles all(300.5f);
    AbsorptionRecords records;
    // The stale flag must be cleared even though the ozone file is not read, or the old record
    // would pass for one of this wavelength.
    records.o3Uv.matched = true;  // left over from an earlier wavelength
    readAbsorptionRecords(all.files, 300.5f, atmosphere, gases, records);
    // Only the gases without a column condition are read.
    EXPECT_EQ(matchedGases(records), "O4 BrO ClNO3");
    for (std::size_t i : {8u, 9u, 12u, 14u, 18u, 19u}) {  // HNO3, NO2, SO2U, O3UV, CH2O, HNO2
        EXPECT_EQ(all.fixtures[i]->reader.nextLineNumber(), 2u) << i;
    }
}

}  // namespace
}  // namespace telvan

namespace telvan {
namespace {

// The table of the files against the data library: every absorption file
// it ships has exactly one row, and the files opened at the start have each
// their own rank.
TEST(AbsorptionFiles, TheTableNamesEveryFileOfTheLibraryOnce) {
    std::set<std::string> shipped;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(TELVAN_SOURCE_DIR) / "data")) {
        const std::string name = e.path().filename().string();
        // Searching backwards from position 0 can only match at the start, which makes this a test
        // for the prefix.
        if (name.rfind("Abs_", 0) == 0) shipped.insert(name);
    }
    std::set<std::string> rows;
    // A set would silently swallow a repeated name, so the success of each insertion is checked as
    // well.
    for (const AbsorptionFileRow& f : kAbsorptionFiles) EXPECT_TRUE(rows.insert(f.name).second) << f.name;
    // Fails both for a shipped file without a row and for a row whose file is not there.
    EXPECT_EQ(rows, shipped);
    const auto opened = alwaysOpenFiles();
    const std::set<std::size_t> distinct(opened.begin(), opened.end());
    // Duplicates collapse in the set, so the sizes agree only if no rank occurs twice.
    EXPECT_EQ(distinct.size(), kAlwaysOpenFileCount);
    for (const std::size_t i : opened) EXPECT_EQ(kAbsorptionFiles[i].opening, FileOpening::Always) << kAbsorptionFiles[i].name;
}

}  // namespace
}  // namespace telvan
