/*
 * Selects probes in two ways: by melting temperature across all genes, and per target by rank and
 * spacing. BestTmWindow sweeps the Tm-sorted marks with three cursors and a WindowCounts tally to
 * find the window that serves the most genes. ApplyToEveryGene applies the resulting TmStep to
 * each record and rebuilds the per-gene flags. SelectTargetProbes orders one gene's slice of
 * records with RankRecords, either by combined ScoreCurve scores or by three stable keys. It then
 * walks that slice best first, marking the target's bases as picked or blocked.
 */
#include "engine/probe_selection.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "engine/internal/screening_kernel.h"
#include "model/sort_orders.h"

namespace kestrel {

namespace {

// Width of the start cells that break ties between windows serving equally many genes.
constexpr int kCellLength = 8;

// Distinct genes and distinct 8-base start cells of the entries in a sliding Tm window.
class WindowCounts {
public:
    // m_vFirstCell is a prefix sum of each gene's cell count, rounded up: genes of 20 and 8 bases
    // give 3 and 1 cells, first cells 0, 3, 4, and four counters in m_vCells.
    explicit WindowCounts(const std::vector<Gene>& vGenes)
        : m_vFirstCell(vGenes.size() + 1, 0), m_vGenes(vGenes.size(), 0) {
        for (std::size_t g = 0; g < vGenes.size(); ++g)
            m_vFirstCell[g + 1] =
                m_vFirstCell[g] + (static_cast<int>(vGenes[g].vSeq.size()) + kCellLength - 1) / kCellLength;
        m_vCells.assign(m_vFirstCell.back(), 0);
    }
    void Add(const TmMark& e) {
        // A distinct count rises only when a counter goes from 0 to 1; each Remove must undo an
        // earlier Add of the same mark.
        m_iGenes += m_vGenes[e.iGene]++ == 0;
        m_iCells += m_vCells[Cell(e)]++ == 0;
    }
    void Remove(const TmMark& e) {
        m_iGenes -= --m_vGenes[e.iGene] == 0;
        m_iCells -= --m_vCells[Cell(e)] == 0;
    }
    int Genes() const { return m_iGenes; }
    int Cells() const { return m_iCells; }

private:
    // Gene 1 of the example above, start 5, maps to cell 3 + 5 / 8 = 3.
    int Cell(const TmMark& e) const { return m_vFirstCell[e.iGene] + e.iStart / kCellLength; }

    std::vector<int> m_vFirstCell;
    std::vector<int> m_vGenes;
    std::vector<int> m_vCells;
    int m_iGenes = 0;
    int m_iCells = 0;
};

// The lowest Tm of the window that serves the most genes, the marks read in Tm order. The window
// from each distinct Tm u holds the marks in [u, u + dTmRange]: lo leaves the marks below u, hi
// takes those up to u + dTmRange.
double BestWindowFrom(TmMarks& marks, const std::vector<Gene>& vGenes, double dTmRange) {
    WindowCounts counts(vGenes);
    // All three cursors walk the same sorted order: u marks each window's lowest Tm, and [lo, hi)
    // holds the marks counted so far.
    TmMarks::Cursor u = marks.Sorted(), lo = marks.Sorted(), hi = marks.Sorted();
    double dBestFrom = marks.Lowest();  // the same as the first mark read, unless the marks failed
    int iBestGenes = 0;
    int iBestCells = 0;
    double dPrevious = 0.0;
    for (; !u.AtEnd(); u.Next()) {
        const double dFrom = (*u).dTm;
        // A repeated Tm would open the same window as its first occurrence, so only the first of
        // each group is evaluated.
        const bool bRepeat = u.Position() > 0 && dFrom == dPrevious;
        dPrevious = dFrom;
        if (bRepeat) continue;
        // Only marks that hi has already added are removed; marks that hi never reached were never
        // counted.
        for (; lo.Position() < u.Position(); lo.Next())
            if (lo.Position() < hi.Position()) counts.Remove(*lo);
        while (hi.Position() < u.Position()) hi.Next();
        // Adds every mark up to dFrom + dTmRange inclusive. For Tm values 50, 51 and 53 with a
        // range of 2, the window from 50 holds 50 and 51, and the one from 51 holds 51 and 53.
        for (; !hi.AtEnd() && !((*hi).dTm - dFrom > dTmRange); hi.Next()) counts.Add(*hi);
        // The strict comparisons keep the earliest window among equals.
        if (counts.Genes() > iBestGenes) {
            dBestFrom = dFrom;
            iBestGenes = counts.Genes();
            iBestCells = 0;
        } else if (counts.Genes() == iBestGenes && counts.Cells() > iBestCells) {
            dBestFrom = dFrom;
            iBestCells = counts.Cells();
        }
    }
    return dBestFrom;
}

// Three-way comparisons of the sorting keys: negative when a ranks before b.
int BySimilarity(const ProbeRecord& a, const ProbeRecord& b) {
    // More mismatches rank first, a higher dFreeEnergy ranks first, and a smaller iContigMatch
    // ranks first.
    return (b.iMisMatch > a.iMisMatch) - (b.iMisMatch < a.iMisMatch);
}
int ByFreeEnergy(const ProbeRecord& a, const ProbeRecord& b) {
    return (b.dFreeEnergy > a.dFreeEnergy) - (b.dFreeEnergy < a.dFreeEnergy);
}
int ByContigMatch(const ProbeRecord& a, const ProbeRecord& b) {
    return (a.iContigMatch > b.iContigMatch) - (a.iContigMatch < b.iContigMatch);
}

using SortKey = int (*)(const ProbeRecord&, const ProbeRecord&);
// Indexed by the SortCriterion values stored in kSortOrders, so this order must follow that
// enumeration.
constexpr SortKey kSortKeys[] = {BySimilarity, ByFreeEnergy, ByContigMatch};  // by SortCriterion

double CombineThree(double dContig, double dSimilarity, double dFreeEnergy, const DesignParameters& p) {
    // Without averaging, the weakest criterion decides; otherwise the result is the weighted mean
    // of the three.
    if (!p.bScoreAverage) return std::min({dContig, dSimilarity, dFreeEnergy});
    return (dFreeEnergy * p.dFreeEnergyWeight + dContig * p.dContigMatchWeight + dSimilarity * p.dSimilarityWeight) /
           (p.dFreeEnergyWeight + p.dSimilarityWeight + p.dContigMatchWeight);
}

double CombineTwo(double dCombined, double dDistance, const DesignParameters& p) {
    if (!p.bScoreAverage) return std::min(dCombined, dDistance);
    // The combined score carries the sum of the three weights. With all weights 1, the result is
    // (3 * combined + distance) / 4.
    return (dCombined * (p.dFreeEnergyWeight + p.dContigMatchWeight + p.dSimilarityWeight) +
            dDistance * p.dDistanceWeight) /
           (p.dFreeEnergyWeight + p.dDistanceWeight + p.dContigMatchWeight + p.dSimilarityWeight);
}

void ScoreRecord(ProbeRecord& r, const DesignParameters& p) {
    const int L = p.iProbeLength;
    // Integer percent, truncated: L = 20 with 3 mismatches gives 100 * 17 / 20 = 85.
    const int iSimilarity = (100 * (L - r.iMisMatch)) / L;
    const double dSimilarity =
        ScoreCurve(static_cast<int>(p.dMaxSimilarity), p.iSimilarityGood, p.iSimilarityBest, iSimilarity, p);
    const double dContig = ScoreCurve(p.iMaxContigMatch, p.iContigMatchGood, p.iContigMatchBest, r.iContigMatch, p);
    const double dFreeEnergy = ScoreCurve(p.dMinFreeEnergy, p.dFreeEnergyGood, p.iFreeEnergyBest, r.dFreeEnergy, p);
    r.dCombinedScore = CombineThree(dContig, dSimilarity, dFreeEnergy, p);
    r.iNeighbourDistance = INT_MAX;
    // The fair level is the edit count allowed by iMaxProbeSimilarity: 80 percent of L = 20 gives
    // 4.
    const double dDistance = ScoreCurve(((100 - p.iMaxProbeSimilarity) * L) / 100, p.iDistanceGood, p.iDistanceBest,
                                        static_cast<double>(r.iNeighbourDistance), p);
    r.dScore = CombineTwo(r.dCombinedScore, dDistance, p);
}

void RankRecords(std::vector<ProbeRecord>::iterator first, std::vector<ProbeRecord>::iterator end,
                 const DesignParameters& p) {
    // With neither a combined score nor a valid sort order, the range keeps its order; stable
    // sorts keep the existing order among ties.
    if (p.bCombinedScore) {
        for (auto it = first; it != end; ++it) ScoreRecord(*it, p);
        std::stable_sort(first, end, [](const ProbeRecord& a, const ProbeRecord& b) { return a.dScore > b.dScore; });
    } else if (p.iSortOrder >= 0 && p.iSortOrder < static_cast<int>(kSortOrders.size())) {
        std::array<SortKey, 3> keys{};
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = kSortKeys[static_cast<int>(kSortOrders[p.iSortOrder][i])];
        std::stable_sort(first, end, [&keys](const ProbeRecord& a, const ProbeRecord& b) {
            for (SortKey key : keys)
                if (const int c = key(a, b)) return c < 0;
            return false;
        });
    }
}

// Per-base states of the target in SelectTargetProbes, indexed by window start.
enum : std::uint8_t { kFree = 0, kBlocked = 1, kPicked = 2 };

// True when the window at iStart lies fewer than dMinProbeDistance edits from a picked one.
bool TooCloseToPicked(const Gene& gene, int iStart, const std::vector<int>& vPicked, int L, double dMinProbeDistance) {
    // any_of stops at the first pick whose window lies closer than dMinProbeDistance edits.
    const ScreeningProbe probe(gene.vSeq.data() + iStart, L);
    return std::any_of(vPicked.begin(), vPicked.end(),
                       [&](int iPicked) { return probe.Distance(gene.vSeq.data() + iPicked, L) < dMinProbeDistance; });
}

}  // namespace

bool TmStep::Keeps(double dTm) const {
    switch (rule) {
        // BestWindow keeps [from, from + range] inclusive, matching what the sweep counted; Range
        // is inclusive at both ends.
        case Rule::BestWindow: return dTm >= window.dFrom && !(dTm - window.dFrom > dTmRange);
        case Rule::Range: return !(dTm < window.dFrom || dTm > window.dTo);
        default: return true;
    }
}

// The window's marks are whole groups of equal Tm, so their order within a group changes nothing.
TmStep BestTmWindow(TmMarks& marks, const std::vector<Gene>& vGenes, double dTmRange, IDesignObserver& observer) {
    DesignTrace(observer, "Tm1");
    // Without marks, the default KeepAll step with an interval at 0 leaves every flag unchanged.
    if (marks.Size() == 0) return {};
    const double dLowest = marks.Lowest();
    // When the whole spread fits within dTmRange, nothing is deselected and no flag is rewritten.
    if (marks.Highest() - dLowest <= dTmRange) return {TmStep::Rule::KeepAll, {dLowest, dLowest + dTmRange}};
    const double dFrom = BestWindowFrom(marks, vGenes, dTmRange);
    DesignTrace(observer, "Tm5");
    return {TmStep::Rule::BestWindow, {dFrom, dFrom + dTmRange}, dTmRange};
}

TmStep TmRangeStep(double dTmFrom, double dTmTo) { return {TmStep::Rule::Range, {dTmFrom, dTmTo}}; }

bool ApplyTmStep(std::span<ProbeRecord> vProbes, const TmStep& step) {
    bool bKept = false;
    for (ProbeRecord& r : vProbes) {
        // Only deselects, never reselects; bKept records whether any record of the span stays
        // selected.
        if (r.bSelected && !step.Keeps(r.dTm)) r.bSelected = 0;
        bKept = bKept || r.bSelected;
    }
    return bKept;
}

namespace {

void ApplyToEveryGene(std::vector<ProbeRecord>& vProbes, std::vector<std::uint8_t>& vbyProbeFlags, const TmStep& step) {
    if (!step.RewritesFlags()) return;
    // Every flag is cleared first, so a gene left without a selected record ends at 0;
    // vbyProbeFlags must have an entry for every iGene.
    std::fill(vbyProbeFlags.begin(), vbyProbeFlags.end(), 0);
    for (ProbeRecord& r : vProbes)
        if (ApplyTmStep(std::span(&r, 1), step)) vbyProbeFlags[r.iGene] = 1;
}

}  // namespace

TmInterval SelectBestTmWindow(std::vector<ProbeRecord>& vProbes, const std::vector<Gene>& vGenes,
                              std::vector<std::uint8_t>& vbyProbeFlags, double dTmRange, IDesignObserver& observer) {
    TmMarks marks;
    marks.Add(vProbes);
    const TmStep step = BestTmWindow(marks, vGenes, dTmRange, observer);
    ApplyToEveryGene(vProbes, vbyProbeFlags, step);
    return step.window;
}

void FilterTmRange(std::vector<ProbeRecord>& vProbes, std::vector<std::uint8_t>& vbyProbeFlags, double dTmFrom,
                   double dTmTo) {
    ApplyToEveryGene(vProbes, vbyProbeFlags, TmRangeStep(dTmFrom, dTmTo));
}

double ScoreCurve(double F, double G, double B, double x, const DesignParameters& p) {
    const double SF = p.dScoreFair;
    const double SG = p.dScoreGood;
    const double SB = p.dScoreBest;
    // Linear between the levels. With F = 0, G = 10, B = 20 and scores 1, 2, 3: x = 5 gives 1.5, x
    // = 15 gives 2.5, a value at or beyond F gives 1, and one at or beyond B gives 3.
    if ((F < x && x <= G) || (G <= x && x < F)) return SF + (SG - SF) * (x - F) / (G - F);
    if ((G < x && x < B) || (B < x && x < G)) return SB + (SG - SB) * (x - B) / (G - B);
    if ((F < B && x <= F) || (F > B && x >= F)) return SF;
    if ((F <= B && x >= B) || (F > B && x <= B)) return SB;
    return 0.0;
}

SelectionCounts SelectTargetProbes(std::vector<ProbeRecord>& vProbes, int iFirst, int iEnd, const Gene& gene,
                                   const DesignParameters& params, double dMinProbeDistance) {
    // Ranking comes first so that the walk below meets the best records first and they claim their
    // neighbourhoods.
    RankRecords(vProbes.begin() + iFirst, vProbes.begin() + iEnd, params);

    const int L = params.iProbeLength;
    const int t = static_cast<int>(gene.vSeq.size());
    std::vector<std::uint8_t> vMarks(t, kFree);
    std::vector<int> vPicked;  // starts of the picks so far, in pick order
    // Picks only ever block later records, so once the limit is reached nothing after changes
    // which records are kept: the walk stops there, and the selection is linear in the records.
    int iStop = iFirst;
    for (; iStop < iEnd && static_cast<int>(vPicked.size()) < params.iMaxProbesPerTarget; ++iStop) {
        const int s = vProbes[iStop].iStart;
        // Starts already blocked or picked are skipped, as are records that are already
        // deselected.
        if (vMarks[s] != kFree || !vProbes[iStop].bSelected) continue;
        if (TooCloseToPicked(gene, s, vPicked, L, dMinProbeDistance)) {
            // Blocked by edits rather than by position; the second pass counts such a record as
            // iTooClose.
            vMarks[s] = kBlocked;
            continue;
        }
        // An earlier pick inside the new exclusion window keeps its mark.
        for (int p = std::max(s - static_cast<int>(dMinProbeDistance), 0); p < t && p < s + dMinProbeDistance; ++p)
            if (vMarks[p] != kPicked) vMarks[p] = kBlocked;
        vMarks[s] = kPicked;
        vPicked.push_back(s);
    }

    SelectionCounts counts;
    for (int i = iFirst; i < iEnd; ++i) {
        ProbeRecord& r = vProbes[i];
        // A record before iStop that was not picked lost to spacing; records at or after iStop
        // were never examined and lost to the limit.
        if (!r.bSelected || (i < iStop && vMarks[r.iStart] == kPicked)) continue;
        ++(i < iStop ? counts.iTooClose : counts.iOverLimit);
        r.bSelected = 0;
    }
    return counts;
}

}  // namespace kestrel
