/*
 * Converts the single turbidity measure of card 9 into all the others. Modes 3 and 4 run from the
 * range through tau550 and tau500 to beta; the other modes start from tau500, beta or B and end by
 * inverting the same rational fit to get the range. 0.5^alpha2 links beta and tau500, so the order
 * in which alpha2 is replaced and beta derived matters. setBeta1 needs the final beta and alpha2
 * and therefore runs after setTurbidity.
 */
#include "aerosol/turbidity.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "model/constants.hpp"
#include "io/io_failure.hpp"
#include "io/record_layout.hpp"

namespace telvan {

namespace {

constexpr float kLn10 = 2.302585f;
// Meteorological range per visibility.
constexpr float kRangePerVisibility = 1.306f;
// Ranges that stand for an optical depth at 550 nm below 0.0208 (km).
constexpr float kClearVisualRange = 999.0f;
// 999 / 1.306, rounded.
constexpr float kClearVisibility = 764.9f;
constexpr float kClearTau550 = 0.0208f;
// The coefficients of the set-up are single-precision constants; the
// expressions that use them are evaluated in double and rounded when stored.
constexpr double single(float coefficient) { return coefficient; }

// Ångström exponent that carries tau550 to 500 nm in the range branch.
constexpr double kRangeExponent = single(0.95183f);

double power(double base, double exponent) { return std::pow(base, exponent); }

// Optical depth at 550 nm from the reciprocal range x (km⁻¹), rational fit
// of the Koschmieder relation: numerator and denominator.
double tau550Numerator(float x, float x2) { return single(0.036525f) + single(8.375f) * x + single(35.801f) * x2; }
// The negative x² term brings this to 0 near x = 26.5 km⁻¹, a range of about 0.038 km, so
// setTurbidity checks the sign before it divides.
double tau550Denominator(float x, float x2) { return 1.0 + single(8.2479f) * x - single(0.31302f) * x2; }

}  // namespace

TurbidityOutcome setTurbidity(const TurbidityCard& card, const AtmosphereState& atmosphere, AerosolState& aerosol) {
    const std::int32_t mode = card.turbidityMode;
    aerosol.turbidityMode = mode;
    const bool ruralUssa = aerosol.aerosolModelIndex == kSfRural && atmosphere.referenceAtmosphere == "USSA";
    aerosol.ruralUssaExponents = ruralUssa;
    // Taken before either branch can replace alpha2; further down it would give another mean for
    // the rural model in "USSA".
    aerosol.meanAlpha = static_cast<float>((static_cast<double>(aerosol.alpha1) + aerosol.alpha2) / 2.0);

    if (mode == 3 || mode == 4) {
        if (mode == 3) {
            aerosol.visualRange = card.visualRange;
            aerosol.visibility = static_cast<float>(aerosol.visualRange / static_cast<double>(kRangePerVisibility));
        } else {
            aerosol.visibility = card.visibility;
            aerosol.visualRange = static_cast<float>(aerosol.visibility * static_cast<double>(kRangePerVisibility));
        }
        // Leaves before the division by the range. The optical depths, beta and schueppB then
        // still hold what they had before the call.
        if (aerosol.visualRange <= 0.0f) return TurbidityOutcome::RangeNotPositive;

        // x is the reciprocal range less the share of clear air; the inverse conversion below adds
        // the same constant back.
        const float x = static_cast<float>(1.0 / aerosol.visualRange - static_cast<double>(kClearAirExtinction));
        const float x2 = x * x;
        const double denominator = tau550Denominator(x, x2);
        if (denominator <= 0.0) {
            char value[32];
            std::snprintf(value, sizeof value, "%g", static_cast<double>(mode == 3 ? card.visualRange : card.visibility));
            throw DeckRejected("Card 9a: a " + std::string(mode == 3 ? "visual range" : "visibility") + " of " +
                               value + " km is too short to convert into an aerosol optical depth"
                               " (the visual range must be above about 0.038 km)");
        }
        aerosol.tau550 = static_cast<float>(tau550Numerator(x, x2) / denominator);
        // A zero here makes tau500 and beta 0 as well, which the optics treat as no aerosol.
        // Exactly 999 km still keeps the fitted depth.
        if (aerosol.visualRange > kClearVisualRange) aerosol.tau550 = 0.0f;
        // Has to come before beta is computed, which uses the new alpha2.
        if (ruralUssa) {
            aerosol.alpha2 = static_cast<float>((single(1.514f) + single(158.08f) * x - single(2.5344f) * x2) /
                                                (1.0 + single(123.31f) * x));
        }
        // 1.1 is 550 / 500 nm. A tau550 of 0.2 gives tau500 = 0.2190, and with alpha2 = 1.3 the
        // next line gives beta = 0.0889.
        aerosol.tau500 = static_cast<float>(power(single(1.1f), kRangeExponent) * aerosol.tau550);
        aerosol.beta = static_cast<float>(power(0.5, aerosol.alpha2) * aerosol.tau500);
    } else {
        switch (mode) {
            case 1:
                aerosol.beta = card.beta;
                // Ångström's law at 0.5 µm: beta = 0.1 with alpha2 = 1.3 gives tau500 = 0.2462.
                aerosol.tau500 = static_cast<float>(aerosol.beta / power(0.5, aerosol.alpha2));
                break;
            case 2:
                aerosol.schueppB = card.schueppB;
                aerosol.tau500 = static_cast<float>(static_cast<double>(kLn10) * aerosol.schueppB);
                aerosol.beta = static_cast<float>(power(0.5, aerosol.alpha2) * aerosol.tau500);
                break;
            default:
                aerosol.tau500 = card.tau500;
                aerosol.beta = static_cast<float>(power(0.5, aerosol.alpha2) * aerosol.tau500);
                break;
        }

        // Provisional values, which stand if tau550 turns out below the clear limit; otherwise the
        // inversion at the end of this branch overwrites them.
        aerosol.visualRange = kClearVisualRange;
        aerosol.visibility = kClearVisibility;
        // Exponent between 500 and 550 nm.
        float a5 = aerosol.alpha2;
        // The limit keeps 1/β at about 1000 or less and excludes β = 0. Below it alpha2 stays, and
        // a5 remains equal to it.
        if (ruralUssa && aerosol.beta >= 0.001f) {
            // Turbidity-dependent exponents of the rural model in the US
            // standard atmosphere, in powers of 1/β.
            const float u = static_cast<float>(1.0 / aerosol.beta);
            const float u2 = u * u;
            const float u3 = u2 * u;
            aerosol.alpha2 = static_cast<float>(
                (single(-0.17363f) + single(7.5209f) * u + single(0.40301f) * u2 + single(0.0071635f) * u3) /
                (1.0 + single(5.4671f) * u + single(0.32022f) * u2 + single(0.0037071f) * u3));
            // For β above about 0.142 a second fit overwrites the first: β = 0.2 gives u = 5 and
            // alpha2 = 1.311.
            if (u < 7.041f) {
                aerosol.alpha2 = static_cast<float>(
                    (single(1.2644f) + single(0.24736f) * u + single(0.0011088f) * u2 + single(4.5788E-5f) * u3) /
                    (1.0 + single(0.18678f) * u));
            }
            a5 = static_cast<float>((single(0.95183f) + single(0.3162f) * u + single(0.011199f) * u2 + single(1.812E-5f) * u3) /
                                    (1.0 + single(0.31656f) * u + single(0.011315f) * u2));
            // These modes fix tau500, so beta must follow the new alpha2; mode 1 was given beta
            // itself. The exponents are not evaluated again from the new beta.
            if (mode == 0 || mode == 2) {
                aerosol.beta = static_cast<float>(power(0.5, aerosol.alpha2) * aerosol.tau500);
            }
        }

        aerosol.tau550 = static_cast<float>(aerosol.tau500 / power(single(1.1f), a5));
        if (aerosol.tau550 >= kClearTau550) {
            // Invert the Koschmieder fit for the reciprocal range x: the
            // root of a x² + b x + c = 0 on the physical branch.
            const float t = aerosol.tau550;
            // The coefficients come from multiplying out tau550 · denominator = numerator and
            // collecting the powers of x.
            const float a = static_cast<float>(single(-0.31302f) * t - single(35.801f));
            const float b = static_cast<float>(single(8.2479f) * t - single(8.375f));
            const float c = static_cast<float>(t - single(0.036525f));
            const float D = static_cast<float>(static_cast<double>(b) * b - 4.0 * a * c);
            // a is negative, so the minus sign before the root picks the larger x. For tau550 =
            // 0.2 it gives x = 0.0218 km⁻¹, while the other root is negative, about -0.209.
            const float x = static_cast<float>(0.5 * (-b - std::sqrt(static_cast<double>(D))) / a);
            aerosol.visualRange = static_cast<float>(1.0 / (static_cast<double>(x) + kClearAirExtinction));
            aerosol.visibility = static_cast<float>(aerosol.visualRange / static_cast<double>(kRangePerVisibility));
        }
    }

    // Mode 2 keeps B exactly as the card gave it, without a rounded trip through tau500.
    if (mode != 2) aerosol.schueppB = static_cast<float>(aerosol.tau500 / static_cast<double>(kLn10));

    // Without aerosol the user model scatters conservatively.
    if (aerosol.aerosolModelIndex == kAerosolUser && aerosol.beta <= 0.0f) aerosol.userSingleScatteringAlbedo = 1.0f;
    return TurbidityOutcome::Accepted;
}

// The layout is built at the first call and kept; its text is all literal, hence the empty item
// list.
void writeRangeFatalError(RecordSink& report) {
    static const RecordLayout kRangeFatalError(
        R"(/, "***** FATAL ERROR!", /, " Input value for Visibility or", " Meteorological Range is zero. Please specify a non-zero", " value.", /, " RUN ABORTED ***")");
    writeRecords(report, kRangeFatalError, std::span<const Item>());
}

// Equates β1 · 0.5^-alpha1 with β · 0.5^-alpha2. With β = 0.1, alpha1 = 1 and alpha2 = 1.3, beta1
// is 0.1231 and both laws give 0.2462 at 500 nm.
void setBeta1(AerosolState& aerosol) {
    aerosol.beta1 =
        static_cast<float>(aerosol.beta * power(0.5, static_cast<double>(aerosol.alpha1) - aerosol.alpha2));
}

}  // namespace telvan
