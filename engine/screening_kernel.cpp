/*
 * Finds, for each probe, the fewest unit-cost edits that fit the whole probe somewhere in a
 * target, and optionally the first and last columns that reach that minimum. A ScreeningProbe
 * builds its match masks once, in one word or a Word128, and can run alone. ScreenDistances and
 * ScreenEnds instead pack probes of one word count into SIMD lanes and run them on the kernel
 * table PathKernels gives for the path. Probes that no kernel takes fall back to the per-probe
 * methods.
 */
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

// Starting at m makes an empty target give m, every probe base deleted; otherwise the result is
// the lowest last-row score over all columns.
template <class T>
int SmallestLastRowScore(const MatchMasks<T>& masks, const std::uint8_t* target, int n) {
    int best = masks.m;
    bit_parallel::RunColumns(masks, target, n,
                             [&best](int, int score, const T&, const T&, const T&) { best = std::min(best, score); });
    return best;
}

template <class T>
ProbeEnds LastRowEnds(const MatchMasks<T>& masks, const std::uint8_t* target, int n) {
    // Starting at m + 1 lets a column scoring exactly m still set both ends; with n = 0 no column
    // runs, and the clamp below yields {m, 0, 0}.
    ProbeEnds ends{masks.m + 1, 0, 0};
    bit_parallel::RunColumns(masks, target, n, [&ends](int j, int score, const T&, const T&, const T&) {
        // A new minimum restarts both ends, and a tie moves only the last: scores 3, 2, 2, 5, 2
        // give distance 2 with the second column first and the fifth last.
        if (score < ends.iDistance) ends = {score, j, j};
        if (score == ends.iDistance) ends.iLast = j;
    });
    ends.iDistance = std::min(ends.iDistance, masks.m);
    return ends;
}

}  // namespace

// Empty for the scalar path, which sends every probe to its own Distance or Ends; each returned
// table lists kernels by rising lane count.
std::span<const screening_batch::Kernel> screening_batch::PathKernels(SimdPath path, int iWords, bool bEnds) {
#if defined(__x86_64__)
    if (path == SimdPath::Avx512) return Avx512Kernels(iWords, bEnds);
    if (path == SimdPath::Avx2) return Avx2Kernels(iWords, bEnds);
#elif defined(__aarch64__)
    if (path == SimdPath::Neon) return NeonKernels(iWords, bEnds);
#endif
    return {};
}

ScreeningProbe::ScreeningProbe(const std::uint8_t* probe, int m) : iLength(m) {
    assert(m >= 0);
    // Only the mask set that fits the length is built; a longer probe gets neither, and Distance
    // and Ends then report -1.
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

ProbeEnds ScreeningProbe::Ends(const std::uint8_t* target, int n) const {
    if (iLength <= kWordBits) return LastRowEnds(sNarrow, target, n);
    if (iLength <= kMaxProbeBases) return LastRowEnds(sWide, target, n);
    return {-1, 0, 0};
}

namespace {

using screening_batch::Kernel;
using screening_batch::LaneEnds;
using screening_batch::ProbeBatch;

// Where a batch's results go: the distances, and the ends when aEnds is given.
struct Results {
    int* aDistance;
    ProbeEnds* aEnds;
};

void SetLane(ProbeBatch& batch, int lane, const MatchMasks<std::uint64_t>& masks) {
    // The shift puts the probe's last row in the top bit, which the kernels read for the score.
    // The padding rows below it match no base, so they raise every last-row score by exactly
    // iPadding, and the kernel subtracts that again. For example, m = 20 shifts by 44.
    const int iPadding = kWordBits - masks.m;
    // For m = 0 a shift by the whole word would be undefined, so that lane gets empty masks; c
    // runs through kBaseN so N has masks too.
    for (int c = 0; c <= kBaseN; ++c) batch.aEq[0][c][lane] = iPadding < kWordBits ? masks.aEq[c] << iPadding : 0;
    batch.aPadding[lane] = iPadding;
}

void SetLane(ProbeBatch& batch, int lane, const MatchMasks<Word128>& masks) {
    const int iPadding = kMaxProbeBases - masks.m;  // below 64: the probe has more than one word
    for (int c = 0; c <= kBaseN; ++c) {
        const Word128 eq = masks.aEq[c];
        batch.aEq[0][c][lane] = eq.lo << iPadding;
        // A 128-bit left shift split over two words: m = 100 gives hi << 28 | lo >> 36. At
        // iPadding 0, lo >> 64 would be undefined, so hi is kept as is.
        batch.aEq[1][c][lane] = iPadding == 0 ? eq.hi : (eq.hi << iPadding) | (eq.lo >> (kWordBits - iPadding));
    }
    batch.aPadding[lane] = iPadding;
}

// Collects the probes of one word count into lanes and runs each full batch, and the last
// part-filled one, on the kernel with the fewest lanes that holds it.
class LaneFiller {
public:
    LaneFiller(std::span<const Kernel> kernels, const std::uint8_t* target, int n, Results results)
        : m_kernels(kernels), m_target(target), m_n(n), m_results(results) {}

    template <class T>
    void Add(const MatchMasks<T>& masks, int k) {
        SetLane(m_batch, m_iFilled, masks);
        m_aLaneProbe[m_iFilled++] = k;
        if (m_iFilled == m_kernels.back().iLanes) Flush();
    }

    void Flush() {
        if (m_iFilled == 0) return;
        // The first kernel with enough lanes is the smallest. With 8- and 16-lane kernels, 19
        // probes run as a full 16-lane batch, then 3 lanes on the 8-lane kernel.
        const Kernel* pKernel = &m_kernels.back();
        for (const Kernel& kernel : m_kernels)
            if (kernel.iLanes >= m_iFilled) {
                pKernel = &kernel;
                break;
            }
        int aLaneDistance[screening_batch::kMaxLanes];
        // Lanes past m_iFilled run too, but their results are dropped; m_ends is filled by the
        // ends kernels and read only when aEnds is given.
        pKernel->run(m_batch, m_target, m_n, aLaneDistance, &m_ends);
        for (int lane = 0; lane < m_iFilled; ++lane) {
            const int k = m_aLaneProbe[lane];
            if (m_results.aEnds)
                m_results.aEnds[k] = {aLaneDistance[lane], m_ends.aFirst[lane], m_ends.aLast[lane]};
            else
                m_results.aDistance[k] = aLaneDistance[lane];
        }
        m_iFilled = 0;
    }

private:
    std::span<const Kernel> m_kernels;
    const std::uint8_t* m_target;
    int m_n;
    Results m_results;
    ProbeBatch m_batch;
    LaneEnds m_ends;
    int m_aLaneProbe[screening_batch::kMaxLanes];
    int m_iFilled = 0;
};

// For k < nProbes: results.aDistance[k] = probeAt(k).Distance(target, n), or, when results.aEnds
// is given, results.aEnds[k] = probeAt(k).Ends(target, n).
template <class ProbeAt>
void ScreenEach(int nProbes, ProbeAt&& probeAt, const std::uint8_t* target, int n, Results results, SimdPath path) {
    assert(SimdPathAvailable(path));
    const bool bEnds = results.aEnds != nullptr;
    const std::span<const Kernel> narrowKernels = screening_batch::PathKernels(path, 1, bEnds);
    const std::span<const Kernel> wideKernels = screening_batch::PathKernels(path, 2, bEnds);
    LaneFiller narrow(narrowKernels, target, n, results);
    LaneFiller wide(wideKernels, target, n, results);
    for (int k = 0; k < nProbes; ++k) {
        const ScreeningProbe& probe = probeAt(k);
        // Results go to slot k of the iteration, not to the probe's own index. A probe whose word
        // count has no kernels, or that is too long for either, runs alone.
        if (probe.Length() <= kWordBits && !narrowKernels.empty())
            narrow.Add(probe.Narrow(), k);
        else if (probe.Length() > kWordBits && probe.Length() <= kMaxProbeBases && !wideKernels.empty())
            wide.Add(probe.Wide(), k);
        else if (bEnds)
            results.aEnds[k] = probe.Ends(target, n);
        else
            results.aDistance[k] = probe.Distance(target, n);
    }
    // Without these flushes, each word count's last part-filled batch would never run and its
    // slots would stay unwritten.
    narrow.Flush();
    wide.Flush();
}

}  // namespace

void ScreenDistances(std::span<const ScreeningProbe> probes, const std::uint8_t* target, int n, int* aDistance,
                     SimdPath path) {
    ScreenEach(
        static_cast<int>(probes.size()), [&](int k) -> const ScreeningProbe& { return probes[k]; }, target, n,
        {aDistance, nullptr}, path);
}

void ScreenDistances(std::span<const ScreeningProbe> probes, std::span<const int> vWhich, const std::uint8_t* target,
                     int n, int* aDistance, SimdPath path) {
    ScreenEach(
        static_cast<int>(vWhich.size()), [&](int k) -> const ScreeningProbe& { return probes[vWhich[k]]; }, target, n,
        {aDistance, nullptr}, path);
}

void ScreenEnds(std::span<const ScreeningProbe> probes, std::span<const int> vWhich, const std::uint8_t* target, int n,
                ProbeEnds* aEnds, SimdPath path) {
    ScreenEach(
        static_cast<int>(vWhich.size()), [&](int k) -> const ScreeningProbe& { return probes[vWhich[k]]; }, target, n,
        {nullptr, aEnds}, path);
}

}  // namespace kestrel
