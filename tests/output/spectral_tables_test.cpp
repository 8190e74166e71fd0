/*
 * Compares, byte for byte, the text of the fast line writers with the text writeRecords makes from
 * a RecordLayout, which serves as the reference. The plain writers proved that way then become the
 * reference for the writers that reuse kept field texts. A further test sends the same calls to a
 * file and to a string and compares the two, and the last one checks the print filter against a
 * table of chosen wavelengths. Random points come from generators with fixed seeds, so a failing
 * trial comes back on the next run.
 */
#include "output/spectral_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <vector>

#include "io/output_file.hpp"
#include "support/test_support.hpp"

namespace telvan {
namespace {

// Values of every kind an irradiance field takes: ordinary, zero, negative,
// tiny (deep absorption bands, below single precision), whole numbers.
double randomValue(std::mt19937_64& random) {
    // Cases 0 to 3 take one draw in eight each, and the default takes the other half.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    switch (random() % 8) {
        case 0: return 0.0;
        case 1: return -unit(random) * 10;
        // The remainder becomes an int before the minus sign applies; negating the unsigned 64-bit
        // value would wrap to a huge positive exponent. Exponents run from 0 to -119. The two
        // factors may draw from the generator in either order, so another compiler can see other
        // values from the same seed, which does no harm because both texts compared are made in
        // one run.
        case 2: return unit(random) * std::pow(10.0, -static_cast<int>(random() % 120));
        case 3: return std::round(unit(random) * 1e6);
        // Exponents from -12 to 17, so values stay far below the largest float when callers narrow
        // them.
        default: return unit(random) * std::pow(10.0, static_cast<int>(random() % 30) - 12);
    }
}

// The line writers are specialised for speed; their text must be that of
// the record layouts they stand for.
TEST(SpectralTables, LinesAreThoseOfTheirRecordLayouts) {
    const RecordLayout a(R"~(F7.1, 1X, F7.3, 2X, 4(D11.5, 1X))~");
    // Variants B and C share this layout and differ only in which two values fill the last group.
    const RecordLayout bc(R"~(F7.1, 1X, F7.3, 2X, 3(D11.5, 1X), 2X, 2(D11.5, 1X))~");
    const RecordLayout d(R"~(F7.1, 1X, F7.3, 2X, 3(D11.5, 1X), 2X, D11.5, 3X, 2(D11.5, 1X))~");
    const RecordLayout sheet(R"~(D10.5, 32(1X, D10.5))~");
    std::mt19937_64 random(7);
    std::int32_t codes[32];
    for (int i = 0; i < 32; ++i) codes[i] = i + 1;
    for (int trial = 0; trial < 3000; ++trial) {
        SpectralPoint p;
        // Half-nanometre steps from 280.0 to 3999.5, each of them exact in single precision.
        p.wavelength = static_cast<float>(280 + 0.5 * static_cast<double>(random() % 7440));
        p.extraterrestrial = static_cast<float>(randomValue(random));
        // These 21 doubles, the 10 floats below and the extraterrestrial value set above make up
        // the 32 catalogue variables. A variable added to the catalogue needs a place in one of
        // the lists here and in randomPoint, or it is tested with its default value only.
        double* doubles[] = {&p.directNormal, &p.diffuseHorizontal, &p.globalHorizontal, &p.directHorizontal,
                             &p.directTilt, &p.diffuseTilt, &p.globalTilt, &p.directCircumsolar,
                             &p.diffuseMinusCircumsolar, &p.circumsolar, &p.globalPhotonFlux, &p.directPhotonFlux,
                             &p.diffusePhotonFlux, &p.tOzone, &p.tTraceGas, &p.tWater, &p.tMixedGas, &p.tBeam,
                             &p.tauOzone, &p.tauWater, &p.atmosphericReflectance};
        for (double* v : doubles) *v = randomValue(random);
        float* floats[] = {&p.tRayleigh, &p.tAerosol, &p.tauRayleigh, &p.tauTraceGas, &p.tauMixedGas,
                           &p.tauAerosol, &p.singleScatteringAlbedo, &p.asymmetry, &p.zonalAlbedoSpectral,
                           &p.localAlbedoSpectral};
        // Narrowing turns the tiniest values into zero or subnormal floats, so those reach the
        // writers too.
        for (float* v : floats) *v = static_cast<float>(randomValue(random));

        // All five lines gather in one string, so the records below must be written in the same
        // order: A, B, C, D, spreadsheet.
        StringSink got;
        writeTableLine(got, TableVariant::A, p);
        writeTableLine(got, TableVariant::B, p);
        writeTableLine(got, TableVariant::C, p);
        writeTableLine(got, TableVariant::D, p);
        writeSpreadsheetLine(got, codes, p);
        StringSink want;
        // Variant A alone carries the direct horizontal value, and it stands before the diffuse
        // one.
        writeRecords(want, a, {p.wavelength, p.extraterrestrial, p.directNormal, p.directHorizontal, p.diffuseHorizontal,
                               p.globalHorizontal});
        writeRecords(want, bc, {p.wavelength, p.extraterrestrial, p.directNormal, p.diffuseHorizontal,
                                p.globalHorizontal, p.directCircumsolar, p.diffuseMinusCircumsolar});
        writeRecords(want, bc, {p.wavelength, p.extraterrestrial, p.directNormal, p.diffuseHorizontal,
                                p.globalHorizontal, p.diffuseTilt, p.globalTilt});
        writeRecords(want, d, {p.wavelength, p.extraterrestrial, p.directNormal, p.diffuseHorizontal,
                               p.globalHorizontal, p.directCircumsolar, p.diffuseTilt, p.globalTilt});
        // The wavelength and 32 variables give 33 items, exactly what the sheet layout holds: one
        // D10.5 and then 32 more.
        std::vector<Item> items{Item(p.wavelength)};
        for (std::int32_t c : codes) items.emplace_back(catalogueValue(p, c));
        writeRecords(want, sheet, items);
        ASSERT_EQ(got.text(), want.text());
    }
}

// A point with random values of every kind in all 32 catalogue variables.
SpectralPoint randomPoint(std::mt19937_64& random) {
    SpectralPoint p;
    p.wavelength = static_cast<float>(280 + 0.5 * static_cast<double>(random() % 7440));
    p.extraterrestrial = static_cast<float>(randomValue(random));
    // Doubles and floats need separate loops because a braced list of pointers must have a single
    // element type.
    for (double* v : {&p.directNormal, &p.diffuseHorizontal, &p.globalHorizontal, &p.directHorizontal, &p.directTilt,
                      &p.diffuseTilt, &p.globalTilt, &p.directCircumsolar, &p.diffuseMinusCircumsolar, &p.circumsolar,
                      &p.globalPhotonFlux, &p.directPhotonFlux, &p.diffusePhotonFlux, &p.tOzone, &p.tTraceGas, &p.tWater,
                      &p.tMixedGas, &p.tBeam, &p.tauOzone, &p.tauWater, &p.atmosphericReflectance}) {
        *v = randomValue(random);
    }
    for (float* v : {&p.tRayleigh, &p.tAerosol, &p.tauRayleigh, &p.tauTraceGas, &p.tauMixedGas, &p.tauAerosol,
                     &p.singleScatteringAlbedo, &p.asymmetry, &p.zonalAlbedoSpectral, &p.localAlbedoSpectral}) {
        *v = static_cast<float>(randomValue(random));
    }
    return p;
}

// Choices of spreadsheet variables other than the whole catalogue in its
// order: fewer, reordered, repeated, a single one, none.
TEST(SpectralTables, SpreadsheetLinesOfEveryChoiceOfVariables) {
    const RecordLayout sheet(R"~(D10.5, 32(1X, D10.5))~");
    // The choices include the catalogue backwards, code 8 twice in a row, an empty list that
    // leaves the wavelength alone on its line, and the catalogue rotated by one so that code 1
    // comes last.
    const std::vector<std::vector<std::int32_t>> choices = {
        {1, 2, 3, 4, 5},   {32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
        {8, 8, 1, 15, 27}, {20}, {}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 1}};
    std::mt19937_64 random(11);
    for (const auto& codes : choices) {
        // Built once for each choice and then used for 300 points, so nothing of one point may
        // linger in it.
        const SpreadsheetColumns columns(codes);
        for (int trial = 0; trial < 300; ++trial) {
            const SpectralPoint p = randomPoint(random);
            StringSink got;
            writeSpreadsheetLine(got, columns, p);
            StringSink want;
            std::vector<Item> items{Item(p.wavelength)};
            for (std::int32_t c : codes) items.emplace_back(catalogueValue(p, c));
            writeRecords(want, sheet, items);
            ASSERT_EQ(got.text(), want.text()) << codes.size() << " variables";
        }
    }
}

// Lines that take fields from the texts kept by wavelength are those
// written without: a kept text is refreshed when its value changes (in any
// bit: -0 after 0), the entries a run has not yet written hold the text of
// zeros, and a line with a field that is not decided (a negative value) is
// written again whole.
TEST(SpectralTables, LinesWithKeptFieldsAreTheSame) {
    std::mt19937_64 random(23);
    // With only ten values, an entry often meets the same one again and its kept text can be
    // reused. 0 and -0 compare equal yet print differently, and NaN is unequal even to itself, so
    // a plain == would not tell when a text is stale. 99999.95 and 0.999995 lie where rounding to
    // five digits reaches the next power of ten.
    const float repeated[] = {0.0f, -0.0f, 1.5f, 0.0625f, 123.4565f, 1e7f, 280.5f, 99999.95f, 0.999995f, std::nanf("")};
    const auto pick = [&] { return repeated[random() % std::size(repeated)]; };
    std::int32_t all[32];
    for (int i = 0; i < 32; ++i) all[i] = i + 1;
    const SpreadsheetColumns columns(all);
    RepeatedFields kept;
    kept.prepare(5);
    for (int trial = 0; trial < 6000; ++trial) {
        SpectralPoint p = randomPoint(random);
        // Two trials in three draw these eight fields from the short list; the third keeps them
        // random, so that kept texts are also replaced by unrelated values. The other fields stay
        // random throughout and bring in negative values.
        if (trial % 3 != 0) {
            p.wavelength = pick();
            p.extraterrestrial = pick();
            p.tauRayleigh = pick();
            p.tauOzone = pick();
            p.tauAerosol = pick();
            p.singleScatteringAlbedo = pick();
            p.asymmetry = pick();
            p.atmosphericReflectance = pick();
        }
        if (trial == 2000) kept.prepare(9);  // grown: the kept texts stay, the new entries hold zeros
        // Before the growth the index runs from 0 to 4. From trial 2000 on, even trials stay there
        // and odd ones use 4 to 8, so old and new entries alternate and the index stays below the
        // 9 prepared.
        const std::size_t wavelength = random() % 5 + (trial >= 2000 ? 4 * (trial % 2) : 0);
        const auto variant = static_cast<TableVariant>(trial % 4);
        StringSink got;
        // Both writers work through the same entry of kept, so neither may disturb what the other
        // relies on.
        writeTableLine(got, variant, p, kept, wavelength);
        writeSpreadsheetLine(got, columns, p, kept, wavelength);
        StringSink want;
        writeTableLine(want, variant, p);
        writeSpreadsheetLine(want, columns, p);
        ASSERT_EQ(got.text(), want.text()) << trial;
    }
}

// Lines written in place and ordinary records, interleaved, reach the file
// in their order across many flushes of the buffer.
TEST(SpectralTables, LinesAndRecordsReachTheFileInTheirOrder) {
    // Declared before the file, so it is destroyed after it.
    const testing::TempDir dir;
    OutputFile file;
    file.create(dir / "lines.txt", "lines.txt");
    StringSink want;
    std::mt19937_64 random(5);
    std::int32_t all[32];
    for (int i = 0; i < 32; ++i) all[i] = i + 1;
    const SpreadsheetColumns columns(all);
    const RecordLayout note(R"~("note ", I5)~");
    for (int k = 0; k < 1500; ++k) {
        const SpectralPoint p = randomPoint(random);
        // The casts give the braced list one element type, since pointers to the two sink classes
        // would not deduce a common one.
        for (RecordSink* sink : {static_cast<RecordSink*>(&file), static_cast<RecordSink*>(&want)}) {
            // An ordinary record goes in ahead of every seventh pair of lines, from k = 0 on, so
            // text from writeRecords and text written in place meet in the same buffer.
            if (k % 7 == 0) writeRecords(*sink, note, {k});
            writeSpreadsheetLine(*sink, columns, p);
            writeTableLine(*sink, static_cast<TableVariant>(k % 4), p);
        }
    }
    // The file must be closed before it is read back, or text still in the buffer would be absent
    // from it.
    file.close();
    EXPECT_EQ(testing::readFile(dir / "lines.txt"), want.text());
}

TEST(SpectralTables, PrintFilter) {
    struct Case {
        float lambda, printMin, printMax, interval;
        bool printed;
    };
    // The expected wavelengths lie between the print limits and a whole number of intervals above
    // printMin. With printMin 305 and interval 10, 315 is one step up and prints, while 320 is one
    // and a half and does not. 310.5 lies 10.3 above 300.2, so steps count from printMin and not
    // from whole nanometres.
    const Case cases[] = {
        {280.0f, 280, 4000, 1, true},    {280.5f, 280, 4000, 1, false},  // d below INTVL
        {281.5f, 280, 4000, 1, false},   {281.0f, 280, 4000, 1, true},
        {300.5f, 280, 4000, 0.5f, true}, {1705.0f, 280, 4000, 0.5f, true},
        {315.0f, 305, 4000, 10, true},   {320.0f, 305, 4000, 10, false},
        {310.5f, 300.2f, 4000, 1, false}, {4000.0f, 280, 3999, 1, false},  // beyond printMax
        {279.5f, 280, 4000, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(passesPrintFilter(c.lambda, c.printMin, c.printMax, c.interval), c.printed) << c.lambda;
    }
}

}  // namespace
}  // namespace telvan
