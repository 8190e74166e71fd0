/*
 * Splits the reflectance of the ground into a wavelength step and a sun step, so that a new sun
 * position costs only a small correction per wavelength. albedoSpectralPart looks up or computes
 * the sun-independent values and tags them with a kind; albedoSunFactors prepares the factors that
 * a whole pass shares. beamAlbedo joins the two for one wavelength, choosing the formula by the
 * kind. BeamAlbedoSweep does the same for a pass: prepare must load the parts before compute is
 * called, which can then be repeated for each sun.
 */
#include "radiation/spectral_albedo.hpp"

#include <algorithm>
#include <cmath>

#include "radiation/albedo_library.hpp"

namespace telvan {

namespace {

bool isSnow(std::int32_t code) { return code == 3 || code == 4 || code == 28 || code == 30; }

// Needs rows in ascending wavelength, since upper_bound searches by halving. With rows (0.4, 0.10)
// and (0.5, 0.20), a wavelength of 0.425 gives 0.10 + 0.10 × 0.025 / 0.1 = 0.125. An empty table
// gives 0.
float tabulatedReflectance(const AlbedoTable& table, float wavelength) {
    const std::size_t n = static_cast<std::size_t>(table.rowCount);
    if (n == 0) return 0.0f;
    const float* w = table.wavelengths.data();
    const float* r = table.reflectances.data();
    if (wavelength < w[0]) return r[0];
    if (wavelength > w[n - 1]) return r[n - 1];
    // First row above λ; the row before it is at or below λ.
    const std::size_t above = static_cast<std::size_t>(std::upper_bound(w, w + n, wavelength) - w);
    if (above == 0) return r[0];
    const std::size_t below = above - 1;
    // A wavelength equal to the last row leaves no row above, so this return also keeps r[above]
    // from being read past the end. Past it, w[above] > wavelength > w[below], and the divisor
    // cannot be 0.
    if (w[below] == wavelength || above == n) return r[below];
    return static_cast<float>(static_cast<double>(r[below]) +
                              (static_cast<double>(r[above]) - r[below]) * (static_cast<double>(wavelength) - w[below]) /
                                  (static_cast<double>(w[above]) - w[below]));
}

float atMostOne(float value) { return value >= 1.0f ? 1.0f : value; }

}  // namespace

AlbedoSpectralPart albedoSpectralPart(const AlbedoTable& table, float wavelengthMicron) {
    AlbedoSpectralPart part;
    part.code = table.materialCode;
    const double l = wavelengthMicron;
    if (part.code == kWaterMaterial) {
        // Open water: Fresnel-like reflectance of a calm surface, rising
        // towards grazing incidence of the beam.
        part.waterDiffuse = static_cast<float>(0.0803 - 0.00365 * l);
        // Two cubic fits meet at 2.8 µm, which itself belongs to the lower one. At 1 µm the lower
        // fit gives about 0.0345.
        part.waterNominal = wavelengthMicron > 2.8f
                                ? static_cast<float>(-4.264 + 3.6959 * l - 1.0508 * l * l + 0.099003 * l * l * l)
                                : static_cast<float>(0.04059 - 0.015565 * l + 0.013033 * l * l - 0.0036053 * l * l * l);
        part.waterBeamAmplitude = 0.001209 - 0.00010748 * l;
        part.waterBeamRate = 0.11087 + 0.0017729 * l;
        part.kind = AlbedoKind::Water;
        // The limited copy goes to nominal, while waterNominal stays unlimited because beamAlbedo
        // multiplies it before applying the limit.
        part.nominal = atMostOne(part.waterNominal);
        part.diffuse = atMostOne(part.waterDiffuse);
    } else {
        const float rho = part.rho = tabulatedReflectance(table, wavelengthMicron);
        // These values are final for code 0, which keeps the kind Flat; the branches below replace
        // what differs for snow and land.
        part.nominal = part.diffuse = part.beam = atMostOne(rho);
        // Snow is tested first because its codes are non-zero too and would otherwise be taken for
        // land.
        if (isSnow(part.code)) {
            part.kind = AlbedoKind::Snow;
            part.diffuse = atMostOne(static_cast<float>(0.939 * rho));
        } else if (part.code != 0) {
            part.kind = AlbedoKind::Land;
            // Left above 1 on purpose: rho = 0.5 gives 1.429, which the low-sun factor 0.451 at
            // cos Z = 0.5 brings to 0.644. Limiting it here would give 0.451 instead.
            part.beam = static_cast<float>(rho / 0.35);
            part.diffuse = atMostOne(static_cast<float>(1.167 * rho));
        }
    }
    return part;
}

AlbedoSunFactors albedoSunFactors(double Zenit, float cosZenith) {
    AlbedoSunFactors f;
    f.Zenit = Zenit;
    f.snowBeamFactor = 1.0 - 0.176 * cosZenith;
    // Non-Lambertian surfaces reflect the beam more at low sun.
    f.lowSunApplies = cosZenith > 1E-06f;
    // Avoids dividing by a zero cosine. The skipped factor keeps its default of 1, the value the
    // formula tends to as mu goes to 0.
    if (f.lowSunApplies) {
        const double mu = cosZenith;
        f.lowSunFactor = 1.0 - mu * std::log(1.0 + 1.0 / mu);
    }
    return f;
}

namespace {

// The sun's corrections of a land and a snow material's beam reflectance
// (before the limit at 1).
float landBeam(float beam, const AlbedoSunFactors& sun) {
    return sun.lowSunApplies ? static_cast<float>(beam * sun.lowSunFactor) : beam;
}
float snowBeam(float rho, const AlbedoSunFactors& sun) { return static_cast<float>(sun.snowBeamFactor * rho / 0.94); }

}  // namespace

float beamAlbedo(const AlbedoSpectralPart& part, const AlbedoSunFactors& sun) {
    float beam = part.beam;
    switch (part.kind) {
        case AlbedoKind::Flat: break;
        case AlbedoKind::Land: beam = landBeam(beam, sun); break;
        // Starts from rho, not part.beam, which was already limited at 1.
        case AlbedoKind::Snow: beam = snowBeam(part.rho, sun); break;
        case AlbedoKind::Water:
            // The exponent takes the zenith angle in degrees. At 1 µm and 80 degrees the bracket
            // is about 10.03, raising 0.0345 to about 0.346.
            beam = static_cast<float>(part.waterNominal * (1.0 + part.waterBeamAmplitude * std::exp(part.waterBeamRate * sun.Zenit)));
            break;
    }
    return atMostOne(beam);
}

// Copies the parts, so the caller's array may go away afterwards. With count 0 the kind is Flat
// and compute writes nothing.
void BeamAlbedoSweep::prepare(const AlbedoSpectralPart* parts, std::size_t count) {
    parts_.assign(parts, parts + count);
    kind_ = count > 0 ? parts[0].kind : AlbedoKind::Flat;
    oneKind_ = std::all_of(parts, parts + count, [&](const AlbedoSpectralPart& p) { return p.kind == kind_; });
    values_.assign(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const AlbedoSpectralPart& p = parts[i];
        // Keeps the one number per wavelength that compute's loops start from. Flat values are
        // limited here because compute merely copies them.
        values_[i] = p.kind == AlbedoKind::Flat ? atMostOne(p.beam) : p.kind == AlbedoKind::Snow ? p.rho : p.beam;
    }
}

void BeamAlbedoSweep::compute(const AlbedoSunFactors& sun, float* beam) const {
    const std::size_t n = parts_.size();
    const float* v = values_.data();
    // Mixed kinds need a choice at every wavelength, and water needs its own amplitude and rate,
    // so neither can run from values_ alone.
    if (!oneKind_ || kind_ == AlbedoKind::Water) {
        for (std::size_t i = 0; i < n; ++i) beam[i] = beamAlbedo(parts_[i], sun);
    } else if (kind_ == AlbedoKind::Flat) {
        std::copy(v, v + n, beam);
    } else if (kind_ == AlbedoKind::Land) {
        if (sun.lowSunApplies) {
            for (std::size_t i = 0; i < n; ++i) beam[i] = atMostOne(landBeam(v[i], sun));
        } else {
            for (std::size_t i = 0; i < n; ++i) beam[i] = atMostOne(v[i]);
        }
    } else {
        // Only snow is left here, so v holds the unlimited rho.
        for (std::size_t i = 0; i < n; ++i) beam[i] = atMostOne(snowBeam(v[i], sun));
    }
}

}  // namespace telvan
