// Columns per second of the distance screen (prepared probe, no storage) against the
// traceback aligner, for probes within one and two words.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/aligner.h"
#include "engine/screening_kernel.h"

namespace {

using Clock = std::chrono::steady_clock;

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
    const auto start = Clock::now();
    for (int c = 0; c < iCandidates; ++c)
        for (const auto& t : targets) {
            checksum += align(c, t);
            columns += static_cast<long long>(t.size());
        }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (checksum < 0) std::printf("unexpected\n");
    return columns / seconds;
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
    return 0;
}
