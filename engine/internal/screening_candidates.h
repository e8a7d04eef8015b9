#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/internal/screening_kernel.h"
#include "engine/non_targets.h"
#include "model/gene.h"

namespace kestrel {

// The distance screen of one target's candidate windows against every non-target.
struct CandidateVerdict {
    int iDistance = INT_MAX;  // to the closest non-target; INT_MAX when there is none
    int iHitSequence = -1;    // the closest non-target as a screened sequence, the lowest among equally close ones
    bool bRejected = false;   // some non-target lies closer than the rejection threshold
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

// Screens candidates in the order of the plain rule (non-targets in ascending screened index, a
// candidate stops at the first one that rejects it), so the verdicts equal the plain screen's. The
// screened sequences are walked in the outer loop: one pass over one serves every candidate still
// alive, of every target screened together that it is a non-target of, so that the passes fill
// their vector lanes.
//
// Windows that move by k bases differ in distance to any sequence by at most k (k bases leave, k
// enter), so an aligned window bounds its neighbours from below. A pair whose bound reaches both
// the rejection threshold and the candidate's closest distance so far cannot change the verdict
// (the other genes come in ascending order, so an equal distance keeps the earlier gene) and is not
// aligned. Against each non-target the candidates are aligned in rounds of finer strides, each
// round bounded by the ones before: every 8th candidate first, then every 2nd, then the rest.
class CandidateScreen {
public:
    // Screens the windows of settings.iProbeLength bases at vStarts of the segments' genes, each
    // against every non-target of its gene; a segment's starts ascend. Between screened sequences
    // it asks stopRequested and ends early (with incomplete verdicts) once that says so.
    void Run(const NonTargets& sequences, std::span<const CandidateSegment> vSegments, std::span<const int> vStarts,
             const ScreenSettings& settings, const std::function<bool()>& stopRequested);

    // One verdict per start of the last run.
    std::span<const CandidateVerdict> Verdicts() const { return m_vVerdicts; }
    // The candidates of the last run, prepared for the kernels.
    std::span<const ScreeningProbe> Probes() const { return m_vProbes; }
    // Pairs of candidate and non-target that the last run aligned.
    long long AlignedPairs() const { return m_nAligned; }
    // Their probe-columns: the bases of the non-targets, summed over the pairs.
    long long AlignedColumns() const { return m_nAlignedColumns; }

private:
    void ScreenAgainst(const NonTargets& sequences, int j, std::span<const CandidateSegment> vSegments,
                       std::span<const int> vStarts, const ScreenSettings& settings);
    void ListRound(const CandidateSegment& segment, std::span<const int> vStarts, int iStride, int iCoarser,
                   double dMinMismatches);
    bool Settled(std::size_t k, int iBound, double dMinMismatches) const;

    std::vector<ScreeningProbe> m_vProbes;
    std::vector<CandidateVerdict> m_vVerdicts;
    std::vector<int> m_vBound;  // per candidate, against the sequence at hand: its distance or a lower bound
    std::vector<int> m_vTodo;
    std::vector<int> m_vDistance;
    long long m_nAligned = 0;
    long long m_nAlignedColumns = 0;
    std::vector<int> m_vSegmentOf;     // per candidate, its segment
    std::vector<int> m_vSegmentAlive;  // per segment, its candidates not rejected yet
    std::size_t m_nAlive = 0;          // candidates not rejected yet
};

}  // namespace kestrel
