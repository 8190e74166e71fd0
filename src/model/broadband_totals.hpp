// Broadband sums of one spectral pass (W/m2), illuminances (klux) and
// luminous efficacies (lm/W).  Reset at the start of every pass.
#pragma once

namespace telvan {

struct BroadbandTotals {
    float etrBroadband = 0;
    double directNormalBroadband = 0;
    float directHorizontalBroadband = 0;
    double diffuseBroadband = 0;
    float globalBroadband = 0;
    float rayleighDiffuseBroadband = 0;
    float aerosolDiffuseBroadband = 0;
    double directTiltBroadband = 0;
    float diffuseTiltBroadband = 0;
    float groundReflectedBroadband = 0;
    float globalTiltBroadband = 0;
    double directCircumsolarBroadband = 0;
    double diffuseCircumsolarBroadband = 0;

    float illuminanceET = 0;
    float illuminanceBeam = 0;
    float illuminanceDiffuse = 0;
    float illuminanceGlobal = 0;
    float illuminanceGlobalTilt = 0;
    float illuminanceBeamCircumsolar = 0;
    float illuminanceDiffuseCircumsolar = 0;

    float efficacyET = 0;
    float efficacyBeam = 0;
    float efficacyDiffuse = 0;
    float efficacyGlobal = 0;
    float efficacyGlobalTilt = 0;
    float efficacyBeamCircumsolar = 0;
    float efficacyDiffuseCircumsolar = 0;
};

}  // namespace telvan
