// The aerosol model of card 8: its Ångström exponents and the spectral
// coefficients of its single-scattering albedo and asymmetry factor.
//
// Three families of predefined models: the S&F models (rural, urban,
// maritime, tropospheric), whose exponents and coefficients follow the
// relative humidity of the site; the SRA models (continental, urban,
// maritime) with fixed coefficients; the B&D models, with an albedo law of
// their own (B&D_C1) or conservative scattering (B&D_C).  The user model
// "USER" takes its four values from card 8a.
#pragma once

#include <cstdint>
#include <string_view>

#include "aerosol/aerosol_state.hpp"
#include "atmosphere/atmosphere_state.hpp"
#include "io/fixed_text.hpp"

namespace telvan {

// The model index of a card-8 name (exact comparison: letter case counts,
// trailing blanks do not).  A name that matches none of the ten models is
// rejected with DeckRejected.  Index 0 ("USER") is the only model that
// reads card 8a.
std::int32_t aerosolModelIndexOf(std::string_view name);

// Card 8 (and 8a).
struct AerosolCard {
    FixedText<64> aerosolModel;
    float alpha1 = 0;
    float alpha2 = 0;
    float userSingleScatteringAlbedo = 0;
    float userAsymmetry = 0;
};

// Sets the model fields of `aerosol` from card 8 (and, for "USER", the
// four card-8a values).  For the S&F models a
// relative humidity above 100 % is replaced by 50 % in `atmosphere`, for
// every later user of it.  Throws DeckRejected for an unknown name.
void selectAerosolModel(const AerosolCard& card, AtmosphereState& atmosphere, AerosolState& aerosol);

}  // namespace telvan
