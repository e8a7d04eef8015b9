#include "engine/probe_search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <random>
#include <span>
#include <thread>
#include <utility>

#include "engine/common_windows.h"
#include "engine/internal/closest_duplex.h"
#include "engine/internal/filters.h"
#include "engine/internal/melting_temperature.h"
#include "engine/internal/screening_candidates.h"
#include "engine/internal/serial_messages.h"

namespace kestrel {

namespace {

// A unit of work: the windows starting at [iBegin, iEnd) of target gene g. Units smaller than
// a gene keep every worker busy to the end of the search.
struct WindowBlock {
    int g;
    int iBegin;
    int iEnd;
};

constexpr int kBlockWindows = 512;
// A worker takes blocks until it holds a group of windows: screened together, the candidates of
// several blocks fill the vector lanes of the distance passes, the more the fuller (the rounds
// after the first align only the few candidates that their neighbours leave unsettled). Groups
// shrink towards the end of the search, to a share of what is left per worker, so that the
// workers end together.
constexpr long long kMaxGroupWindows = 32768;
constexpr long long kMinGroupWindows = 2048;
constexpr int kGroupsLeftPerWorker = 4;

// The blocks of the target genes in gene and start order; a gene without windows has one empty
// block, so that it is still reported.
std::vector<WindowBlock> MakeBlocks(const std::vector<Gene>& vGenes, int iFirst, int iEnd, int L) {
    std::vector<WindowBlock> vBlocks;
    for (int g = iFirst; g < iEnd; ++g) {
        const int nWindows = WindowCount(static_cast<int>(vGenes[g].vSeq.size()), L);
        vBlocks.push_back({g, 0, std::min(nWindows, kBlockWindows)});
        for (int s = kBlockWindows; s < nWindows; s += kBlockWindows)
            vBlocks.push_back({g, s, std::min(nWindows, s + kBlockWindows)});
    }
    return vBlocks;
}

// The windows of each target gene in the blocks.
SearchWork WorkOf(const std::vector<WindowBlock>& vBlocks, int iFirst, int iEnd) {
    SearchWork work{iFirst, std::vector<int>(iEnd - iFirst)};
    for (const WindowBlock& block : vBlocks) work.vWindows[block.g - iFirst] += block.iEnd - block.iBegin;
    return work;
}

// Hands out the blocks in order, a group of windows at a time, and reports each target gene
// as its first block is taken, so that the trace and the progress steps come in gene order and
// one at a time whatever the thread count; reports the windows of each block that a worker
// hands back.
class BlockQueue {
public:
    BlockQueue(const std::vector<WindowBlock>& vBlocks, int iWorkers, IDesignObserver& observer, std::mutex& mutex)
        : m_vBlocks(vBlocks), m_iWorkers(iWorkers), m_observer(observer), m_mutex(mutex) {
        for (const WindowBlock& block : vBlocks) m_nWindowsLeft += block.iEnd - block.iBegin;
    }

    // The blocks [iFirst, iEnd) to search next; done: the blocks the worker has just searched.
    bool Take(std::size_t& iFirst, std::size_t& iEnd, std::span<const WindowBlock> done) {
        std::lock_guard lock(m_mutex);
        for (const WindowBlock& block : done) m_observer.OnWindowsSearched(block.g, block.iEnd - block.iBegin);
        if (m_iNext >= m_vBlocks.size() || m_observer.StopRequested()) return false;
        iFirst = m_iNext;
        const long long nGroup =
            std::clamp(m_nWindowsLeft / (kGroupsLeftPerWorker * m_iWorkers), kMinGroupWindows, kMaxGroupWindows);
        for (long long nWindows = 0;
             m_iNext < m_vBlocks.size() && nWindows < nGroup && (m_iNext == iFirst || !m_observer.StopRequested());
             ++m_iNext) {
            const WindowBlock& block = m_vBlocks[m_iNext];
            nWindows += block.iEnd - block.iBegin;
            m_nWindowsLeft -= block.iEnd - block.iBegin;
            if (block.iBegin == 0) {
                DesignTrace(m_observer, "G1=%d", block.g);
                m_observer.OnProgress({DesignPhase::Searching, block.g});
            }
        }
        iEnd = m_iNext;
        return true;
    }

private:
    const std::vector<WindowBlock>& m_vBlocks;
    std::size_t m_iNext = 0;
    const int m_iWorkers;
    long long m_nWindowsLeft = 0;
    IDesignObserver& m_observer;
    std::mutex& m_mutex;
};

struct SearchInputs {
    const NonTargets& sequences;
    const std::vector<Gene>& vGenes;
    const WordIndex& index;
    const DesignParameters& params;
    const DerivedValues& derived;
    FilterLimits limits;
    IMessageSink& messages;
    IDesignObserver& observer;
    ScreenSettings settings;
    std::span<const std::vector<int>> vCommonWith;
};

struct BlockResult {
    std::vector<ProbeRecord> vRecords;
    GeneWindowCounts counts;
    long long nAligned = 0;         // pairs of candidate and non-target aligned
    long long nAlignedColumns = 0;  // their probe-columns
    long long nCandidates = 0;      // candidates screened
};

// One worker's search of window blocks; its scratch is reused from block to block.
class TargetSearch {
public:
    explicit TargetSearch(const SearchInputs& in) : m_in(in) {}

    // Searches the blocks together; out holds one result per block.
    void Run(std::span<const WindowBlock> vBlocks, std::span<BlockResult> vOut) {
        m_vStarts.clear();
        m_vContigMatches.clear();
        m_vSegments.clear();
        for (std::size_t i = 0; i < vBlocks.size(); ++i) {
            vOut[i].counts.iGene = vBlocks[i].g;
            const int iBegin = static_cast<int>(m_vStarts.size());
            if (vBlocks[i].iBegin < vBlocks[i].iEnd) CollectCandidates(vBlocks[i], vOut[i].counts);
            m_vSegments.push_back({vBlocks[i].g, iBegin, static_cast<int>(m_vStarts.size())});
        }
        m_screen.Run(m_in.sequences, m_vSegments, m_vStarts, m_in.settings,
                     [this] { return m_in.observer.StopRequested(); });
        vOut.front().nAligned = m_screen.AlignedPairs();
        vOut.front().nAlignedColumns = m_screen.AlignedColumns();
        const std::span<const CandidateVerdict> vVerdicts = m_screen.Verdicts();
        if (m_in.settings.bSkipBounded) {
            m_vClosest.resize(vVerdicts.size());
            for (std::size_t k = 0; k < vVerdicts.size(); ++k)
                m_vClosest[k] = vVerdicts[k].bRejected ? -1 : vVerdicts[k].iHitSequence;
            m_duplexes.FindEnds(m_in.sequences, m_screen.Probes(), m_vClosest, m_in.settings.path);
        }
        for (std::size_t i = 0; i < vBlocks.size(); ++i) Judge(m_vSegments[i], vVerdicts, vOut[i]);
    }

private:
    // Makes the records of the segment's candidates that the screen kept and whose duplex with
    // the closest non-target is stable enough, and counts the others.
    void Judge(const CandidateSegment& segment, std::span<const CandidateVerdict> vVerdicts, BlockResult& out) {
        const int g = segment.g;
        const Gene& target = m_in.vGenes[g];
        out.nCandidates = segment.iEnd - segment.iBegin;
        for (int k = segment.iBegin; k < segment.iEnd; ++k) {
            const CandidateVerdict& verdict = vVerdicts[k];
            if (verdict.bRejected) {
                ++out.counts[WindowStep::Similarity];
                continue;
            }
            const AlignmentEnergy energy =
                m_duplexes.Evaluate(m_in.sequences, target.vSeq.data() + m_vStarts[k], m_in.params.iProbeLength,
                                    verdict.iHitSequence, k, m_in.settings.bSkipBounded, m_in.messages);
            if (energy.dFreeEnergy < m_in.params.dMinFreeEnergy) {
                ++out.counts[WindowStep::FreeEnergy];
                continue;
            }
            out.vRecords.push_back(MakeRecord(g, m_vStarts[k], m_vContigMatches[k], verdict, energy));
        }
        out.counts[WindowStep::Kept] = static_cast<int>(out.vRecords.size());
    }

    // Appends to m_vStarts the block's windows that pass the masks and the 3' limit and counts
    // the others at the step that removes them.
    void CollectCandidates(const WindowBlock& block, GeneWindowCounts& counts) {
        const Gene& target = m_in.vGenes[block.g];
        const int L = m_in.params.iProbeLength;
        const int t = static_cast<int>(target.vSeq.size());
        if (m_iMaskGene != block.g) {
            m_vFilterVerdicts = FilterVerdicts(target, m_in.limits);
            m_vSharedRuns = m_in.index.SharedRuns(m_in.sequences, block.g, m_in.params.iMaxContigMatch);
            m_vbContigPass = ContigMask(m_vSharedRuns, m_in.params.iMaxContigMatch, L);
            if (!m_in.vCommonWith.empty()) m_vbCommon = CommonMask(block.g);
            m_iMaskGene = block.g;
        }
        const int s0 = FirstCandidateStart(t, m_in.params);
        for (int s = block.iBegin; s < block.iEnd; ++s) {
            if (m_vFilterVerdicts[s] != WindowStep::Kept)
                ++counts[m_vFilterVerdicts[s]];
            else if (!m_vbCommon.empty() && !m_vbCommon[s])
                ++counts.iNotInEverySequence;
            else if (s < s0 || s == t - L)
                ++counts[WindowStep::ThreePrime];
            else if (!m_vbContigPass[s])
                ++counts[WindowStep::ContigMatch];
            else {
                m_vStarts.push_back(s);
                m_vContigMatches.push_back(LongestContigMatch(m_vSharedRuns, s, L, m_in.params.iMaxContigMatch));
            }
        }
    }

    std::vector<bool> CommonMask(int g) const {
        std::vector<const Gene*> vOthers;
        for (int h : m_in.vCommonWith[g]) vOthers.push_back(&m_in.vGenes[h]);
        return CommonWindowMask(m_in.vGenes[g], vOthers, m_in.params.iProbeLength);
    }

    ProbeRecord MakeRecord(int g, int s, int iContigMatch, const CandidateVerdict& verdict,
                           const AlignmentEnergy& energy) const {
        const int L = m_in.params.iProbeLength;
        ProbeRecord r;
        const bool bHit = verdict.iHitSequence >= 0;
        r.iMisMatch = bHit ? verdict.iDistance : L;
        r.iScreenScore = r.iMisMatch;
        r.iHitPos = -1;
        r.iHitGene = bHit ? m_in.sequences.GeneOf(verdict.iHitSequence) : -1;
        r.byHitStrand = static_cast<std::uint8_t>(bHit ? m_in.sequences.StrandOf(verdict.iHitSequence) : 0);
        r.iStart = s;
        r.iGene = g;
        r.dFreeEnergy = energy.dFreeEnergy;
        r.iContigMatch = iContigMatch;
        r.iAvgDev = static_cast<std::int16_t>(std::floor(energy.dDeviation + 0.5));
        r.bSelected = 1;
        r.dTm = ProbeTm(m_in.vGenes[g], s, L);
        return r;
    }

    const SearchInputs& m_in;
    CandidateScreen m_screen;
    ClosestDuplexes m_duplexes;
    std::vector<int> m_vStarts;                 // the candidates of the blocks at hand
    std::vector<int> m_vContigMatches;          // their longest stretches shared with a non-target
    std::vector<CandidateSegment> m_vSegments;  // one per block
    std::vector<int> m_vClosest;                // per candidate kept, its closest screened sequence; -1 for the others
    int m_iMaskGene = -1;                       // the gene whose masks follow
    std::vector<WindowStep> m_vFilterVerdicts;
    std::vector<std::uint8_t> m_vSharedRuns;
    std::vector<bool> m_vbContigPass;
    std::vector<bool> m_vbCommon;  // with common probes
};

}  // namespace

int FirstCandidateStart(int t, const DesignParameters& params) {
    if (params.b3PrimeByPercent)
        return std::max(0, static_cast<int>((std::int64_t{100 - params.iWithin3PrimePercent} * t) / 100));
    return t > params.iWithin3PrimeNt ? t - params.iWithin3PrimeNt - 1 : 0;
}

int CandidateWindowCount(int t, const DesignParameters& params) {
    return std::max(0, t - params.iProbeLength + 1 - FirstCandidateStart(t, params));
}

double FullPassSecondsPerProbeColumn(int iProbeLength, SimdPath path) {
    constexpr int kProbes = 64;  // a full batch of one-word probes, two of two-word ones
    constexpr int kTargetBases = 20000;
    constexpr double kMinSeconds = 0.05;
    std::mt19937 rng(1);
    const auto randomCodes = [&rng](int n) {
        std::vector<std::uint8_t> v(n);
        for (std::uint8_t& c : v) c = static_cast<std::uint8_t>(rng() % 4);
        return v;
    };
    std::vector<std::vector<std::uint8_t>> vCodes;
    std::vector<ScreeningProbe> vProbes;
    for (int k = 0; k < kProbes; ++k) {
        vCodes.push_back(randomCodes(iProbeLength));
        vProbes.emplace_back(vCodes.back().data(), iProbeLength);
    }
    const std::vector<std::uint8_t> vTarget = randomCodes(kTargetBases);
    std::vector<int> vDistance(kProbes);
    const std::clock_t start = std::clock();
    long long nPasses = 0;
    double dSeconds = 0.0;
    for (; dSeconds < kMinSeconds; ++nPasses) {
        ScreenDistances(vProbes, vTarget.data(), kTargetBases, vDistance.data(), path);
        dSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    }
    return dSeconds / (static_cast<double>(nPasses) * kProbes * kTargetBases);
}

int ResolveThreadCount(int iThreads) {
    return iThreads > 0 ? iThreads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

SearchResult SearchUniqueProbes(const NonTargets& sequences, const WordIndex& index, const DesignParameters& params,
                                const DerivedValues& derived, IDesignObserver& observer, IMessageSink& messages,
                                int iThreads, SimdPath path, bool bSkipBounded,
                                std::span<const std::vector<int>> vCommonWith) {
    std::mutex mutex;
    SerialMessages serialMessages(messages, mutex);
    const ScreenSettings settings{params.iProbeLength, derived.dMinMismatches, path, bSkipBounded};
    const FilterLimits limits = MakeFilterLimits(params, derived);
    const std::vector<Gene>& vGenes = sequences.Genes();
    const SearchInputs in{sequences, vGenes,         index,    params,   derived,
                          limits,    serialMessages, observer, settings, vCommonWith};
    const int iFirst = derived.iFirstGene;
    const int iEnd = std::max(derived.iEndGene, iFirst);
    const std::vector<WindowBlock> vBlocks = MakeBlocks(vGenes, iFirst, iEnd, params.iProbeLength);
    iThreads = std::min(ResolveThreadCount(iThreads), static_cast<int>(vBlocks.size()));
    BlockQueue queue(vBlocks, std::max(iThreads, 1), observer, mutex);
    std::vector<BlockResult> vResults(vBlocks.size());
    observer.OnSearchWork(WorkOf(vBlocks, iFirst, iEnd));

    const auto work = [&] {
        TargetSearch search(in);
        std::span<const WindowBlock> done;
        for (std::size_t iFirst, iEnd; queue.Take(iFirst, iEnd, done);) {
            done = std::span(vBlocks).subspan(iFirst, iEnd - iFirst);
            search.Run(done, std::span(vResults).subspan(iFirst, iEnd - iFirst));
        }
    };
    if (iThreads <= 1) {
        work();
    } else {
        std::vector<std::jthread> vWorkers;
        for (int i = 0; i < iThreads; ++i) vWorkers.emplace_back(work);
    }

    SearchResult result;
    result.vCounts.resize(iEnd - iFirst);
    std::size_t nRecords = 0;
    for (const BlockResult& block : vResults) nRecords += block.vRecords.size();
    result.vProbes.reserve(nRecords);
    for (BlockResult& block : vResults) {
        GeneWindowCounts& counts = result.vCounts[block.counts.iGene - iFirst];
        counts.iGene = block.counts.iGene;
        for (int i = 0; i < kWindowStepCount; ++i) counts.aCount[i] += block.counts.aCount[i];
        counts.iNotInEverySequence += block.counts.iNotInEverySequence;
        result.vProbes.insert(result.vProbes.end(), block.vRecords.begin(), block.vRecords.end());
        std::vector<ProbeRecord>().swap(block.vRecords);  // the records are held once, not twice
        result.nAlignedPairs += block.nAligned;
        result.nAlignedColumns += block.nAlignedColumns;
        result.nCandidatePairs += block.nCandidates * sequences.CountOf(block.counts.iGene);
    }
    return result;
}

}  // namespace kestrel
