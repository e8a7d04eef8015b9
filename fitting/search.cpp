/*
 * Finds, for one formula, the combination of grid cut-offs that best separates the training
 * records. MakeLayout numbers each combination row-major with the first term outermost;
 * CountCombinations fills a CountTable of predicted and true negatives per combination, either
 * from cumulative sums over the records' grid indices or by scanning every record. SelectBest
 * scores each combination by the chosen Option within the bounds, and SearchFormula decodes the
 * winner into cut-offs and training statistics. Record data holds three values per record, indexed
 * by criterion.
 */
#include "fitting/search.h"

#include <algorithm>
#include <limits>

namespace fitting {
namespace {

// Sizes of the formula's grids and the row-major strides of its combinations.
struct Layout {
    std::vector<int> vSize;
    std::vector<int> vStride;
    int iCount = 1;

    // Sizes {3, 4} give strides {4, 1} and 12 combinations; flat index 7 decodes to term 0 at 7 /
    // 4 % 3 = 1 and term 1 at 7 % 4 = 3.
    int Coordinate(int iFlat, std::size_t t) const { return iFlat / vStride[t] % vSize[t]; }
};

Layout MakeLayout(const Formula& formula, const Grids& grids) {
    Layout layout;
    for (const FormulaTerm& term : formula.vTerms)
        layout.vSize.push_back(static_cast<int>(grids[term.iCriterion].size()));
    layout.vStride.assign(layout.vSize.size(), 1);
    // Walks the terms from last to first so the last term gets stride 1 and each earlier stride is
    // the product of the later sizes; an empty grid makes the count 0.
    for (std::size_t t = layout.vSize.size(); t-- > 0;) {
        layout.vStride[t] = layout.iCount;
        layout.iCount *= layout.vSize[t];
    }
    return layout;
}

// Histogram of the training records by the cell of their grid indices, then prefix sums
// along every axis: cell j then counts the records at or below every cut-off of j.
CountTable CountByTable(const Formula& formula, const TrainingData& data, const Layout& layout) {
    CountTable table{std::vector<int>(layout.iCount), std::vector<int>(layout.iCount)};
    for (std::size_t i = 0; i < data.vLabels.size(); ++i) {
        if (data.vLabels[i] != SplitLabel::Training) continue;
        int iFlat = 0;
        bool bInGrid = true;
        for (std::size_t t = 0; t < formula.vTerms.size(); ++t) {
            const int j = data.vGridIndex[3 * i + formula.vTerms[t].iCriterion];
            // A grid index equal to the grid size means the value lies above every cut-off, so the
            // record is predicted negative in no combination and is left out.
            bInGrid = bInGrid && j < layout.vSize[t];
            iFlat += j * layout.vStride[t];
        }
        if (!bInGrid) continue;
        ++table.vPredictedNeg[iFlat];
        // The record sits in the cell of its smallest satisfying cut-offs and adds its negative
        // byte, so a flag of 1 counts it as a true negative.
        table.vTrueNeg[iFlat] += data.vbyNegative[i];
    }
    // Because cells are visited in ascending order, the neighbour one stride back already holds
    // its own sum along axis t, so one pass per axis suffices; along one axis {2, 0, 1} becomes
    // {2, 2, 3}.
    for (std::size_t t = 0; t < layout.vSize.size(); ++t)
        for (int iFlat = 0; iFlat < layout.iCount; ++iFlat)
            if (layout.Coordinate(iFlat, t) > 0) {
                table.vPredictedNeg[iFlat] += table.vPredictedNeg[iFlat - layout.vStride[t]];
                table.vTrueNeg[iFlat] += table.vTrueNeg[iFlat - layout.vStride[t]];
            }
    return table;
}

// Checks every training record against every combination, costing combinations times records times
// terms, while the table costs records plus combinations, each times terms.
CountTable CountByScan(const Formula& formula, const Grids& grids, const TrainingData& data, const Layout& layout) {
    CountTable table{std::vector<int>(layout.iCount), std::vector<int>(layout.iCount)};
    std::vector<float> vCutoff(formula.vTerms.size());
    for (int iFlat = 0; iFlat < layout.iCount; ++iFlat) {
        for (std::size_t t = 0; t < vCutoff.size(); ++t)
            vCutoff[t] = grids[formula.vTerms[t].iCriterion][layout.Coordinate(iFlat, t)];
        for (std::size_t i = 0; i < data.vLabels.size(); ++i) {
            if (data.vLabels[i] != SplitLabel::Training) continue;
            bool bPredictedNeg = true;
            for (std::size_t t = 0; t < vCutoff.size(); ++t)
                bPredictedNeg = bPredictedNeg && data.vCriteria[3 * i + formula.vTerms[t].iCriterion] <= vCutoff[t];
            if (!bPredictedNeg) continue;
            ++table.vPredictedNeg[iFlat];
            table.vTrueNeg[iFlat] += data.vbyNegative[i];
        }
    }
    return table;
}

struct Candidate {
    // Stays -1 when no combination is accepted.
    int iFlat = -1;
    int iPredictedNeg = 0;
    int iTrueNeg = 0;
    float fOneMinusNpv = 0.0f;
    float fCoverage = 0.0f;
};

// Smaller is better: coverage is negated to be maximised, and error per coverage with e 0.1 and c
// 0.5 gives 0.1 / 1.5, about 0.067; every other option minimises 1 - NPV.
float Objective(Option option, float fOneMinusNpv, float fCoverage) {
    switch (option) {
        case Option::MaxCoverage: return -fCoverage;
        case Option::MinErrorPerCoverage: return fOneMinusNpv / (fCoverage + 1.0f);
        default: return fOneMinusNpv;
    }
}

// The first combination in enumeration order with the smallest objective among those accepted.
Candidate SelectBest(const CountTable& table, const TrainingData& data, const SearchBounds& bounds) {
    Candidate best;
    float fBest = std::numeric_limits<float>::max();
    for (int iFlat = 0; iFlat < static_cast<int>(table.vPredictedNeg.size()); ++iFlat) {
        const int K = table.vPredictedNeg[iFlat];
        const int L = table.vTrueNeg[iFlat];
        // Skips combinations that predict no record or every training record negative, which also
        // keeps T - K above zero for the FPV division in SearchFormula.
        if (K <= 0 || K >= data.iRecords) continue;
        // With K 20 and L 18, e is 2 / 20 = 0.1; coverage divides by iNegatives, which
        // SearchFormula has already checked is not zero.
        const float e = static_cast<float>(K - L) / static_cast<float>(K);
        const float c = static_cast<float>(L) / static_cast<float>(data.iNegatives);
        const float v = Objective(bounds.option, e, c);
        // The strict comparison keeps the earlier combination on a tie; Automatic also requires
        // the automatic minimum coverage.
        const bool bAccepted = v < fBest && c >= bounds.fMinCoverage && e <= bounds.fNpvBound &&
                               (bounds.option != Option::Automatic || c >= bounds.fAutoMinCoverage);
        if (!bAccepted) continue;
        fBest = v;
        best = {iFlat, K, L, e, c};
    }
    return best;
}

}  // namespace

Grids BuildGrids() {
    Grids grids;
    for (int k = 0; k < kCriterionCount; ++k) grids[k] = BuildGrid(kCriteria[k]);
    return grids;
}

int GridIndex(const std::vector<float>& vGrid, float fValue) {
    // Binary search, so every grid must be ascending; for {1, 2, 3}, 2 gives 1 and 3.5 gives 3,
    // the grid size.
    return static_cast<int>(std::lower_bound(vGrid.begin(), vGrid.end(), fValue) - vGrid.begin());
}

CountTable CountCombinations(const Formula& formula, const Grids& grids, const TrainingData& data, CountMethod method) {
    const Layout layout = MakeLayout(formula, grids);
    return method == CountMethod::Table ? CountByTable(formula, data, layout)
                                        : CountByScan(formula, grids, data, layout);
}

void SearchFormula(Formula& formula, const Grids& grids, const TrainingData& data, const SearchBounds& bounds,
                   CountMethod method) {
    if (data.iNegatives == 0) return;  // coverage is undefined: nothing can be accepted
    const Candidate best = SelectBest(CountCombinations(formula, grids, data, method), data, bounds);
    // A pair formula keeps its best combination even without a true negative.
    const bool bStore = best.iFlat >= 0 && (best.iTrueNeg >= 1 || formula.vTerms.size() == 2);
    if (!bStore) return;
    const Layout layout = MakeLayout(formula, grids);
    for (std::size_t t = 0; t < formula.vTerms.size(); ++t)
        formula.vTerms[t].fCutoff = grids[formula.vTerms[t].iCriterion][layout.Coordinate(best.iFlat, t)];
    const int T = data.iRecords;
    const int K = best.iPredictedNeg;
    // True positives are the predicted positives less the negatives missed: T 100, K 20, L 18 and
    // 25 negatives give M = 80 - 7 = 73.
    const int M = (T - K) - (data.iNegatives - best.iTrueNeg);
    formula.training.iTrueNeg = best.iTrueNeg;
    formula.training.iTruePos = M;
    formula.training.iPredictedNeg = K;
    formula.training.fOneMinusNpv = best.fOneMinusNpv;
    // The negatives among predicted positives: 7 / 80 = 0.0875 in the example above.
    formula.training.fOneMinusFpv = static_cast<float>(T - K - M) / static_cast<float>(T - K);
    formula.training.fCoverage = best.fCoverage;
}

}  // namespace fitting
