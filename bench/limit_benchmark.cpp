// "The limit": the irreducible work of one case, the exponentials, powers
// and logarithms that must be evaluated for a new sun position, on arrays of
// 2002 wavelengths.  The counts per case are those of the model's own code
// (scripts/bench measures them with callgrind and passes them in the
// environment: TELVAN_LIMIT_EXP, TELVAN_LIMIT_POW, TELVAN_LIMIT_LOG).
#include "limit_benchmark.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace telvan::bench {

TranscendentalCounts transcendentalCounts() {
    TranscendentalCounts c;
    auto from = [](const char* name, long fallback) {
        const char* v = std::getenv(name);
        return v != nullptr ? std::atol(v) : fallback;
    };
    c.exp = from("TELVAN_LIMIT_EXP", c.exp);
    c.pow = from("TELVAN_LIMIT_POW", c.pow);
    c.log = from("TELVAN_LIMIT_LOG", c.log);
    return c;
}

namespace {
constexpr std::size_t kPoints = 2002;
}  // namespace

struct LimitKernel::Arrays {
    std::vector<double> exponent, base, power, logArgument, out;
    Arrays() : exponent(kPoints), base(kPoints), power(kPoints), logArgument(kPoints), out(kPoints) {
        std::mt19937 random(2002);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (std::size_t i = 0; i < kPoints; ++i) {
            exponent[i] = -8.0 * unit(random);          // optical depths times masses
            base[i] = 0.05 + 0.95 * unit(random);       // transmittances, ratios
            power[i] = 0.5 + 1.0 * unit(random);        // exponents of the fitted forms
            logArgument[i] = 0.01 + 0.99 * unit(random);
        }
    }
};

LimitKernel::LimitKernel() : arrays_(new Arrays) {}
LimitKernel::~LimitKernel() { delete arrays_; }

void LimitKernel::run(const TranscendentalCounts& counts) {
    Arrays& a = *arrays_;
    for (long k = 0; k < counts.exp; ++k) {
        const std::size_t i = static_cast<std::size_t>(k) % kPoints;
        a.out[i] += std::exp(a.exponent[i]);
    }
    for (long k = 0; k < counts.pow; ++k) {
        const std::size_t i = static_cast<std::size_t>(k) % kPoints;
        a.out[i] += std::pow(a.base[i], a.power[i]);
    }
    for (long k = 0; k < counts.log; ++k) {
        const std::size_t i = static_cast<std::size_t>(k) % kPoints;
        a.out[i] += std::log(a.logArgument[i]);
    }
    benchmark::DoNotOptimize(a.out.data());
    benchmark::ClobberMemory();
}

void LimitKernel::runPlainExponentials() {
    Arrays& a = *arrays_;
    for (int pass = 0; pass < 10; ++pass) {
        for (std::size_t i = 0; i < kPoints; ++i) a.out[i] += std::exp(a.exponent[i]);
    }
    benchmark::DoNotOptimize(a.out.data());
    benchmark::ClobberMemory();
}

namespace {

void BM_Limit(benchmark::State& state) {
    const TranscendentalCounts counts = transcendentalCounts();
    LimitKernel kernel;
    for (auto _ : state) kernel.run(counts);
    state.counters["exp"] = static_cast<double>(counts.exp);
    state.counters["pow"] = static_cast<double>(counts.pow);
    state.counters["log"] = static_cast<double>(counts.log);
}
BENCHMARK(BM_Limit)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace
}  // namespace telvan::bench
