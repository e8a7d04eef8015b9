/*
 * Checks SearchFormula and CountCombinations against a direct enumeration. Records holds the
 * labels, negative flags and criteria the search reads. View adds each value's grid index and
 * returns them as TrainingData. PlainSearch tries every cut-off combination over the training
 * records. Random record sets are compared under several options and bounds, and both count
 * methods must fill identical tables. The SearchRules fixture builds small hand-made sets to pin
 * down tie-breaking, the pair-formula rule and the case without training negatives.
 */
#include "fitting/search.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace fitting {
namespace {

// Records as the search sees them: criterion values already negated where marked.
struct Records {
    // Parallel arrays, one entry per record, except vCriteria, which holds three values per
    // record.
    std::vector<SplitLabel> vLabels;
    std::vector<unsigned char> vbyNegative;
    std::vector<float> vCriteria;
    // Cleared and rebuilt by each View call, so it always matches vCriteria.
    std::vector<int> vGridIndex;
    int iTraining = 0;
    int iTrainingNeg = 0;

    void Add(SplitLabel label, bool bNegative, float fSim, float fStr, float fErg) {
        vLabels.push_back(label);
        vbyNegative.push_back(bNegative);
        vCriteria.insert(vCriteria.end(), {fSim, fStr, fErg});
        // Only training records are counted. Test and excluded records are ignored by the search.
        iTraining += label == SplitLabel::Training;
        iTrainingNeg += label == SplitLabel::Training && bNegative;
    }

    TrainingData View(const Grids& grids) {
        vGridIndex.clear();
        // i % 3 picks the criterion, and so the grid, of the flat value i.
        for (std::size_t i = 0; i < vCriteria.size(); ++i) vGridIndex.push_back(GridIndex(grids[i % 3], vCriteria[i]));
        return {vLabels, vbyNegative, vCriteria, vGridIndex, iTraining, iTrainingNeg};
    }
};

// The search as defined: every combination in order, every training record compared.
Formula PlainSearch(Formula formula, const Grids& grids, const Records& records, const SearchBounds& bounds) {
    // Without training negatives, coverage would divide by zero, so the formula comes back
    // unchanged.
    if (records.iTrainingNeg == 0) return formula;
    const std::size_t m = formula.vTerms.size();
    // j holds one grid index per term. vBest stays empty until some combination is accepted.
    std::vector<std::size_t> j(m, 0), vBest;
    float fBest = std::numeric_limits<float>::max();
    FormulaStats best;
    for (;;) {
        // K counts predicted negatives, L the true negatives among them, and M the records that
        // are neither predicted negative nor negative.
        int K = 0, L = 0, M = 0;
        for (std::size_t i = 0; i < records.vLabels.size(); ++i) {
            if (records.vLabels[i] != SplitLabel::Training) continue;
            bool bPredictedNeg = true;
            for (std::size_t t = 0; t < m; ++t) {
                const int k = formula.vTerms[t].iCriterion;
                // A record is predicted negative only if every term's value is at or below its
                // cut-off.
                if (!(records.vCriteria[3 * i + k] <= grids[k][j[t]])) bPredictedNeg = false;
            }
            const bool bNegative = records.vbyNegative[i] != 0;
            if (bPredictedNeg && bNegative) ++L;
            if (bPredictedNeg) ++K;
            if (!bPredictedNeg && !bNegative) ++M;
        }
        const int T = records.iTraining;
        // Combinations that predict all or no training records are skipped, so both divisions have
        // non-zero denominators.
        if (K > 0 && K < T) {
            // e is 1-NPV, p is 1-FPV and c is coverage. Example: T = 10, four negatives, K = 3, L
            // = 2, M = 6 give e = 1/3, p = (10 - 3 - 6)/7 = 1/7, c = 2/4 = 0.5.
            const float e = float(K - L) / float(K);
            const float p = float(T - K - M) / float(T - K);
            const float c = float(L) / float(records.iTrainingNeg);
            // MaxNpv and Automatic minimise e, MaxCoverage maximises c, and MinErrorPerCoverage
            // minimises e/(c+1).
            float v = e;
            if (bounds.option == Option::MaxCoverage) v = -c;
            if (bounds.option == Option::MinErrorPerCoverage) v = e / (c + 1.0f);
            // The strict < keeps the first best combination in enumeration order. A minimum
            // coverage of -1 always passes.
            if (v < fBest && c >= bounds.fMinCoverage && e <= bounds.fNpvBound &&
                (bounds.option != Option::Automatic || c >= bounds.fAutoMinCoverage)) {
                fBest = v;
                vBest = j;
                best = {0, L, M, K, e, p, c};
            }
        }
        std::size_t t = m;  // odometer: the last term turns fastest
        while (t > 0 && ++j[t - 1] == grids[formula.vTerms[t - 1].iCriterion].size()) j[--t] = 0;
        if (t == 0) break;
    }
    // An acceptance with no true negatives is kept only by pair formulas.
    if (vBest.empty() || (best.iTrueNeg < 1 && m != 2)) return formula;
    for (std::size_t t = 0; t < m; ++t) formula.vTerms[t].fCutoff = grids[formula.vTerms[t].iCriterion][vBest[t]];
    // best was built with total 0, so the formula's own total is carried over.
    best.iTotal = formula.training.iTotal;
    formula.training = best;
    return formula;
}

// Compares cut-offs and training statistics only; totals and testing figures are not compared.
void ExpectSameResult(const Formula& actual, const Formula& expected) {
    for (std::size_t t = 0; t < expected.vTerms.size(); ++t)
        EXPECT_EQ(actual.vTerms[t].fCutoff, expected.vTerms[t].fCutoff) << "term " << t;
    EXPECT_EQ(actual.training.iTrueNeg, expected.training.iTrueNeg);
    EXPECT_EQ(actual.training.iTruePos, expected.training.iTruePos);
    EXPECT_EQ(actual.training.iPredictedNeg, expected.training.iPredictedNeg);
    EXPECT_EQ(actual.training.fOneMinusNpv, expected.training.fOneMinusNpv);
    EXPECT_EQ(actual.training.fOneMinusFpv, expected.training.fOneMinusFpv);
    EXPECT_EQ(actual.training.fCoverage, expected.training.fCoverage);
}

// Values that land on, beside and between grid values, a signal that leans on them, and a
// mix of training, test and excluded labels.
Records RandomRecords(std::mt19937& generator, int n, const Grids& grids) {
    // Labels 0 to 6 become training (70%), 7 and 8 test, and 9 excluded.
    std::uniform_int_distribution<int> label(0, 9), sim(0, 46), str(5, 45), erg(-3, 75);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Records records;
    for (int i = 0; i < n; ++i) {
        // Half the similarities are exactly grid values, to test ties.
        const float fSim = unit(generator) < 0.5f ? grids[0][sim(generator)] : 0.45f + 0.55f * unit(generator);
        // One strength in five is moved off the whole numbers by 0.5.
        const float fStr = static_cast<float>(str(generator)) + (unit(generator) < 0.2f ? 0.5f : 0.0f);
        const float fErg = static_cast<float>(erg(generator));
        // A record is negative when its risk plus noise stays below 1.6, so low criteria lean
        // negative.
        const float fRisk = (fSim - 0.45f) / 0.55f + (fStr - 5.0f) / 40.0f + fErg / 75.0f;
        const int iLabel = label(generator);
        records.Add(iLabel < 7   ? SplitLabel::Training
                    : iLabel < 9 ? SplitLabel::Test
                                 : SplitLabel::Excluded,
                    fRisk + unit(generator) < 1.6f, fSim, fStr, fErg);
    }
    return records;
}

TEST(Search, TableAgreesWithPlainEnumeration) {
    const Grids grids = BuildGrids();
    std::mt19937 generator(2024);
    // Fields are option, minimum coverage, 1-NPV bound and the Automatic coverage floor.
    const SearchBounds kBounds[] = {
        {Option::MaxCoverage, -1.0f, std::numeric_limits<float>::infinity(), 0.0f},
        {Option::MaxCoverage, 0.2f, 0.3f, 0.0f},
        {Option::MaxNpv, -1.0f, 0.5f, 0.0f},
        {Option::MaxNpv, 0.4f, std::numeric_limits<float>::infinity(), 0.0f},
        {Option::MinErrorPerCoverage, 0.1f, 0.4f, 0.0f},
        {Option::Automatic, -1.0f, 0.45f, 0.5f},
        {Option::Automatic, 0.3f, 1.0f - 0.95f, 0.2f},
        {Option::MaxNpv, -1.0f, -1.0f, 0.0f},  // an unreachable bound
    };
    // Six sets of 12, 32, 52, 72, 92 and 112 records.
    for (int iSet = 0; iSet < 6; ++iSet) {
        const Records records = RandomRecords(generator, 12 + 20 * iSet, grids);
        // View is non-const, so a copy supplies the search's view while PlainSearch reads the
        // const records.
        Records copy = records;
        const TrainingData data = copy.View(grids);
        for (const SearchBounds& bounds : kBounds)
            for (Formula formula : BuildFormulas()) {
                SCOPED_TRACE("set " + std::to_string(iSet) + " option " +
                             std::to_string(static_cast<int>(bounds.option)) + " formula " +
                             std::to_string(formula.iId));
                // PlainSearch copies this total into its result, like the search under test.
                formula.training.iTotal = data.iRecords;
                const Formula expected = PlainSearch(formula, grids, records, bounds);
                SearchFormula(formula, grids, data, bounds, CountMethod::Table);
                ExpectSameResult(formula, expected);
            }
    }
}

TEST(Search, BothCountMethodsGiveTheSameTables) {
    const Grids grids = BuildGrids();
    std::mt19937 generator(77);
    Records records = RandomRecords(generator, 40, grids);
    const TrainingData data = records.View(grids);
    for (const Formula& formula : BuildFormulas()) {
        SCOPED_TRACE(formula.iId);
        const CountTable table = CountCombinations(formula, grids, data, CountMethod::Table);
        const CountTable scan = CountCombinations(formula, grids, data, CountMethod::Scan);
        EXPECT_EQ(table.vPredictedNeg, scan.vPredictedNeg);
        EXPECT_EQ(table.vTrueNeg, scan.vTrueNeg);
    }
}

class SearchRules : public ::testing::Test {
protected:
    Formula Run(int iId, const SearchBounds& bounds) {
        Formula formula = BuildFormulas()[iId];
        // View is rebuilt on each run, so records added in the test body are seen.
        SearchFormula(formula, grids, records.View(grids), bounds, CountMethod::Table);
        return formula;
    }

    Grids grids = BuildGrids();
    Records records;
};

// Every cut-off from 0.56 to 0.79 holds only the negatives: the lowest wins the tie.
TEST_F(SearchRules, FirstBestCombinationWinsTies) {
    records.Add(SplitLabel::Training, true, 0.555f, 20, 10);
    records.Add(SplitLabel::Training, true, 0.555f, 20, 10);
    records.Add(SplitLabel::Training, false, 0.8f, 30, 40);
    records.Add(SplitLabel::Training, false, 0.9f, 30, 40);
    const Formula formula = Run(0, {Option::MaxNpv, -1.0f, 0.5f, 0.0f});
    // Cut-offs below 0.555 catch nothing. The first one at or above 0.555 wins, because later ties
    // are not better.
    EXPECT_EQ(formula.vTerms[0].fCutoff, grids[0][6]);
    EXPECT_EQ(formula.training.iTrueNeg, 2);
    // K = 2, L = 2, M = 2, T = 4 give e = 0, c = 1 and p = (4 - 2 - 2)/2 = 0.
    EXPECT_EQ(formula.training.fOneMinusNpv, 0.0f);
    EXPECT_EQ(formula.training.fCoverage, 1.0f);
    EXPECT_EQ(formula.training.fOneMinusFpv, 0.0f);
}

// The negative lies beyond every grid, so every accepted combination has L = 0: a pair
// formula stores the first of them, a single or triple formula stores nothing.
TEST_F(SearchRules, PairFormulaStoresAcceptanceWithoutTrueNegatives) {
    records.Add(SplitLabel::Training, false, 0.5f, 10, 0);
    // The negative's values are 0.99, 45 and 80.
    records.Add(SplitLabel::Training, true, 0.99f, 45, 80);
    records.Add(SplitLabel::Training, false, 0.95f, 39, 69);
    const SearchBounds bounds = {Option::MaxNpv, -1.0f, std::numeric_limits<float>::infinity(), 0.0f};
    for (int iId : {0, 1, 2, 6}) {
        SCOPED_TRACE(iId);
        const Formula formula = Run(iId, bounds);
        EXPECT_EQ(formula.vTerms[0].fCutoff, std::numeric_limits<float>::min());
        EXPECT_EQ(formula.training.iPredictedNeg, 0);
    }
    const Formula pair = Run(3, bounds);
    EXPECT_EQ(pair.vTerms[0].fCutoff, 0.5f);
    EXPECT_EQ(pair.vTerms[1].fCutoff, 10.0f);
    EXPECT_EQ(pair.training.iTrueNeg, 0);
    EXPECT_EQ(pair.training.iPredictedNeg, 1);
    // K = 1 and L = 0 give e = (1 - 0)/1 = 1, which the infinite bound still accepts.
    EXPECT_EQ(pair.training.fOneMinusNpv, 1.0f);
    EXPECT_FALSE(pair.IsSolved());
}

TEST_F(SearchRules, NoTrainingNegativesAcceptsNothing) {
    // The only negative is a test record, so the training negative count is 0 and every option
    // returns the formula unchanged.
    records.Add(SplitLabel::Training, false, 0.5f, 10, 0);
    records.Add(SplitLabel::Training, false, 0.9f, 30, 50);
    records.Add(SplitLabel::Test, true, 0.5f, 10, 0);
    for (Option option : {Option::MaxCoverage, Option::MaxNpv, Option::MinErrorPerCoverage, Option::Automatic}) {
        const Formula formula = Run(3, {option, -1.0f, std::numeric_limits<float>::infinity(), 0.0f});
        EXPECT_EQ(formula.training.iPredictedNeg, 0) << static_cast<int>(option);
    }
}

}  // namespace
}  // namespace fitting
