// Benchmarks of the model on the reference deck (the AM1.5 reference
// spectrum with a tilted plane, circumsolar correction, UV and illuminance,
// tests/golden/decks/01-reference-am15.inp) and the frozen data library of
// the tests:
//  1. one case in steady state inside a run, printMode 0;
//  2. the same with the report table and a 32-variable spreadsheet;
//  3. the whole process for the one-case deck, start to exit;
//  4. peak resident memory of a 10,000-case run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_support.hpp"
#include "driver/run_driver.hpp"
#include "limit_benchmark.hpp"

namespace telvan::bench {
namespace {

namespace fs = std::filesystem;

// The reference deck with its card-12 group replaced and `cases` card-17a
// records of zenith angles from 10 to 80 degrees.
std::string referenceDeck(const std::vector<std::string>& card12, int cases) {
    std::istringstream in(readText(fs::path(TELVAN_SOURCE_DIR) / "tests/golden/decks/01-reference-am15.inp"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Lines 20-23 hold cards 12, 12a, 12b and 12c; the last line is the one card-17a record.
    std::string deck;
    for (std::size_t i = 0; i < 19; ++i) deck += lines[i] + "\n";
    for (const std::string& c : card12) deck += c + "\n";
    for (std::size_t i = 23; i + 1 < lines.size(); ++i) deck += lines[i] + "\n";
    for (int k = 0; k < cases; ++k) deck += std::to_string(10.0 + 70.0 * k / (cases > 1 ? cases - 1 : 1)) + " 180\n";
    return deck;
}

const std::vector<std::string> kNoOutput = {"0"};
const std::vector<std::string> kTableAndSpreadsheet = {
    "3", "280 4000 0.5", "32",
    "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32"};

class RunDirectory {
public:
    RunDirectory() {
        // Where the outputs of a run usually go: a directory of a disk's file
        // system (the system's temporary one, or TELVAN_BENCH_DIR).  The
        // files are written to its page cache and removed long before they
        // would be written back, so the disk itself is not measured.
        const char* chosen = std::getenv("TELVAN_BENCH_DIR");
        const fs::path base = chosen != nullptr && *chosen != 0 ? fs::path(chosen) : fs::temp_directory_path();
        dir_ = base / ("telvan-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& e : fs::directory_iterator(fs::path(TELVAN_SOURCE_DIR) / "tests/fixtures/library")) {
            fs::create_symlink(e.path(), dir_ / e.path().filename());
        }
    }
    ~RunDirectory() { fs::remove_all(dir_); }
    const fs::path& path() const { return dir_; }
    void prepare(const std::string& deck) const {
        for (const char* f : {"TELVAN2.OUT", "TELVAN2.EXT", "TELVAN2.SCN"}) fs::remove(dir_ / f);
        std::ofstream(dir_ / "TELVAN2.INP", std::ios::binary) << deck;
    }
    double runInProcess(const std::string& deck) const {
        prepare(deck);
        RunOptions options;
        options.directory = dir_;
        const auto start = std::chrono::steady_clock::now();
        const int status = runTelvan(options);
        const auto end = std::chrono::steady_clock::now();
        if (status != 0) throw std::runtime_error("the benchmark deck failed");
        return std::chrono::duration<double>(end - start).count();
    }
    // Runs the batch program in its own process; returns the wall time and
    // the peak resident set size in kB.  For its time the child is spawned
    // (Spawn::Time): a fork copies the page tables of this process, which
    // has run many cases by then, and would add their cost to the
    // program's.  For its memory it is forked (Spawn::Memory): a spawned
    // child shares this process's memory until it starts the program, and
    // the system would count that memory as the child's peak.
    enum class Spawn { Time, Memory };
    std::pair<double, long> runProcess(const std::string& deck, Spawn how) const {
        prepare(deck);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
        char* const argv[] = {const_cast<char*>(TELVAN_BATCH_PROGRAM), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (how == Spawn::Time) {
            const int spawned = ::posix_spawn(&child, TELVAN_BATCH_PROGRAM, &actions, nullptr, argv, environ);
            if (spawned != 0) child = -1;
        } else {
            child = ::fork();
            if (child == 0) {
                if (::chdir(dir_.c_str()) != 0) _exit(127);
                ::execv(TELVAN_BATCH_PROGRAM, argv);
                _exit(127);
            }
        }
        posix_spawn_file_actions_destroy(&actions);
        if (child < 0) throw std::runtime_error("the benchmark program could not be started");
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the benchmark program failed");
        return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
    }

private:
    fs::path dir_;
};

// Per case in steady state: (time of K cases − time of 1 case) / (K − 1).
void perCase(benchmark::State& state, const std::vector<std::string>& card12) {
    constexpr int kCases = 101;
    const RunDirectory dir;
    const std::string many = referenceDeck(card12, kCases);
    const std::string one = referenceDeck(card12, 1);
    for (auto _ : state) {
        const double t = dir.runInProcess(many) - dir.runInProcess(one);
        state.SetIterationTime(t / (kCases - 1));
    }
}

void BM_CasePrintMode0(benchmark::State& state) { perCase(state, kNoOutput); }
BENCHMARK(BM_CasePrintMode0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// The smallest, middle and largest of the figures of the pairs, as counters
// name_min, name and name_max.
void spread(benchmark::State& state, const std::string& name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    state.counters[name + "_min"] = values.front();
    state.counters[name] = values[values.size() / 2];
    state.counters[name + "_max"] = values.back();
}

// Benchmark 1 over the limit and over the plain loop of 20,020
// exponentials, all measured in every iteration, one right after the other:
// on a shared machine the speed drifts from one second to the next, and a
// ratio of two separate medians takes the drift with it.  The limit and the
// loop are timed over as many evaluations as the 100 cases of the case
// measurement.
void BM_CaseOverLimit(benchmark::State& state) {
    constexpr int kCases = 101;
    const RunDirectory dir;
    const std::string many = referenceDeck(kNoOutput, kCases);
    const std::string one = referenceDeck(kNoOutput, 1);
    const TranscendentalCounts counts = transcendentalCounts();
    LimitKernel kernel;
    std::vector<double> ratios, plainRatios, limits;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 1; k < kCases; ++k) kernel.run(counts);
        const auto middle = std::chrono::steady_clock::now();
        for (int k = 1; k < kCases; ++k) kernel.runPlainExponentials();
        const auto end = std::chrono::steady_clock::now();
        const double limit = std::chrono::duration<double>(middle - start).count();
        const double plain = std::chrono::duration<double>(end - middle).count();
        const double perCase = dir.runInProcess(many) - dir.runInProcess(one);
        state.SetIterationTime(perCase / (kCases - 1));
        ratios.push_back(perCase / limit);
        plainRatios.push_back(perCase / plain);
        limits.push_back(limit / (kCases - 1) * 1e3);
    }
    spread(state, "ratio", ratios);
    spread(state, "plain_ratio", plainRatios);
    spread(state, "limit_ms", limits);
}
BENCHMARK(BM_CaseOverLimit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(45);

// Benchmark 2 less benchmark 1, both measured in every iteration.
void BM_TableAndSpreadsheetOverCase(benchmark::State& state) {
    constexpr int kCases = 101;
    const RunDirectory dir;
    const std::string plainMany = referenceDeck(kNoOutput, kCases);
    const std::string plainOne = referenceDeck(kNoOutput, 1);
    const std::string fullMany = referenceDeck(kTableAndSpreadsheet, kCases);
    const std::string fullOne = referenceDeck(kTableAndSpreadsheet, 1);
    std::vector<double> differences;
    for (auto _ : state) {
        const double plain = (dir.runInProcess(plainMany) - dir.runInProcess(plainOne)) / (kCases - 1);
        const double full = (dir.runInProcess(fullMany) - dir.runInProcess(fullOne)) / (kCases - 1);
        state.SetIterationTime(full - plain > 0 ? full - plain : 0);
        differences.push_back((full - plain) * 1e3);
    }
    spread(state, "difference_ms", differences);
}
BENCHMARK(BM_TableAndSpreadsheetOverCase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_CaseTableAndSpreadsheet(benchmark::State& state) { perCase(state, kTableAndSpreadsheet); }
BENCHMARK(BM_CaseTableAndSpreadsheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// The file system settled first: the benchmarks before this one wrote and
// removed some hundred megabytes, and until the journal has taken those
// removals, creating and extending files waits on it (several ms a run on
// ext4), which no single run of the program meets.
void settleFileSystem() { ::sync(); }

void BM_WholeProcessOneCase(benchmark::State& state) {
    const RunDirectory dir;
    settleFileSystem();
    const std::string deck = readText(fs::path(TELVAN_SOURCE_DIR) / "tests/golden/decks/01-reference-am15.inp");
    for (auto _ : state) state.SetIterationTime(dir.runProcess(deck, RunDirectory::Spawn::Time).first);
}
BENCHMARK(BM_WholeProcessOneCase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3);

void BM_PeakMemory10000Cases(benchmark::State& state) {
    const RunDirectory dir;
    settleFileSystem();
    const std::string deck = referenceDeck(kNoOutput, 10000);
    long peak = 0;
    for (auto _ : state) {
        const auto [seconds, kilobytes] = dir.runProcess(deck, RunDirectory::Spawn::Memory);
        state.SetIterationTime(seconds);
        peak = kilobytes;
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_PeakMemory10000Cases)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace telvan::bench
