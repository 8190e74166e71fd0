// The vectorised powers against the C library's pow in isolation, on the
// powers of a case of the reference deck: the 2002 Rayleigh transmittances
// (single-precision values) to the power 0.9, for sun positions from 10 to
// 80 degrees.  Both are timed in every iteration, one right after the other,
// and the ratios of the pairs are reported (min, median, max).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "numerics/exact_powers.hpp"

namespace telvan::bench {
namespace {

constexpr std::size_t kPoints = 2002;
constexpr int kCases = 100;

std::vector<double> transmittances() {
    std::vector<double> t(kCases * kPoints);
    for (int c = 0; c < kCases; ++c) {
        const double mass = 1.0 / std::cos((10.0 + 70.0 * c / (kCases - 1)) * 3.14159265358979 / 180.0);
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double micron = 0.28 + 3.72 * static_cast<double>(i) / (kPoints - 1);
            const double tau = 0.0088 * std::pow(micron, -4.05);
            t[c * kPoints + i] = static_cast<float>(std::exp(-mass * tau));
        }
    }
    return t;
}

void BM_PowersExactOverLibrary(benchmark::State& state) {
    const std::vector<double> x = transmittances();
    std::vector<double> out(kPoints);
    std::vector<double> ratios;
    double library = 0, exact = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < kCases; ++c) {
            const double* xc = x.data() + c * kPoints;
            for (std::size_t i = 0; i < kPoints; ++i) out[i] = std::pow(xc[i], 0.9);
            benchmark::DoNotOptimize(out.data());
        }
        const auto middle = std::chrono::steady_clock::now();
        for (int c = 0; c < kCases; ++c) {
            exactPowers(x.data() + c * kPoints, 0.9, out.data(), kPoints);
            benchmark::DoNotOptimize(out.data());
        }
        const auto end = std::chrono::steady_clock::now();
        const double l = std::chrono::duration<double>(middle - start).count();
        const double e = std::chrono::duration<double>(end - middle).count();
        library += l;
        exact += e;
        ratios.push_back(e / l);
        state.SetIterationTime(e);
    }
    std::sort(ratios.begin(), ratios.end());
    const double count = static_cast<double>(ratios.size()) * kCases * kPoints;
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
    state.counters["library_ns"] = library / count * 1e9;
    state.counters["exact_ns"] = exact / count * 1e9;
}
BENCHMARK(BM_PowersExactOverLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace
}  // namespace telvan::bench
