// Columns per second of the distance screen (prepared probe, no storage) against the
// traceback aligner, for probes within one and two words; then the batched screen on every
// SIMD path this CPU runs, with its speed-up over the scalar one.
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "engine/aligner.h"
#include "engine/screening_kernel.h"

namespace {

// Processor time of this single-threaded process: steadier than the wall clock on a shared machine.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

std::vector<std::uint8_t> RandomCodes(std::mt19937& rng, int n) {
    std::uniform_int_distribution<int> base(0, 3);
    std::vector<std::uint8_t> v(n);
    for (auto& c : v) c = static_cast<std::uint8_t>(base(rng));
    return v;
}

template <class Align>
double ColumnsPerSecond(int iCandidates, const std::vector<std::vector<std::uint8_t>>& targets, Align&& align) {
    long long columns = 0;
    long long checksum = 0;
    const double start = CpuSeconds();
    for (int c = 0; c < iCandidates; ++c)
        for (const auto& t : targets) {
            checksum += align(c, t);
            columns += static_cast<long long>(t.size());
        }
    const double seconds = CpuSeconds() - start;
    if (checksum < 0) std::printf("unexpected\n");
    return columns / seconds;
}

// Every candidate against every target through ScreenDistances, as the search calls it.
void BatchedScreen(std::mt19937& rng, const std::vector<std::vector<std::uint8_t>>& targets) {
    using namespace kestrel;
    for (int m : {25, 50, 64}) {
        std::vector<ScreeningProbe> prepared;
        for (int c = 0; c < 400; ++c) prepared.emplace_back(RandomCodes(rng, m).data(), m);
        std::vector<int> distances(prepared.size());
        double scalar = 0;
        for (const SimdPath path : kSimdPaths) {
            if (!SimdPathAvailable(path)) continue;
            const double rate = ColumnsPerSecond(1, targets,
                                                 [&](int, const auto& t) {
                                                     ScreenDistances(prepared, t.data(), static_cast<int>(t.size()),
                                                                     distances.data(), path);
                                                     return distances[0];
                                                 }) *
                                static_cast<double>(prepared.size());
            if (path == SimdPath::Scalar) scalar = rate;
            std::printf("m=%3d  batched %-6s %8.1f Mcol/s  x%.2f\n", m, SimdPathName(path), rate / 1e6, rate / scalar);
        }
    }
}

}  // namespace

int main() {
    std::mt19937 rng(42);
    std::vector<std::vector<std::uint8_t>> targets;
    for (int g = 0; g < 50; ++g) targets.push_back(RandomCodes(rng, 2000));
    for (int m : {25, 60, 100, 128}) {
        const int iCandidates = 200;
        std::vector<std::vector<std::uint8_t>> probes;
        for (int c = 0; c < iCandidates; ++c) probes.push_back(RandomCodes(rng, m));
        std::vector<kestrel::ScreeningProbe> prepared;
        for (const auto& p : probes) prepared.emplace_back(p.data(), m);
        const double screen = ColumnsPerSecond(iCandidates, targets, [&](int c, const auto& t) {
            return prepared[c].Distance(t.data(), static_cast<int>(t.size()));
        });
        kestrel::Aligner aligner;
        const double traced = ColumnsPerSecond(iCandidates / 10, targets, [&](int c, const auto& t) {
            return aligner.AlignProbe(probes[c].data(), m, t.data(), static_cast<int>(t.size()));
        });
        std::printf("m=%3d  screening %8.1f Mcol/s   AlignProbe %8.1f Mcol/s\n", m, screen / 1e6, traced / 1e6);
    }
    BatchedScreen(rng, targets);
    return 0;
}
