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
    const NonTargets& sequences;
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
            out[i].vTargets = m_in.index.GenesHolding(m_in.sequences, m_in.vProbes[iFirst + i].vSeq);
        const std::span<const ScreeningProbe> probes = m_in.vScreening.subspan(iFirst, n);
        const GroupWork work = ScreenClosest(probes, out);
        m_duplexes.FindEnds(m_in.sequences, probes, m_vClosest, m_in.path);
        for (int i = 0; i < n; ++i) Judge(m_in.vProbes[iFirst + i].vSeq, i, out[i]);
        return work;
    }

private:
    // The screened sequences that are no non-targets of target gene g (its group's, on both
    // strands when those are screened), listed once per worker.
    const std::vector<int>& NotNonTargets(int g) {
        if (m_vNotNonTargets.empty()) m_vNotNonTargets.resize(m_in.sequences.Genes().size());
        std::vector<int>& vList = m_vNotNonTargets[g];
        if (vList.empty())
            for (int j = 0; j < m_in.sequences.Count(); ++j)
                if (!m_in.sequences.IsNonTargetOf(g, j)) vList.push_back(j);
        return vList;
    }

    // The closest non-target of every probe of the group and its distance: the screened
    // sequences in ascending order, each aligned with every probe whose non-target it is in one
    // pass. The closest sequences go to m_vClosest.
    GroupWork ScreenClosest(std::span<const ScreeningProbe> probes, std::span<CheckedProbe> out) {
        m_vHeld.clear();
        for (std::size_t i = 0; i < out.size(); ++i)
            for (const int g : out[i].vTargets)
                for (const int j : NotNonTargets(g)) m_vHeld.push_back({j, static_cast<int>(i)});
        std::sort(m_vHeld.begin(), m_vHeld.end());
        m_vbHeld.assign(out.size(), false);
        m_vDistance.resize(out.size());
        m_vClosest.assign(out.size(), -1);
        std::vector<int> vClosestDistance(out.size(), INT_MAX);
        GroupWork work;
        auto itHeld = m_vHeld.begin();
        for (int j = 0; j < m_in.sequences.Count() && !m_in.observer.StopRequested(); ++j) {
            const auto itFirst = itHeld;
            for (; itHeld != m_vHeld.end() && itHeld->first == j; ++itHeld) m_vbHeld[itHeld->second] = true;
            m_vWhich.clear();
            for (std::size_t i = 0; i < out.size(); ++i)
                if (!m_vbHeld[i]) m_vWhich.push_back(static_cast<int>(i));
            for (auto it = itFirst; it != itHeld; ++it) m_vbHeld[it->second] = false;
            if (m_vWhich.empty()) continue;
            const std::vector<std::uint8_t>& vOther = m_in.sequences.Sequence(j);
            ScreenDistances(probes, m_vWhich, vOther.data(), static_cast<int>(vOther.size()), m_vDistance.data(),
                            m_in.path);
            work.nAlignedPairs += static_cast<long long>(m_vWhich.size());
            for (std::size_t i = 0; i < m_vWhich.size(); ++i) {
                const int k = m_vWhich[i];
                (probes[k].Length() > bit_parallel::kWordBits ? work.nWideColumns : work.nAlignedColumns) +=
                    static_cast<long long>(vOther.size());
                if (m_vDistance[i] < vClosestDistance[k]) {
                    vClosestDistance[k] = m_vDistance[i];
                    m_vClosest[k] = j;
                }
            }
        }
        for (std::size_t k = 0; k < out.size(); ++k) {
            const int j = m_vClosest[k];
            out[k].iHitGene = j < 0 ? -1 : m_in.sequences.GeneOf(j);
            out[k].byHitStrand = static_cast<std::uint8_t>(j < 0 ? 0 : m_in.sequences.StrandOf(j));
            out[k].iMisMatch = j < 0 ? probes[k].Length() : vClosestDistance[k];
        }
        return work;
    }

    // The values against the closest non-target, the probe's own and the verdict.
    void Judge(const std::vector<std::uint8_t>& vProbe, std::size_t k, CheckedProbe& checked) {
        const int m = static_cast<int>(vProbe.size());
        const AlignmentEnergy energy =
            m_duplexes.Evaluate(m_in.sequences, vProbe.data(), m, m_vClosest[k], k, true, m_in.messages);
        checked.dFreeEnergy = energy.dFreeEnergy;
        checked.iAvgDev = static_cast<int>(std::floor(energy.dDeviation + 0.5));
        const std::vector<int>& vTargets = checked.vTargets;
        const NonTargets& sequences = m_in.sequences;
        const auto isOther = [&](int j) {
            return std::all_of(vTargets.begin(), vTargets.end(), [&](int g) { return sequences.IsNonTargetOf(g, j); });
        };
        const int iCap = std::max(m, kWordLength);  // every stretch the probe can hold
        checked.iContigMatch = LongestContigMatch(m_in.index.SharedRuns(vProbe, iCap, isOther), 0, m, iCap + 1);
        checked.dTm = OligoTm(DecodeBases(vProbe.data(), vProbe.size()));
        checked.verdict = Verdict(checked, vProbe, m_in.vCutoffs[m], m_in.params);
    }

    const CheckInputs& m_in;
    ClosestDuplexes m_duplexes;
    std::vector<std::vector<int>> m_vNotNonTargets;  // per gene, filled when first asked
    std::vector<std::pair<int, int>> m_vHeld;        // (sequence, probe) of the pairs never aligned
    std::vector<bool> m_vbHeld;                      // per probe: the sequence at hand is no non-target
    std::vector<int> m_vWhich;
    std::vector<int> m_vDistance;
    std::vector<int> m_vClosest;
};

}  // namespace

CheckResult CheckProbes(const NonTargets& sequences, const WordIndex& index, std::span<const GivenProbe> vProbes,
                        const DesignParameters& params, IDesignObserver& observer, IMessageSink& messages, int iThreads,
                        SimdPath path) {
    std::vector<ScreeningProbe> vScreening;
    vScreening.reserve(vProbes.size());
    for (const GivenProbe& probe : vProbes)
        vScreening.emplace_back(probe.vSeq.data(), static_cast<int>(probe.vSeq.size()));
    const std::vector<LengthCutoffs> vCutoffs = CutoffsByLength(params, static_cast<int>(sequences.Genes().size()));
    std::mutex mutex;
    SerialMessages serialMessages(messages, mutex);
    const CheckInputs in{sequences, index, vProbes, vScreening, params, vCutoffs, observer, serialMessages, path};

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
