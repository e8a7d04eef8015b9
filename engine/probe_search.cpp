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

#include "engine/internal/aligner.h"
#include "engine/internal/filters.h"
#include "engine/internal/free_energy.h"
#include "engine/internal/melting_temperature.h"
#include "engine/internal/screening_candidates.h"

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

// Passes messages on one at a time.
class SerialMessages : public IMessageSink {
public:
    SerialMessages(IMessageSink& messages, std::mutex& mutex) : m_messages(messages), m_mutex(mutex) {}
    void ShowMessage(const std::string& strText) override {
        std::lock_guard lock(m_mutex);
        m_messages.ShowMessage(strText);
    }

private:
    IMessageSink& m_messages;
    std::mutex& m_mutex;
};

struct SearchInputs {
    const std::vector<Gene>& vGenes;
    const WordIndex& index;
    const DesignParameters& params;
    const DerivedValues& derived;
    FilterLimits limits;
    IMessageSink& messages;
    IDesignObserver& observer;
    ScreenSettings settings;
};

struct BlockResult {
    std::vector<ProbeRecord> vRecords;
    GeneWindowCounts counts;
    long long nAligned = 0;         // pairs of candidate and other gene aligned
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
        m_screen.Run(m_in.vGenes, m_vSegments, m_vStarts, m_in.settings,
                     [this] { return m_in.observer.StopRequested(); });
        vOut.front().nAligned = m_screen.AlignedPairs();
        vOut.front().nAlignedColumns = m_screen.AlignedColumns();
        const std::span<const CandidateVerdict> vVerdicts = m_screen.Verdicts();
        if (m_in.settings.bSkipBounded) FindClosestEnds(vVerdicts);
        for (std::size_t i = 0; i < vBlocks.size(); ++i) Judge(m_vSegments[i], vVerdicts, vOut[i]);
    }

private:
    // Makes the records of the segment's candidates that the screen kept and whose duplex with
    // the closest gene is stable enough, and counts the others.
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
            const AlignmentEnergy energy = EnergyWithClosest(target.vSeq.data() + m_vStarts[k], verdict.iHitGene, k);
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
            m_vSharedRuns = m_in.index.SharedRuns(block.g, m_in.params.iMaxContigMatch);
            m_vbContigPass = ContigMask(m_vSharedRuns, m_in.params.iMaxContigMatch, L);
            m_iMaskGene = block.g;
        }
        const int s0 = FirstCandidateStart(t, m_in.params);
        for (int s = block.iBegin; s < block.iEnd; ++s) {
            if (m_vFilterVerdicts[s] != WindowStep::Kept)
                ++counts[m_vFilterVerdicts[s]];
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

    // Fills m_vEnds[k] for every candidate k that the screen kept and that has a closest gene: its
    // ends there, from one batched pass over each closest gene for all the candidates it is
    // closest to.
    void FindClosestEnds(std::span<const CandidateVerdict> vVerdicts) {
        m_vByClosest.clear();
        for (std::size_t k = 0; k < vVerdicts.size(); ++k)
            if (!vVerdicts[k].bRejected && vVerdicts[k].iHitGene >= 0)
                m_vByClosest.push_back({vVerdicts[k].iHitGene, static_cast<int>(k)});
        std::sort(m_vByClosest.begin(), m_vByClosest.end());
        m_vEnds.resize(vVerdicts.size());
        for (std::size_t first = 0, end = 0; first < m_vByClosest.size(); first = end) {
            const int h = m_vByClosest[first].first;
            m_vWhich.clear();
            for (end = first; end < m_vByClosest.size() && m_vByClosest[end].first == h; ++end)
                m_vWhich.push_back(m_vByClosest[end].second);
            m_vGroupEnds.resize(m_vWhich.size());
            const std::vector<std::uint8_t>& vOther = m_in.vGenes[h].vSeq;
            ScreenEnds(m_screen.Probes(), m_vWhich, vOther.data(), static_cast<int>(vOther.size()), m_vGroupEnds.data(),
                       m_in.settings.path);
            for (std::size_t i = 0; i < m_vWhich.size(); ++i) m_vEnds[m_vWhich[i]] = m_vGroupEnds[i];
        }
    }

    // Without another gene, or against an empty one, no alignment exists and no duplex forms.
    AlignmentEnergy EnergyWithClosest(const std::uint8_t* pProbe, int iHitGene, std::size_t k) {
        if (iHitGene < 0 || m_in.vGenes[iHitGene].vSeq.empty()) return {0.0, 0.0};
        const std::vector<std::uint8_t>& vOther = m_in.vGenes[iHitGene].vSeq;
        const int L = m_in.params.iProbeLength;
        const int n = static_cast<int>(vOther.size());
        if (m_in.settings.bSkipBounded) {
            const ProbeEnds& ends = m_vEnds[k];
            m_aligner.AlignProbeNear(pProbe, L, vOther.data(), n, ends.iDistance, ends.iFirst, ends.iLast);
        } else {
            m_aligner.AlignProbe(pProbe, L, vOther.data(), n);
        }
        return m_evaluator.Evaluate(pProbe, L, vOther.data(), n, m_aligner, m_in.messages);
    }

    ProbeRecord MakeRecord(int g, int s, int iContigMatch, const CandidateVerdict& verdict,
                           const AlignmentEnergy& energy) const {
        const int L = m_in.params.iProbeLength;
        ProbeRecord r;
        r.iMisMatch = verdict.iHitGene < 0 ? L : verdict.iDistance;
        r.iScreenScore = r.iMisMatch;
        r.iHitPos = -1;
        r.iHitGene = verdict.iHitGene;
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
    Aligner m_aligner;
    TracingEvaluator m_evaluator;
    CandidateScreen m_screen;
    std::vector<int> m_vStarts;                     // the candidates of the blocks at hand
    std::vector<int> m_vContigMatches;              // their longest stretches shared with another gene
    std::vector<CandidateSegment> m_vSegments;      // one per block
    std::vector<ProbeEnds> m_vEnds;                 // per candidate, against its closest gene
    std::vector<std::pair<int, int>> m_vByClosest;  // (closest gene, candidate)
    std::vector<int> m_vWhich;
    std::vector<ProbeEnds> m_vGroupEnds;
    int m_iMaskGene = -1;  // the gene whose masks follow
    std::vector<WindowStep> m_vFilterVerdicts;
    std::vector<std::uint8_t> m_vSharedRuns;
    std::vector<bool> m_vbContigPass;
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

SearchResult SearchUniqueProbes(const std::vector<Gene>& vGenes, const WordIndex& index, const DesignParameters& params,
                                const DerivedValues& derived, IDesignObserver& observer, IMessageSink& messages,
                                int iThreads, SimdPath path, bool bSkipBounded) {
    std::mutex mutex;
    SerialMessages serialMessages(messages, mutex);
    const ScreenSettings settings{params.iProbeLength, derived.dMinMismatches, path, bSkipBounded};
    const FilterLimits limits = MakeFilterLimits(params, derived);
    const SearchInputs in{vGenes, index, params, derived, limits, serialMessages, observer, settings};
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
        result.vProbes.insert(result.vProbes.end(), block.vRecords.begin(), block.vRecords.end());
        std::vector<ProbeRecord>().swap(block.vRecords);  // the records are held once, not twice
        result.nAlignedPairs += block.nAligned;
        result.nAlignedColumns += block.nAlignedColumns;
        result.nCandidatePairs += block.nCandidates * (static_cast<long long>(vGenes.size()) - 1);
    }
    return result;
}

}  // namespace kestrel
