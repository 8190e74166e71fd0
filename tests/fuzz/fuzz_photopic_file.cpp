// Fuzz target: arbitrary content as a photopic response file.  The first
// byte chooses card 15 (its value modulo 4: -1, 1, -2, 2), which chooses
// the file ("VLambda.dat" for the negative values, "VMLambda.dat" for the
// positive ones) and the wavelength range; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run_harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const int kModes[4] = {-1, 1, -2, 2};
    const int mode = kModes[data[0] % 4];
    const std::string deck = telvan::fuzz::exercisingDeck(38, 0, mode);
    const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
    telvan::fuzz::RunDirectory::instance().run(deck, mode < 0 ? "VLambda.dat" : "VMLambda.dat", content);
    return 0;
}
