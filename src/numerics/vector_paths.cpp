/*
 * Queries the processor at run time for its instruction sets and turns the answer into the widest
 * evaluation path it can run, or the list of those it can.
 */
#include "numerics/vector_paths.hpp"

namespace telvan {

namespace {

bool processorHasFma() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }

// Wide code is also compiled with avx2 and fma, so both are required here too.
bool processorHasWide() {
    return processorHasFma() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512dq");
}

}  // namespace

VectorPath processorVectorPath() {
    // Detected on the first call only; later calls return the stored choice.
    static const VectorPath best = processorHasWide() ? VectorPath::Wide
                                   : processorHasFma() ? VectorPath::Fma
                                                       : VectorPath::Portable;
    return best;
}

std::vector<VectorPath> processorVectorPaths() {
    std::vector<VectorPath> paths{VectorPath::Portable};
    if (processorHasFma()) paths.push_back(VectorPath::Fma);
    if (processorHasWide()) paths.push_back(VectorPath::Wide);
    return paths;
}

}  // namespace telvan
