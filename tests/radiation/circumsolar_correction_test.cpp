#include "radiation/circumsolar_correction.hpp"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "aerosol/aerosol_state.hpp"
#include "model/constants.hpp"
#include "io/io_failure.hpp"
#include "radiation/circumsolar_phase_function.hpp"

namespace telvan {
namespace {

CircumsolarCard card13(float slope, float apert, float limit, std::int32_t mode = 1) {
    return {mode, slope, apert, limit};
}

SunGeometry sunAt(double zenith, float massRayleigh) {
    SunGeometry sun;
    sun.Zenit = zenith;
    sun.zenithRadians = zenith * kDegreesToRadians;
    sun.cosZenith = static_cast<float>(std::cos(sun.zenithRadians));
    sun.massRayleigh = massRayleigh;
    return sun;
}

// The phase function at one angle (degrees), for any family, from the
// pieces the field-of-view integral combines.
double aerosolPhaseFunction(const PhaseFunctionSelection& sel, double theta) {
    switch (sel.family) {
        case PhaseFunctionSelection::Family::Tabulated: {
            double y[4], logY[4];
            for (int k = 0; k < 4; ++k) {
                y[k] = phaseSetValue(sel.sets[k], theta);
                logY[k] = y[k] > 0 ? std::log(y[k]) : 0.0;
            }
            return interpolateTabulatedPhase(sel, y, logY);
        }
        case PhaseFunctionSelection::Family::Sra:
            return sraPhase(sel, theta, std::log(theta + 1.0));
        case PhaseFunctionSelection::Family::Bd:
            break;
    }
    return bdPhase(theta);
}


TEST(CircumsolarCard, StatesAndDerivedAngles) {
    struct Case {
        float slope, apert, limit;
        std::int32_t state;
        float derivedSlope, derivedApert, derivedLimit;
        std::int32_t points;
    };
    const Case cases[] = {
        {0.5f, 2.9f, 0, 2, 0.5f, 2.9f, 5.3f, 54},  // Limit = 2 × 2.9 - 0.5; the too-wide test sees the deck's 0
        {0, 2.5f, 0, 1, 0, 2.5f, 0, 26},           // aperture only
        {1, 0, 4, 2, 1, 2.5f, 4, 41},              // Apert midway
        {0, 2, 3, 2, 1, 2, 3, 31},                 // Slope = 2 × 2 - 3
        {0, 0.7f, 0, 1, 0, 0.7f, 0, 8},            // 10 × 0.7 counts as 7
        {0.5f, 4.99f, 0, 2, 0.5f, 4.99f, 9.48f, 95},
        {0, 0, 0, -2, 0, 0, 0, 0},                 // nothing given
        {2, 0, 0, -2, 2, 0, 0, 0},                 // neither Apert nor Limit
        {0, 0, 3, -2, 0, 0, 3, 0},                 // neither Apert nor Slope
        {0.5f, 5, 0, -1, 0.5f, 5, 0, 0},           // 5 degrees is already too wide
        {0, 1, 5.5f, -1, 0, 1, 5.5f, 0},
    };
    for (const Case& c : cases) {
        const CircumsolarCard card = card13(c.slope, c.apert, c.limit);
        const CircumsolarRadiometer r = setUpCircumsolarRadiometer(card);
        SCOPED_TRACE(::testing::Message() << c.slope << " " << c.apert << " " << c.limit);
        EXPECT_EQ(r.state, c.state);
        EXPECT_FLOAT_EQ(r.Slope, c.derivedSlope);
        EXPECT_FLOAT_EQ(r.Apert, c.derivedApert);
        EXPECT_FLOAT_EQ(r.Limit, c.derivedLimit);
        EXPECT_EQ(r.pointCount, c.points);
        EXPECT_EQ(r.theta.size(), static_cast<std::size_t>(c.points));
    }
    // Card value 0: no correction, whatever the angles.
    const CircumsolarRadiometer off = setUpCircumsolarRadiometer(card13(0.5f, 2.9f, 0, 0));
    EXPECT_EQ(off.state, 0);
    EXPECT_FLOAT_EQ(off.Limit, 0.0f);
}

TEST(CircumsolarCard, DerivedPenumbraConstants) {
    // Slope 1, Limit 4: tan 1° = 0.01745506, tan 4° = 0.06992681,
    // R = 0.08738188 / 0.05247175 = 1.665313, Q = 2 / 0.05247175 = 38.11575.
    const CircumsolarCard card = card13(1, 0, 4);
    const CircumsolarRadiometer r = setUpCircumsolarRadiometer(card);
    EXPECT_NEAR(r.S, 0.01745329, 1e-8);
    EXPECT_NEAR(r.R, 1.665313, 1e-6);
    EXPECT_NEAR(r.Q, 38.11575, 1e-5);
    // The disc is fully seen at the slope angle, not at all at the limit;
    // at the aperture angle 2.5° the overlap formula gives 0.436389.
    EXPECT_NEAR(penumbraFunction(r, 1.0 * kDegreesToRadians), 1.0, 1e-6);
    EXPECT_NEAR(penumbraFunction(r, 2.5 * kDegreesToRadians), 0.436389, 1e-6);
    EXPECT_NEAR(penumbraFunction(r, 4.0 * kDegreesToRadians), 0.0, 1e-6);

    // Aperture only: no penumbra.
    const CircumsolarCard apertureOnly = card13(0, 2.5f, 0);
    const CircumsolarRadiometer a = setUpCircumsolarRadiometer(apertureOnly);
    EXPECT_FLOAT_EQ(a.S, 0);
    EXPECT_FLOAT_EQ(a.R, 0);
    EXPECT_FLOAT_EQ(a.Q, 0);
    EXPECT_DOUBLE_EQ(penumbraFunction(a, 2.4 * kDegreesToRadians), 1.0);
}

TEST(CircumsolarCard, LimitEqualToSlopeIsRejected) {
    const CircumsolarCard card = card13(2, 2, 2);
    EXPECT_THROW(setUpCircumsolarRadiometer(card), DeckRejected);
    const CircumsolarCard derived = card13(1.5f, 1.5f, 0);  // Limit = 2 × 1.5 - 1.5
    EXPECT_THROW(setUpCircumsolarRadiometer(derived), DeckRejected);
}

TEST(CircumsolarCard, ReportLinesOfEachState) {
    struct Case {
        float slope, apert, limit;
        const char* expected;
    };
    const Case cases[] = {
        {0.5f, 2.9f, 0,
         "* GEOMETRY (half-angles) OF THE SIMULATED RADIOMETER (deg.):\r\n"
         "   Slope =  0.50   Aperture =  2.90   Limit =  5.30\r\n"
         "\r\n"},
        {0, 2.5f, 0,
         "* GEOMETRY (half-angles) OF THE SIMULATED RADIOMETER (deg.):\r\n"
         "   Slope =  0.00   Aperture =  2.50   Limit =  0.00\r\n"
         "\r\n"
         "** WARNING! The radiometer's Slope and Limit angles are not provided.\r\n"
         "Circumsolar calculations will therefore be performed for\r\n"
         "an average geometry corresponding to the Aperture angle.\r\n"
         "\r\n"},
        {0, 0, 0,
         "** WARNING! The values of both Apert and Slope or Limit for the circumsolar\r\n"
         " correction are incorrectly less than or equal to 0.0.\r\n"
         "This calculation is therefore skipped!\r\n"
         "\r\n"},
        {6, 2, 0,
         "** WARNING! Circumsolar calculations cannot be done for this geometry.\r\n"
         "  All half angles must be < 5 deg.\r\n"
         "\r\n"},
    };
    for (const Case& c : cases) {
        const CircumsolarCard card = card13(c.slope, c.apert, c.limit);
        StringSink report;
        writeCircumsolarReport(report, setUpCircumsolarRadiometer(card));
        EXPECT_EQ(report.text(), c.expected);
    }
    const CircumsolarCard off = card13(0, 0, 0, 0);
    StringSink report;
    writeCircumsolarReport(report, setUpCircumsolarRadiometer(off));
    EXPECT_EQ(report.text(), "");
}

TEST(CircumsolarPhaseFunction, FamiliesAndInterpolation) {
    // Worked from the fits: B&D at 2° = (2.4148 + 1.18476 - 0.130436) / 1.4659;
    // SRA_CONTL at 0.5 µm from the seven rational coefficients; S&F_MARIT at
    // 75 % and 0.6 µm from the sets 7, 8 (70 % row) and 9, 9 (80 % row) of
    // the 0.55 and 0.694 µm columns, log-linear in wavelength, linear in
    // humidity.
    EXPECT_NEAR(aerosolPhaseFunction(selectPhaseFunction(kBdC1, 50, 0.5f), 2.0), 2.366549, 1e-6);
    EXPECT_NEAR(aerosolPhaseFunction(selectPhaseFunction(kBdC, 50, 0.5f), 2.0), 2.366549, 1e-6);
    const PhaseFunctionSelection sra = selectPhaseFunction(kSraContinental, 50, 0.5f);
    EXPECT_NEAR(aerosolPhaseFunction(sra, 0.5), 15.301835, 2e-5);
    EXPECT_NEAR(aerosolPhaseFunction(sra, 3.0), 1.5864998, 2e-6);
    // The user-defined model takes the SRA_CONTL fits.
    EXPECT_DOUBLE_EQ(aerosolPhaseFunction(selectPhaseFunction(kAerosolUser, 50, 0.5f), 3.0), aerosolPhaseFunction(sra, 3.0));
    const PhaseFunctionSelection maritime = selectPhaseFunction(kSfMaritime, 75, 0.6f);
    EXPECT_TRUE(maritime.wavelengthBracket && maritime.humidityBracket);
    EXPECT_NEAR(aerosolPhaseFunction(maritime, 1.0), 14.219266, 2e-5);
    EXPECT_NEAR(aerosolPhaseFunction(maritime, 3.0), 6.056101, 1e-5);
}

TEST(CircumsolarPhaseFunction, TableNodesSelectOneRowOrColumn) {
    // Exact nodes and values beyond the grid take the node's set alone.
    struct Case {
        std::int32_t model;
        float humidity, wavelength;
        int set;
    };
    const Case cases[] = {
        {kSfRural, 80, 1.06f, 13},    // exact humidity and wavelength nodes
        {kSfRural, 99.5f, 0.25f, 21}, // above 99 %: the 99 % row; below 0.3 µm: the first column
        {kSfMaritime, 0, 2.0f, 14},   // beyond 1.536 µm: the last column
        {kSfTropospheric, 70, 0.3f, 11},
    };
    for (const Case& c : cases) {
        const PhaseFunctionSelection sel = selectPhaseFunction(c.model, c.humidity, c.wavelength);
        EXPECT_FALSE(sel.wavelengthBracket);
        EXPECT_FALSE(sel.humidityBracket);
        EXPECT_DOUBLE_EQ(aerosolPhaseFunction(sel, 2.0), phaseSetValue(c.set, 2.0)) << c.model << " " << c.humidity << " " << c.wavelength;
    }
    // A humidity bracket alone: the rural model at 0.3 µm has set 3 in both
    // the 70 % and the 80 % rows, so the interpolation returns it.
    const PhaseFunctionSelection rh = selectPhaseFunction(kSfRural, 75, 0.3f);
    EXPECT_TRUE(rh.humidityBracket);
    EXPECT_FALSE(rh.wavelengthBracket);
    EXPECT_DOUBLE_EQ(aerosolPhaseFunction(rh, 2.0), phaseSetValue(3, 2.0));
    // The maritime model at 75 % and 0.3 µm: halfway between set 22 (70 %)
    // and set 5 (80 %).
    const PhaseFunctionSelection maritime = selectPhaseFunction(kSfMaritime, 75, 0.3f);
    EXPECT_NEAR(aerosolPhaseFunction(maritime, 2.0), (phaseSetValue(22, 2.0) + phaseSetValue(5, 2.0)) / 2, 1e-12);
}

TEST(CircumsolarIntegral, AgreesWithTheModelOfTheAureole) {
    // Independent evaluations (Python, not committed) of
    // C = Σ P × m × DN × f(θ) × sin 2θ × w × π / 3 over the Simpson points.
    struct Case {
        float slope, apert, limit;
        std::int32_t model;
        float humidity, micron, tauRayleigh, tauScattering, mass, zonalAlbedo;
        double directNormal, expected;
    };
    const Case cases[] = {
        {0, 2.5f, 0, kBdC1, 50, 0.5f, 0.1f, 0.2f, 1.5f, 0.2f, 1.2, 5.321459e-03},          // aperture only, 26 points
        {0.5f, 2.9f, 0, kSfMaritime, 75, 0.6f, 0.08f, 0.15f, 1.2f, 0.2f, 1.0, 1.285724e-02},  // penumbra, both brackets
        {1, 0, 4, kSraContinental, 50, 0.5f, 0.14f, 0.25f, 2.0f, 0.3f, 0.9, 1.197740e-02},
    };
    for (const Case& c : cases) {
        const CircumsolarCard card = card13(c.slope, c.apert, c.limit);
        const CircumsolarRadiometer r = setUpCircumsolarRadiometer(card);
        SpectralPoint p;
        p.wavelengthMicron = c.micron;
        p.tauRayleigh = c.tauRayleigh;
        p.tauAerosolScattering = c.tauScattering;
        p.directNormal = c.directNormal;
        const double C = circumsolarIrradiance(
            c.mass, p.directNormal, circumsolarRadianceSum(r, c.model, c.humidity, c.zonalAlbedo, p));
        EXPECT_NEAR(C, c.expected, 2e-6 * c.expected) << c.model;
    }
}

TEST(CircumsolarIntegral, ThePreparedSkyGivesTheSameIntegralBitForBit) {
    // Every family, humidities on, between and beyond the table's rows,
    // wavelengths on, between and beyond its columns; both geometries.
    const std::int32_t models[] = {kAerosolUser, kSfRural, kSfUrban, kSfMaritime, kSfTropospheric,
                                   kSraContinental, kSraUrban, kSraMaritime, kBdC1, kBdC};
    const float humidities[] = {0, 35, 70, 75, 80, 98.5f, 99, 100};
    const float microns[] = {0.28f, 0.3f, 0.42f, 0.55f, 0.6f, 0.694f, 0.9f, 1.06f, 1.3f, 1.536f, 2.2f, 4.0f};
    for (const auto& [slope, apert, limit] : {std::array<float, 3>{0.5f, 2.9f, 0}, std::array<float, 3>{0, 2.5f, 0}}) {
        const CircumsolarCard card = card13(slope, apert, limit);
        const CircumsolarRadiometer general = setUpCircumsolarRadiometer(card);
        for (const std::int32_t model : models) {
            for (const float humidity : humidities) {
                CircumsolarRadiometer prepared = general;
                prepareCircumsolarSky(prepared, model, humidity, 0.3f);
                for (const float micron : microns) {
                    SpectralPoint p;
                    p.wavelengthMicron = micron;
                    p.tauRayleigh = 0.09f / (micron * micron * micron * micron);
                    p.tauAerosolScattering = 0.12f / micron;
                    SCOPED_TRACE(::testing::Message() << "model " << model << ", " << humidity << " %, " << micron << " µm");
                    const double expected = circumsolarRadianceSum(general, model, humidity, 0.3f, p);
                    EXPECT_EQ(circumsolarRadianceSum(prepared, model, humidity, 0.3f, p), expected);
                    // Another humidity or albedo than the prepared ones: the general evaluation.
                    EXPECT_EQ(circumsolarRadianceSum(prepared, model, humidity + 1, 0.3f, p),
                              circumsolarRadianceSum(general, model, humidity + 1, 0.3f, p));
                    EXPECT_EQ(circumsolarRadianceSum(prepared, model, humidity, 0.25f, p),
                              circumsolarRadianceSum(general, model, humidity, 0.25f, p));
                }
            }
        }
    }
}

// The split of one wavelength in the scalar lane, as a case runs it, its
// results into the point (circumsolar only when the radiometer is active).
void computeCircumsolar(const CircumsolarRadiometer& r, std::int32_t model, float humidity, float zonalAlbedo,
                        const SunGeometry& sun, SpectralPoint& p) {
    const bool active = r.state > 0;
    const CircumsolarCase c{active, active ? circumsolarApertureShare(r, sun) : 1.0, sun.massRayleigh, sun.cosZenith};
    const double sum = active ? circumsolarRadianceSum(r, model, humidity, zonalAlbedo, p) : 0.0;
    const CircumsolarSplit<ScalarLane> split = circumsolarSplit<ScalarLane>(c, sum, p.directNormal, p.diffuseHorizontal);
    if (active) p.circumsolar = split.circumsolar;
    p.directCircumsolar = split.directCircumsolar;
    p.diffuseMinusCircumsolar = split.diffuseMinusCircumsolar;
}

TEST(CircumsolarSplit, MovesTheAureoleFromDiffuseToDirect) {
    const CircumsolarCard card = card13(0, 2.5f, 0);
    const CircumsolarRadiometer r = setUpCircumsolarRadiometer(card);
    SpectralPoint p;
    p.wavelengthMicron = 0.5f;
    p.tauRayleigh = 0.1f;
    p.tauAerosolScattering = 0.2f;
    p.directNormal = 1.2;
    p.diffuseHorizontal = 0.3;
    const double C = 5.321459e-03;  // the B&D case above, mass 1.5

    // Sun high (zenith 30 < 90 - 2.5): F = 1, circumsolar = C.
    SunGeometry sun = sunAt(30, 1.5f);
    computeCircumsolar(r, kBdC1, 50, 0.2f, sun, p);
    EXPECT_NEAR(p.circumsolar, C, 1e-8);
    EXPECT_NEAR(p.diffuseMinusCircumsolar, 0.3 - C * sun.cosZenith, 1e-9);
    EXPECT_NEAR(p.directCircumsolar, 1.2 + C, 1e-8);

    // A thin diffuse: at most 90 % of it moves.
    p.diffuseHorizontal = 0.002;
    computeCircumsolar(r, kBdC1, 50, 0.2f, sun, p);
    EXPECT_NEAR(p.diffuseMinusCircumsolar, 0.0002, 1e-15);
    EXPECT_NEAR(p.circumsolar, 0.0018 / sun.cosZenith, 1e-12);

    // Zenith 89 with a 2.5° aperture: the horizon cuts the field,
    // x = 2 acos(1/2.5), F = 1 - (x - sin x)/(2π) = 0.747684.
    p.diffuseHorizontal = 0.3;
    sun = sunAt(89, 1.5f);
    computeCircumsolar(r, kBdC1, 50, 0.2f, sun, p);
    EXPECT_NEAR(p.diffuseMinusCircumsolar, 0.3 - 0.747684 * C * sun.cosZenith, 1e-8);
    EXPECT_NEAR(p.circumsolar, C, 1e-8);

    // Sun on the horizon with a vanishing cosine: nothing is moved to the beam.
    sun = sunAt(90, 1.5f);
    sun.cosZenith = 0;
    computeCircumsolar(r, kBdC1, 50, 0.2f, sun, p);
    EXPECT_EQ(p.circumsolar, 0.0);
    EXPECT_DOUBLE_EQ(p.diffuseMinusCircumsolar, 0.3);
    EXPECT_DOUBLE_EQ(p.directCircumsolar, 1.2);
}

TEST(CircumsolarSplit, SkippedStatesPassTheBeamAndDiffuse) {
    for (const float apert : {0.0f, 6.0f}) {  // states -2 and -1
        const CircumsolarCard card = card13(0, apert, 0);
        const CircumsolarRadiometer r = setUpCircumsolarRadiometer(card);
        ASSERT_LT(r.state, 0);
        SpectralPoint p;
        p.directNormal = 1.2;
        p.diffuseHorizontal = 0.3;
        p.circumsolar = 7.0;
        computeCircumsolar(r, kBdC1, 50, 0.2f, sunAt(30, 1.5f), p);
        EXPECT_DOUBLE_EQ(p.directCircumsolar, 1.2);
        EXPECT_DOUBLE_EQ(p.diffuseMinusCircumsolar, 0.3);
        EXPECT_DOUBLE_EQ(p.circumsolar, 7.0);
    }
}

}  // namespace
}  // namespace telvan
