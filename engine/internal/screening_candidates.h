#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/internal/screening_kernel.h"
#include "model/gene.h"

namespace kestrel {

// The distance screen of one target's candidate windows against every other gene.
struct CandidateVerdict {
    int iDistance = INT_MAX;  // to the closest other gene; INT_MAX when there is none
    int iHitGene = -1;        // the closest other gene, the lowest index among equally close ones
    bool bRejected = false;   // some other gene lies closer than the rejection threshold
};

struct ScreenSettings {
    int iProbeLength = 0;
    double dMinMismatches = 0.0;  // a distance below this rejects the candidate
    SimdPath path = SimdPath::Scalar;
    // false: align every pair, and trace each record against the whole closest gene: the plain
    // twin of the bounded screen and of the traceback near the ends
    bool bSkipBounded = true;
};

// The candidates of one target gene: starts [iBegin, iEnd) of the list that a screen is given.
struct CandidateSegment {
    int g;
    int iBegin;
    int iEnd;
};

// Screens candidates in the order of the plain rule (other genes in ascending index, a candidate
// stops at the first one that rejects it), so the verdicts equal the plain screen's. The other
// genes are walked in the outer loop: one pass over a gene serves every candidate still alive, of
// every target screened together, so that the passes fill their vector lanes.
//
// Windows that move by k bases differ in distance to any sequence by at most k (k bases leave, k
// enter), so an aligned window bounds its neighbours from below. A pair whose bound reaches both
// the rejection threshold and the candidate's closest distance so far cannot change the verdict
// (the other genes come in ascending order, so an equal distance keeps the earlier gene) and is not
// aligned. Against each other gene the candidates are aligned in rounds of finer strides, each
// round bounded by the ones before: every 8th candidate first, then every 2nd, then the rest.
class CandidateScreen {
public:
    // Screens the windows of settings.iProbeLength bases at vStarts of the segments' genes, each
    // against every gene of vGenes but its own; a segment's starts ascend. Between other genes it
    // asks stopRequested and ends early (with incomplete verdicts) once that says so.
    void Run(const std::vector<Gene>& vGenes, std::span<const CandidateSegment> vSegments, std::span<const int> vStarts,
             const ScreenSettings& settings, const std::function<bool()>& stopRequested);

    // One verdict per start of the last run.
    std::span<const CandidateVerdict> Verdicts() const { return m_vVerdicts; }
    // The candidates of the last run, prepared for the kernels.
    std::span<const ScreeningProbe> Probes() const { return m_vProbes; }
    // Pairs of candidate and other gene that the last run aligned.
    long long AlignedPairs() const { return m_nAligned; }
    // Their probe-columns: the bases of the other genes, summed over the pairs.
    long long AlignedColumns() const { return m_nAlignedColumns; }

private:
    void ScreenAgainst(const Gene& other, int h, std::span<const CandidateSegment> vSegments,
                       std::span<const int> vStarts, const ScreenSettings& settings);
    void ListRound(const CandidateSegment& segment, std::span<const int> vStarts, int iStride, int iCoarser,
                   double dMinMismatches);
    bool Settled(std::size_t k, int iBound, double dMinMismatches) const;

    std::vector<ScreeningProbe> m_vProbes;
    std::vector<CandidateVerdict> m_vVerdicts;
    std::vector<int> m_vBound;  // per candidate, against the gene at hand: its distance or a lower bound
    std::vector<int> m_vTodo;
    std::vector<int> m_vDistance;
    long long m_nAligned = 0;
    long long m_nAlignedColumns = 0;
    std::vector<int> m_vSegmentOf;     // per candidate, its segment
    std::vector<int> m_vSegmentAlive;  // per segment, its candidates not rejected yet
    std::size_t m_nAlive = 0;          // candidates not rejected yet
};

}  // namespace kestrel
