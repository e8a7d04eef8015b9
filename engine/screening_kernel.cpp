#include "engine/screening_kernel.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "engine/screening_batch.h"

namespace kestrel {

using bit_parallel::kMaxProbeBases;
using bit_parallel::kWordBits;
using bit_parallel::MatchMasks;
using bit_parallel::Word128;

namespace {

template <class T>
int SmallestLastRowScore(const MatchMasks<T>& masks, const std::uint8_t* target, int n) {
    int best = masks.m;
    bit_parallel::RunColumns(masks, target, n,
                             [&best](int, int score, const T&, const T&, const T&) { best = std::min(best, score); });
    return best;
}

}  // namespace

ScreeningProbe::ScreeningProbe(const std::uint8_t* probe, int m) : iLength(m) {
    assert(m >= 0);
    if (m <= kWordBits)
        sNarrow = bit_parallel::BuildMatchMasks<std::uint64_t>(probe, m);
    else if (m <= kMaxProbeBases)
        sWide = bit_parallel::BuildMatchMasks<Word128>(probe, m);
}

int ScreeningProbe::Distance(const std::uint8_t* target, int n) const {
    if (iLength <= kWordBits) return SmallestLastRowScore(sNarrow, target, n);
    if (iLength <= kMaxProbeBases) return SmallestLastRowScore(sWide, target, n);
    return -1;
}

bool SimdPathAvailable(SimdPath path) {
#if defined(__x86_64__)
    switch (path) {
        case SimdPath::Avx512: return __builtin_cpu_supports("avx512f");
        case SimdPath::Avx2: return __builtin_cpu_supports("avx2");
        case SimdPath::Scalar: return true;
    }
    return false;
#else
    return path == SimdPath::Scalar;
#endif
}

const char* SimdPathName(SimdPath path) {
    switch (path) {
        case SimdPath::Avx512: return "avx512";
        case SimdPath::Avx2: return "avx2";
        case SimdPath::Scalar: break;
    }
    return "scalar";
}

SimdPath DefaultSimdPath() {
    static const SimdPath chosen = [] {
        const char* szWanted = std::getenv("KESTREL_SIMD");
        for (SimdPath path : kSimdPaths)
            if (szWanted && std::strcmp(szWanted, SimdPathName(path)) == 0 && SimdPathAvailable(path)) return path;
        SimdPath best = SimdPath::Scalar;
        for (SimdPath path : kSimdPaths)
            if (SimdPathAvailable(path)) best = path;
        return best;
    }();
    return chosen;
}

namespace {

using screening_batch::kLanes;
using screening_batch::ProbeBatch;
using LaneKernel = void (*)(const ProbeBatch&, const std::uint8_t*, int, int*);

LaneKernel KernelFor(SimdPath path) {
#if defined(__x86_64__)
    if (path == SimdPath::Avx512) return screening_batch::DistancesAvx512;
    if (path == SimdPath::Avx2) return screening_batch::DistancesAvx2;
#endif
    return nullptr;
}

void SetLane(ProbeBatch& batch, int lane, const MatchMasks<std::uint64_t>& masks) {
    const int iPadding = kWordBits - masks.m;
    for (int c = 0; c <= kBaseN; ++c) batch.aEq[c][lane] = iPadding < kWordBits ? masks.aEq[c] << iPadding : 0;
    batch.aPadding[lane] = iPadding;
}

}  // namespace

void ScreenDistances(std::span<const ScreeningProbe> probes, const std::uint8_t* target, int n, int* aDistance,
                     SimdPath path) {
    assert(SimdPathAvailable(path));
    const LaneKernel kernel = KernelFor(path);
    ProbeBatch batch;
    int aLaneProbe[kLanes];
    int iFilled = 0;
    int aLaneDistance[kLanes];
    const auto flush = [&] {
        kernel(batch, target, n, aLaneDistance);
        for (int lane = 0; lane < iFilled; ++lane) aDistance[aLaneProbe[lane]] = aLaneDistance[lane];
        iFilled = 0;
    };
    for (std::size_t k = 0; k < probes.size(); ++k) {
        const ScreeningProbe& probe = probes[k];
        if (!kernel || probe.iLength > kWordBits) {
            aDistance[k] = probe.Distance(target, n);
            continue;
        }
        SetLane(batch, iFilled, probe.sNarrow);
        aLaneProbe[iFilled++] = static_cast<int>(k);
        if (iFilled == kLanes) flush();
    }
    if (iFilled > 0) flush();
}

}  // namespace kestrel
