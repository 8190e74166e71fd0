// Runs a deck through the C++ API and prints its doubles exactly, one per
// line: "<kind> <case> <name> <hexadecimal value>".  The Python tests check
// that the package hands over the same bits.
//
//   api_dump DATA_DIRECTORY DECK
#include <cstdio>
#include <utility>

#include "telvan/telvan.hpp"

namespace {

// The %a conversion writes the binary value without decimal rounding, so two numbers with the same
// text are equal. A float passed as v widens to double exactly.
void print(const char* kind, std::size_t c, const char* name, double v) {
    std::printf("%s %zu %s %a\n", kind, c, name, v);
}

}  // namespace

// A wrong argument count returns 2. Nothing here catches exceptions, so one thrown while opening
// the data, reading the deck or running it ends the program abnormally.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: api_dump DATA_DIRECTORY DECK\n");
        return 2;
    }
    const telvan::DataLibrary data = telvan::DataLibrary::open(argv[1]);
    telvan::Options options;
    // The loop below dereferences r.spectra for each case, so the spectra must be requested.
    options.spectra = true;
    const telvan::Results results = telvan::run(data, telvan::Deck::fromFile(argv[2]), options);
    for (std::size_t c = 0; c < results.cases.size(); ++c) {
        const telvan::CaseResult& r = results.cases[c];
        const telvan::Geometry& g = r.geometry;
        // Only the first entry spells out std::pair. The list takes its element type from that
        // entry and the others convert to it, so the type of the first value sets the precision of
        // all.
        for (auto [name, v] : {std::pair{"zenith", g.zenith}, {"azimuth", g.azimuth}, {"air_mass", g.airMass},
                               {"declination", g.declination}, {"equation_of_time", g.equationOfTime}})
            print("geometry", c, name, v);
        const telvan::Broadband& b = r.broadband;
        // Ultraviolet results are printed under the broadband kind as well; indexes 0 and 12 are
        // the first and last dose rates.
        for (auto [name, v] :
             {std::pair{"extraterrestrial", b.extraterrestrial}, {"direct_normal", b.directNormal},
              {"direct_horizontal", b.directHorizontal}, {"diffuse_horizontal", b.diffuseHorizontal},
              {"global_horizontal", b.globalHorizontal}, {"rayleigh_diffuse", b.rayleighDiffuse},
              {"aerosol_diffuse", b.aerosolDiffuse},
              {"backscattered_diffuse", b.backscattered}, {"beam_transmittance", b.beamTransmittance}, {"direct_tilt", b.directTilt}, {"diffuse_tilt", b.diffuseTilt},
              {"ground_reflected", b.groundReflected}, {"global_tilt", b.globalTilt},
              {"direct_circumsolar", b.directCircumsolar}, {"diffuse_minus_circumsolar", b.diffuseMinusCircumsolar},
              {"illuminance_global", b.illuminanceGlobal}, {"efficacy_global", b.efficacyGlobal},
              {"uva_315", r.ultraviolet.uvA315}, {"erythemal_cie", r.ultraviolet.doseRates[0]},
              {"skin_cancer_mice", r.ultraviolet.doseRates[12]}, {"uv_index", r.ultraviolet.uvIndex}})
            print("broadband", c, name, v);
        const telvan::Spectra& s = *r.spectra;
        const std::size_t n = s.wavelengths.size();
        // Samples each variable at the first point, a third, half and the last: for n = 2000,
        // indexes 0, 666, 1000 and 1999. The spectrum must hold at least one point, since n - 1
        // wraps round for zero.
        for (int code = 1; code <= 32; ++code)
            for (std::size_t i : {std::size_t{0}, n / 3, n / 2, n - 1}) {
                // Two digits, a colon, at most 20 digits of a 64-bit index and the terminator take
                // 24 characters.
                char name[32];
                std::snprintf(name, sizeof name, "%d:%zu", code, i);
                print("spectrum", c, name, s.variable(code)[i]);
            }
    }
    return 0;
}
