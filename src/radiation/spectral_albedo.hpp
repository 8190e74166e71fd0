// Reflectance of the ground at one wavelength and sun position: for the
// diffuse sky light, for the direct beam, and a nominal value.
#pragma once

#include <cstddef>
#include <vector>

#include "radiation/albedo_table.hpp"

namespace telvan {

// The three reflectances of a material (nominal, beam and diffuse) at a
// wavelength, in two steps: what depends on the wavelength only (the
// tabulated reflectance, or the water formulas), and the factors of the sun
// position, which hold for a whole spectral pass.  Water follows formulas;
// every other material interpolates its rows linearly and holds the first
// and last rows beyond them.  Each result is at most 1.
// How the sun enters a material's beam reflectance.
enum class AlbedoKind : std::uint8_t { Flat, Land, Snow, Water };
struct AlbedoSpectralPart {
    std::int32_t code = 0;
    float rho = 0;                  // tabulated reflectance (not water)
    float waterNominal = 0;         // water, before the limit at 1
    float waterDiffuse = 0;
    double waterBeamAmplitude = 0;  // growth of the beam reflectance towards grazing sun
    double waterBeamRate = 0;       // per degree of zenith angle
    // What does not depend on the sun, limited at 1 where it is final.
    AlbedoKind kind = AlbedoKind::Flat;
    float nominal = 0;
    float diffuse = 0;
    float beam = 0;                 // before the sun's correction (land materials)
};
struct AlbedoSunFactors {
    double Zenit = 0;
    double snowBeamFactor = 1;  // 1 - 0.176 cos Z
    bool lowSunApplies = false; // cos Z above 1e-6
    double lowSunFactor = 1;    // 1 - μ ln(1 + 1/μ)
};
AlbedoSpectralPart albedoSpectralPart(const AlbedoTable& table, float wavelengthMicron);
AlbedoSunFactors albedoSunFactors(double Zenit, float cosZenith);
// The beam value of a sun position (the nominal and diffuse ones are those
// of the part).
float beamAlbedo(const AlbedoSpectralPart& part, const AlbedoSunFactors& sun);
// The beam values of a whole pass, value for value those of beamAlbedo:
// where every wavelength has the same kind (the pass of one material), the
// kind is chosen once and the wavelengths run in a plain loop.
class BeamAlbedoSweep {
public:
    void prepare(const AlbedoSpectralPart* parts, std::size_t count);
    void compute(const AlbedoSunFactors& sun, float* beam) const;  // `count` values

private:
    std::vector<AlbedoSpectralPart> parts_;
    bool oneKind_ = true;
    AlbedoKind kind_ = AlbedoKind::Flat;
    std::vector<float> values_;  // limited beam (flat), beam (land) or rho (snow)
};

}  // namespace telvan
