#include "atmosphere/reference_atmospheres.hpp"

#include <array>
#include <stdexcept>

#include "io/fixed_text.hpp"

namespace telvan {

namespace {

using Profile = std::array<float, 5>;  // levels 0, 1, 2, 3, 4 km
using Table = std::array<Profile, kReferenceAtmosphereCount>;

// Order: US Standard 1976, mid-latitude summer and winter, sub-arctic summer
// and winter, tropical, and the subtropical, arctic summer and winter
// profiles.
constexpr std::array<std::string_view, kReferenceAtmosphereCount> kCodes = {
    "USSA", "MLS", "MLW", "SAS", "SAW", "TRL", "STS", "STW", "AS", "AW"};

constexpr Table kAirTemperature = {{  // K
    {288.2f, 281.7f, 275.2f, 268.7f, 262.2f},
    {294.2f, 289.7f, 285.2f, 279.2f, 273.2f},
    {272.2f, 268.7f, 265.2f, 261.7f, 255.7f},
    {287.2f, 281.7f, 276.3f, 270.9f, 265.5f},
    {257.2f, 259.1f, 255.9f, 252.7f, 247.7f},
    {299.7f, 293.7f, 287.7f, 283.7f, 277.0f},
    {301.15f, 293.65f, 288.15f, 282.65f, 277.15f},
    {287.15f, 284.15f, 281.15f, 274.65f, 268.15f},
    {278.15f, 275.55f, 272.95f, 268.4f, 261.9f},
    {249.15f, 252.15f, 250.9f, 245.4f, 239.9f},
}};

constexpr Table kPressure = {{  // mb
    {1013.25f, 898.8f, 795.0f, 701.2f, 616.6f},
    {1013.25f, 902.0f, 802.0f, 710.0f, 628.0f},
    {1018.0f, 897.3f, 789.7f, 693.8f, 608.1f},
    {1010.0f, 896.0f, 792.9f, 700.0f, 616.0f},
    {1013.0f, 887.8f, 777.5f, 679.8f, 593.2f},
    {1013.0f, 904.0f, 805.0f, 715.0f, 633.0f},
    {1013.5f, 904.6f, 805.1f, 714.8f, 633.1f},
    {1021.0f, 906.4f, 803.5f, 710.7f, 626.8f},
    {1012.5f, 895.0f, 790.2f, 696.7f, 612.5f},
    {1013.5f, 884.1f, 772.1f, 672.7f, 584.3f},
}};

constexpr Table kStratosphericTemperature = {{  // K
    {225.4f, 223.4f, 221.3f, 219.4f, 217.7f},
    {232.1f, 229.7f, 227.3f, 224.9f, 222.4f},
    {220.6f, 218.7f, 217.0f, 215.4f, 213.9f},
    {233.6f, 231.7f, 229.6f, 227.5f, 225.4f},
    {217.4f, 216.1f, 214.8f, 213.5f, 212.1f},
    {229.7f, 226.9f, 224.3f, 221.8f, 219.6f},
    {224.5f, 221.5f, 218.8f, 216.4f, 214.1f},
    {221.2f, 218.3f, 215.7f, 213.4f, 211.2f},
    {235.7f, 232.9f, 230.3f, 228.0f, 225.9f},
    {213.0f, 210.4f, 208.1f, 206.0f, 204.1f},
}};

constexpr Table kRelativeHumidity = {{  // %
    {45.45f, 48.71f, 51.76f, 50.6f, 49.97f},
    {75.74f, 65.55f, 54.76f, 44.96f, 38.82f},
    {76.97f, 70.4f, 65.36f, 56.65f, 49.83f},
    {74.93f, 69.77f, 69.68f, 64.95f, 60.34f},
    {80.43f, 69.25f, 69.88f, 65.6f, 60.37f},
    {74.94f, 72.29f, 74.18f, 47.84f, 34.65f},
    {80.0f, 65.0f, 60.0f, 60.0f, 50.0f},
    {80.0f, 70.0f, 50.0f, 45.0f, 35.0f},
    {85.0f, 75.0f, 65.0f, 60.0f, 55.0f},
    {80.0f, 65.0f, 60.0f, 55.0f, 50.0f},
}};

constexpr Table kPrecipitableWater = {{  // cm
    {1.41642f, 0.91753f, 0.56711f, 0.33526f, 0.19299f},
    {2.92232f, 1.77628f, 1.0301f, 0.57902f, 0.32579f},
    {0.8517f, 0.55552f, 0.3428f, 0.19473f, 0.10355f},
    {2.08123f, 1.33757f, 0.83544f, 0.49507f, 0.27876f},
    {0.41612f, 0.29744f, 0.19098f, 0.11056f, 0.05663f},
    {4.11467f, 2.54035f, 1.43902f, 0.75316f, 0.42402f},
    {4.219f, 2.593f, 1.695f, 0.998f, 0.604f},
    {2.101f, 1.218f, 0.709f, 0.369f, 0.209f},
    {1.479f, 0.965f, 0.615f, 0.343f, 0.195f},
    {0.217f, 0.15f, 0.093f, 0.051f, 0.029f},
}};

// Lagrange weights of the four levels k-1, k, k+1, k+2 at offset t from
// level k, before the common division by 6.
struct Weights {
    double w[4];
};

Weights lagrangeWeights(double t) {
    return {{-t * (t - 1) * (t - 2), 3 * (t * t - 1) * (t - 2), -3 * t * (t + 1) * (t - 2), t * (t * t - 1)}};
}

float interpolate(const Profile& v, int k, const Weights& w) {
    // k is the 1-based level of the offset origin; v is 0-based.  The
    // bracket is summed first and divided by 6 once.
    const double sum = w.w[0] * v[k - 2] + w.w[1] * v[k - 1] + w.w[2] * v[k] + w.w[3] * v[k + 1];
    return static_cast<float>(sum / 6);
}

}  // namespace

std::int32_t referenceAtmosphereIndex(std::string_view code) {
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
        if (sameText(code, kCodes[i])) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

ReferenceAtmosphereValues lookupReferenceAtmosphere(std::int32_t index, float altitude) {
    if (index < 1 || index > kReferenceAtmosphereCount) throw std::logic_error("reference atmosphere index out of range");
    const std::size_t n = static_cast<std::size_t>(index - 1);
    ReferenceAtmosphereValues v;
    v.seaLevelTemperature = kAirTemperature[n][0];

    for (int level = 0; level < 5; ++level) {
        if (altitude == static_cast<float>(level)) {
            const std::size_t l = static_cast<std::size_t>(level);
            v.pressure = kPressure[n][l];
            v.airTemperature = kAirTemperature[n][l];
            v.stratosphericTemperature = kStratosphericTemperature[n][l];
            v.relativeHumidity = kRelativeHumidity[n][l];
            v.precipitableWater = kPrecipitableWater[n][l];
            return v;
        }
    }

    // Base level k (1-based, level k at k - 1 km) is trunc(z) + 1 kept at 2
    // or 3, so that the four levels k-1 .. k+2 exist: 2 below 2 km, 3 from
    // 2 km up.  Beyond 0..4 km the cubic extrapolates.
    const int k = altitude >= 2.0f ? 3 : 2;
    const Weights w = lagrangeWeights(static_cast<double>(altitude) - (k - 1));
    v.pressure = interpolate(kPressure[n], k, w);
    v.airTemperature = interpolate(kAirTemperature[n], k, w);
    v.stratosphericTemperature = interpolate(kStratosphericTemperature[n], k, w);
    v.relativeHumidity = interpolate(kRelativeHumidity[n], k, w);
    v.precipitableWater = interpolate(kPrecipitableWater[n], k, w);
    return v;
}

}  // namespace telvan
