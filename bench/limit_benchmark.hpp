#pragma once

namespace telvan::bench {

// Transcendental evaluations per case that depend on the sun position.
struct TranscendentalCounts {
    long exp = 18275;
    long pow = 3975;
    long log = 4005;
};
TranscendentalCounts transcendentalCounts();

// Arguments of the limit's evaluations, like those of the model.
class LimitKernel {
public:
    LimitKernel();
    ~LimitKernel();
    LimitKernel(const LimitKernel&) = delete;
    LimitKernel& operator=(const LimitKernel&) = delete;
    // One case's transcendental evaluations on arrays of 2002.
    void run(const TranscendentalCounts& counts);
    // The plain loop: ten exponentials per wavelength of 2002 (20,020 in
    // all), through the C library, one after the other.
    void runPlainExponentials();

private:
    struct Arrays;
    Arrays* arrays_;
};

}  // namespace telvan::bench
