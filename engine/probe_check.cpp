#include "engine/probe_check.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <mutex>
#include <thread>

#include "engine/internal/bit_parallel.h"
#include "engine/internal/closest_duplex.h"
#include "engine/internal/filters.h"
#include "engine/internal/melting_temperature.h"
#include "engine/internal/screening_kernel.h"
#include "engine/internal/serial_messages.h"
#include "engine/probe_search.h"
#include "model/nucleotide.h"

namespace kestrel {
namespace {

// Probes screened together: their batches fill the vector lanes of every pass over a gene, and
// the groups are small enough to share out among the workers.
constexpr int kGroupProbes = 1024;

// The cut-offs of a probe of m bases: the design's for the probe length m.
struct LengthCutoffs {
    FilterLimits limits;
    double dMinMismatches = 0.0;
};

std::vector<LengthCutoffs> CutoffsByLength(const DesignParameters& params, int nGenes) {
    std::vector<LengthCutoffs> vCutoffs(bit_parallel::kMaxProbeBases + 1);
    for (int m = 1; m <= bit_parallel::kMaxProbeBases; ++m) {
        DesignParameters sized = params;
        sized.iProbeLength = m;
        const DerivedValues derived = DeriveValues(sized, nGenes);
        vCutoffs[m] = {MakeFilterLimits(sized, derived), derived.dMinMismatches};
    }
    return vCutoffs;
}

// The composition verdict of the filters for the probe as a window at the start of a gene. The
// filters leave a gene's last window untested, so the probe gets one base after it; an A there
// takes part in no test of the window at 0.
WindowStep CompositionVerdict(std::span<const std::uint8_t> probe, const FilterLimits& limits) {
    Gene padded;
    padded.vSeq.assign(probe.begin(), probe.end());
    padded.vSeq.push_back(kBaseA);
    return FilterVerdicts(padded, limits).front();
}

WindowStep Verdict(const CheckedProbe& checked, std::span<const std::uint8_t> probe, const LengthCutoffs& cutoffs,
                   const DesignParameters& params) {
    const WindowStep composition = CompositionVerdict(probe, cutoffs.limits);
    if (composition != WindowStep::Kept) return composition;
    if (checked.iContigMatch >= params.iMaxContigMatch) return WindowStep::ContigMatch;
    if (checked.iHitGene >= 0 && checked.iMisMatch < cutoffs.dMinMismatches) return WindowStep::Similarity;
    if (checked.dFreeEnergy < params.dMinFreeEnergy) return WindowStep::FreeEnergy;
    if (!params.bTmBestInRange && (checked.dTm < params.dTmFrom || checked.dTm > params.dTmTo))
        return WindowStep::TmWindow;
    return WindowStep::Kept;
}

struct CheckInputs {
    const std::vector<Gene>& vGenes;
    const WordIndex& index;
    std::span<const GivenProbe> vProbes;
    std::span<const ScreeningProbe> vScreening;
    const DesignParameters& params;
    const std::vector<LengthCutoffs>& vCutoffs;
    IDesignObserver& observer;
    IMessageSink& messages;
    SimdPath path;
};

struct GroupWork {
    long long nAlignedPairs = 0;
    long long nAlignedColumns = 0;
    long long nWideColumns = 0;
};

// One worker's check of groups of probes; its scratch is reused from group to group.
class GroupCheck {
public:
    explicit GroupCheck(const CheckInputs& in) : m_in(in) {}

    // Checks the probes [iFirst, iEnd) into out, one entry each.
    GroupWork Run(int iFirst, int iEnd, std::span<CheckedProbe> out) {
        const int n = iEnd - iFirst;
        for (int i = 0; i < n; ++i)
            out[i].vTargets = m_in.index.GenesHolding(m_in.vGenes, m_in.vProbes[iFirst + i].vSeq);
        const std::span<const ScreeningProbe> probes = m_in.vScreening.subspan(iFirst, n);
        const GroupWork work = ScreenClosest(probes, out);
        m_vClosest.resize(n);
        for (int i = 0; i < n; ++i) m_vClosest[i] = out[i].iHitGene;
        m_duplexes.FindEnds(m_in.vGenes, probes, m_vClosest, m_in.path);
        for (int i = 0; i < n; ++i) Judge(m_in.vProbes[iFirst + i].vSeq, i, out[i]);
        return work;
    }

private:
    // The closest non-target of every probe of the group and its distance: the genes in
    // ascending order, each aligned with every probe that it does not hold in one pass.
    GroupWork ScreenClosest(std::span<const ScreeningProbe> probes, std::span<CheckedProbe> out) {
        m_vHeld.clear();
        for (std::size_t i = 0; i < out.size(); ++i)
            for (const int h : out[i].vTargets) m_vHeld.push_back({h, static_cast<int>(i)});
        std::sort(m_vHeld.begin(), m_vHeld.end());
        m_vbHeld.assign(out.size(), false);
        m_vDistance.resize(out.size());
        std::vector<int> vClosest(out.size(), INT_MAX);
        GroupWork work;
        auto itHeld = m_vHeld.begin();
        const int nGenes = static_cast<int>(m_in.vGenes.size());
        for (int h = 0; h < nGenes && !m_in.observer.StopRequested(); ++h) {
            const auto itFirst = itHeld;
            for (; itHeld != m_vHeld.end() && itHeld->first == h; ++itHeld) m_vbHeld[itHeld->second] = true;
            m_vWhich.clear();
            for (std::size_t i = 0; i < out.size(); ++i)
                if (!m_vbHeld[i]) m_vWhich.push_back(static_cast<int>(i));
            for (auto it = itFirst; it != itHeld; ++it) m_vbHeld[it->second] = false;
            if (m_vWhich.empty()) continue;
            const std::vector<std::uint8_t>& vOther = m_in.vGenes[h].vSeq;
            ScreenDistances(probes, m_vWhich, vOther.data(), static_cast<int>(vOther.size()), m_vDistance.data(),
                            m_in.path);
            work.nAlignedPairs += static_cast<long long>(m_vWhich.size());
            for (const int k : m_vWhich)
                (probes[k].Length() > bit_parallel::kWordBits ? work.nWideColumns : work.nAlignedColumns) +=
                    static_cast<long long>(vOther.size());
            for (std::size_t i = 0; i < m_vWhich.size(); ++i) {
                const int k = m_vWhich[i];
                if (m_vDistance[i] < vClosest[k]) {
                    vClosest[k] = m_vDistance[i];
                    out[k].iHitGene = h;
                }
            }
        }
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k].iMisMatch = out[k].iHitGene < 0 ? probes[k].Length() : vClosest[k];
        return work;
    }

    // The values against the closest non-target, the probe's own and the verdict.
    void Judge(const std::vector<std::uint8_t>& vProbe, std::size_t k, CheckedProbe& checked) {
        const int m = static_cast<int>(vProbe.size());
        const AlignmentEnergy energy =
            m_duplexes.Evaluate(m_in.vGenes, vProbe.data(), m, checked.iHitGene, k, true, m_in.messages);
        checked.dFreeEnergy = energy.dFreeEnergy;
        checked.iAvgDev = static_cast<int>(std::floor(energy.dDeviation + 0.5));
        const std::vector<int>& vTargets = checked.vTargets;
        const auto isOther = [&vTargets](int h) { return !std::binary_search(vTargets.begin(), vTargets.end(), h); };
        const int iCap = std::max(m, kWordLength);  // every stretch the probe can hold
        checked.iContigMatch = LongestContigMatch(m_in.index.SharedRuns(vProbe, iCap, isOther), 0, m, iCap + 1);
        checked.dTm = OligoTm(DecodeBases(vProbe.data(), vProbe.size()));
        checked.verdict = Verdict(checked, vProbe, m_in.vCutoffs[m], m_in.params);
    }

    const CheckInputs& m_in;
    ClosestDuplexes m_duplexes;
    std::vector<std::pair<int, int>> m_vHeld;  // (gene, probe) for every target of the group's probes
    std::vector<bool> m_vbHeld;                // per probe: the gene at hand holds it
    std::vector<int> m_vWhich;
    std::vector<int> m_vDistance;
    std::vector<int> m_vClosest;
};

}  // namespace

CheckResult CheckProbes(const std::vector<Gene>& vGenes, const WordIndex& index, std::span<const GivenProbe> vProbes,
                        const DesignParameters& params, IDesignObserver& observer, IMessageSink& messages, int iThreads,
                        SimdPath path) {
    std::vector<ScreeningProbe> vScreening;
    vScreening.reserve(vProbes.size());
    for (const GivenProbe& probe : vProbes)
        vScreening.emplace_back(probe.vSeq.data(), static_cast<int>(probe.vSeq.size()));
    const std::vector<LengthCutoffs> vCutoffs = CutoffsByLength(params, static_cast<int>(vGenes.size()));
    std::mutex mutex;
    SerialMessages serialMessages(messages, mutex);
    const CheckInputs in{vGenes, index, vProbes, vScreening, params, vCutoffs, observer, serialMessages, path};

    const int nProbes = static_cast<int>(vProbes.size());
    const int nGroups = (nProbes + kGroupProbes - 1) / kGroupProbes;
    CheckResult result;
    result.vChecked.resize(vProbes.size());
    std::vector<GroupWork> vWork(nGroups);
    int iNext = 0;
    int nDone = 0;
    const auto work = [&] {
        GroupCheck check(in);
        for (;;) {
            int iGroup = 0;
            {
                std::lock_guard lock(mutex);
                if (iNext >= nGroups || observer.StopRequested()) return;
                iGroup = iNext++;
            }
            const int iFirst = iGroup * kGroupProbes;
            const int iEnd = std::min(nProbes, iFirst + kGroupProbes);
            vWork[iGroup] = check.Run(iFirst, iEnd, std::span(result.vChecked).subspan(iFirst, iEnd - iFirst));
            std::lock_guard lock(mutex);
            nDone += iEnd - iFirst;
            observer.OnProbesChecked(nDone, nProbes);
        }
    };
    const int nWorkers = std::min(ResolveThreadCount(iThreads), std::max(nGroups, 1));
    if (nWorkers <= 1) {
        work();
    } else {
        std::vector<std::jthread> vWorkers;
        for (int i = 0; i < nWorkers; ++i) vWorkers.emplace_back(work);
    }
    for (const GroupWork& group : vWork) {
        result.nAlignedPairs += group.nAlignedPairs;
        result.nAlignedColumns += group.nAlignedColumns + group.nWideColumns;
        result.nWideColumns += group.nWideColumns;
    }
    return result;
}

}  // namespace kestrel
