#include "engine/probe_search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine/aligner.h"
#include "engine/filters.h"
#include "engine/free_energy.h"
#include "engine/melting_temperature.h"
#include "engine/screening_kernel.h"

namespace kestrel {

namespace {

// Hands out target genes in ascending order and reports each one as it is taken, so that the
// trace and the progress values come in gene order and one at a time whatever the thread count.
class TargetQueue {
public:
    TargetQueue(int iFirst, int iEnd, IDesignObserver& observer, std::mutex& mutex)
        : m_iNext(iFirst), m_iEnd(iEnd), m_observer(observer), m_mutex(mutex) {}

    bool Take(int& g) {
        std::lock_guard lock(m_mutex);
        if (m_iNext >= m_iEnd || m_observer.StopRequested()) return false;
        g = m_iNext++;
        DesignTrace(m_observer, "G1=%d", g);
        m_observer.OnProgress(g);
        return true;
    }

private:
    int m_iNext;
    const int m_iEnd;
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
    SimdPath path;
};

struct ScreenedCandidate {
    int iDistance;
    int iHitGene;  // -1: there is no other gene
    int iStart;
};

// One worker's search of target genes; its scratch is reused from gene to gene.
class TargetSearch {
public:
    explicit TargetSearch(const SearchInputs& in) : m_in(in) {}

    std::vector<ProbeRecord> Run(int g, GeneWindowCounts& counts) {
        std::vector<ProbeRecord> vRecords;
        const Gene& target = m_in.vGenes[g];
        const int L = m_in.params.iProbeLength;
        const int t = static_cast<int>(target.vSeq.size());
        counts.iGene = g;
        if (t < L) return vRecords;
        Screen(g, counts);
        for (const ScreenedCandidate& c : m_vScreened) {
            const AlignmentEnergy energy = EnergyWithClosest(target.vSeq.data() + c.iStart, c.iHitGene);
            if (energy.dFreeEnergy < m_in.params.dMinFreeEnergy) {
                ++counts[WindowStep::FreeEnergy];
                continue;
            }
            vRecords.push_back(MakeRecord(g, c, energy));
        }
        counts[WindowStep::Kept] = static_cast<int>(vRecords.size());
        return vRecords;
    }

private:
    // Fills m_vScreened with every considered start that no other gene comes too close to. The
    // non-targets are walked in the outer loop: each candidate still sees them in ascending order
    // and stops at the first one that is too close, while one pass over a non-target serves every
    // candidate still alive. Counts every window of the gene that does not reach the list.
    void Screen(int g, GeneWindowCounts& counts) {
        const Gene& target = m_in.vGenes[g];
        const int L = m_in.params.iProbeLength;
        const int t = static_cast<int>(target.vSeq.size());
        const int n = static_cast<int>(m_in.vGenes.size());
        m_vScreened.clear();
        m_vScreened.reserve(t - L);
        m_vProbes.clear();
        m_vProbes.reserve(t - L);
        const std::vector<WindowStep> vFilterVerdicts = FilterVerdicts(target, m_in.limits);
        const std::vector<bool> vbContigPass = m_in.index.ContigMask(g, m_in.params.iMaxContigMatch, L);
        const int s0 = FirstCandidateStart(t, m_in.params);
        for (int s = 0; s <= t - L; ++s) {
            if (vFilterVerdicts[s] != WindowStep::Kept) {
                ++counts[vFilterVerdicts[s]];
            } else if (s < s0 || s == t - L) {
                ++counts[WindowStep::ThreePrime];
            } else if (!vbContigPass[s]) {
                ++counts[WindowStep::ContigMatch];
            } else {
                m_vProbes.emplace_back(target.vSeq.data() + s, L);
                m_vScreened.push_back({INT_MAX, -1, s});
            }
        }
        const std::size_t nConsidered = m_vScreened.size();
        m_vDistance.resize(m_vProbes.size());
        for (int h = 0; h < n && !m_vScreened.empty() && !m_in.observer.StopRequested(); ++h)
            if (h != g) ScreenAgainst(h);
        counts[WindowStep::Similarity] = static_cast<int>(nConsidered - m_vScreened.size());
    }

    // Updates the closest gene of every alive candidate with h and drops those that h rejects,
    // keeping the survivors in ascending start.
    void ScreenAgainst(int h) {
        const std::vector<std::uint8_t>& vOther = m_in.vGenes[h].vSeq;
        ScreenDistances(m_vProbes, vOther.data(), static_cast<int>(vOther.size()), m_vDistance.data(), m_in.path);
        std::size_t iKept = 0;
        for (std::size_t k = 0; k < m_vScreened.size(); ++k) {
            const int d = m_vDistance[k];
            if (d < m_in.derived.dMinMismatches) continue;
            ScreenedCandidate c = m_vScreened[k];
            if (d < c.iDistance) c = {d, h, c.iStart};
            m_vScreened[iKept] = c;
            m_vProbes[iKept++] = m_vProbes[k];
        }
        m_vScreened.erase(m_vScreened.begin() + iKept, m_vScreened.end());
        m_vProbes.erase(m_vProbes.begin() + iKept, m_vProbes.end());
    }

    // Without another gene, or against an empty one, no alignment exists and no duplex forms.
    AlignmentEnergy EnergyWithClosest(const std::uint8_t* pProbe, int iHitGene) {
        if (iHitGene < 0 || m_in.vGenes[iHitGene].vSeq.empty()) return {0.0, 0.0};
        const std::vector<std::uint8_t>& vOther = m_in.vGenes[iHitGene].vSeq;
        const int L = m_in.params.iProbeLength;
        const int n = static_cast<int>(vOther.size());
        m_aligner.AlignProbe(pProbe, L, vOther.data(), n);
        return EvaluateAlignment(pProbe, L, vOther.data(), n, m_aligner, m_in.messages);
    }

    ProbeRecord MakeRecord(int g, const ScreenedCandidate& c, const AlignmentEnergy& energy) const {
        const int L = m_in.params.iProbeLength;
        ProbeRecord r;
        r.iMisMatch = c.iHitGene < 0 ? L : c.iDistance;
        r.iScreenScore = r.iMisMatch;
        r.iHitPos = -1;
        r.iHitGene = c.iHitGene;
        r.iStart = c.iStart;
        r.iGene = g;
        r.dFreeEnergy = energy.dFreeEnergy;
        r.iContigMatch = m_in.index.LongestContigMatch(g, c.iStart, L, m_in.params.iMaxContigMatch);
        r.iAvgDev = static_cast<std::int32_t>(std::floor(energy.dDeviation + 0.5));
        r.bSelected = 1;
        r.dTm = ProbeTm(m_in.vGenes[g], c.iStart, L);
        return r;
    }

    const SearchInputs& m_in;
    Aligner m_aligner;
    std::vector<ScreenedCandidate> m_vScreened;
    std::vector<ScreeningProbe> m_vProbes;  // the prepared probes of m_vScreened, entry by entry
    std::vector<int> m_vDistance;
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

int ResolveThreadCount(int iThreads) {
    return iThreads > 0 ? iThreads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

SearchResult SearchUniqueProbes(const std::vector<Gene>& vGenes, const WordIndex& index, const DesignParameters& params,
                                const DerivedValues& derived, IDesignObserver& observer, IMessageSink& messages,
                                int iThreads, SimdPath path) {
    std::mutex mutex;
    SerialMessages serialMessages(messages, mutex);
    const SearchInputs in{vGenes, index, params, derived, MakeFilterLimits(params), serialMessages, observer, path};
    const int iFirst = derived.iFirstGene;
    const int iEnd = std::max(derived.iEndGene, iFirst);
    TargetQueue queue(iFirst, iEnd, observer, mutex);
    std::vector<std::vector<ProbeRecord>> vPerGene(iEnd - iFirst);
    SearchResult result;
    result.vCounts.resize(iEnd - iFirst);

    const auto work = [&] {
        TargetSearch search(in);
        for (int g; queue.Take(g);) vPerGene[g - iFirst] = search.Run(g, result.vCounts[g - iFirst]);
    };
    iThreads = std::min(ResolveThreadCount(iThreads), iEnd - iFirst);
    if (iThreads <= 1) {
        work();
    } else {
        std::vector<std::jthread> vWorkers;
        for (int i = 0; i < iThreads; ++i) vWorkers.emplace_back(work);
    }

    for (std::vector<ProbeRecord>& vRecords : vPerGene)
        result.vProbes.insert(result.vProbes.end(), vRecords.begin(), vRecords.end());
    return result;
}

}  // namespace kestrel
