#pragma once

namespace telvan::bench {

// Transcendental evaluations per case that depend on the sun position.
struct TranscendentalCounts {
    long exp = 18275;
    long pow = 3975;
    long log = 4005;
};
TranscendentalCounts transcendentalCounts();

}  // namespace telvan::bench
