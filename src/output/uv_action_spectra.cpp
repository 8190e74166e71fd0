#include "output/uv_action_spectra.hpp"

#include <cmath>

namespace telvan {

ActionWeights computeActionWeights(float wavelength) {
    const double lambda = wavelength;
    const float x = static_cast<float>(lambda - 300.0);
    const float y = static_cast<float>(lambda - 325.0);
    const float micron = static_cast<float>(lambda / 1000.0);
    const float u = static_cast<float>(-std::log(static_cast<double>(micron)));
    // The fits in ln λ are evaluated from single-precision powers.
    const float u2 = static_cast<float>(static_cast<double>(u) * u);
    const float u3 = static_cast<float>(static_cast<double>(u) * u2);
    const float u4 = static_cast<float>(static_cast<double>(u2) * u2);

    ActionWeights w{};

    // CIE erythema: flat below 299 nm, then two exponential decades per
    // 10.6 nm and per 66.7 nm.
    if (wavelength < 299.0f) {
        w[kErythemaCie] = 1.0f;
    } else if (wavelength < 329.0f) {
        w[kErythemaCie] = static_cast<float>(std::pow(10.0, 0.094 * (298.0 - lambda)));
    } else {
        w[kErythemaCie] = static_cast<float>(std::pow(10.0, 0.015 * (139.0 - lambda)));
    }

    // Green's erythema curves: logistic-derivative peaks near 297 nm, the
    // 1974 one with a UV-A tail.
    {
        const double e1 = std::exp((x + 3.5) / 2.692);
        const double e2 = std::exp((x - 11.4) / 3.13);
        w[kErythemaGreen1974] = static_cast<float>(3.9796 * e1 / ((1.0 + e1) * (1.0 + e1)) + 0.04485 / (1.0 + e2));
    }
    if (wavelength <= 325.0f) {
        const double e3 = std::exp((x + 3.0) / 3.21);
        w[kErythemaGreen1975] = static_cast<float>(4.0 * e3 / ((1.0 + e3) * (1.0 + e3)));
    }

    if (wavelength > 284.0f && wavelength < 326.0f) {
        if (wavelength > 310.0f) {
            w[kErythemaDiffeyBjorn] = static_cast<float>(std::exp(-5.0188 - 0.118 * y + 0.0009382 * static_cast<double>(y) * y));
        } else {
            w[kErythemaDiffeyBjorn] = static_cast<float>(0.98 - 0.0957 * x);
        }
    }

    if (wavelength < 366.0f) {
        w[kDnaDamageSetlow] = static_cast<float>(std::exp(13.82 * (1.0 / (1.0 + std::exp((lambda - 310.0) / 9.0)) - 1.0)));
    }

    if (wavelength <= 340.0f) {
        w[kPhotosynthesisInhibition] = static_cast<float>(13.42 * std::exp(106.219 - 0.6122 * lambda + 0.0008316 * lambda * lambda));
    }

    // ACGIH exposure limit curve; the power law is fitted from 270 nm up, so
    // its base is held at 0 below (weight 1).
    if (wavelength < 300.0f) {
        const double base = lambda > 270.0 ? (lambda - 270.0) / 20.0 : 0.0;
        w[kAcgihSafety] = static_cast<float>(1.0 - 0.36 * std::pow(base, 1.64));
    } else if (wavelength <= 315.0f) {
        w[kAcgihSafety] = static_cast<float>(0.3 * std::pow(0.74, static_cast<double>(x)));
    }

    if (wavelength <= 313.0f) {
        const double ratio = lambda / 313.3;
        w[kBiologicalAction] = static_cast<float>(2.618 * (1.0 - ratio * ratio) * std::exp(-x / 31.08));
    }

    w[kHigherPlants] = static_cast<float>(std::exp(40.355 - 106.88 * u + 59.307 * u2));
    w[kImmunosuppression] = static_cast<float>(std::exp(-42.826 + 45.056 * u - 9.3345 * u2));
    w[kDnaProteinCrosslinks] =
        static_cast<float>(std::exp(-1305.8 + 5287.4 * u - 7917.5 * u2 + 5154.1 * u3 - 1228.3 * u4));

    // Skin carcinogenesis: a quintic in (λ - λ0) µm over a linear term; the
    // powers and the running sum of the quintic are single precision, built
    // from the first power up.
    {
        const float p = static_cast<float>(static_cast<double>(micron) - 0.299);
        const float p2 = static_cast<float>(static_cast<double>(p) * p);
        const float p3 = static_cast<float>(static_cast<double>(p2) * p);
        const float p4 = static_cast<float>(static_cast<double>(p3) * p);
        const float p5 = static_cast<float>(static_cast<double>(p4) * p);
        float s = static_cast<float>(41.791 * p);
        s = static_cast<float>(s + 13853.0 * p2);
        s = static_cast<float>(s + 366630.0 * p3);
        s = static_cast<float>(s - 1.1993e7 * p4);
        s = static_cast<float>(s + 7.5816e7 * p5);
        w[kSkinCancerHumans] = static_cast<float>(std::exp(-s / (1.0 + 53.426 * p)));
    }
    {
        const float q = static_cast<float>(static_cast<double>(micron) - 0.293);
        const float q2 = static_cast<float>(static_cast<double>(q) * q);
        const float q3 = static_cast<float>(static_cast<double>(q2) * q);
        const float q4 = static_cast<float>(static_cast<double>(q3) * q);
        const float q5 = static_cast<float>(static_cast<double>(q4) * q);
        float s = static_cast<float>(-1.3448 * q);
        s = static_cast<float>(s + 12203.0 * q2);
        s = static_cast<float>(s + 527290.0 * q3);
        s = static_cast<float>(s - 1.33e7 * q4);
        s = static_cast<float>(s + 7.4736e7 * q5);
        w[kSkinCancerMice] = static_cast<float>(std::exp(-s / (1.0 + 54.81 * q)));
    }
    return w;
}

}  // namespace telvan
