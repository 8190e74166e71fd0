/*
 * Exercises the smoothing of a spectrum by an instrument slit, from the window and weight helpers
 * up to the text of the scan file. Pass builders store points one by one with keepForScans,
 * scanDeck makes the card, and writeSmoothedScans turns both into text, which the tests compare
 * directly or read back through firstColumn. The five spectra are multiples 1 to 5 of one curve,
 * so a column taken from the wrong spectrum shows as a wrong multiple.
 */
#include "output/instrument_smoothing.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "io/io_failure.hpp"

namespace telvan {
namespace {

// A pass on a given list of grid wavelengths; the five spectra are
// 1, 2, 3, 4 and 5 times value(λ).
template <typename Value>
ScanSpectra passOf(std::initializer_list<float> grid, Value value) {
    ScanSpectra s;
    for (const float lambda : grid) {
        SpectralPoint p;
        p.wavelength = lambda;
        const double v = value(lambda);
        p.extraterrestrial = static_cast<float>(v);
        p.directNormal = 2 * v;
        p.directCircumsolar = 3 * v;
        p.globalHorizontal = 4 * v;
        p.globalTilt = 5 * v;
        keepForScans(s, p);
    }
    return s;
}

// The 1 nm grid from `from` to `to` with value (λ - 495)².
ScanSpectra parabolaPass(int from, int to) {
    ScanSpectra s;
    for (int l = from; l <= to; ++l) {
        SpectralPoint p;
        p.wavelength = static_cast<float>(l);
        // A symmetric slit lifts the smoothed parabola above its value at the centre, so an
        // unsmoothed copy cannot pass: at 500 nm the triangle of FWHM 2 gives 25.5 where the point
        // itself holds 25.
        const double v = (l - 495.0) * (l - 495.0);
        p.extraterrestrial = static_cast<float>(v);
        p.directNormal = 2 * v;
        p.directCircumsolar = 3 * v;
        p.globalHorizontal = 4 * v;
        p.globalTilt = 5 * v;
        keepForScans(s, p);
    }
    return s;
}

// The default limits are the ends of parabolaPass(480, 520), so a test that leaves them out should
// use that pass.
ScanCard scanDeck(std::int32_t shape, float wv1, float wv2, float step, float fwhm, float wmin = 480, float wmax = 520) {
    return {1, shape, wv1, wv2, step, fwhm, wmin, wmax};
}

// The smoothed extraterrestrial value of every record of a scan file: the
// records are the lines `3X, F6.1, 2X, 5(D10.4, 2X)`, with the first D10.4
// in columns 12 to 21.
std::vector<double> firstColumn(const std::string& text) {
    std::vector<double> values;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
        const std::string line = text.substr(begin, end - begin);
        // A record starts with three spaces and has the D of its first exponent in column 18;
        // headings, blank lines and limit messages fail this and are skipped. The continue still
        // advances begin past the CRLF.
        if (line.size() < 21 || line.compare(0, 3, "   ") != 0 || line[17] != 'D') continue;
        std::string field = line.substr(11, 10);
        // std::stod stops at a D exponent, so 0.2550D+02 becomes 0.2550E+02 and reads as 25.5.
        field[6] = 'E';
        values.push_back(std::stod(field));
    }
    return values;
}

const char* const kTriangularHeader =
    " SMOOTHED RESULTS TO SIMULATE A  2.00 nm FWHM INSTRUMENT AND A WAVELENGTH STEP OF  1.0 nm,\r\n"
    " Shape selected: Triangular\r\n"
    " WVLGTH     SPECTRUM   BEAM NORM   BEAM NORM+  GLOB HOR    GLOB TILT\r\n"
    "\r\n";

TEST(InstrumentSmoothing, WindowsOfBothSlits) {
    struct Case {
        std::int32_t shape;
        float centre, fwhm;
        float start, end;
        std::int32_t count;
    };
    // The count is the span over the step at the window start, plus one, with the fraction
    // dropped: (403 - 396.5) / 0.5 + 1 = 14, and (1810 - 1791) / 5 + 1 = 4.8 gives 4. The start
    // need not be a grid point, as 1791 shows.
    const Case cases[] = {
        {kGaussianSlit, 500, 1, 497, 504, 8},       // lo 498, hi 503
        {kTriangularSlit, 500, 2, 497, 503, 7},     // lo 498, hi 502
        {kGaussianSlit, 399, 1, 396.5f, 403, 14},   // counted with the 0.5 nm step of the start
        {kGaussianSlit, 1800, 2, 1791, 1810, 4},    // 5 nm steps
        {kTriangularSlit, 300.2f, 0.5f, 299.5f, 301.5f, 5},
    };
    for (const Case& c : cases) {
        const SmoothingWindow w = smoothingWindow(c.shape, c.centre, c.fwhm);
        EXPECT_FLOAT_EQ(w.start, c.start) << c.centre;
        EXPECT_FLOAT_EQ(w.end, c.end) << c.centre;
        EXPECT_EQ(w.count, c.count) << c.centre;
    }
}

TEST(InstrumentSmoothing, GridWeightsFollowTheSpectrumSpacing) {
    // At 400 nm the weight is the mean of the 0.5 and 1 nm steps. Nothing is halved at the ends:
    // 280 keeps 0.5 and 4000 keeps 5, unlike integrationWeight at the limits of a run.
    const std::pair<float, float> cases[] = {{280, 0.5f},  {399.5f, 0.5f}, {400, 0.75f}, {401, 1},   {1699, 1},
                                             {1700, 1.75f}, {1702, 2.5f},  {1705, 3.75f}, {1710, 5}, {4000, 5}};
    for (const auto& [lambda, weight] : cases) EXPECT_FLOAT_EQ(scanGridWeight(lambda), weight) << lambda;
}

TEST(InstrumentSmoothing, ScanFileOfATriangularSlit) {
    // (λ - 495)² under the slit 0.5, 1, 0.5 on 499 … 501: (8 + 25 + 18)/2 = 25.5;
    // at 501: (12.5 + 36 + 24.5)/2 = 36.5; at 502: (18 + 49 + 32)/2 = 49.5.
    StringSink scan;
    writeSmoothedScans(scan, scanDeck(kTriangularSlit, 500, 502, 1, 2), parabolaPass(480, 520));
    EXPECT_EQ(scan.text(), std::string(kTriangularHeader) +
                               "    500.0  0.2550D+02  0.5100D+02  0.7650D+02  0.1020D+03  0.1275D+03\r\n"
                               "    501.0  0.3650D+02  0.7300D+02  0.1095D+03  0.1460D+03  0.1825D+03\r\n"
                               "    502.0  0.4950D+02  0.9900D+02  0.1485D+03  0.1980D+03  0.2475D+03\r\n");
}

TEST(InstrumentSmoothing, GaussianSlitAndWindowClipping) {
    // Gaussian of FWHM 1 nm at 500: weights 2^(-4 d²) on 497 … 504, giving
    // 25.111217 for (λ - 495)² (evaluated by hand and in Python).
    struct Case {
        float centre;
        int from, to;  // the pass
        double expected;
    };
    // In the first case points 1 nm away weigh 2^-4 and points 2 nm away 2^-16: (25 + 52 / 16 + 58
    // / 65536) / (1 + 2 / 16 + 2 / 65536) = 25.1112.
    const Case cases[] = {
        {500.0f, 480, 520, 25.111217},
        {490.6f, 490, 520, 19.239117},  // window start 487 below the pass: from 490
        {509.0f, 480, 510, 196.110404}, // window end 513 beyond the pass: to 510
    };
    for (const Case& c : cases) {
        StringSink scan;
        writeSmoothedScans(scan, scanDeck(kGaussianSlit, c.centre, c.centre, 1, 1, static_cast<float>(c.from), static_cast<float>(c.to)),
                           parabolaPass(c.from, c.to));
        const std::vector<double> values = firstColumn(scan.text());
        ASSERT_EQ(values.size(), 1u) << scan.text();
        // D10.4 keeps four significant digits, so with a mantissa near 0.1 the printed value can
        // be off by up to 5e-4 of itself.
        EXPECT_NEAR(values[0], c.expected, 5e-4 * c.expected) << c.centre;
    }
}

TEST(InstrumentSmoothing, StartOffTheCoarseGridTakesTheNextPoint) {
    // Triangular FWHM 7 at 1750: L = 1738 is not on the 5 nm grid; the window
    // starts at 1740 and takes five points.  With (λ - 1740)²:
    // (2/7 × 25 + 100 + 2/7 × 225) / (1 + 4/7) = 109.0909.
    const ScanSpectra pass = passOf({1700, 1702, 1705, 1710, 1715, 1720, 1725, 1730, 1735, 1740, 1745, 1750, 1755, 1760, 1765, 1770,
                                     1775, 1780, 1785, 1790, 1795, 1800},
                                    [](float l) { return (l - 1740.0) * (l - 1740.0); });
    StringSink scan;
    // A point 5 nm from the centre weighs 1 - 5 / 7 = 2/7 and one 10 nm away weighs nothing, so of
    // the five points 1740 to 1760 only 1745, 1750 and 1755 contribute.
    writeSmoothedScans(scan, scanDeck(kTriangularSlit, 1750, 1750, 5, 7, 1700, 1800), pass);
    const std::vector<double> values = firstColumn(scan.text());
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 109.0909, 0.01);
}

TEST(InstrumentSmoothing, SlitNarrowerThanTheGridReadsTheNearestPoint) {
    // Triangular FWHM 0.5 nm centred between 500 and 501 sees no grid point;
    // the record takes the lower of the two nearest points, (500 - 495)² = 25,
    // at 500.25 the point 500, at 500.75 the point 501 (36).
    StringSink scan;
    // The middle centre, 500.5, lies a full FWHM from both neighbours, where the triangle has
    // fallen to zero. A plain weighted mean would be 0 / 0 there; taking the lower point gives 25.
    writeSmoothedScans(scan, scanDeck(kTriangularSlit, 500.25f, 500.75f, 0.25f, 0.5f), parabolaPass(480, 520));
    EXPECT_EQ(firstColumn(scan.text()), (std::vector<double>{25, 25, 36}));
    // firstColumn reads one spectrum; searching the whole text covers the other four as well.
    EXPECT_EQ(scan.text().find("NaN"), std::string::npos);
    EXPECT_EQ(scan.text().find("nan"), std::string::npos);
}

TEST(InstrumentSmoothing, FirstCentreAboveTheLastGivesOneRecord) {
    StringSink scan;
    writeSmoothedScans(scan, scanDeck(kTriangularSlit, 505, 500, 1, 2), parabolaPass(480, 520));
    // (0.5 × 81 + 100 + 0.5 × 121) / 2 = 100.5
    EXPECT_EQ(firstColumn(scan.text()), (std::vector<double>{100.5}));
}

TEST(InstrumentSmoothing, LimitChecksWriteToTheScanFile) {
    const ScanSpectra pass = parabolaPass(480, 520);
    struct Case {
        std::int32_t shape;
        float wv1, wv2;
        const char* messages;
        std::size_t records;
    };
    // With limits 480 and 520 and FWHM 2, a first centre of 481 is an error and 481.5, not above
    // 482, a warning; at the top 519 is an error and 518.5 a warning. An error drops the whole
    // scan, including centres that would have fitted, such as 500 in the fourth case. The two
    // slits word the warning differently.
    const Case cases[] = {
        {kTriangularSlit, 481, 500, " *** ERROR *** Lower limit for scans needs to be > WV1 + 0.5*FWHM!\r\n\r\n", 0},
        {kGaussianSlit, 481.5f, 481.5f,
         " * WARNING * Lower limit for scans is not > WV1 + FWHM.\r\n"
         " This will reduce accuracy in the results for the first wavelengths.\r\n\r\n",
         1},
        {kTriangularSlit, 481.5f, 481.5f,
         " * WARNING * Lower limit for scans is not > WV1 + FWHM.\r\n"
         " This reduces accuracy in the results for the first wavelengths.\r\n\r\n",
         1},
        {kGaussianSlit, 500, 519, " *** ERROR *** Upper limit for scans needs to be < WV2 - 0.5*FWHM!\r\n\r\n", 0},
        {kTriangularSlit, 518.5f, 518.5f,
         " * WARNING * Upper limit for scans is not < WV2 - FWHM.\r\n"
         " This reduces accuracy in the results for the last wavelengths.\r\n\r\n",
         1},
        {kGaussianSlit, 481.5f, 518.5f,
         " * WARNING * Lower limit for scans is not > WV1 + FWHM.\r\n"
         " This will reduce accuracy in the results for the first wavelengths.\r\n\r\n"
         " * WARNING * Upper limit for scans is not < WV2 - FWHM.\r\n"
         " This will reduce accuracy in the results for the last wavelengths.\r\n\r\n",
         38},
    };
    for (const Case& c : cases) {
        StringSink scan;
        writeSmoothedScans(scan, scanDeck(c.shape, c.wv1, c.wv2, 1, 2), pass);
        const std::string& text = scan.text();
        const std::size_t columns = text.find("GLOB TILT\r\n\r\n");
        ASSERT_NE(columns, std::string::npos);
        // Messages stand between the column titles and the first record; 13 is the length of the
        // text searched for above, counting its two CRLF pairs.
        const std::string after = text.substr(columns + 13);
        EXPECT_EQ(after.substr(0, std::string(c.messages).size()), c.messages) << c.wv1 << " " << c.wv2;
        EXPECT_EQ(firstColumn(text).size(), c.records) << c.wv1 << " " << c.wv2;
    }
}

TEST(InstrumentSmoothing, HeaderFieldsTooWideShowAsterisks) {
    StringSink scan;
    // 100.00 needs six characters where the FWHM field has five, and 100.0 needs five where the
    // step field has four; a Fortran field that is too narrow fills with asterisks.
    writeSmoothedScans(scan, scanDeck(kGaussianSlit, 1000, 1000, 100, 100, 280, 4000), parabolaPass(480, 520));
    const std::string expected =
        " SMOOTHED RESULTS TO SIMULATE A ***** nm FWHM INSTRUMENT AND A WAVELENGTH STEP OF **** nm,\r\n"
        " Shape selected:   Gaussian\r\n";
    EXPECT_EQ(scan.text().substr(0, expected.size()), expected);
}

TEST(InstrumentSmoothing, CardAndPassLimitsAreEnforced) {
    EXPECT_THROW(checkScanCard(scanDeck(kGaussianSlit, 500, 600, 1, 0)), DeckRejected);
    EXPECT_THROW(checkScanCard(scanDeck(kGaussianSlit, 500, 600, 0, 1)), DeckRejected);
    EXPECT_THROW(checkScanCard(scanDeck(kGaussianSlit, 500, 600, -1, 1)), DeckRejected);
    EXPECT_NO_THROW(checkScanCard(scanDeck(kGaussianSlit, 600, 500, 0, 1)));  // one record, whatever the step
    ScanCard noScans = scanDeck(kGaussianSlit, 500, 600, 0, 0);
    // With scanMode 2 the card passes although step and FWHM are both zero, so those two checks
    // depend on the scan mode.
    noScans.scanMode = 2;
    EXPECT_NO_THROW(checkScanCard(noScans));

    ScanSpectra full = parabolaPass(1, 2002);
    EXPECT_EQ(full.count, 2002);
    // The store is full at 2002 points, and one more must raise a failure.
    EXPECT_THROW(keepForScans(full, SpectralPoint{}), InputOutputFailure);
}

}  // namespace
}  // namespace telvan
