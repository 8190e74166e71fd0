/*
 * Sums spectral irradiances into broadband totals, derives illuminances and luminous efficacies
 * from them, and prints the result as a report of fixed layout. Wavelengths arrive one at a time,
 * as a point or a set of terms, or as whole arrays; each route adds into the same BroadbandTotals
 * and rounds after every term. finishBroadband has to run after the last wavelength and before
 * writeBroadbandReport, since it fills in the derived values. The report only reads the totals,
 * and the mode settings decide which sections appear.
 */
#include "output/broadband.hpp"

#include "io/record_layout.hpp"

namespace telvan {

namespace {

// Maximum luminous efficacy of radiation, 683 lm/W, in klux per W/m².
constexpr double kLuminousEfficacy = 0.683;

// The addition is done in long double and rounded to the precision of the sum after every term, so
// the order of the terms matters. A float sum at 16777216 that receives 1 stays at 16777216, while
// a double sum becomes 16777217.
template <typename Sum>
void add(Sum& sum, long double term) {
    sum = static_cast<Sum>(static_cast<long double>(sum) + term);
}

// Luminous efficacy (lm/W) of an illuminance (klux) and its irradiance.
float efficacy(float illuminance, double irradiance) {
    // The factor 1000 turns klux into lux: 100 klux over 1000 W/m² gives 100 lm/W. A zero,
    // negative or NaN irradiance gives 0 instead of a division.
    return irradiance > 0.0 ? static_cast<float>(1000.0 * illuminance / irradiance) : 0.0f;
}

}  // namespace

void accumulateBroadband(const SpectralPoint& p, float weight, std::int32_t illuminanceMode, const PhotopicTable& photopic,
                         BroadbandTotals& t) {
    // The weight enters the irradiances only; the illuminance below takes the tabulated response
    // as its sole factor.
    accumulateIrradiances(p, weight, t);
    if (illuminanceMode == 0) return;
    // Record numbers count from 1, and 0 means that the wavelength adds nothing to the
    // illuminances; hence the test before the subtraction, which would otherwise wrap around.
    const std::int32_t record = photopicRecord(p.wavelength);
    if (record == 0) return;
    accumulateIlluminance(p, photopic.values[static_cast<std::size_t>(record - 1)], t);
}

namespace {

// The values are matched to the members of IrradianceTerms by position, so this order has to
// follow the declaration there.
IrradianceTerms termsOf(const SpectralPoint& p) {
    return {p.extraterrestrial, p.directNormal, p.diffuseHorizontal, p.globalHorizontal, p.diffuseRayleigh,
            p.diffuseAerosol, p.directTilt, p.diffuseTilt, p.groundReflected, p.globalTilt, p.directCircumsolar,
            p.diffuseMinusCircumsolar};
}

}  // namespace

void accumulateIrradiances(const SpectralPoint& p, float weight, BroadbandTotals& t) {
    accumulateIrradiances(termsOf(p), weight, t);
}

void accumulateIlluminance(const SpectralPoint& p, float response, BroadbandTotals& t) {
    accumulateIlluminance(termsOf(p), response, t);
}

void accumulateIrradiances(const IrradianceTerms& p, float weight, BroadbandTotals& t) {
    // Holding the weight in long double makes each product long double as well, so rounding is
    // left to add.
    const long double w = weight;
    add(t.etrBroadband, w * p.extraterrestrial);
    add(t.directNormalBroadband, w * p.directNormal);
    add(t.diffuseBroadband, w * p.diffuseHorizontal);
    add(t.globalBroadband, w * p.globalHorizontal);
    add(t.rayleighDiffuseBroadband, w * p.diffuseRayleigh);
    add(t.aerosolDiffuseBroadband, w * p.diffuseAerosol);
    add(t.directTiltBroadband, w * p.directTilt);
    add(t.diffuseTiltBroadband, w * p.diffuseTilt);
    add(t.groundReflectedBroadband, w * p.groundReflected);
    add(t.globalTiltBroadband, w * p.globalTilt);
    // This product alone is rounded to float before it joins its sum. The array overload does the
    // same, and both must keep the cast to give the same total.
    add(t.directCircumsolarBroadband, static_cast<float>(w * p.directCircumsolar));
    add(t.diffuseCircumsolarBroadband, w * p.diffuseMinusCircumsolar);
}

// Gives what the one-wavelength overload gives when called for each index in turn. It starts from
// the totals already in t, so a spectrum may be passed in consecutive pieces, and a count of 0
// leaves them unchanged. Every array needs at least count elements.
void accumulateIrradiances(const IrradianceArrays& a, const float* weights, std::size_t count, BroadbandTotals& t) {
    // The running sums stay in variables of their own precision; the
    // arrays are read once each.
    float etr = t.etrBroadband;
    double directNormal = t.directNormalBroadband;
    double diffuse = t.diffuseBroadband;
    float global = t.globalBroadband;
    float rayleighDiffuse = t.rayleighDiffuseBroadband;
    float aerosolDiffuse = t.aerosolDiffuseBroadband;
    double directTilt = t.directTiltBroadband;
    float diffuseTilt = t.diffuseTiltBroadband;
    float groundReflected = t.groundReflectedBroadband;
    float globalTilt = t.globalTiltBroadband;
    double directCircumsolar = t.directCircumsolarBroadband;
    double diffuseCircumsolar = t.diffuseCircumsolarBroadband;
    // Ascending order is part of the result: each sum is rounded at every step, so reordering or
    // splitting into partial sums could change the last digits.
    for (std::size_t i = 0; i < count; ++i) {
        const long double w = weights[i];
        add(etr, w * a.extraterrestrial[i]);
        add(directNormal, w * a.directNormal[i]);
        add(diffuse, w * a.diffuseHorizontal[i]);
        add(global, w * a.globalHorizontal[i]);
        add(rayleighDiffuse, w * a.diffuseRayleigh[i]);
        add(aerosolDiffuse, w * a.diffuseAerosol[i]);
        add(directTilt, w * a.directTilt[i]);
        add(diffuseTilt, w * a.diffuseTilt[i]);
        add(groundReflected, w * a.groundReflected[i]);
        add(globalTilt, w * a.globalTilt[i]);
        add(directCircumsolar, static_cast<float>(w * a.directCircumsolar[i]));
        add(diffuseCircumsolar, w * a.diffuseMinusCircumsolar[i]);
    }
    t.etrBroadband = etr;
    t.directNormalBroadband = directNormal;
    t.diffuseBroadband = diffuse;
    t.globalBroadband = global;
    t.rayleighDiffuseBroadband = rayleighDiffuse;
    t.aerosolDiffuseBroadband = aerosolDiffuse;
    t.directTiltBroadband = directTilt;
    t.diffuseTiltBroadband = diffuseTilt;
    t.groundReflectedBroadband = groundReflected;
    t.globalTiltBroadband = globalTilt;
    t.directCircumsolarBroadband = directCircumsolar;
    t.diffuseCircumsolarBroadband = diffuseCircumsolar;
}

// There is no sum for the horizontal global illuminance, because finishBroadband forms it from
// beam and diffuse. Until then the sums lack the luminous efficacy factor and are not yet in klux.
void accumulateIlluminance(const IrradianceTerms& p, float response, BroadbandTotals& t) {
    const long double V = response;
    add(t.illuminanceET, V * p.extraterrestrial);
    add(t.illuminanceBeam, V * p.directNormal);
    add(t.illuminanceDiffuse, V * p.diffuseHorizontal);
    add(t.illuminanceGlobalTilt, V * p.globalTilt);
    add(t.illuminanceBeamCircumsolar, V * p.directCircumsolar);
    add(t.illuminanceDiffuseCircumsolar, V * p.diffuseMinusCircumsolar);
}

// Call it once per set of totals: the illuminances are scaled in place, so a sum of 100 becomes
// 68.3, and a second call would make it 46.65. With mode 0 only the direct horizontal irradiance
// is set.
void finishBroadband(float cosZenith, float etrTotal, std::int32_t illuminanceMode, BroadbandTotals& t) {
    t.directHorizontalBroadband = static_cast<float>(cosZenith * t.directNormalBroadband);
    if (illuminanceMode == 0) return;

    for (float* illuminance : {&t.illuminanceET, &t.illuminanceBeam, &t.illuminanceDiffuse, &t.illuminanceGlobalTilt,
                               &t.illuminanceBeamCircumsolar, &t.illuminanceDiffuseCircumsolar}) {
        *illuminance = static_cast<float>(*illuminance * kLuminousEfficacy);
    }
    // Uses the beam and diffuse values already scaled above, so it needs no factor of its own. A
    // beam of 80 klux at a zenith cosine of 0.5 with 10 klux diffuse gives 50 klux.
    t.illuminanceGlobal =
        static_cast<float>(static_cast<double>(t.illuminanceBeam) * cosZenith + t.illuminanceDiffuse);

    // The efficacies expect klux and therefore follow the scaling. The extraterrestrial one
    // divides by the total the caller passes, not by t.etrBroadband.
    t.efficacyET = efficacy(t.illuminanceET, etrTotal);
    t.efficacyBeam = efficacy(t.illuminanceBeam, t.directNormalBroadband);
    t.efficacyDiffuse = efficacy(t.illuminanceDiffuse, t.diffuseBroadband);
    t.efficacyGlobal = efficacy(t.illuminanceGlobal, t.globalBroadband);
    t.efficacyGlobalTilt = efficacy(t.illuminanceGlobalTilt, t.globalTiltBroadband);
    t.efficacyBeamCircumsolar = efficacy(t.illuminanceBeamCircumsolar, t.directCircumsolarBroadband);
    t.efficacyDiffuseCircumsolar = efficacy(t.illuminanceDiffuseCircumsolar, t.diffuseCircumsolarBroadband);
}

// Divided in double: a direct normal sum of 900 over an extraterrestrial sum of 1200 gives 0.75.
double beamTransmittance(const BroadbandTotals& t) {
    // A pass without any wavelength has no transmittance; 0 is printed.
    return t.etrBroadband > 0.0f ? t.directNormalBroadband / static_cast<double>(t.etrBroadband) : 0.0;
}

// What remains of the diffuse total after the Rayleigh and aerosol parts. The three sums are
// rounded separately, so a remainder near zero can come out slightly negative.
double backscatteredDiffuse(const BroadbandTotals& t) {
    return t.diffuseBroadband - (static_cast<double>(t.rayleighDiffuseBroadband) + t.aerosolDiffuseBroadband);
}

void writeBroadbandReport(RecordSink& report, const BroadbandReportSettings& s, const BroadbandTotals& t) {
    static const RecordLayout kIrradiances(
        R"(/, "Wavelength Range = ", F6.1, " to ", F6.1, " nm ;", 3X, "Number of Wavelengths = ", I5, /, /, )"
        R"("*** BROADBAND IRRADIANCES (W/m2):", /, /, "* DIRECT BEAM AT ", "NORMAL INCIDENCE:", /, 2X, )"
        R"("Extraterrestrial = ", F7.2, 3X, "Terrestrial = ", F7.2, 3X, "Atmospheric Transmittance = ", F6.4, /, /, )"
        R"("* FOR THE HORIZONTAL PLANE:", /, 2X, "Direct Beam = ", F7.2, "   Diffuse = ", F6.2, "   Global = ", F7.2)");
    static const RecordLayout kDiffuseComponents(
        R"("  Diffuse irradiance components:", /, "  Rayleigh scatt", "ering = ", F6.2, )"
        R"("   Aerosol scattering = ", F6.2, "   Back", "scattering = ", F6.2, /)");
    static const RecordLayout kTiltedPlane(
        R"("* FOR THE TILTED PLANE: ", /, "  Direct Beam = ", F7.2, " Sky Diffuse = ", F6.2, )"
        R"("   Ground Reflected = ", F6.2, "   Global = ", F7.2, /)");
    static const RecordLayout kCircumsolar(
        R"("* EXPERIMENTAL (WITH CIRCUMSOLAR CORRECTION):", /, 2X, "Direct Beam, Normal Incidence = ", F7.2, )"
        R"("   Diffuse Horizontal ", "= ", F6.2, "   Global Horizontal = ", F7.2, /)");
    // The year is printed in two digits after a literal 19, so a cieYear of 24 reads CIE 1924.
    static const RecordLayout kIlluminances(
        R"("*** ILLUMINANCES (klux) obtained with the Vlambda curve", " from CIE 19", I2, ":", /, " E.T. = ", F6.2, )"
        R"("  BEAM NORMAL = ", F6.2, " DIFFUSE = ", F7.2, " GLOBAL = ", F7.2, " GLOBAL TILT = ", F7.2, /)");
    static const RecordLayout kCircumsolarIlluminances(
        R"("    ILLUMINANCES WITH CIRCUMSOLAR CORRECTION (klux): ", /, "  BEAM NORMAL = ", F6.2, )"
        R"("   DIFFUSE = ", F7.2, /)");
    static const RecordLayout kEfficacies(
        R"("*** LUMINOUS EFFICACY", " (lm/W):", /, " E.T. = ", F6.2, "  BEAM = ", F7.3, " DIFFUSE = ", F7.3, )"
        R"("   GLOBAL = ", F7.3, "   GLOBAL TILT = ", F7.3, /)");
    // The first literal needs the ~ delimiter because its text contains a closing parenthesis
    // followed by a quote, after lm/W, which would end a plain raw string there.
    static const RecordLayout kCircumsolarEfficacies(
        R"~("   LUMINOUS EFFICACY WITH CIRCUMSOLAR CORRECTION (lm/W)", ":", /, "  BEAM = ", F7.3, )~"
        R"("   DIFFUSE = ", F7.3, /)");

    const double transmittance = beamTransmittance(t);
    writeRecords(report, kIrradiances,
                 {s.wavelengthMin, s.wavelengthMax, s.wavelengthCount, t.etrBroadband, t.directNormalBroadband,
                  transmittance, t.directHorizontalBroadband, t.diffuseBroadband, t.globalBroadband});
    const double backscattering = backscatteredDiffuse(t);
    writeRecords(report, kDiffuseComponents, {t.rayleighDiffuseBroadband, t.aerosolDiffuseBroadband, backscattering});

    if (s.tiltMode > 0) {
        writeRecords(report, kTiltedPlane,
                     {t.directTiltBroadband, t.diffuseTiltBroadband, t.groundReflectedBroadband, t.globalTiltBroadband});
    }
    const bool circumsolar = s.circumsolarMode > 0;
    if (circumsolar) {
        // The global value is the same total as in the first table; no separate one is summed for
        // the circumsolar case.
        writeRecords(report, kCircumsolar,
                     {t.directCircumsolarBroadband, t.diffuseCircumsolarBroadband, t.globalBroadband});
    }
    if (s.illuminanceMode != 0) {
        writeRecords(report, kIlluminances,
                     {s.cieYear, t.illuminanceET, t.illuminanceBeam, t.illuminanceDiffuse, t.illuminanceGlobal,
                      t.illuminanceGlobalTilt});
        if (circumsolar) {
            writeRecords(report, kCircumsolarIlluminances,
                         {t.illuminanceBeamCircumsolar, t.illuminanceDiffuseCircumsolar});
        }
    }
    // Illuminances appear for any non-zero mode, but these efficacies for 2 only, while the
    // circumsolar ones below accept 2 and -2. Mode -2 with circumsolar output thus prints the
    // second table without the first.
    if (s.illuminanceMode == 2) {
        writeRecords(report, kEfficacies,
                     {t.efficacyET, t.efficacyBeam, t.efficacyDiffuse, t.efficacyGlobal, t.efficacyGlobalTilt});
    }
    if (circumsolar && (s.illuminanceMode == 2 || s.illuminanceMode == -2)) {
        writeRecords(report, kCircumsolarEfficacies, {t.efficacyBeamCircumsolar, t.efficacyDiffuseCircumsolar});
    }
}

}  // namespace telvan
