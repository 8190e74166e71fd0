// Fuzz target: arbitrary content as one gas absorption file.  The first
// byte chooses the file (its value modulo 21, in the order of kGasFiles,
// which covers every record layout: one coefficient, a cross section and a
// temperature coefficient, the three ozone coefficients, a coefficient in
// double precision, the three chlorine nitrate values and the 17 fields of
// the water-vapour band model); the rest is the file.  The deck gives every
// gas a column and the spectrum a wavelength inside every window, for two
// cases.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run_harness.hpp"

namespace {

constexpr const char* kGasFiles[21] = {
    "Abs_O2.dat",   "Abs_O4.dat",   "Abs_N2.dat",   "Abs_N2O.dat",  "Abs_NO.dat",   "Abs_NO2.dat",  "Abs_NO3.dat",
    "Abs_HNO3.dat", "Abs_SO2U.dat", "Abs_SO2I.dat", "Abs_CO.dat",   "Abs_CO2.dat",  "Abs_CH4.dat",  "Abs_NH3.dat",
    "Abs_BrO.dat",  "Abs_CH2O.dat", "Abs_HNO2.dat", "Abs_ClNO.dat", "Abs_H2O.dat",  "Abs_O3UV.dat", "Abs_O3IR.dat",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::string deck = telvan::fuzz::exercisingDeck(38, 0, 2);
    const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
    telvan::fuzz::RunDirectory::instance().run(deck, kGasFiles[data[0] % 21], content);
    return 0;
}
