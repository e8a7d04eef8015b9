#include "engine/internal/screening_kernel.h"

#include <algorithm>
#include <cassert>
#include <span>

#include "engine/internal/screening_batch.h"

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

namespace {

using screening_batch::Kernel;
using screening_batch::ProbeBatch;

std::span<const Kernel> KernelsFor(SimdPath path, int iWords) {
#if defined(__x86_64__)
    if (path == SimdPath::Avx512) return screening_batch::Avx512Kernels(iWords);
    if (path == SimdPath::Avx2) return screening_batch::Avx2Kernels(iWords);
#endif
    return {};
}

void SetLane(ProbeBatch& batch, int lane, const MatchMasks<std::uint64_t>& masks) {
    const int iPadding = kWordBits - masks.m;
    for (int c = 0; c <= kBaseN; ++c) batch.aEq[0][c][lane] = iPadding < kWordBits ? masks.aEq[c] << iPadding : 0;
    batch.aPadding[lane] = iPadding;
}

void SetLane(ProbeBatch& batch, int lane, const MatchMasks<Word128>& masks) {
    const int iPadding = kMaxProbeBases - masks.m;  // below 64: the probe has more than one word
    for (int c = 0; c <= kBaseN; ++c) {
        const Word128 eq = masks.aEq[c];
        batch.aEq[0][c][lane] = eq.lo << iPadding;
        batch.aEq[1][c][lane] = iPadding == 0 ? eq.hi : (eq.hi << iPadding) | (eq.lo >> (kWordBits - iPadding));
    }
    batch.aPadding[lane] = iPadding;
}

// Collects the probes of one word count into lanes and runs each full batch, and the last
// part-filled one, on the kernel with the fewest lanes that holds it.
class LaneFiller {
public:
    LaneFiller(std::span<const Kernel> kernels, const std::uint8_t* target, int n, int* aDistance)
        : m_kernels(kernels), m_target(target), m_n(n), m_aDistance(aDistance) {}

    template <class T>
    void Add(const MatchMasks<T>& masks, int k) {
        SetLane(m_batch, m_iFilled, masks);
        m_aLaneProbe[m_iFilled++] = k;
        if (m_iFilled == m_kernels.back().iLanes) Flush();
    }

    void Flush() {
        if (m_iFilled == 0) return;
        const Kernel* pKernel = &m_kernels.back();
        for (const Kernel& kernel : m_kernels)
            if (kernel.iLanes >= m_iFilled) {
                pKernel = &kernel;
                break;
            }
        int aLaneDistance[screening_batch::kMaxLanes];
        pKernel->run(m_batch, m_target, m_n, aLaneDistance);
        for (int lane = 0; lane < m_iFilled; ++lane) m_aDistance[m_aLaneProbe[lane]] = aLaneDistance[lane];
        m_iFilled = 0;
    }

private:
    std::span<const Kernel> m_kernels;
    const std::uint8_t* m_target;
    int m_n;
    int* m_aDistance;
    ProbeBatch m_batch;
    int m_aLaneProbe[screening_batch::kMaxLanes];
    int m_iFilled = 0;
};

// aDistance[k] = probeAt(k).Distance(target, n) for k < nProbes.
template <class ProbeAt>
void ScreenEach(int nProbes, ProbeAt&& probeAt, const std::uint8_t* target, int n, int* aDistance, SimdPath path) {
    assert(SimdPathAvailable(path));
    const std::span<const Kernel> narrowKernels = KernelsFor(path, 1);
    const std::span<const Kernel> wideKernels = KernelsFor(path, 2);
    LaneFiller narrow(narrowKernels, target, n, aDistance);
    LaneFiller wide(wideKernels, target, n, aDistance);
    for (int k = 0; k < nProbes; ++k) {
        const ScreeningProbe& probe = probeAt(k);
        if (probe.Length() <= kWordBits && !narrowKernels.empty())
            narrow.Add(probe.Narrow(), k);
        else if (probe.Length() > kWordBits && probe.Length() <= kMaxProbeBases && !wideKernels.empty())
            wide.Add(probe.Wide(), k);
        else
            aDistance[k] = probe.Distance(target, n);
    }
    narrow.Flush();
    wide.Flush();
}

}  // namespace

void ScreenDistances(std::span<const ScreeningProbe> probes, const std::uint8_t* target, int n, int* aDistance,
                     SimdPath path) {
    ScreenEach(
        static_cast<int>(probes.size()), [&](int k) -> const ScreeningProbe& { return probes[k]; }, target, n,
        aDistance, path);
}

void ScreenDistances(std::span<const ScreeningProbe> probes, std::span<const int> vWhich, const std::uint8_t* target,
                     int n, int* aDistance, SimdPath path) {
    ScreenEach(
        static_cast<int>(vWhich.size()), [&](int k) -> const ScreeningProbe& { return probes[vWhich[k]]; }, target, n,
        aDistance, path);
}

}  // namespace kestrel
