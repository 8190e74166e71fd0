#include "sun/optical_masses.hpp"

#include <cmath>

#include "model/constants.hpp"

namespace telvan {

namespace {

// m = 1 / (cos Z + a Z^b (c - Z)^d), Z in degrees.
struct MassLaw {
    float a, b, c, d;
};

double massOf(const MassLaw& law, double zenith, double cosZenith) {
    return 1 / (cosZenith + law.a * std::pow(zenith, law.b) * std::pow(law.c - zenith, law.d));
}

constexpr MassLaw kWater{0.10648f, 0.11423f, 93.781f, -1.9203f};
constexpr MassLaw kOzone{1.0651f, 0.6379f, 101.8f, -2.2694f};
constexpr MassLaw kNo2{1.1212f, 1.6132f, 111.55f, -3.2629f};
constexpr MassLaw kNo{0.77738f, 0.11075f, 100.34f, -1.5794f};
constexpr MassLaw kN2{0.38155f, 8.871E-05f, 95.195f, -1.8053f};
constexpr MassLaw kCo2{0.65786f, 0.064688f, 96.974f, -1.8083f};
constexpr MassLaw kCo{0.505f, 0.063191f, 95.899f, -1.917f};
constexpr MassLaw kCh4{0.49381f, 0.35569f, 98.23f, -2.1616f};
constexpr MassLaw kN2o{0.61696f, 0.060787f, 96.632f, -1.8279f};
constexpr MassLaw kO2{0.65779f, 0.064713f, 96.974f, -1.8084f};
constexpr MassLaw kNh3{0.32101f, 0.010793f, 94.337f, -2.0548f};
constexpr MassLaw kSo2{0.63454f, 0.0099198f, 95.804f, -2.0573f};
constexpr MassLaw kHno3{1.044f, 0.78456f, 103.15f, -2.4794f};
constexpr MassLaw kAerosol{0.16851f, 0.18198f, 95.318f, -1.9542f};

// Mass within which the inversion stops (relative to the given mass).
constexpr double kInversionTolerance = 0.0005;

}  // namespace

float rayleighAirMass(double zenith) {
    const double zr = zenith * static_cast<double>(kDegreesToRadians);
    return static_cast<float>(1 / (std::cos(zr) + 0.48353f * std::pow(zenith, 0.095846f) /
                                                      std::pow(96.741f - zenith, 1.754f)));
}

void computeOpticalMasses(SunGeometry& sun) {
    const double z = sun.Zenit;
    const double c = sun.cosZenith;
    sun.massWater = massOf(kWater, z, c);
    sun.massOzone = static_cast<float>(massOf(kOzone, z, c));
    sun.massNO2 = static_cast<float>(massOf(kNo2, z, c));
    sun.massNO = static_cast<float>(massOf(kNo, z, c));
    sun.massN2 = static_cast<float>(massOf(kN2, z, c));
    sun.massCO2 = massOf(kCo2, z, c);
    sun.massCO = static_cast<float>(massOf(kCo, z, c));
    sun.massCH4 = static_cast<float>(massOf(kCh4, z, c));
    sun.massN2O = static_cast<float>(massOf(kN2o, z, c));
    sun.massO2 = massOf(kO2, z, c);
    sun.massNH3 = static_cast<float>(massOf(kNh3, z, c));
    sun.massSO2 = static_cast<float>(massOf(kSo2, z, c));
    sun.massHNO3 = static_cast<float>(massOf(kHno3, z, c));
    sun.massAerosol = static_cast<float>(massOf(kAerosol, z, c));
    // A thin layer at the ground: the plane-parallel path with a small
    // curvature term.
    sun.massPollution = static_cast<float>(1 / std::sqrt(0.9998431f * c * c + 0.0001569f));
}

AirMassInversion invertAirMass(float airMass) {
    if (airMass <= 1) return {true, 0.0};

    // First guess from m = 35 / sqrt(1224 cos²Z + 1), a spherical shell.
    double zenith = 89.75;
    if (airMass < 35) {
        const double cosZ = std::sqrt((1225 / (static_cast<double>(airMass) * airMass) - 1) / 1224);
        zenith = std::acos(cosZ) / static_cast<double>(kDegreesToRadians);
    }
    if (airMass > kMaxAirMass) return {false, 0.0};

    // Walk in steps that shrink fivefold at every change of direction; the
    // stopping test comes at the start of each refinement.
    auto excess = [airMass](double z) { return static_cast<double>(rayleighAirMass(z)) - airMass; };
    int count = 0;
    double direction = 1;
    double step = 0.5;
    for (;;) {
        step /= 5;
        zenith += direction * step;
        double d = excess(zenith);
        ++count;
        if (std::fabs(d) < kInversionTolerance || count >= 100) break;
        if (d < 0) {
            // Mass too small: up until it is not.
            do {
                zenith += step;
                d = excess(zenith);
                direction = -1;
            } while (d < 0);
        } else {
            // Mass too large: down until it is not.
            do {
                zenith -= step;
                d = excess(zenith);
                direction = 1;
            } while (d > 0);
        }
        if (d == 0) break;
    }
    return {true, zenith};
}

}  // namespace telvan
