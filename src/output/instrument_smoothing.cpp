/*
 * Keeps the spectra of one pass in parallel arrays and turns them into what an instrument with a
 * given slit would read. keepForScans appends the points to ScanSpectra; writeSmoothedScans reads
 * them once checkScanCard has accepted the card. For each centre, smoothingWindow gives a start
 * wavelength and a point count, and the record holds the means of five spectra, weighted by slit
 * height times scanGridWeight. The binary searches need the wavelengths in ascending order.
 */
#include "output/instrument_smoothing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "io/io_failure.hpp"

namespace telvan {

namespace {

const RecordLayout kHeaderLayout(
    R"-(" SMOOTHED RESULTS TO SIMULATE A ", F5.2, " nm FWHM", " INSTRUMENT AND A WAVELENGTH STEP OF ", F4.1, " nm,", /, )-"
    R"-(" Shape selected: ", A10)-");
const RecordLayout kColumnsLayout(
    R"-(" WVLGTH", 5X, "SPECTRUM ", "  BEAM NORM", "   BEAM NORM+", "  GLOB HOR", "    GLOB TILT", /)-");
const RecordLayout kLowerErrorLayout(R"-(" *** ERROR *** Lower limit for scans needs to be > WV1 ", "+ 0.5*FWHM!", /)-");
const RecordLayout kUpperErrorLayout(R"-(" *** ERROR *** Upper limit for scans needs to be < WV2 ", "- 0.5*FWHM!", /)-");
const RecordLayout kLowerWarningGaussian(
    R"-(" * WARNING * Lower limit for scans is not > WV1 + ", "FWHM.", /, " This will reduce accuracy in the results for", )-"
    R"-(" the first wavelengths.", /)-");
const RecordLayout kLowerWarningTriangular(
    R"-(" * WARNING * Lower limit for scans is not > WV1 + ", "FWHM.", /, " This reduces accuracy in the results for", )-"
    R"-(" the first wavelengths.", /)-");
const RecordLayout kUpperWarningGaussian(
    R"-(" * WARNING * Upper limit for scans is not < WV2 - ", "FWHM.", /, " This will reduce accuracy in the results for", )-"
    R"-(" the last wavelengths.", /)-");
const RecordLayout kUpperWarningTriangular(
    R"-(" * WARNING * Upper limit for scans is not < WV2 - ", "FWHM.", /, " This reduces accuracy in the results for", )-"
    R"-(" the last wavelengths.", /)-");
const RecordLayout kRecordLayout(R"-(3X, F6.1, 2X, 5(D10.4, 2X))-");

// 8 ln 2: FWHM² over the variance of a Gaussian.
constexpr double kFwhmSquaredPerVariance = 5.545177;

// Grid step at a window end (nm): 0.5 nm up to 400 nm, 5 nm beyond 1705 nm.
float windowStep(float x) {
    if (x <= 400.0f) return 0.5f;
    if (x > 1705.0f) return 5.0f;
    return 1.0f;
}

// Rounds to float before dropping the fraction, so a double a hair below a whole number, such as
// 479.99999999, gives 480 and not 479.
float truncated(double x) {
    return std::trunc(static_cast<float>(x));
}

std::string nanometres(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

}  // namespace

void keepForScans(ScanSpectra& s, const SpectralPoint& p) {
    keepForScans(s, p.wavelength, p.extraterrestrial, p.directNormal, p.globalHorizontal, p.globalTilt, p.directCircumsolar);
}

void keepForScans(ScanSpectra& s, float wavelength, float extraterrestrial, double directNormal, double globalHorizontal,
                  double globalTilt, double directCircumsolar) {
    // Tested before the write, since `count` is also the index of the next free slot.
    if (s.count >= static_cast<std::int32_t>(kMaxPassWavelengths)) {
        throw InputOutputFailure("the extraterrestrial spectrum offers more than 2002 wavelengths in one spectral pass");
    }
    const auto i = static_cast<std::size_t>(s.count++);
    s.wavelength[i] = wavelength;
    s.extraterrestrial[i] = extraterrestrial;
    s.directNormal[i] = directNormal;
    s.globalHorizontal[i] = globalHorizontal;
    s.globalTilt[i] = globalTilt;
    s.directCircumsolar[i] = directCircumsolar;
}

void checkScanCard(const ScanCard& card) {
    if (card.scanMode != 1) return;
    // Written as a negated test so that NaN is rejected too. The width divides the distance in the
    // triangular slit and sets the variance of the Gaussian, so it cannot be zero.
    if (!(card.FWHM > 0)) {
        throw DeckRejected("CARD 14a: the instrument bandwidth FWHM = " + nanometres(card.FWHM) + " nm must be above 0.");
    }
    // With WV1 above WV2 the step does not matter: writeSmoothedScans writes at most the record at
    // WV1 and stops.
    if (!(card.scanStep > 0) && card.WV1 <= card.WV2) {
        throw DeckRejected("CARD 14a: the wavelength step of the scans = " + nanometres(card.scanStep) +
                           " nm must be above 0 when WV1 is not above WV2.");
    }
}

float scanGridWeight(float lambda) {
    // The joins are whole numbers, which float holds exactly, so the equality tests work. 400 nm
    // gets 0.75, the mean of the 0.5 and 1 nm spacings beside it. Unlike integrationWeight, this
    // does not halve the ends of the run.
    float w = 1.0f;
    if (lambda < 400.0f) w = 0.5f;
    if (lambda == 400.0f) w = 0.75f;
    if (lambda > 1705.0f) w = 5.0f;
    if (lambda == 1700.0f) w = 1.75f;
    if (lambda == 1702.0f) w = 2.5f;
    if (lambda == 1705.0f) w = 3.75f;
    return w;
}

SmoothingWindow smoothingWindow(std::int32_t shape, float centre, float FWHM) {
    // Example, triangular, centre 500, FWHM 10: lo 490 and hi 510, widened by a step to 489 and
    // 511, so 22 / 1 + 1 = 23 points. A Gaussian of that width reaches 20 nm: 480 and 521, widened
    // to 479 and 522, 44 points.
    float lo, hi;
    if (shape == kGaussianSlit) {
        // Beyond two FWHM the Gaussian is below 2E-05 of its peak.
        const float H = static_cast<float>(2.0 * FWHM);
        lo = truncated(static_cast<double>(centre) - H);
        hi = truncated(static_cast<double>(centre) + H + 1.0);
    } else {
        const float H = FWHM;
        lo = truncated(static_cast<double>(centre) - H + 0.5);
        hi = truncated(static_cast<double>(centre) + H + 0.5);
    }
    SmoothingWindow w;
    // The triangular limits are rounded to whole nanometres, which can cut up to 0.5 nm off the
    // slit; the extra grid step on each side takes it back in.
    w.start = lo - windowStep(lo);
    w.end = hi + windowStep(hi);
    // Any window of a usable slit is far below the cap, which only keeps the
    // conversion defined for absurd widths.
    const double points = static_cast<double>(truncated((static_cast<double>(w.end) - w.start) / windowStep(lo))) + 1;
    w.count = points < 1e9 ? static_cast<std::int32_t>(points) : 1000000000;
    return w;
}

void writeSmoothedScans(RecordSink& out, const ScanCard& card, const ScanSpectra& s, std::vector<std::array<double, 6>>* records) {
    const bool gaussian = card.filterShape == kGaussianSlit;
    const float FWHM = card.FWHM;
    writeRecords(out, kHeaderLayout, {FWHM, card.scanStep, gaussian ? "Gaussian" : "Triangular"});
    writeRecords(out, kColumnsLayout, {});

    // The slit must fit within the computed range: half a FWHM at least,
    // a full FWHM for full accuracy.
    const float lowerWarning = static_cast<float>(static_cast<double>(card.wavelengthMin) + FWHM);
    const float lowerError = static_cast<float>(card.wavelengthMin + 0.5 * FWHM);
    const float upperWarning = static_cast<float>(static_cast<double>(card.wavelengthMax) - FWHM);
    const float upperError = static_cast<float>(card.wavelengthMax - 0.5 * FWHM);
    // With a run starting at 300 nm and a FWHM of 10, WV1 = 305 is an error, 308 a warning, and
    // 311 passes. An error returns with no record written and `records` untouched. The lower limit
    // is tested first, so its error hides one at the upper limit.
    if (card.WV1 <= lowerWarning) {
        if (card.WV1 <= lowerError) {
            writeRecords(out, kLowerErrorLayout, {});
            return;
        }
        writeRecords(out, gaussian ? kLowerWarningGaussian : kLowerWarningTriangular, {});
    }
    if (card.WV2 >= upperWarning) {
        if (card.WV2 >= upperError) {
            writeRecords(out, kUpperErrorLayout, {});
            return;
        }
        writeRecords(out, gaussian ? kUpperWarningGaussian : kUpperWarningTriangular, {});
    }

    // The variance that brings the slit to half its height at FWHM / 2: for 10 nm it is 100 /
    // 5.545 = 18.03, and 5 nm from the centre exp(-12.5 / 18.03) = 0.5.
    const float variance = static_cast<float>(static_cast<double>(FWHM) * FWHM / kFwhmSquaredPerVariance);
    const std::size_t N = static_cast<std::size_t>(std::max<std::int32_t>(s.count, 0));
    const float* first = s.wavelength.data();
    const float* last = first + N;

    float centre = card.WV1;
    for (;;) {
        const SmoothingWindow window = smoothingWindow(card.filterShape, centre, FWHM);
        // Start at the grid point equal to L; when L is not a point of the
        // pass (below its first point, or off the coarser grid) at the first
        // point above L.  The window then runs n points, cut at the last
        // point of the pass.
        const float* above = std::upper_bound(first, last, window.start);
        std::size_t begin = static_cast<std::size_t>(above - first);
        if (begin > 0 && first[begin - 1] == window.start) --begin;
        // When the whole window lies above the pass, `begin` equals N: the loop does not run,
        // weightSum stays 0 and the nearest point is used instead.
        const std::size_t end = std::min(N, begin + static_cast<std::size_t>(std::max<std::int32_t>(window.count, 0)));

        double weightSum = 0;
        double sums[5] = {0, 0, 0, 0, 0};
        for (std::size_t k = begin; k < end; ++k) {
            const double distance = static_cast<double>(s.wavelength[k]) - centre;
            const double slit = gaussian ? std::exp(-(distance * distance / 2) / variance)
                                         : std::max(0.0, 1.0 - std::fabs(distance) / FWHM);
            // The grid weight lets a point count for the width it stands for, so the 0.5 nm points
            // below 400 nm do not count double against the 1 nm points above. Dividing by
            // weightSum afterwards cancels the area of the slit, so a flat spectrum comes out
            // unchanged.
            const double gw = slit * scanGridWeight(s.wavelength[k]);
            weightSum += gw;
            sums[0] += s.extraterrestrial[k] * gw;
            sums[1] += s.directNormal[k] * gw;
            sums[2] += s.directCircumsolar[k] * gw;
            sums[3] += s.globalHorizontal[k] * gw;
            sums[4] += s.globalTilt[k] * gw;
        }
        double smoothed[5] = {0, 0, 0, 0, 0};
        if (weightSum > 0) {
            for (int v = 0; v < 5; ++v) smoothed[v] = sums[v] / weightSum;
        } else if (N > 0) {
            // A slit narrower than the grid spacing, falling between two
            // points, sees no point: the instrument reads the nearest point of
            // the spectrum (the lower one when both are as near).
            std::size_t nearest = static_cast<std::size_t>(std::lower_bound(first, last, centre) - first);
            // The test for N comes first because `first[N]` lies past the kept points.
            if (nearest == N || (nearest > 0 && centre - first[nearest - 1] <= first[nearest] - centre)) --nearest;
            smoothed[0] = s.extraterrestrial[nearest];
            smoothed[1] = s.directNormal[nearest];
            smoothed[2] = s.directCircumsolar[nearest];
            smoothed[3] = s.globalHorizontal[nearest];
            smoothed[4] = s.globalTilt[nearest];
        }
        // The order is that of the printed columns. An empty pass still writes its centres, with
        // five zeros.
        writeRecords(out, kRecordLayout, {centre, smoothed[0], smoothed[1], smoothed[2], smoothed[3], smoothed[4]});
        if (records != nullptr) records->push_back({centre, smoothed[0], smoothed[1], smoothed[2], smoothed[3], smoothed[4]});

        // Each centre builds on the rounded one before it, not on WV1 plus a multiple of the step,
        // so rounding adds up over a long scan.
        const float next = static_cast<float>(static_cast<double>(centre) + card.scanStep);
        if (!(next > centre) || !(next <= card.WV2)) break;  // a step too small to advance ends the scan
        centre = next;
    }
}

}  // namespace telvan
