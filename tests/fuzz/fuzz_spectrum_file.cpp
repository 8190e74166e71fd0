// Fuzz target: arbitrary content as the extraterrestrial spectrum file
// "Spctrm_1.dat", under a deck that uses every wavelength it accepts in
// every way (see exercisingDeck) for two cases.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run_harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string deck = telvan::fuzz::exercisingDeck(38, 0, 2);
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    telvan::fuzz::RunDirectory::instance().run(deck, "Spctrm_1.dat", content);
    return 0;
}
