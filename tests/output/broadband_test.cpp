/*
 * Feeds hand-made spectral points to the broadband sums and compares the totals, and the report
 * printed from them, with values worked out beforehand. The calls run in a fixed order:
 * accumulateBroadband adds one wavelength at a time, finishBroadband then derives the horizontal
 * beam, scales the illuminances and forms the efficacies, and writeBroadbandReport prints the
 * finished totals. WorkedPass runs the first two steps in its constructor for the sums test and
 * the report test. The remaining tests use small passes to pin down precision, the photopic range
 * and zero denominators.
 */
#include "output/broadband.hpp"

#include <gtest/gtest.h>

#include <string>

#include "output/integration_weights.hpp"

namespace telvan {
namespace {

// The lists below fill this by position, so swapping two fields of the same type would still
// compile and put values in the wrong quantity.
struct Values {
    float nm;
    float extraterrestrial;
    double directNormal, diffuse;
    double global, rayleigh, aerosol, directTilt, diffuseTilt, ground, globalTilt, circumsolar, diffuseMinus;
};

SpectralPoint pointOf(const Values& v) {
    SpectralPoint p;
    p.wavelength = v.nm;
    p.wavelengthMicron = v.nm / 1000;
    p.extraterrestrial = v.extraterrestrial;
    p.directNormal = v.directNormal;
    p.diffuseHorizontal = v.diffuse;
    p.globalHorizontal = v.global;
    p.diffuseRayleigh = v.rayleigh;
    p.diffuseAerosol = v.aerosol;
    p.directTilt = v.directTilt;
    p.diffuseTilt = v.diffuseTilt;
    p.groundReflected = v.ground;
    p.globalTilt = v.globalTilt;
    p.directCircumsolar = v.circumsolar;
    p.diffuseMinusCircumsolar = v.diffuseMinus;
    return p;
}

// A pass of three wavelengths, 400 to 402 nm (weights 0.375, 1, 0.5;
// photopic records 41, 42, 43 holding 0.5, 0.25, 0.125), the sun at 60°.
struct WorkedPass {
    PhotopicTable photopic;
    BroadbandTotals totals;
    WorkedPass(std::int32_t illuminanceMode) {
        photopic.cieYear = 88;
        // Record k sits at index k - 1, so these are the records for 400, 401 and 402 nm.
        photopic.values[40] = 0.5f;
        photopic.values[41] = 0.25f;
        photopic.values[42] = 0.125f;
        const Values pass[] = {
            {400, 2.0f, 1.5, 0.5, 1.25, 0.25, 0.125, 1.0, 0.5, 0.125, 1.625, 1.6, 0.4},
            {401, 2.5f, 1.75, 0.625, 1.5, 0.3, 0.2, 1.25, 0.75, 0.25, 2.0, 1.8, 0.55},
            {402, 3.0f, 2.0, 0.75, 1.75, 0.35, 0.25, 1.5, 0.5, 0.2, 2.25, 2.1, 0.6},
        };
        for (const Values& v : pass) {
            accumulateBroadband(pointOf(v), integrationWeight(v.nm, 400, 402), illuminanceMode, photopic, totals);
        }
        // Runs once, after the last point: 0.5 is the cosine of 60° and 1367 W/m² the divisor of
        // the extraterrestrial efficacy.
        finishBroadband(0.5f, 1367.0f, illuminanceMode, totals);
    }
};

// Expected sums worked by hand (Python): Σ w × value, single-precision
// sums rounded at every step; illuminances Σ V × value × 0.683.
TEST(Broadband, SumsOfAWorkedPass) {
    const BroadbandTotals t = WorkedPass(2).totals;
    // Weights times values: 0.375 × 2 + 1 × 2.5 + 0.5 × 3 = 4.75. The inputs behind the exact
    // comparisons are binary fractions, so no rounding enters; sums over inputs such as 0.3, 0.2
    // or 1.6 get a tolerance.
    EXPECT_EQ(t.etrBroadband, 4.75f);
    EXPECT_EQ(t.directNormalBroadband, 3.3125);
    EXPECT_EQ(t.directHorizontalBroadband, 1.65625f);
    EXPECT_EQ(t.diffuseBroadband, 1.1875);
    EXPECT_EQ(t.globalBroadband, 2.84375f);
    EXPECT_NEAR(t.rayleighDiffuseBroadband, 0.56875002, 1e-8);
    EXPECT_NEAR(t.aerosolDiffuseBroadband, 0.37187499, 1e-8);
    EXPECT_EQ(t.directTiltBroadband, 2.375);
    EXPECT_EQ(t.diffuseTiltBroadband, 1.1875f);
    EXPECT_NEAR(t.groundReflectedBroadband, 0.39687499, 1e-8);
    EXPECT_EQ(t.globalTiltBroadband, 3.734375f);
    EXPECT_NEAR(t.directCircumsolarBroadband, 3.4499999285, 1e-10);  // terms rounded to single
    EXPECT_NEAR(t.diffuseCircumsolarBroadband, 1.0, 1e-15);
    // No integration weight enters here: (0.5 × 2 + 0.25 × 2.5 + 0.125 × 3) × 0.683 = 2 × 0.683 =
    // 1.366.
    EXPECT_NEAR(t.illuminanceET, 1.36600006, 1e-8);
    EXPECT_NEAR(t.illuminanceBeam, 0.98181248, 1e-8);
    EXPECT_NEAR(t.illuminanceDiffuse, 0.34150001, 1e-8);
    EXPECT_NEAR(t.illuminanceGlobal, 0.83240628, 1e-8);  // beam × cos + diffuse
    EXPECT_NEAR(t.illuminanceGlobalTilt, 1.08853126, 1e-8);
    EXPECT_NEAR(t.illuminanceBeamCircumsolar, 1.03303754, 1e-8);
    EXPECT_NEAR(t.illuminanceDiffuseCircumsolar, 0.28173751, 1e-8);
    EXPECT_NEAR(t.efficacyET, 0.99926853, 1e-7);  // 1000 × E.T. illuminance / 1367 W/m²
    // 1000 × 0.98181 / 3.3125: the factor turns klux into lux before the division by the
    // irradiance.
    EXPECT_NEAR(t.efficacyBeam, 296.39621, 1e-4);
    EXPECT_NEAR(t.efficacyDiffuse, 287.57895, 1e-4);
    EXPECT_NEAR(t.efficacyGlobal, 292.71429, 1e-4);
    EXPECT_NEAR(t.efficacyGlobalTilt, 291.48953, 1e-4);
    EXPECT_NEAR(t.efficacyBeamCircumsolar, 299.43118, 1e-4);
    EXPECT_NEAR(t.efficacyDiffuseCircumsolar, 281.73752, 1e-4);
}

TEST(Broadband, EachSumKeepsItsOwnPrecision) {
    // 2^24 + 0.5 rounds back to 2^24 in single precision, not in double.
    BroadbandTotals t;
    t.etrBroadband = 16777216.0f;
    t.directNormalBroadband = 16777216.0;
    const PhotopicTable photopic;
    SpectralPoint p = pointOf({300, 1.0f, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    accumulateBroadband(p, 0.5f, 0, photopic, t);
    accumulateBroadband(p, 0.5f, 0, photopic, t);
    EXPECT_EQ(t.etrBroadband, 16777216.0f);
    // The two halves survive in double and add 1. Floats are spaced 2 apart above 2^24, so a float
    // total could not hold 16777217 at all.
    EXPECT_EQ(t.directNormalBroadband, 16777217.0);
}

TEST(Broadband, IlluminanceOnlyInsideThePhotopicRangeAndWhenAsked) {
    PhotopicTable photopic;
    photopic.values.fill(1.0f);
    BroadbandTotals t;
    for (float nm : {379.5f, 380.0f, 780.0f, 781.0f}) {
        accumulateBroadband(pointOf({nm, 1.0f, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1}), 1.0f, -1, photopic, t);
    }
    // 380 and 780 nm count, 379.5 and 781 nm do not. The sum is still free of the factor 0.683,
    // which finishBroadband applies, and the irradiance total takes in all four points.
    EXPECT_EQ(t.illuminanceET, 2.0f);
    EXPECT_EQ(t.etrBroadband, 4.0f);

    BroadbandTotals off;
    accumulateBroadband(pointOf({500, 1.0f, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1}), 1.0f, 0, photopic, off);
    finishBroadband(0.5f, 1367.0f, 0, off);
    // The response is 1 throughout, so this zero comes from mode 0 and not from the table.
    EXPECT_EQ(off.illuminanceET, 0.0f);
    EXPECT_EQ(off.efficacyET, 0.0f);
}

TEST(Broadband, EfficaciesWithoutIrradianceStayZero) {
    PhotopicTable photopic;
    photopic.values.fill(1.0f);
    BroadbandTotals t;
    accumulateBroadband(pointOf({500, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1.0f, 2, photopic, t);
    // The extraterrestrial divisor is 0 and there is no beam, diffuse or global irradiance, so
    // each efficacy below has a zero denominator, while the extraterrestrial illuminance still
    // comes out as 1 × 1 × 0.683.
    finishBroadband(0.0f, 0.0f, 2, t);
    EXPECT_NEAR(t.illuminanceET, 0.683, 1e-7);
    for (float e : {t.efficacyET, t.efficacyBeam, t.efficacyDiffuse, t.efficacyGlobal, t.efficacyGlobalTilt,
                    t.efficacyBeamCircumsolar, t.efficacyDiffuseCircumsolar}) {
        EXPECT_EQ(e, 0.0f);
    }
}

BroadbandReportSettings settings(std::int32_t tilt, std::int32_t circumsolar, std::int32_t illuminance) {
    return {400, 402, 3, tilt, circumsolar, illuminance, 88};
}

// The figures are the totals of WorkedPass after rounding. Two are formed from others:
// transmittance 3.3125 / 4.75 = 0.6974, and backscattering 1.1875 - 0.5688 - 0.3719 = 0.2468,
// printed as 0.25.
const char* const kIrradianceBlocks =
    "\r\n"
    "Wavelength Range =  400.0 to  402.0 nm ;   Number of Wavelengths =     3\r\n"
    "\r\n"
    "*** BROADBAND IRRADIANCES (W/m2):\r\n"
    "\r\n"
    "* DIRECT BEAM AT NORMAL INCIDENCE:\r\n"
    "  Extraterrestrial =    4.75   Terrestrial =    3.31   Atmospheric Transmittance = 0.6974\r\n"
    "\r\n"
    "* FOR THE HORIZONTAL PLANE:\r\n"
    "  Direct Beam =    1.66   Diffuse =   1.19   Global =    2.84\r\n"
    "  Diffuse irradiance components:\r\n"
    "  Rayleigh scattering =   0.57   Aerosol scattering =   0.37   Backscattering =   0.25\r\n"
    "\r\n";
const char* const kTiltBlock =
    "* FOR THE TILTED PLANE: \r\n"
    "  Direct Beam =    2.38 Sky Diffuse =   1.19   Ground Reflected =   0.40   Global =    3.73\r\n"
    "\r\n";
const char* const kCircumsolarBlock =
    "* EXPERIMENTAL (WITH CIRCUMSOLAR CORRECTION):\r\n"
    "  Direct Beam, Normal Incidence =    3.45   Diffuse Horizontal =   1.00   Global Horizontal =    2.84\r\n"
    "\r\n";
// GLOBAL TILT appears here even when the tilted-plane block is left out, as the cases with tilt
// mode 0 show.
const char* const kIlluminanceBlock =
    "*** ILLUMINANCES (klux) obtained with the Vlambda curve from CIE 1988:\r\n"
    " E.T. =   1.37  BEAM NORMAL =   0.98 DIFFUSE =    0.34 GLOBAL =    0.83 GLOBAL TILT =    1.09\r\n"
    "\r\n";
const char* const kCircumsolarIlluminanceBlock =
    "    ILLUMINANCES WITH CIRCUMSOLAR CORRECTION (klux): \r\n"
    "  BEAM NORMAL =   1.03   DIFFUSE =    0.28\r\n"
    "\r\n";
const char* const kEfficacyBlock =
    "*** LUMINOUS EFFICACY (lm/W):\r\n"
    " E.T. =   1.00  BEAM = 296.396 DIFFUSE = 287.579   GLOBAL = 292.714   GLOBAL TILT = 291.490\r\n"
    "\r\n";
const char* const kCircumsolarEfficacyBlock =
    "   LUMINOUS EFFICACY WITH CIRCUMSOLAR CORRECTION (lm/W):\r\n"
    "  BEAM = 299.431   DIFFUSE = 281.738\r\n"
    "\r\n";

TEST(Broadband, ReportBlocksInOrderWithTheirConditions) {
    const std::string all = std::string(kIrradianceBlocks) + kTiltBlock + kCircumsolarBlock + kIlluminanceBlock +
                            kCircumsolarIlluminanceBlock + kEfficacyBlock + kCircumsolarEfficacyBlock;
    struct Case {
        BroadbandReportSettings settings;
        std::string expected;
    };
    // Zero and negative tilt or circumsolar modes leave their blocks out, while a nonzero
    // illuminance mode of either sign prints illuminances. The plain efficacy block appears for 2
    // but not for -2; the circumsolar one appears for -2 as well when the circumsolar mode is
    // positive.
    const Case cases[] = {
        {settings(1, 1, 2), all},
        {settings(0, 0, 0), kIrradianceBlocks},
        {settings(-1, -1, 1), std::string(kIrradianceBlocks) + kIlluminanceBlock},
        {settings(0, 2, -2), std::string(kIrradianceBlocks) + kCircumsolarBlock + kIlluminanceBlock +
                                 kCircumsolarIlluminanceBlock + kCircumsolarEfficacyBlock},
        {settings(0, 0, -2), std::string(kIrradianceBlocks) + kIlluminanceBlock},
        {settings(0, 0, 2), std::string(kIrradianceBlocks) + kIlluminanceBlock + kEfficacyBlock},
    };
    const BroadbandTotals totals = WorkedPass(2).totals;
    for (const Case& c : cases) {
        StringSink report;
        writeBroadbandReport(report, c.settings, totals);
        EXPECT_EQ(report.text(), c.expected) << "tilt " << c.settings.tiltMode << " circumsolar "
                                             << c.settings.circumsolarMode << " illuminance "
                                             << c.settings.illuminanceMode;
    }
}

TEST(Broadband, PassWithoutWavelengthsPrintsZeroTransmittance) {
    BroadbandTotals t;
    finishBroadband(0.5f, 1367.0f, 0, t);
    StringSink report;
    // No point was accumulated, so the extraterrestrial sum is 0 and the transmittance would be 0
    // / 0; the report must print 0.0000, not a NaN.
    writeBroadbandReport(report, {500, 400, 0, 0, 0, 0, 0}, t);
    EXPECT_NE(report.text().find("Number of Wavelengths =     0\r\n"), std::string::npos);
    EXPECT_NE(report.text().find("Atmospheric Transmittance = 0.0000\r\n"), std::string::npos);
}

}  // namespace
}  // namespace telvan
