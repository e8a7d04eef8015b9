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
        if (m_iNext >= m_iEnd) return false;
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
    std::vector<Gene>& vGenes;
    const WordIndex& index;
    const DesignParameters& params;
    const DerivedValues& derived;
    FilterLimits limits;
    IMessageSink& messages;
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

    std::vector<ProbeRecord> Run(int g) {
        std::vector<ProbeRecord> vRecords;
        Gene& target = m_in.vGenes[g];
        const int L = m_in.params.iProbeLength;
        const int t = static_cast<int>(target.vSeq.size());
        if (t < L) return vRecords;
        BuildFilterMask(target, m_in.limits);
        m_in.index.BuildContigMask(m_in.vGenes, g, m_in.params.iMaxContigMatch, L);
        Screen(g);
        for (const ScreenedCandidate& c : m_vScreened) {
            const AlignmentEnergy energy = EnergyWithClosest(target.vSeq.data() + c.iStart, c.iHitGene);
            if (energy.dFreeEnergy < m_in.params.dMinFreeEnergy) continue;
            vRecords.push_back(MakeRecord(g, c, energy));
        }
        if (!vRecords.empty()) target.byProbeFlags |= 1;
        return vRecords;
    }

private:
    // Fills m_vScreened with every considered start that no other gene comes too close to.
    void Screen(int g) {
        const Gene& target = m_in.vGenes[g];
        const int L = m_in.params.iProbeLength;
        const int t = static_cast<int>(target.vSeq.size());
        const int n = static_cast<int>(m_in.vGenes.size());
        m_vScreened.clear();
        m_vScreened.reserve(t - L);
        for (int s = FirstCandidateStart(t, m_in.params); s < t - L; ++s) {
            if (!target.vbFilterPass[s] || !target.vbContigPass[s]) continue;
            const ScreeningProbe probe(target.vSeq.data() + s, L);
            ScreenedCandidate c{INT_MAX, -1, s};
            bool bRejected = false;
            for (int h = 0; h < n && !bRejected; ++h) {
                if (h == g) continue;
                const std::vector<std::uint8_t>& vOther = m_in.vGenes[h].vSeq;
                const int d = probe.Distance(vOther.data(), static_cast<int>(vOther.size()));
                if (d < c.iDistance) c = {d, h, s};
                bRejected = d < m_in.derived.dMinMismatches;
            }
            if (!bRejected) m_vScreened.push_back(c);
        }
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
        r.iContigMatch = m_in.index.LongestContigMatch(m_in.vGenes, g, c.iStart, L, m_in.params.iMaxContigMatch);
        r.iAvgDev = static_cast<std::int32_t>(std::floor(energy.dDeviation + 0.5));
        r.bSelected = 1;
        r.dTm = ProbeTm(m_in.vGenes[g], c.iStart, L);
        return r;
    }

    const SearchInputs& m_in;
    Aligner m_aligner;
    std::vector<ScreenedCandidate> m_vScreened;
};

}  // namespace

int FirstCandidateStart(int t, const DesignParameters& params) {
    if (params.b3PrimeByPercent)
        return std::max(0, static_cast<int>((std::int64_t{100 - params.iWithin3PrimePercent} * t) / 100));
    return t > params.iWithin3PrimeNt ? t - params.iWithin3PrimeNt - 1 : 0;
}

std::vector<ProbeRecord> SearchUniqueProbes(std::vector<Gene>& vGenes, const WordIndex& index,
                                            const DesignParameters& params, const DerivedValues& derived,
                                            IDesignObserver& observer, IMessageSink& messages, int iThreads) {
    std::mutex mutex;
    SerialMessages serialMessages(messages, mutex);
    const SearchInputs in{vGenes, index, params, derived, MakeFilterLimits(params), serialMessages};
    const int iFirst = derived.iFirstGene;
    const int iEnd = std::max(derived.iEndGene, iFirst);
    TargetQueue queue(iFirst, iEnd, observer, mutex);
    std::vector<std::vector<ProbeRecord>> vPerGene(iEnd - iFirst);

    const auto work = [&] {
        TargetSearch search(in);
        for (int g; queue.Take(g);) vPerGene[g - iFirst] = search.Run(g);
    };
    if (iThreads <= 0) iThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    iThreads = std::min(iThreads, iEnd - iFirst);
    if (iThreads <= 1) {
        work();
    } else {
        std::vector<std::jthread> vWorkers;
        for (int i = 0; i < iThreads; ++i) vWorkers.emplace_back(work);
    }

    std::vector<ProbeRecord> vProbes;
    for (std::vector<ProbeRecord>& vRecords : vPerGene) vProbes.insert(vProbes.end(), vRecords.begin(), vRecords.end());
    return vProbes;
}

}  // namespace kestrel
