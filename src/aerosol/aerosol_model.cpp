/*
 * Turns the aerosol model named on a card into the numbers kept in the aerosol state. The name is
 * first resolved to an index, and the index then decides where the two exponents come from: the
 * card, fixed constants, or a fit in relative humidity. The S&F and SRA families also fill the
 * twelve coefficients P and Q, while USER and both B&D models leave these as they were. For the
 * S&F family the atmosphere's humidity must be set beforehand, and it may be changed here.
 */
#include "aerosol/aerosol_model.hpp"

#include <array>
#include <cmath>
#include <string>

#include "model/constants.hpp"
#include "io/io_failure.hpp"

namespace telvan {

namespace {

// The position of a name is its model index, and the table rows are found by subtracting the first
// index of a family. The order must therefore agree with the index constants and with the rows of
// the tables below.
constexpr std::array<std::string_view, 10> kModelNames = {
    "USER",      "S&F_RURAL", "S&F_URBAN", "S&F_MARIT", "S&F_TROPO",
    "SRA_CONTL", "SRA_URBAN", "SRA_MARIT", "B&D_C1",    "B&D_C",
};

// Humidity dependence of the S&F exponents: with x = cos(0.9 RH degrees),
// alpha1 = (A0 + A1 x + A2 x² + A3 x³) / (1 + A4 x) and alpha2 likewise
// with B0..B4.  Rows: rural, urban, maritime, tropospheric.
constexpr float kExponentA[4][5] = {
    {0.52826f, 33.2323f, 8.497f, -5.9992f, 37.956f},
    {0.32525f, 23.761f, -1.3983f, 0.0f, 26.723f},
    {0.12804f, 0.40474f, -0.24856f, 0.0f, -0.39272f},
    {0.64122f, 28.194f, 8.1312f, -5.826f, 29.937f},
};
constexpr float kExponentB[4][5] = {
    {0.83149f, 84.276f, -3.2441f, 3.8312f, 58.119f},
    {0.88686f, 94.714f, -31.086f, 18.525f, 70.057f},
    {0.066702f, 0.97504f, -0.40251f, 0.0f, 0.021733f},
    {1.6056f, 203.96f, 95.007f, -60.407f, 99.825f},
};

// Humidity dependence of the twelve spectral coefficients P1..P7, Q1..Q5
// of the S&F models: c0 + c1 H + c2 H² with H the humidity in % (at least
// 50); P6 is the exponential of that quadratic.
struct Quadratic {
    float c0, c1, c2;
};
// Worked example, P1 of the rural model at H = 50: 1.0151 - 0.30287 + 0.13986 = 0.8521. The two
// zero rows that end the tropospheric block make its Q4 and Q5 zero at any humidity.
constexpr Quadratic kCoefficientHumidity[4][12] = {
    {   // S&F_RURAL
        {1.0151f, -0.0060574f, 5.5945E-5f}, {-0.12901f, 0.021565f, -1.95E-4f},
        {0.20622f, -0.031109f, 2.8096E-4f}, {-0.081528f, 0.010582f, -9.5007E-5f},
        {-3.0306f, 0.12324f, -6.408E-4f}, {1.0949f, 0.0054308f, 1.7654E-5f},
        {2.5572f, 0.0072117f, -2.5712E-5f}, {0.75831f, 9.5376E-4f, -2.3126E-6f},
        {0.065007f, -0.019238f, 1.6785E-4f}, {-0.025092f, 0.015397f, -1.3813E-4f},
        {-4.7607E-4f, -0.0040963f, 3.6814E-5f}, {7.4163E-4f, 3.5332E-4f, -3.146E-6f},
    },
    {   // S&F_URBAN
        {0.84946f, -0.0097903f, 1.0266E-4f}, {-0.20852f, 0.012935f, -9.4275E-5f},
        {0.39371f, -0.023536f, 1.8413E-4f}, {-0.13342f, 0.007301f, -5.7236E-5f},
        {7.5308f, -0.15526f, 0.0010762f}, {-0.88621f, -0.072508f, 9.8766E-4f},
        {2.2092f, 0.029849f, -2.2029E-4f}, {0.65473f, 0.0060975f, -4.3907E-5f},
        {0.010582f, -0.020473f, 1.9499E-4f}, {0.072283f, 0.013209f, -1.3393E-4f},
        {-0.033056f, -0.0030744f, 3.191E-5f}, {0.0036485f, 2.4708E-4f, -2.544E-6f},
    },
    {   // S&F_MARIT
        {0.94016f, -3.5957E-4f, 9.8774E-6f}, {0.12843f, 0.0012117f, -2.7557E-5f},
        {-0.14612f, -8.5631E-4f, 2.7298E-5f}, {0.039982f, 3.7258E-4f, -9.5415E-6f},
        {-3.7748f, 0.13631f, -7.6824E-4f}, {1.5129f, 0.015867f, -1.2999E-4f},
        {2.8725f, 0.0026098f, -9.2133E-6f}, {0.77681f, -0.0027558f, 3.635E-5f},
        {-0.307f, 0.0055554f, -4.014E-5f}, {0.11744f, 3.7471E-4f, -1.5242E-6f},
        {-0.0074695f, -0.0010596f, 6.5979E-6f}, {-0.001381f, 1.7037E-4f, -1.0431E-6f},
    },
    {   // S&F_TROPO
        {0.99926f, -0.0050201f, 4.8169E-5f}, {-0.055311f, 0.018072f, -1.693E-4f},
        {0.090412f, -0.023949f, 2.2335E-4f}, {-0.039868f, 0.0075484f, -6.9475E-5f},
        {-4.4981f, 0.17798f, -9.9386E-4f}, {-5.0756f, 0.13536f, -6.7061E-4f},
        {6.6072f, -0.081503f, 4.5423E-4f}, {0.77544f, -0.0031632f, 3.577E-5f},
        {-0.0023927f, -0.0038837f, 2.8519E-5f}, {-0.0096464f, 5.8684E-4f, -4.3942E-6f},
        {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
    },
};

// Fixed coefficients P1..P7, Q1..Q5 of the SRA models (continental, urban,
// maritime); P6 is used as it stands.
constexpr float kSraCoefficients[3][12] = {
    {0.84372f, 0.30206f, -0.47838f, 0.15647f, 1.2853f, 1.486f, 2.8357f,
     0.75141f, -0.35648f, 0.29982f, -0.081346f, 0.0073038f},
    {0.64886f, 0.13465f, -0.30166f, 0.083393f, 2.9784f, 0.61494f, 3.3122f,
     0.66851f, -0.20657f, 0.1468f, -0.040565f, 0.0038811f},
    {0.96635f, 0.073464f, -0.071847f, 0.019774f, 2.0006f, 7.111f, 3.0136f,
     0.77876f, -0.13625f, 0.16092f, -0.056749f, 0.0061178f},
};

// Fixed Ångström exponents (below, above 500 nm) of the SRA models.
constexpr float kSraExponents[3][2] = {{0.94f, 1.335f}, {1.047f, 1.472f}, {0.283f, 0.265f}};
// Both B&D models.
constexpr float kBdAlpha1 = -0.311f;
constexpr float kBdAlpha2 = 0.265f;

// The largest asymmetry factor the forward-scattering fractions accept.
constexpr float kMaxAsymmetry = 0.99f;

// Splits one row of twelve: entries 0 to 6 become P1..P7, entries 7 to 11 become Q1..Q5. The
// parameter is a reference to an array of exactly 12, so a row of another length does not compile.
void setCoefficients(AerosolState& aerosol, const float (&values)[12]) {
    for (std::size_t i = 0; i < 7; ++i) aerosol.P[i] = values[i];
    for (std::size_t i = 0; i < 5; ++i) aerosol.Q[i] = values[7 + i];
}

// S&F exponents from the humidity itself, then the spectral coefficients
// from the humidity limited below at 50 %.
void setHumidityDependentModel(std::size_t family, float relativeHumidity, AerosolState& aerosol) {
    // Each step is rounded to float before the next one; dropping the casts could change the last
    // digits of the exponents.
    const float angle = static_cast<float>(static_cast<float>(relativeHumidity * 0.9f) * kDegreesToRadians);
    const float x = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float x2 = x * x;
    const float x3 = x2 * x;
    const float* a = kExponentA[family];
    const float* b = kExponentB[family];
    // For humidities from 0 to 100 % x runs from 1 down to about 0, which keeps both denominators
    // positive; the smallest is 1 - 0.39272 for maritime alpha1. At 0 % the rural model gives
    // alpha1 = 36.258 / 38.956 = 0.931.
    aerosol.alpha1 = static_cast<float>((static_cast<double>(a[0]) + static_cast<double>(a[1]) * x +
                                         static_cast<double>(a[2]) * x2 + static_cast<double>(a[3]) * x3) /
                                        (1.0 + static_cast<double>(a[4]) * x));
    aerosol.alpha2 = static_cast<float>((static_cast<double>(b[0]) + static_cast<double>(b[1]) * x +
                                         static_cast<double>(b[2]) * x2 + static_cast<double>(b[3]) * x3) /
                                        (1.0 + static_cast<double>(b[4]) * x));

    // Only the spectral coefficients use this limited value. At 30 % the exponents above are
    // computed for 30, the coefficients below for 50.
    const float H = relativeHumidity >= 50.0f ? relativeHumidity : 50.0f;
    const float H2 = H * H;
    float values[12];
    for (std::size_t i = 0; i < 12; ++i) {
        const Quadratic& q = kCoefficientHumidity[family][i];
        const double sum = static_cast<double>(q.c0) + static_cast<double>(q.c1) * H + static_cast<double>(q.c2) * H2;
        // Index 5 is P6, whose fit is of its logarithm, so the result is positive even where the
        // quadratic is not: urban at H = 50 sums to -2.042 and gives 0.130.
        values[i] = static_cast<float>(i == 5 ? std::exp(sum) : sum);
    }
    setCoefficients(aerosol, values);
}

}  // namespace

// Returns a valid position or throws; there is no "not found" value to test for. The message lists
// the names by hand, so it must be kept in step with kModelNames.
std::int32_t aerosolModelIndexOf(std::string_view name) {
    for (std::size_t i = 0; i < kModelNames.size(); ++i) {
        if (sameText(name, kModelNames[i])) return static_cast<std::int32_t>(i);
    }
    throw DeckRejected("Card 8: the aerosol model \"" + shownValue(trimTrailingBlanks(name)) +
                       "\" is none of USER, S&F_RURAL, S&F_URBAN, S&F_MARIT, S&F_TROPO, SRA_CONTL,"
                       " SRA_URBAN, SRA_MARIT, B&D_C1, B&D_C (letter case counts)");
}

void selectAerosolModel(const AerosolCard& card, AtmosphereState& atmosphere, AerosolState& aerosol) {
    // Resolved before anything is written, so an unknown name leaves both states as they were.
    const std::int32_t index = aerosolModelIndexOf(card.aerosolModel.view());
    aerosol.aerosolModel = card.aerosolModel.view();
    aerosol.aerosolModelIndex = index;
    aerosol.modelKnown = true;

    switch (index) {
        case kAerosolUser:
            aerosol.alpha1 = card.alpha1;
            aerosol.alpha2 = card.alpha2;
            aerosol.userSingleScatteringAlbedo = card.userSingleScatteringAlbedo;
            // Only the upper end is limited: 1.2 becomes 0.99, while lower values, negative ones
            // included, pass unchanged.
            aerosol.userAsymmetry = card.userAsymmetry > kMaxAsymmetry ? kMaxAsymmetry : card.userAsymmetry;
            return;
        // Both variants get the same exponents, so after this call only the stored name and index
        // tell them apart.
        case kBdC1:
        case kBdC:
            aerosol.alpha1 = kBdAlpha1;
            aerosol.alpha2 = kBdAlpha2;
            return;
        case kSraContinental:
        case kSraUrban:
        case kSraMaritime: {
            // Turns the model index into a table row: 0 continental, 1 urban, 2 maritime.
            const std::size_t k = static_cast<std::size_t>(index - kSraContinental);
            aerosol.alpha1 = kSraExponents[k][0];
            aerosol.alpha2 = kSraExponents[k][1];
            setCoefficients(aerosol, kSraCoefficients[k]);
            return;
        }
        // Reached only by the four S&F models, as the other six indices have their own cases. A
        // name appended to kModelNames without a case would land here and index past the four rows
        // of the S&F tables.
        default:
            // A saturated humidity reading above 100 % is taken as a
            // moderate 50 % for the whole run.
            if (atmosphere.relativeHumidity > 100.0f) atmosphere.relativeHumidity = 50.0f;
            // Must follow the reset above, which is stored in the atmosphere and so is also seen
            // by later readers of the humidity: 120 % becomes 50 %, exactly 100 % stays. The other
            // models leave the humidity alone.
            setHumidityDependentModel(static_cast<std::size_t>(index - kSfRural), atmosphere.relativeHumidity, aerosol);
            return;
    }
}

}  // namespace telvan
