// All quantities of one wavelength of a spectral pass.  The numbered fields
// are the 32 variables of the spreadsheet catalogue.  Irradiances are
// W m-2 nm-1, photon fluxes cm-2 s-1 nm-1.  A field that no step sets for a
// case keeps the value it had (zero at the start of the run).
#pragma once

namespace telvan {

struct SpectralPoint {
    float wavelength = 0;        // nm
    float wavelengthMicron = 0;  // µm

    float extraterrestrial = 0;         // 1
    double directNormal = 0;            // 2
    double diffuseHorizontal = 0;       // 3
    double globalHorizontal = 0;        // 4
    double directHorizontal = 0;        // 5
    double directTilt = 0;              // 6
    double diffuseTilt = 0;             // 7
    double globalTilt = 0;              // 8
    double directCircumsolar = 0;       // 9: direct normal plus circumsolar
    double diffuseMinusCircumsolar = 0; // 10
    double circumsolar = 0;             // 11: circumsolar irradiance at normal incidence
    double globalPhotonFlux = 0;        // 12
    double directPhotonFlux = 0;        // 13
    double diffusePhotonFlux = 0;       // 14
    float tRayleigh = 0;                // 15
    double tOzone = 0;                  // 16
    double tTraceGas = 0;               // 17
    double tWater = 0;                  // 18
    double tMixedGas = 0;               // 19
    float tAerosol = 0;                 // 20
    double tBeam = 0;                   // 21
    float tauRayleigh = 0;              // 22
    double tauOzone = 0;                // 23
    float tauTraceGas = 0;              // 24
    double tauWater = 0;                // 25
    float tauMixedGas = 0;              // 26
    float tauAerosol = 0;               // 27
    float singleScatteringAlbedo = 0;   // 28
    float asymmetry = 0;                // 29
    float zonalAlbedoSpectral = 0;      // 30
    float localAlbedoSpectral = 0;      // 31
    double atmosphericReflectance = 0;  // 32

    // Values passed between the steps of one wavelength.
    double tWaterDiffuse = 0;        // water-vapour transmittance of the diffuse path (mass 1.66)
    double tMixedGasDiffuse = 0;
    double tTraceGasDiffuse = 0;
    float tauAerosolScattering = 0;  // ω τa
    float tAerosolScattering = 0;
    float tAerosolAbsorption = 0;
    float tScattering = 0;           // tRayleigh × tAerosolScattering
    float tAbsorbers = 0;            // every absorber but ozone, sun's path
    float extraterrestrialHorizontal = 0;
    double diffuseRayleigh = 0;
    double diffuseAerosol = 0;
    double skyDiffuse = 0;
    double diffuseBackscatter = 0;
    double tAbsorbersDiffuse = 0;
    double groundReflected = 0;      // ground-reflected part of the tilted irradiance
};

}  // namespace telvan
