// Fuzz target: arbitrary content as the reflectance file "ALBEDO.DAT",
// read twice by the deck: as the non-Lambertian zonal albedo (material 1)
// and as the Lambertian local albedo of the tilted surface (material 0).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run_harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string deck = telvan::fuzz::exercisingDeck(1, 0, 2);
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    telvan::fuzz::RunDirectory::instance().run(deck, "ALBEDO.DAT", content);
    return 0;
}
