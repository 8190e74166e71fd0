// The check of the whole shipped data library against its manifest, over
// bytes already in memory (as a run checks each file it has read), beside
// reading the same files: the check costs at most 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/data_manifest.hpp"

namespace telvan::bench {
namespace {

const std::filesystem::path kData = std::filesystem::path(TELVAN_SOURCE_DIR) / "data";

std::vector<TextFile> readLibrary(const DataManifest& manifest) {
    std::vector<TextFile> files;
    for (const ManifestEntry& e : manifest.entries()) files.push_back(TextFile::load(kData / e.name, e.name));
    return files;
}

void BM_ManifestCheckWholeLibrary(benchmark::State& state) {
    const DataManifest manifest = *DataManifest::loadIfPresent(kData);
    const std::vector<TextFile> files = readLibrary(manifest);
    std::size_t bytes = 0;
    for (const TextFile& f : files) bytes += f.content().size();
    for (auto _ : state) {
        for (const TextFile& f : files) manifest.verify(f.name(), f.content());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ManifestCheckWholeLibrary)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ReadWholeLibrary(benchmark::State& state) {
    const DataManifest manifest = *DataManifest::loadIfPresent(kData);
    for (auto _ : state) benchmark::DoNotOptimize(readLibrary(manifest));
}
BENCHMARK(BM_ReadWholeLibrary)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
}  // namespace telvan::bench
