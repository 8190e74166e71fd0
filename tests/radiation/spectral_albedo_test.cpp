#include "radiation/spectral_albedo.hpp"

#include <gtest/gtest.h>

namespace telvan {
namespace {

// Expected values worked by hand from the reflectance formulas (Python,
// results rounded to single precision).

AlbedoTable material(std::int32_t code, std::initializer_list<std::pair<float, float>> rows) {
    AlbedoTable t;
    t.materialCode = code;
    for (const auto& [w, r] : rows) {
        t.wavelengths[static_cast<std::size_t>(t.rowCount)] = w;
        t.reflectances[static_cast<std::size_t>(t.rowCount)] = r;
        ++t.rowCount;
    }
    return t;
}

// The three reflectances of `table` at λ (µm) for a sun at Zenit, as a pass
// forms them: the part of the wavelength, the beam value of the sun.
AlbedoValues spectralAlbedo(const AlbedoTable& table, float wavelengthMicron, double Zenit, float cosZenith) {
    const AlbedoSpectralPart part = albedoSpectralPart(table, wavelengthMicron);
    return {part.nominal, beamAlbedo(part, albedoSunFactors(Zenit, cosZenith)), part.diffuse};
}

TEST(SpectralAlbedo, TabulatedReflectanceInterpolatesAndHoldsBeyondTheRows) {
    const AlbedoTable t = material(0, {{0.3f, 0.1f}, {0.5f, 0.3f}, {2.5f, 0.5f}});
    struct Case {
        float micron;
        float expected;
    };
    const Case cases[] = {
        {0.28f, 0.1f},       // below the first row
        {0.3f, 0.1f},        // on a row
        {0.4f, 0.2f},        // halfway: 0.1 + 0.2 × 0.1 / 0.2
        {0.5f, 0.3f},
        {1.5f, 0.4f},        // 0.3 + 0.2 × 1.0 / 2.0
        {2.5f, 0.5f},        // the last row
        {4.0f, 0.5f},        // beyond it
    };
    for (const Case& c : cases) {
        const AlbedoValues v = spectralAlbedo(t, c.micron, 30.0, 0.866f);
        EXPECT_NEAR(v.albedoNominal, c.expected, 1e-7) << c.micron;
        // Code 0, the Lambertian data set: three equal values.
        EXPECT_EQ(v.albedoBeam, v.albedoNominal) << c.micron;
        EXPECT_EQ(v.albedoDiffuse, v.albedoNominal) << c.micron;
    }
}

TEST(SpectralAlbedo, Water) {
    const AlbedoTable water = material(2, {});
    struct Case {
        float micron;
        double Zenit;
        float cosZenith;
        double nominal, beam, diffuse;
    };
    const Case cases[] = {
        // Sun overhead: beam = nominal × (1 + 0.001209 - 0.00010748 λ).
        {0.5f, 0.0, 1.0f, 0.0356150866, 0.0356562324, 0.0784749985},
        {0.5f, 60.0, 0.5f, 0.0356150866, 0.0692218244, 0.0784749985},
        // Beyond 2.8 µm the second cubic.
        {3.0f, 30.0, 0.866f, 0.0395810008, 0.0407265089, 0.0693499967},
        // Grazing sun: the beam reflectance reaches 1.0213 and is limited.
        {0.3f, 90.0, 0.0f, 0.0369961263, 1.0, 0.0792049989},
    };
    for (const Case& c : cases) {
        const AlbedoValues v = spectralAlbedo(water, c.micron, c.Zenit, c.cosZenith);
        EXPECT_NEAR(v.albedoNominal, c.nominal, 1e-9) << c.micron << " " << c.Zenit;
        EXPECT_NEAR(v.albedoBeam, c.beam, 1e-9) << c.micron << " " << c.Zenit;
        EXPECT_NEAR(v.albedoDiffuse, c.diffuse, 1e-9) << c.micron << " " << c.Zenit;
    }
}

TEST(SpectralAlbedo, SnowClass) {
    for (std::int32_t code : {3, 4, 28, 30}) {
        const AlbedoTable snow = material(code, {{0.3f, 0.9f}, {2.5f, 0.9f}});
        const AlbedoValues v = spectralAlbedo(snow, 0.6f, 60.0, 0.5f);
        EXPECT_EQ(v.albedoNominal, 0.9f) << code;
        EXPECT_NEAR(v.albedoDiffuse, 0.8450999856, 1e-9) << code;  // 0.939 ρ
        EXPECT_NEAR(v.albedoBeam, 0.8731914759, 1e-9) << code;     // (1 - 0.176 μ) ρ / 0.94
        EXPECT_NEAR(spectralAlbedo(snow, 0.6f, 90.0, 0.0f).albedoBeam, 0.9574467540, 1e-9) << code;
    }
    const AlbedoTable bright = material(3, {{0.3f, 0.99f}});
    EXPECT_EQ(spectralAlbedo(bright, 0.6f, 90.0, 0.0f).albedoBeam, 1.0f);  // 1.053 limited
}

TEST(SpectralAlbedo, GeneralNonLambertianClass) {
    for (std::int32_t code : {1, 5, 27, 29, 38}) {
        const AlbedoTable grass = material(code, {{0.3f, 0.3f}, {2.5f, 0.3f}});
        // ρ / 0.35 × (1 - μ ln(1 + 1/μ)) at μ 0.5; 1.167 ρ for the diffuse light.
        const AlbedoValues v = spectralAlbedo(grass, 0.6f, 60.0, 0.5f);
        EXPECT_EQ(v.albedoNominal, 0.3f) << code;
        EXPECT_NEAR(v.albedoBeam, 0.3863090277, 1e-9) << code;
        EXPECT_NEAR(v.albedoDiffuse, 0.3501000106, 1e-9) << code;
        // Sun at the horizon: no angular factor.
        EXPECT_NEAR(spectralAlbedo(grass, 0.6f, 90.0, 1e-6f).albedoBeam, 0.8571428657, 1e-9) << code;
    }
    const AlbedoTable bright = material(5, {{0.3f, 0.4f}});
    EXPECT_EQ(spectralAlbedo(bright, 0.6f, 90.0, 0.0f).albedoBeam, 1.0f);  // 1.143 limited
}

TEST(SpectralAlbedo, LimitAtOneButNoLowerLimit) {
    const AlbedoTable t = material(0, {{0.3f, 1.2f}, {0.5f, -0.1f}});
    EXPECT_EQ(spectralAlbedo(t, 0.3f, 30.0, 0.866f).albedoDiffuse, 1.0f);
    EXPECT_EQ(spectralAlbedo(t, 0.5f, 30.0, 0.866f).albedoDiffuse, -0.1f);
}

}  // namespace
}  // namespace telvan
