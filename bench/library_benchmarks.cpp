// Benchmarks of the library (Release build, the frozen data library of the
// tests, the reference deck tests/golden/decks/01-reference-am15.inp):
//  1. a one-case run with the data library already loaded, results in
//     memory, no files; and what it is made of: reading and checking the
//     deck alone (no pass), one more case (a second pass; eight more), and the loading
//     of the data library that a loaded library saves;
//  2. the speed-up of --jobs on a 10,000-case deck: 1, 2, 4, 8 and 12
//     threads timed one after the other in each round, the ratios of each
//     round to its one-thread time; printed as the median of the rounds
//     with their min and max.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "telvan/telvan.hpp"

namespace telvan::bench {
namespace {

namespace fs = std::filesystem;

const DataLibrary& library() {
    static const DataLibrary data = DataLibrary::open(fs::path(TELVAN_SOURCE_DIR) / "tests/fixtures/library");
    return data;
}

// The reference deck with `cases` card-17a records of zenith angles from 10
// to 80 degrees; printMode 0 unless `printed`.
Deck referenceDeck(int cases, bool printed = true) {
    std::istringstream in(readText(fs::path(TELVAN_SOURCE_DIR) / "tests/golden/decks/01-reference-am15.inp"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string deck;
    for (std::size_t i = 0; i < 19; ++i) deck += lines[i] + "\n";
    if (printed) {
        for (std::size_t i = 19; i < 23; ++i) deck += lines[i] + "\n";
    } else {
        deck += "0\n";
    }
    for (std::size_t i = 23; i + 1 < lines.size(); ++i) deck += lines[i] + "\n";
    for (int k = 0; k < cases; ++k) deck += std::to_string(10.0 + 70.0 * k / (cases > 1 ? cases - 1 : 1)) + " 180\n";
    return Deck::fromText(deck, "bench.inp");
}

void BM_OneCaseLoadedLibrary(benchmark::State& state) {
    const Deck deck = referenceDeck(1, state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(run(library(), deck));
}
BENCHMARK(BM_OneCaseLoadedLibrary)->Arg(0)->Arg(1)->ArgName("printed")->Unit(benchmark::kMillisecond);

void BM_TwoCasesLoadedLibrary(benchmark::State& state) {
    const Deck deck = referenceDeck(2, state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(run(library(), deck));
}
BENCHMARK(BM_TwoCasesLoadedLibrary)->Arg(0)->Arg(1)->ArgName("printed")->Unit(benchmark::kMillisecond);

// With BM_OneCaseLoadedLibrary: what a case costs that only moves the sun
// (a ninth of the difference), against a new run, whose atmosphere is new.
void BM_NineCasesLoadedLibrary(benchmark::State& state) {
    const Deck deck = referenceDeck(9, false);
    for (auto _ : state) benchmark::DoNotOptimize(run(library(), deck));
}
BENCHMARK(BM_NineCasesLoadedLibrary)->Unit(benchmark::kMillisecond);

void BM_DeckAlone(benchmark::State& state) {
    const Deck deck = referenceDeck(1, false);
    for (auto _ : state) benchmark::DoNotOptimize(deck.validate(library()));
}
BENCHMARK(BM_DeckAlone)->Unit(benchmark::kMillisecond);

void BM_OpenDataLibrary(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DataLibrary::open(fs::path(TELVAN_SOURCE_DIR) / "tests/fixtures/library"));
}
BENCHMARK(BM_OpenDataLibrary)->Unit(benchmark::kMillisecond);

double seconds(const Deck& deck, int jobs) {
    Options o;
    o.jobs = jobs;
    o.keepResults = false;
    const auto start = std::chrono::steady_clock::now();
    const Results r = run(library(), deck, o);
    benchmark::DoNotOptimize(r.computed);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One iteration is one round: every thread count once, in turn.
void BM_JobsSpeedUp(benchmark::State& state) {
    const Deck deck = referenceDeck(10000, false);
    const std::vector<int> counts = {1, 2, 4, 8, 12};
    std::map<int, std::vector<double>> ratios;
    std::vector<double> one;
    for (auto _ : state) {
        const double t1 = seconds(deck, 1);
        one.push_back(t1);
        for (std::size_t i = 1; i < counts.size(); ++i) ratios[counts[i]].push_back(t1 / seconds(deck, counts[i]));
    }
    std::sort(one.begin(), one.end());
    state.counters["one_thread_s"] = one[one.size() / 2];
    std::fprintf(stderr, "\n10,000 cases, one thread: median %.3f s (min %.3f, max %.3f) over %zu rounds\n", one[one.size() / 2],
                 one.front(), one.back(), one.size());
    std::fprintf(stderr, "%8s %10s %10s %10s\n", "threads", "median", "min", "max");
    for (auto& [n, r] : ratios) {
        std::sort(r.begin(), r.end());
        state.counters["speedup_" + std::to_string(n)] = r[r.size() / 2];
        std::fprintf(stderr, "%8d %9.2fx %9.2fx %9.2fx\n", n, r[r.size() / 2], r.front(), r.back());
    }
}
BENCHMARK(BM_JobsSpeedUp)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace telvan::bench
