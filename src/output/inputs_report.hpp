// The report banner and the INPUTS block, written once the deck has been
// read up to card 9 and its physics is done.
#pragma once

#include "aerosol/aerosol_state.hpp"
#include "atmosphere/atmosphere_state.hpp"
#include "io/fixed_text.hpp"
#include "io/record_writer.hpp"

namespace telvan {

// The banner, with the run comment of card 1.
void writeBanner(RecordSink& report, const FixedText<64>& comment, const AtmosphereState& atmosphere,
                 const AerosolState& aerosol);

void writeInputsBlock(RecordSink& report, const AtmosphereState& atmosphere, const AerosolState& aerosol);

}  // namespace telvan
