// The shipped data library (data/) read with the program's own reader:
// completeness of the grids and windows, value ranges and row limits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "io/free_format_reader.hpp"
#include "io/text_file.hpp"
#include "support/test_support.hpp"

namespace telvan {
namespace {

// Walks the shipped files with TextFile and FreeFormatReader and holds their records to fixed
// wavelengths, ranges and counts. gridTenths builds the grid that the gas files and the spectra
// are matched against, gasFiles says which part of it each gas file has to cover, and gridWeight
// turns a spectrum into an energy sum. The photopic and albedo tests carry their own limits. The
// tests share no state, so each can run alone.
std::filesystem::path dataDir() { return testing::sourceDir() / "data"; }

// The 2002 wavelengths of the model grid, in tenths of a nanometre.
std::vector<int> gridTenths() {
    // Whole tenths keep the steps exact; a running float sum could drift. The steps are 0.5 nm up
    // to 399.5 (240 values), 1 nm up to 1700 (1301), the two single points 1702 and 1705, then 5
    // nm from 1710 to 4000 (459), which adds up to 2002.
    std::vector<int> w;
    for (int t = 2800; t < 4000; t += 5) w.push_back(t);
    for (int t = 4000; t <= 17000; t += 10) w.push_back(t);
    w.push_back(17020);
    w.push_back(17050);
    for (int t = 17100; t <= 40000; t += 50) w.push_back(t);
    return w;
}

// Integration weight of a grid wavelength over the full range (half at the ends).
double gridWeight(float lambda) {
    // Later tests overwrite earlier ones, and the halving at the ends must stay last because it
    // divides the weight already chosen: 280 nm gets 0.5 / 2 = 0.25 and 4000 nm gets 5 / 2 = 2.5.
    // At 400 nm the step changes from 0.5 to 1, so the weight is half of each, 0.25 + 0.5 = 0.75.
    // The == tests are exact because whole numbers of this size have no rounding in single
    // precision.
    double w = 1;
    if (lambda < 400) w = 0.5;
    if (lambda == 400) w = 0.75;
    if (lambda == 1700) w = 1.75;
    if (lambda == 1702) w = 2.5;
    if (lambda == 1705) w = 3.75;
    if (lambda >= 1706) w = 5;
    if (lambda == 280 || lambda == 4000) w /= 2;
    return w;
}

// What one gas file has to hold. The window takes a wavelength in nm and says whether a record is
// required there; it does not forbid records outside it.
struct GasFile {
    const char* name;
    int fields;                      // after the wavelength
    std::function<bool(float)> window;
    std::vector<int> wholeFields;    // 1-based positions after the wavelength read as whole numbers
    std::vector<int> nonNegative;    // fields that must be >= 0
};

std::vector<GasFile> gasFiles() {
    // The returned lambdas capture the limits by value, since the parameters are gone once the
    // outer lambda returns. Both ends count as inside: between(296.5, 384.5) asks for (384.5 -
    // 296.5) / 0.5 + 1 = 177 records.
    auto above = [](float a) { return [a](float l) { return l >= a; }; };
    auto below = [](float b) { return [b](float l) { return l <= b; }; };
    auto between = [](float a, float b) { return [a, b](float l) { return l >= a && l <= b; }; };
    return {
        {"Abs_H2O.dat", 16, above(440), {2, 3, 7, 11}, {1}},
        {"Abs_O2.dat", 1, between(627, 1581), {}, {1}},
        {"Abs_CH4.dat", 1, above(1617), {}, {1}},
        {"Abs_CO.dat", 1, between(2310, 2405), {}, {1}},
        {"Abs_N2O.dat", 1, above(1950), {}, {1}},
        {"Abs_CO2.dat", 1, above(1036), {}, {1}},
        {"Abs_N2.dat", 1, above(3645), {}, {1}},
        {"Abs_O4.dat", 1, below(1593), {}, {1}},
        {"Abs_HNO3.dat", 2, below(350), {}, {1}},
        {"Abs_NO2.dat", 2, below(926), {}, {1}},
        {"Abs_NO3.dat", 2, between(400, 703), {}, {1}},
        {"Abs_NO.dat", 1, between(2645, 2745), {}, {1}},
        {"Abs_SO2U.dat", 2, below(420), {}, {1}},
        {"Abs_SO2I.dat", 1, above(3955), {}, {1}},
        {"Abs_O3UV.dat", 3, below(1091), {}, {1}},
        {"Abs_O3IR.dat", 1, above(2470), {}, {1}},
        {"Abs_NH3.dat", 1, above(1900), {}, {1}},
        {"Abs_BrO.dat", 1, between(296.5f, 384.5f), {}, {1}},
        {"Abs_CH2O.dat", 2, below(400), {}, {1}},
        {"Abs_HNO2.dat", 1, between(300.5f, 396.5f), {}, {1}},
        {"Abs_ClNO.dat", 3, below(432), {}, {1}},
    };
}

TEST(DataLibrary, GasFilesHaveARecordForEveryGridWavelengthOfTheirWindow) {
    for (const GasFile& g : gasFiles()) {
        SCOPED_TRACE(g.name);
        // Tested before loading so that an absent file is reported and the loop goes on to the
        // next one. A failing ASSERT further down leaves the whole test, and later files are then
        // not looked at.
        if (!std::filesystem::exists(dataDir() / g.name)) {
            ADD_FAILURE() << "missing from the data library";
            continue;
        }
        const TextFile file = TextFile::load(dataDir() / g.name, g.name);
        FreeFormatReader reader(file);
        ASSERT_EQ(reader.skipHeader(), ReadStatus::Ok);
        std::vector<float> wavelengths;
        for (;;) {
            float lambda = 0;
            // Fresh zeros for each record, so no value carries over from the previous one. Both
            // vectors have a slot for every field and a field uses just one of them, which lets
            // the same index k - 1 serve for either type.
            std::vector<float> reals(static_cast<std::size_t>(g.fields), 0.0f);
            std::vector<std::int32_t> wholes(static_cast<std::size_t>(g.fields), 0);
            std::vector<Destination> list{Destination::of(lambda)};
            for (int k = 1; k <= g.fields; ++k) {
                const bool whole = std::find(g.wholeFields.begin(), g.wholeFields.end(), k) != g.wholeFields.end();
                list.push_back(whole ? Destination::of(wholes[static_cast<std::size_t>(k - 1)])
                                     : Destination::of(reals[static_cast<std::size_t>(k - 1)]));
            }
            if (reader.read(list) == ReadStatus::EndOfFile) break;
            if (!wavelengths.empty()) {
                // The search below moves only forwards through this list, so it relies on strictly
                // ascending wavelengths; a duplicate fails here too.
                ASSERT_GT(lambda, wavelengths.back()) << "line " << reader.lastRecordLine();
            }
            wavelengths.push_back(lambda);
            for (int k : g.nonNegative) {
                const float v = reals[static_cast<std::size_t>(k - 1)];
                ASSERT_TRUE(std::isfinite(v) && v >= 0) << "line " << reader.lastRecordLine() << " field " << k;
            }
        }
        std::size_t expected = 0, found = 0;
        // The index is kept from one grid wavelength to the next: both sequences ascend, so a
        // single pass matches them. Records that lie between grid wavelengths are passed over and
        // do not count as errors.
        std::size_t i = 0;
        for (int t : gridTenths()) {
            const float lambda = static_cast<float>(t / 10.0);
            if (!g.window(lambda)) continue;
            ++expected;
            while (i < wavelengths.size() && wavelengths[i] < lambda) ++i;
            // Exact comparison is valid because every grid wavelength is a multiple of 0.5 nm,
            // which single precision holds without rounding.
            if (i < wavelengths.size() && wavelengths[i] == lambda) {
                ++found;
            } else {
                ADD_FAILURE() << "no record at " << lambda << " nm";
            }
        }
        // Each gap has already been reported by itself; this line adds how large the loss is
        // against the window.
        EXPECT_EQ(found, expected);
    }
}

TEST(DataLibrary, SpectraAreOnTheGridAndHoldTheirEnergy) {
    const std::vector<int> grid = gridTenths();
    for (int n = 1; n <= 7; ++n) {
        const std::string name = "Spctrm_" + std::to_string(n) + ".dat";
        SCOPED_TRACE(name);
        const TextFile file = TextFile::load(dataDir() / name, name);
        FreeFormatReader reader(file);
        FixedText<64> source;
        float solarConstant = 0;
        // The order of reads is the layout of the file: a source text, the solar constant, then
        // one record per grid wavelength. There is no skipHeader here because the first two
        // records are themselves checked.
        ASSERT_EQ(reader.readFields(source), ReadStatus::Ok);
        ASSERT_EQ(reader.readFields(solarConstant), ReadStatus::Ok);
        EXPECT_GT(source.trimmed().size(), 10u);
        EXPECT_GT(solarConstant, 1300);
        EXPECT_LT(solarConstant, 1400);
        double sum = 0;
        for (int expected : grid) {
            std::int32_t tenths = 0;
            // Starts at an impossible value, so an irradiance that was never stored fails the e >
            // 0 test.
            float e = -1;
            ASSERT_EQ(reader.readFields(tenths, e), ReadStatus::Ok);
            // Compared as whole tenths, position by position, so a missing, extra or swapped
            // record stops the test at the first place where it differs from the grid.
            ASSERT_EQ(tenths, expected);
            ASSERT_TRUE(std::isfinite(e) && e > 0) << tenths;
            sum += gridWeight(static_cast<float>(tenths / 10.0)) * e;
        }
        std::int32_t extra = 0;
        float e = 0;
        // One read past the last grid wavelength must find the end; surplus records would
        // otherwise go unnoticed.
        EXPECT_EQ(reader.readFields(extra, e), ReadStatus::EndOfFile);
        // 280-4000 nm holds about 96 to 98 % of the total solar irradiance.
        EXPECT_GT(sum / solarConstant, 0.95);
        EXPECT_LT(sum / solarConstant, 0.99);
    }
}

TEST(DataLibrary, PhotopicCurvesHave421RecordsAndPeakAt555) {
    for (const char* name : {"VLambda.dat", "VMLambda.dat"}) {
        SCOPED_TRACE(name);
        const TextFile file = TextFile::load(dataDir() / name, name);
        FreeFormatReader reader(file);
        ASSERT_EQ(reader.skipHeader(), ReadStatus::Ok);
        float peak = 0, at555 = 0;
        for (int k = 1; k <= 421; ++k) {
            float lambda = 0, v = -1;
            ASSERT_EQ(reader.readFields(lambda, v), ReadStatus::Ok) << k;
            // The first 41 records run from 380 to 400 nm in steps of 0.5, the rest in steps of 1:
            // k = 41 gives 380 + 20 = 400, k = 42 gives 359 + 42 = 401 and k = 421 gives 780.
            const float expected = k <= 41 ? 380.0f + 0.5f * static_cast<float>(k - 1) : static_cast<float>(359 + k);
            ASSERT_FLOAT_EQ(lambda, expected);
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 1.0f);
            if (v > peak) peak = v;
            if (lambda == 555) at555 = v;
        }
        EXPECT_FLOAT_EQ(peak, 1.0f);
        // Together with the peak of 1 this places a maximum at 555 nm. at555 starts at 0, so it
        // would also fail if that wavelength never came up.
        EXPECT_FLOAT_EQ(at555, 1.0f);
    }
}

TEST(DataLibrary, AlbedoFilesAreAscendingReflectancesWithinRowLimits) {
    const char* names[] = {"ALBEDO.DAT",   "SNOW.DAT",     "NEVE.DAT",     "BASALT.DAT",   "DRY_SAND.DAT",
                           "WITESAND.DAT", "SOIL.DAT",     "DRYCLAY.DAT",  "WETCLAY.DAT",  "ALFALFA.DAT",
                           "GRASS.DAT",    "RYEGRASS.DAT", "MEADOW1.DAT",  "MEADOW2.DAT",  "WHEAT.DAT",
                           "PINETREE.DAT", "CONCRETE.DAT", "BlckLoam.dat", "BrwnLoam.dat", "BrwnSand.dat",
                           "Conifers.dat", "DarkLoam.dat", "DarkSand.dat", "Decidous.dat", "DryGrass.dat",
                           "DuneSand.dat", "FineSnow.dat", "GrnGrass.dat", "GrnlSnow.dat", "LiteClay.dat",
                           "LiteLoam.dat", "LiteSand.dat", "PaleLoam.dat", "SeaWater.dat", "SolidIce.dat",
                           "Dry_Soil.dat", "LiteSoil.dat"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const TextFile file = TextFile::load(dataDir() / name, name);
        FreeFormatReader reader(file);
        int rows = 0;
        // Starting from 0 makes the first wavelength prove itself positive; after that the same
        // test demands strictly ascending rows.
        float last = 0;
        for (;;) {
            float lambda = 0, rho = -1;
            // The loop ends only at the end of the file. A row that leaves lambda at 0 fails the
            // ascending test, and one that leaves rho at -1 fails the range test.
            if (reader.readFields(lambda, rho) == ReadStatus::EndOfFile) break;
            ++rows;
            ASSERT_GT(lambda, last) << "row " << rows;
            ASSERT_GE(rho, 0) << "row " << rows;
            ASSERT_LE(rho, 1) << "row " << rows;
            last = lambda;
        }
        EXPECT_GT(rows, 1);
        // The upper limit equals the number of wavelengths in the model grid.
        EXPECT_LE(rows, 2002);
        EXPECT_GT(last, 0.3f);   // wavelengths in µm
        // A file written in nanometres would end in the hundreds or thousands and fail here.
        EXPECT_LT(last, 16.0f);
    }
}

}  // namespace
}  // namespace telvan
