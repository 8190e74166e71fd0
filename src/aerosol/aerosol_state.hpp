// The aerosol model of card 8 and the turbidity of card 9.  One per run.
#pragma once

#include <array>
#include <cstdint>

#include "io/fixed_text.hpp"

namespace telvan {

// Model indexes: 0 USER, 1..4 the S&F models, 5..7 the SRA models, 8 and 9 the B&D models.
enum AerosolModelIndex : std::int32_t {
    kAerosolUser = 0,
    kSfRural = 1,
    kSfUrban = 2,
    kSfMaritime = 3,
    kSfTropospheric = 4,
    kSraContinental = 5,
    kSraUrban = 6,
    kSraMaritime = 7,
    kBdC1 = 8,
    kBdC = 9,
};

struct AerosolState {
    FixedText<64> aerosolModel;
    std::int32_t aerosolModelIndex = 0;
    bool modelKnown = false;  // the name matched one of the ten models
    float alpha1 = 0;  // Ångström exponent below 500 nm
    float alpha2 = 0;  // Ångström exponent above 500 nm
    float userSingleScatteringAlbedo = 0;
    float userAsymmetry = 0;
    std::array<float, 7> P{};  // shape of the single-scattering albedo (models 1..7)
    std::array<float, 5> Q{};  // shape of the asymmetry factor (models 1..7)

    std::int32_t turbidityMode = 0;
    float tau500 = 0;
    float tau550 = 0;
    float beta = 0;        // Ångström turbidity: optical depth at 1 µm of the alpha2 law
    float beta1 = 0;       // coefficient of the alpha1 law below 500 nm
    float schueppB = 0;    // tau500 / ln 10
    float visualRange = 0; // km
    float visibility = 0;  // km
    float meanAlpha = 0;   // (alpha1 + alpha2) / 2 as first computed
    // S&F_RURAL in the "USSA" atmosphere: the spectral optical depth follows
    // a wavelength-dependent exponent from tau500 (set with the turbidity).
    bool ruralUssaExponents = false;
};

}  // namespace telvan
