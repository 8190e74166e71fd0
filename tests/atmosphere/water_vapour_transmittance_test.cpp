#include "atmosphere/water_vapour_transmittance.hpp"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace telvan {
namespace {

// Fields after the wavelength, in file order.
WaterVapourRecord record(float k, std::int32_t referenceClass, std::int32_t amountForm, float aL, float aQ, float aD,
                         std::int32_t massForm, float mL, float mQ, float mD, std::int32_t jointForm, float jL,
                         float jQ, float jD, float pL, float pQ) {
    return {true, k, referenceClass, amountForm, aL, aQ, aD, massForm, mL, mQ, mD, jointForm, jL, jQ, jD, pL, pQ};
}

// The band model of a wavelength as a run forms it: the powers of the
// amounts, the invariants of the plan, the sun's path of the case and its
// exponential; the depth per unit mass as a printed line shows it.
struct Transmittance {
    double sun, diffuse, depth;
};
Transmittance waterVapourTransmittance(const WaterVapourRecord& r, float w, float p, float q, double massWater) {
    const WaterVapourPathPowers powers = waterVapourPathPowers(w, massWater);
    const WaterVapourInvariants v = waterVapourInvariants(r, w, p, q, powers.diffusePath);
    const WaterVapourTransmittance t = waterVapourPath(v, r, w, massWater, powers.sunPath);
    return {std::exp(-t.opticalDepth), t.diffuse, t.opticalDepth / massWater};
}

TEST(WaterVapour, BandModelForms) {
    // w = 2 cm, p = 0.9, water mass 1.8.  Expected values from an
    // independent evaluation of the band model (script), one record per
    // combination of forms; the diffuse path's amount is (1.66 w)^0.9426
    // with 1.66 in double precision.
    struct Case {
        const char* what;
        WaterVapourRecord r;
        double sun, diffuse;
    };
    const Case cases[] = {
        {"amount 1, mass 1, no joint, class 3",
         record(0.05f, 3, 1, 0.1f, 0.01f, 0.05f, 1, 0.2f, 0.01f, 0.1f, -1, 0, 0, 0, 0.1f, 0.05f),
         0.8316185110858868, 0.8448313146554688},
        {"amount 2, mass 2, joint 1, class 2",
         record(0.05f, 2, 2, 0.1f, 0.01f, 0.05f, 2, 0.3f, 0.02f, 0.1f, 1, 0.2f, 0.01f, 0.1f, 0, 0),
         0.841465035704456, 0.853483146606009},
        {"amount 6, mass 3, joint 2, class 4",
         record(0.05f, 4, 6, 1.2f, 0.1f, 0, 3, 0.3f, 0.01f, 0.2f, 2, 0.2f, 0.01f, 0.1f, 0.1f, 0.05f),
         0.9284366727393275, 0.9283686202063615},
        {"polynomial amount, mass 5, joint 0, class 5",
         record(0.05f, 5, 0, 0.1f, 0.01f, 0, 5, 0.3f, 0, 0.2f, 0, 0, 1.1f, 0.05f, 0.1f, 0.05f),
         0.8019339994352712, 0.8157207729254812},
        {"mass 0 opens the joint correction, class 1",
         record(0.05f, 1, 1, 0.1f, 0.01f, 0.05f, 0, 0, 1.05f, 0.9f, 0, 0, 0.95f, 0.9f, 0, 0),
         0.8666138460868713, 0.8839808316215004},
        {"limits: Bw 7, Bm 7 and 6, Bp 1.7",
         record(0.05f, 3, 0, 30, 0, 0, 1, 50, 0, 0, -1, 0, 0, 0, -10, 0),
         8.908311812184355e-07, 1.5673938214878652e-05},
        {"unknown mass and joint forms: no such corrections; class 9 as 1",
         record(0.05f, 9, 3, 0.1f, 0.01f, 0.05f, 4, 0.2f, 0.01f, 0.1f, 7, 0.2f, 0.01f, 0.1f, 0, 0),
         0.8679554953174555, 0.8770346787336789},
        {"mass correction near 1 keeps the joint correction shut",
         record(0.05f, 3, 1, 0.1f, 0.01f, 0.05f, 1, 0.001f, 0, 0, 1, 0.5f, 0.5f, 0.1f, 0, 0),
         0.8414125257560374, 0.8521757322453827},
    };
    for (const Case& c : cases) {
        const Transmittance t = waterVapourTransmittance(c.r, 2.0f, 0.9f, 1.0f - 0.9f, 1.8);
        EXPECT_NEAR(t.sun, c.sun, 1e-12 + 1e-12 * c.sun) << c.what;
        EXPECT_NEAR(t.diffuse, c.diffuse, 1e-12 + 1e-12 * c.diffuse) << c.what;
        // The depth per unit mass gives back the transmittance.
        EXPECT_NEAR(t.depth * 1.8, -std::log(t.sun), 1e-12) << c.what;
    }
}

TEST(WaterVapour, ReferenceAmountAtTheZenithAndSeaLevel) {
    // Class 3 with w = 1.41642: Δw = 0, Bw = 1, no joint correction; mass 1
    // gives Bm = 1 and q = 0 gives Bp = 1, so τ = k w^0.9426 (k = 0.05 in single precision).
    const WaterVapourRecord r = record(0.05f, 3, 1, 0.1f, 0.01f, 0.05f, 1, 0.2f, 0.01f, 0.1f, 1, 0.2f, 0.01f, 0.1f,
                                       0.1f, 0.05f);
    const Transmittance t = waterVapourTransmittance(r, 1.41642f, 1.0f, 0.0f, 1.0);
    EXPECT_NEAR(t.depth, 0.06941984387152517, 1e-12);
    EXPECT_NEAR(t.diffuse, 0.88752338922937, 1e-12);  // Bm₂ = 1.066 at mass 1.66
}

TEST(WaterVapour, RootFormsStayFiniteJustBelowMassOne) {
    // Near the zenith the water mass is a few 1e-6 below 1.
    for (std::int32_t form : {3, 5}) {
        const WaterVapourRecord r =
            record(0.05f, 3, 1, 0.1f, 0.01f, 0.05f, form, 0.2f, 0.01f, 0.1f, -1, 0, 0, 0, 0.1f, 0.05f);
        const Transmittance t = waterVapourTransmittance(r, 2.0f, 0.9f, 1.0f - 0.9f, 0.999999);
        EXPECT_NEAR(t.sun, form == 3 ? 0.9065573981408688 : 0.9065573822382051, 1e-12) << form;
    }
}

TEST(WaterVapour, WhereTheModelIsNotConsulted) {
    AtmosphereState a;
    a.precipitableWater = 2.0f;
    a.pressureRatio = 0.9f;
    a.pressureDeficit = 1.0f - 0.9f;
    const WaterVapourRecord absorbing =
        record(0.05f, 3, 1, 0.1f, 0.01f, 0.05f, 1, 0.2f, 0.01f, 0.1f, -1, 0, 0, 0, 0.1f, 0.05f);
    WaterVapourRecord none = absorbing;
    none.waterCoefficient = 0;
    WaterVapourRecord unmatched = absorbing;
    unmatched.matched = false;
    AtmosphereState dry = a;
    dry.precipitableWater = 0;

    struct Case {
        float wavelength;
        const WaterVapourRecord* r;
        const AtmosphereState* atmosphere;
    };
    const Case cases[] = {{439.9f, &absorbing, &a}, {500, &none, &a}, {500, &unmatched, &a}, {500, &absorbing, &dry}};
    for (const Case& c : cases) EXPECT_FALSE(waterVapourAbsorbs(c.wavelength, *c.r, *c.atmosphere)) << c.wavelength;
    ASSERT_TRUE(waterVapourAbsorbs(500, absorbing, a));
    const Transmittance t = waterVapourTransmittance(absorbing, a.precipitableWater, a.pressureRatio, a.pressureDeficit, 1.8);
    EXPECT_NEAR(t.sun, 0.8316185110858868, 1e-12);
    EXPECT_NEAR(t.diffuse, 0.8448313146554688, 1e-12);
    EXPECT_NEAR(t.depth * 1.8, -std::log(t.sun), 1e-12);
}

TEST(WaterVapour, TheSweepGivesEachRecordItsOwnPath) {
    // Records of every form the sweep takes (mass 0-2, joint -1 to 2, every
    // class at a fixed pressure correction), with coefficients that put the
    // mass correction on either side of the limits that open the joint
    // correction; an odd count, so that the sweep pads.  Each record's depth
    // and diffuse transmittance must be those of waterVapourPath bit for bit.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coefficient(-0.3f, 0.3f);
    std::vector<WaterVapourRecord> records;
    for (int k = 0; k < 999; ++k) {
        const std::int32_t massForm = k % 3, jointForm = k / 3 % 4 - 1;
        const float mD = massForm == 0 ? (k % 7 == 0 ? 0.0f : 0.2f * coefficient(random)) : coefficient(random);
        const float jD = jointForm == 0 ? (k % 5 == 0 ? 0.0f : 0.2f * coefficient(random)) : coefficient(random);
        records.push_back(record(0.001f + 0.1f * std::fabs(coefficient(random)), 1 + k % 5, k % 3, coefficient(random),
                                 coefficient(random), coefficient(random), massForm, 0.3f * coefficient(random),
                                 massForm == 0 ? 1.0f + coefficient(random) : 0.1f * coefficient(random), mD, jointForm,
                                 coefficient(random), jointForm == 0 ? 1.0f + coefficient(random) : coefficient(random), jD,
                                 coefficient(random), coefficient(random)));
    }
    // Near the zenith, low sun, a grazing sun; a dry, a reference (class 3) and a wet atmosphere.
    for (const double massWater : {0.999997, 1.0, 1.37, 2.9, 11.5, 37.9}) {
        for (const float w : {0.3f, 1.41642f, 4.2f}) {
            for (const float p : {1.0f, 0.83f}) {
                const WaterVapourPathPowers powers = waterVapourPathPowers(w, massWater);
                WaterVapourSweep sweep;
                std::vector<WaterVapourInvariants> invariants;
                for (const WaterVapourRecord& r : records) {
                    invariants.push_back(waterVapourInvariants(r, w, p, 1.0f - p, powers.diffusePath));
                    sweep.add(r, invariants.back());
                }
                sweep.pad();
                ASSERT_EQ(sweep.size(), records.size());
                ASSERT_EQ(sweep.padded(), (records.size() + 3) / 4 * 4);
                std::vector<double> massPowers(sweep.padded(), 1.0), jointPowers(sweep.padded(), 1.0);
                for (std::size_t j = 0; j < records.size(); ++j) {
                    const WaterVapourMassPowers m =
                        waterVapourMassPowers(records[j], static_cast<float>(massWater), invariants[j].amountRatio);
                    massPowers[j] = m.mass;
                    jointPowers[j] = m.joint;
                }
                std::vector<double> depth(sweep.padded()), diffuse(sweep.padded());
                sweep.compute(static_cast<float>(massWater), powers.sunPath, massPowers.data(), jointPowers.data(),
                              depth.data(), diffuse.data());
                std::size_t wrong = 0, swept = 0;
                for (std::size_t j = 0; j < records.size(); ++j) {
                    if (!WaterVapourSweep::sweepable(records[j], invariants[j])) continue;
                    ++swept;
                    const WaterVapourTransmittance t = waterVapourPath(invariants[j], records[j], w, massWater, powers.sunPath);
                    if (std::memcmp(&t.opticalDepth, &depth[j], sizeof(double)) != 0 ||
                        std::memcmp(&t.diffuse, &diffuse[j], sizeof(double)) != 0) {
                        if (++wrong <= 3) {
                            ADD_FAILURE() << "record " << j << " at mass " << massWater << ", w " << w << ", p " << p
                                          << ": " << depth[j] << " / " << diffuse[j] << " instead of " << t.opticalDepth
                                          << " / " << t.diffuse;
                        }
                    }
                }
                EXPECT_EQ(wrong, 0u);
                // At sea level every record here is swept; above it, those of
                // classes 4 and 5 are not (their pressure correction follows the path).
                EXPECT_EQ(swept, p == 1.0f ? records.size() : records.size() - 2 * records.size() / 5) << p;
            }
        }
    }
    // The forms it leaves to the record-by-record path.
    const WaterVapourInvariants fixedPressure = waterVapourInvariants(records[0], 2.0f, 1.0f, 0.0f, 1.0);
    WaterVapourRecord root = records[0];
    root.massForm = 3;
    EXPECT_FALSE(WaterVapourSweep::sweepable(root, fixedPressure));
    root.massForm = 5;
    EXPECT_FALSE(WaterVapourSweep::sweepable(root, fixedPressure));
}

}  // namespace
}  // namespace telvan
