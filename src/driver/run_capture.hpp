// The results a run keeps in memory for its caller (the library's run()).
#pragma once

#include <cstdint>
#include <functional>

#include "telvan/telvan.hpp"

namespace telvan {

struct RunCapture {
    Results results;
    bool spectra = false;  // the 32 catalogue spectra of every pass
    std::uint32_t spectraCodes = ~std::uint32_t{0};  // bit k - 1: keep code k
    bool keep = true;      // keep the cases (false: only count them)
    std::int32_t computed = 0;
    std::int32_t records = 0;  // card-17a records read
    // After every record of card 17a, in deck order: cases computed, records read.
    std::function<void(int, int)> progress;
    std::function<void(const Contents&, const CaseResult&, const Daily*)> onCase;
    std::size_t handedCases = 0;  // cases already given to onCase
    std::size_t handedDays = 0;
};

}  // namespace telvan
