#include "atmosphere/water_vapour_transmittance.hpp"

#include <algorithm>
#include <cmath>

#include "model/constants.hpp"
#include "numerics/lanes.hpp"

namespace telvan {

namespace {

// Exponent of the absorber amount in the band's optical depth (a curve of
// growth between the weak and strong line limits).
constexpr double kAmountExponent = 0.9426;

// As std::clamp, by value (so that a sweep has no branches).
[[gnu::always_inline]] inline double limited(double v, double low, double high) {
    return v < low ? low : high < v ? high : v;
}

// x^y; most band records have no mass dependence (y = 0), and x^0 is 1 for
// every x.
double power(double x, double y) { return y == 0.0 ? 1.0 : std::pow(x, y); }

// The forms of the mass and joint corrections at a variable x (m - 1, or
// m w / w0 - 1): a quadratic polynomial, alone (power law, form 0: the
// quadratic coefficient times the power) or over a linear (1) or quadratic
// (2) denominator, each rounded to single precision; for one record
// (double) or for several side by side.
template <class D>
[[gnu::always_inline]] inline D correctionPolynomial(D linear, D quadratic, D x) {
    return 1.0 + linear * x + quadratic * x * x;
}
template <class D>
[[gnu::always_inline]] inline D powerForm(D quadratic, D power) {
    return quadratic * power;
}
template <class D>
[[gnu::always_inline]] inline D linearDenominator(D denominator, D x) {
    return 1.0 + denominator * x;
}
template <class D>
[[gnu::always_inline]] inline D quadraticDenominator(D denominator, D x) {
    return 1.0 + denominator * x * x;
}
template <class D>
[[gnu::always_inline]] inline D ratioForm(D polynomial, D denominator) {
    return polynomial / denominator;
}
// Where the mass correction alone is close enough to 1 for the joint
// correction not to replace it.
constexpr float kPlainMassLow = 0.968f, kPlainMassHigh = 1.0441f;

// Mass correction Bm at path mass m, with massPower = m^massDenominator;
// known = false for an unknown form.
float massCorrection(const WaterVapourRecord& r, float m, double massPower) {
    const double x = static_cast<double>(m) - 1;
    // Near the zenith the water mass dips a few 1e-6 below 1; the root forms
    // take that as 1.
    const double xRoot = std::max(x, 0.0);
    const double polynomial = correctionPolynomial<double>(r.massLinear, r.massQuadratic, x);
    switch (r.massForm) {
        case 0: return static_cast<float>(powerForm<double>(r.massQuadratic, massPower));
        case 1: return static_cast<float>(ratioForm(polynomial, linearDenominator<double>(r.massDenominator, x)));
        case 2: return static_cast<float>(ratioForm(polynomial, quadraticDenominator<double>(r.massDenominator, x)));
        case 3: return static_cast<float>(polynomial / (1 + r.massDenominator * std::sqrt(xRoot)));
        case 5:
            return static_cast<float>((1 + r.massLinear * std::pow(xRoot, 0.25)) /
                                      (1 + r.massDenominator * std::pow(xRoot, 0.1)));
        default: return 1.0f;
    }
}

// Joint amount-and-mass correction C at path mass m and amount ratio w / w₀,
// with jointPower = (m w / w₀)^jointDenominator.
float jointCorrection(const WaterVapourRecord& r, float m, double amountRatio, double jointPower) {
    const double y = m * amountRatio;
    const double u = y - 1;
    const double polynomial = correctionPolynomial<double>(r.jointLinear, r.jointQuadratic, u);
    switch (r.jointForm) {
        case 0: return static_cast<float>(powerForm<double>(r.jointQuadratic, jointPower));
        case 1: return static_cast<float>(ratioForm(polynomial, linearDenominator<double>(r.jointDenominator, u)));
        default:  // form 2
            return static_cast<float>(ratioForm(polynomial, quadraticDenominator<double>(r.jointDenominator, u)));
    }
}

// The arrays of a sweep, each per record.
struct SweepRecords {
    const double *massForm, *massLinear, *massQuadratic, *massDenominator;
    const double *jointPossible, *jointForm, *jointLinear, *jointQuadratic, *jointDenominator;
    const double *amountRatio, *amountCorrection, *pressureCorrection, *waterCoefficient;
    const double *diffusePlain, *diffuseJoint;
};

// limited() of four values.
[[gnu::always_inline]] inline lanes::D4 limitedLanes(lanes::D4 v, double low, double high) {
    const lanes::D4 lo = lanes::splat(low), hi = lanes::splat(high);
    return lanes::select(v < lo, lo, lanes::select(hi < v, hi, v));
}
// Four values rounded to single precision, and held in double again
// (exactly): a float result that later steps widen.
[[gnu::always_inline]] inline lanes::D4 single(lanes::D4 v) { return lanes::wide(lanes::narrow(v)); }

// The steps of waterVapourPath for a pressure correction that does not
// follow the path, four records at a time (n a multiple of four): every
// form is evaluated and the record's chosen.  The choices are made in
// double before the rounding to single precision (rounding each choice
// gives the same), and the single-precision values are compared in double
// (widening is exact), so that no mask changes width.
TELVAN_LANE_CLONES
void sweepRecords(const SweepRecords& r, std::size_t n, float massWater, double sunPathPower, const double* massPowers,
                  const double* jointPowers, double* opticalDepth, double* diffuse) {
    using lanes::D4;
    using lanes::loadD;
    using lanes::select;
    using lanes::splat;
    const D4 m = splat(static_cast<double>(massWater));
    const D4 x = m - 1.0;
    const D4 zero = splat(0.0), one = splat(1.0);
    const D4 plainLow = splat(static_cast<double>(kPlainMassLow)), plainHigh = splat(static_cast<double>(kPlainMassHigh));
    for (std::size_t j = 0; j < n; j += lanes::kWidth) {
        const D4 massForm = loadD(r.massForm + j), massQuadratic = loadD(r.massQuadratic + j);
        const D4 massDenominator = loadD(r.massDenominator + j);
        const D4 polynomial = correctionPolynomial(loadD(r.massLinear + j), massQuadratic, x);
        // (The two ratio forms share one division: of the polynomial by the
        // record's denominator.)
        const D4 denominator = select(massForm == one, linearDenominator(massDenominator, x),
                                      quadraticDenominator(massDenominator, x));
        const D4 bm = single(select(massForm == zero, powerForm(massQuadratic, loadD(massPowers + j)), ratioForm(polynomial, denominator)));
        const D4 bm1 = single(limitedLanes(bm, 0.05, 7));
        const lanes::DMask joint =
            (loadD(r.jointPossible + j) != zero) & ((massForm == zero) | (bm1 <= plainLow) | (bm1 >= plainHigh));

        const D4 jointForm = loadD(r.jointForm + j), jointQuadratic = loadD(r.jointQuadratic + j);
        const D4 jointDenominator = loadD(r.jointDenominator + j);
        const D4 u = m * loadD(r.amountRatio + j) - 1.0;
        const D4 jointPolynomial = correctionPolynomial(loadD(r.jointLinear + j), jointQuadratic, u);
        const D4 jointRatioDenominator = select(jointForm == one, linearDenominator(jointDenominator, u),
                                                quadraticDenominator(jointDenominator, u));
        const D4 jc = single(select(jointForm == zero, powerForm(jointQuadratic, loadD(jointPowers + j)),
                                    ratioForm(jointPolynomial, jointRatioDenominator)));
        const D4 f1 = select(joint, limitedLanes(jc, 0.05, 7), bm1 * loadD(r.amountCorrection + j));

        lanes::store(opticalDepth + j, f1 * loadD(r.pressureCorrection + j) * loadD(r.waterCoefficient + j) * sunPathPower);
        lanes::store(diffuse + j, select(joint, loadD(r.diffuseJoint + j), loadD(r.diffusePlain + j)));
    }
}

}  // namespace

float referenceWaterAmount(std::int32_t referenceClass) {
    // Precipitable water of reference atmospheres: 1 tropical, 2 mid-latitude
    // summer, 3 US Standard, 4 sub-arctic winter, all at sea level; 5
    // sub-arctic winter above 4 km.
    switch (referenceClass) {
        case 2: return 2.92232f;
        case 3: return 1.41642f;
        case 4: return 0.41612f;
        case 5: return 0.05663f;
        default: return 4.11467f;  // 1 and any other class
    }
}

WaterVapourPathPowers waterVapourPathPowers(float precipitableWater, double massWater) {
    const double w = precipitableWater;
    // (1.66 w)^0.9426: the diffuse-path mass enters the amount in double
    // precision (the mass corrections take it as a single-precision mass).
    return {std::pow(w * massWater, kAmountExponent), std::pow(kDiffusePathMass * w, kAmountExponent)};
}

WaterVapourInvariants waterVapourInvariants(const WaterVapourRecord& r, float precipitableWater, float pressureRatio,
                                            float pressureDeficit, double diffusePathPower) {
    WaterVapourInvariants v;
    const double w = precipitableWater;
    const float w0 = referenceWaterAmount(r.referenceClass);
    const double dw = static_cast<float>(w - w0);  // held in single precision

    // Amount correction.
    double bw = 1 + r.amountLinear * dw + r.amountQuadratic * dw * dw;
    switch (r.amountForm) {
        case 1: bw = bw / (1 + r.amountDenominator * dw); break;
        case 2: bw = bw / (1 + r.amountDenominator * dw * dw); break;
        case 6: bw = r.amountLinear + r.amountQuadratic * dw; break;
        default: break;
    }

    // Mass correction of the diffuse path.
    const float m2 = kDiffusePathMassSingle;
    const WaterVapourMassPowers p2 = waterVapourMassPowers(r, m2, w / w0);
    const float bm2 = static_cast<float>(limited(massCorrection(r, m2, p2.mass), 0.1, 6));
    bw = limited(bw, 0.05, 7);
    v.amountCorrection = bw;

    // The joint correction replaces the mass corrections where the amount
    // differs from the reference (and, for the sun's path, the mass
    // correction alone is not close to 1).
    const bool jointKnown = r.jointForm == 0 || r.jointForm == 1 || r.jointForm == 2;
    v.jointPossible = std::fabs(bw - 1) >= 0.000001 && jointKnown;
    v.amountRatio = w / w0;
    const double f2Plain = bm2 * bw;
    const double f2Joint = v.jointPossible ? limited(jointCorrection(r, m2, v.amountRatio, p2.joint), 0.1, 6) : f2Plain;
    v.diffusePlain = f2Plain;
    v.diffuseJoint = f2Joint;

    // Pressure correction; only classes 4 and 5 depend on the water path,
    // that is on the sun.
    const double p = pressureRatio;
    const double q = pressureDeficit;
    v.pressureCorrection = 1;
    if (q != 0) {
        v.pressureQuadratic = 1 - r.pressureLinear * q - r.pressureQuadratic * q * q;
        switch (r.referenceClass) {
            case 2: v.pressureCorrection = 1 + 0.08721 * q; break;
            case 3: v.pressureCorrection = v.pressureQuadratic; break;
            case 4:
                v.pressureFollowsPath = true;
                v.pressurePathFactor = std::exp(-0.63486 + 6.9149 * p - 13.853 * p * p);
                break;
            case 5:
                v.pressureFollowsPath = true;
                v.pressurePathFactor = std::exp(8.9243 - 18.197 * p + 2.4141 * p * p);
                break;
            default: v.pressureCorrection = 1 + 0.1623 * q; break;
        }
        if (!v.pressureFollowsPath) v.pressureCorrection = limited(v.pressureCorrection, 0.3, 1.7);
    }

    v.diffusePathPower = diffusePathPower;
    if (!v.pressureFollowsPath) {
        const double k = r.waterCoefficient;
        const double plain = -(v.diffusePlain * v.pressureCorrection * k * diffusePathPower);
        const double joint = -(v.diffuseJoint * v.pressureCorrection * k * diffusePathPower);
        v.diffuseTransmittancePlain = std::exp(plain);
        // Without a joint correction both are the same exponential.
        v.diffuseTransmittanceJoint = joint == plain ? v.diffuseTransmittancePlain : std::exp(joint);
    }
    return v;
}

WaterVapourMassPowers waterVapourMassPowers(const WaterVapourRecord& r, float mass, double amountRatio) {
    WaterVapourMassPowers p;
    if (r.massForm == 0) p.mass = power(static_cast<double>(mass), r.massDenominator);
    if (r.jointForm == 0) p.joint = power(mass * amountRatio, r.jointDenominator);
    return p;
}

WaterVapourTransmittance waterVapourPath(const WaterVapourInvariants& v, const WaterVapourRecord& r,
                                         float precipitableWater, double massWater, double sunPathPower) {
    return waterVapourPath(v, r, precipitableWater, massWater, sunPathPower,
                           waterVapourMassPowers(r, static_cast<float>(massWater), v.amountRatio));
}

WaterVapourTransmittance waterVapourPath(const WaterVapourInvariants& v, const WaterVapourRecord& r,
                                         float precipitableWater, double massWater, double sunPathPower,
                                         const WaterVapourMassPowers& powers) {
    // Mass correction of the sun's path (mass rounded to single).
    const float m1 = static_cast<float>(massWater);
    const float bm1 = static_cast<float>(limited(massCorrection(r, m1, powers.mass), 0.05, 7));
    const bool joint = v.jointPossible && (r.massForm == 0 || bm1 <= kPlainMassLow || bm1 >= kPlainMassHigh);
    const double f1 =
        joint ? limited(jointCorrection(r, m1, v.amountRatio, powers.joint), 0.05, 7) : bm1 * v.amountCorrection;

    double bp = v.pressureCorrection;
    if (v.pressureFollowsPath) {
        const double pathWater = static_cast<double>(precipitableWater) * massWater;
        bp = limited(v.pressureQuadratic * (1 - pathWater * v.pressurePathFactor), 0.3, 1.7);
    }

    const double k = r.waterCoefficient;
    const double tau1 = f1 * bp * k * sunPathPower;
    WaterVapourTransmittance t;
    t.opticalDepth = tau1;
    if (v.pressureFollowsPath) {
        const double f2 = joint ? v.diffuseJoint : v.diffusePlain;
        t.diffuse = std::exp(-(f2 * bp * k * v.diffusePathPower));
    } else {
        t.diffuse = joint ? v.diffuseTransmittanceJoint : v.diffuseTransmittancePlain;
    }
    return t;
}

bool WaterVapourSweep::sweepable(const WaterVapourRecord& r, const WaterVapourInvariants& v) {
    const auto known = [](std::int32_t form) { return form == 0 || form == 1 || form == 2; };
    return known(r.massForm) && (!v.jointPossible || known(r.jointForm)) && !v.pressureFollowsPath;
}

std::array<std::vector<double>*, 15> WaterVapourSweep::arrays() {
    return {&massForm_,        &massLinear_,       &massQuadratic_,      &massDenominator_, &jointPossible_,
            &jointForm_,       &jointLinear_,      &jointQuadratic_,     &jointDenominator_, &amountRatio_,
            &amountCorrection_, &pressureCorrection_, &waterCoefficient_, &diffusePlain_,     &diffuseJoint_};
}

void WaterVapourSweep::clear() {
    for (auto* a : arrays()) a->clear();
    count_ = 0;
}

void WaterVapourSweep::pad() {
    const std::size_t padded = (count_ + lanes::kWidth - 1) / lanes::kWidth * lanes::kWidth;
    for (auto* a : arrays()) a->resize(padded, 0.0);
}

void WaterVapourSweep::add(const WaterVapourRecord& r, const WaterVapourInvariants& v) {
    massForm_.push_back(r.massForm);
    massLinear_.push_back(r.massLinear);
    massQuadratic_.push_back(r.massQuadratic);
    massDenominator_.push_back(r.massDenominator);
    jointPossible_.push_back(v.jointPossible ? 1.0 : 0.0);
    jointForm_.push_back(r.jointForm);
    jointLinear_.push_back(r.jointLinear);
    jointQuadratic_.push_back(r.jointQuadratic);
    jointDenominator_.push_back(r.jointDenominator);
    amountRatio_.push_back(v.amountRatio);
    amountCorrection_.push_back(v.amountCorrection);
    pressureCorrection_.push_back(v.pressureCorrection);
    waterCoefficient_.push_back(r.waterCoefficient);
    diffusePlain_.push_back(v.diffuseTransmittancePlain);
    diffuseJoint_.push_back(v.diffuseTransmittanceJoint);
    ++count_;
}

void WaterVapourSweep::compute(float massWater, double sunPathPower, const double* massPowers, const double* jointPowers,
                               double* opticalDepth, double* diffuse) const {
    const SweepRecords r{massForm_.data(),         massLinear_.data(),      massQuadratic_.data(),
                         massDenominator_.data(),  jointPossible_.data(),   jointForm_.data(),
                         jointLinear_.data(),      jointQuadratic_.data(),  jointDenominator_.data(),
                         amountRatio_.data(),      amountCorrection_.data(), pressureCorrection_.data(),
                         waterCoefficient_.data(), diffusePlain_.data(),    diffuseJoint_.data()};
    sweepRecords(r, padded(), massWater, sunPathPower, massPowers, jointPowers, opticalDepth, diffuse);
}

bool waterVapourAbsorbs(float wavelength, const WaterVapourRecord& record, const AtmosphereState& atmosphere) {
    return wavelength >= kWaterVapourMinWavelength && atmosphere.precipitableWater > 0 && record.matched &&
           record.waterCoefficient > 0;
}

}  // namespace telvan
