// A ground reflectance data set: one for the zonal surface (multiple
// reflections with the sky) and one for the local foreground of a tilted
// surface.
#pragma once

#include <array>
#include <cstdint>

#include "io/fixed_text.hpp"

namespace telvan {

constexpr std::int32_t kMaxAlbedoRows = 2002;

struct AlbedoTable {
    std::int32_t materialCode = -1;
    std::int32_t rowCount = 0;
    FixedText<24> materialName;
    FixedText<24> reflectionProcess;  // "LAMBERTIAN" or "NON_LAMBERTIAN"
    std::array<float, kMaxAlbedoRows> wavelengths{};   // µm, ascending
    std::array<float, kMaxAlbedoRows> reflectances{};  // 0..1
};

// The three reflectances the spectral albedo routine gives for one
// wavelength and sun position.
struct AlbedoValues {
    float albedoNominal = 0;
    float albedoBeam = 0;
    float albedoDiffuse = 0;
};

}  // namespace telvan
