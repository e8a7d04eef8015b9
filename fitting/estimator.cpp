/*
 * Fits cut-offs for the seven formulas, either once on every record that takes part or over ten
 * cross-validation folds. Run calls Prepare once, then RunFold for each fold, then averages and
 * prints the sums when cross validation is on. Prepare negates the criteria marked bNegate, finds
 * each value's grid index, draws one random number per record that fixes its fold, and marks
 * negatives and excluded records. Each fold labels records as Test or Training, searches cut-offs
 * on the training records, scores them on the test records and adds solved results into the sums.
 */
#include "fitting/estimator.h"

#include <random>

#include "fitting/report.h"

namespace fitting {
namespace {

constexpr int kFolds = 10;

// Uniform in [0, 1], both ends included, from the top 24 bits of the generator.
float UniformValue(std::mt19937& generator) { return static_cast<float>(generator() >> 8) / 16777215.0f; }

void AddStats(FormulaStats& sum, const FormulaStats& add) {
    sum.iTotal += add.iTotal;
    sum.iTrueNeg += add.iTrueNeg;
    sum.iTruePos += add.iTruePos;
    sum.iPredictedNeg += add.iPredictedNeg;
    sum.fOneMinusNpv += add.fOneMinusNpv;
    sum.fOneMinusFpv += add.fOneMinusFpv;
    sum.fCoverage += add.fCoverage;
}

// Reals divide exactly, counts drop the remainder.
void DivideStats(FormulaStats& stats, int n) {
    // For example, true negatives summed to 47 over 10 folds average to 4.
    stats.iTotal /= n;
    stats.iTrueNeg /= n;
    stats.iTruePos /= n;
    stats.iPredictedNeg /= n;
    stats.fOneMinusNpv /= static_cast<float>(n);
    stats.fOneMinusFpv /= static_cast<float>(n);
    stats.fCoverage /= static_cast<float>(n);
}

}  // namespace

ParameterEstimator::ParameterEstimator(const EstimatorSettings& settings, CountMethod method)
    : m_settings(settings), m_method(method), m_grids(BuildGrids()) {}

void ParameterEstimator::SetDataset(Dataset dataset) { m_data = std::move(dataset); }

void ParameterEstimator::Run(std::ostream& out, std::uint32_t iSeed) {
    Prepare(out, iSeed);
    // Without cross validation there is a single pass, in which Split puts every record that takes
    // part into training.
    const int iFoldCount = m_settings.bCrossValidation ? kFolds : 1;
    for (int iFold = 0; iFold < iFoldCount; ++iFold) RunFold(out, iFold);
    if (!m_settings.bCrossValidation) return;
    DivideSums();
    out << "Mean Values:\n" << std::flush;
    PrintFormulaTable(out, m_vSumFormulas);
}

void ParameterEstimator::Prepare(std::ostream& out, std::uint32_t iSeed) {
    const std::size_t n = m_data.vRecords.size();
    // The negation must come before the grid indices below, so that GridIndex sees each value with
    // the sign it is fitted with.
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < kCriterionCount; ++k)
            if (kCriteria[k].bNegate) m_data.vCriteria[3 * i + k] = -m_data.vCriteria[3 * i + k];
    m_vGridIndex.resize(3 * n);
    // i % 3 picks the criterion's grid, because the criteria lie three per record.
    for (std::size_t i = 0; i < 3 * n; ++i) m_vGridIndex[i] = GridIndex(m_grids[i % 3], m_data.vCriteria[i]);
    m_vFoldFormulas = BuildFormulas();
    m_vSumFormulas = BuildFormulas();
    m_vAutoMinCoverage.assign(m_vFoldFormulas.size(), 0.0f);

    // The same seed gives the same random values and so the same folds.
    std::mt19937 generator(iSeed);
    m_vRandom.resize(n);
    for (float& fRandom : m_vRandom) fRandom = UniformValue(generator);

    m_vLabels.assign(n, SplitLabel::Training);
    m_vbyNegative.resize(n);
    int iRelevant = 0;
    int iNegatives = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Negatives are marked for every record, excluded ones too; only records that take part
        // are counted.
        m_vbyNegative[i] = m_data.vRecords[i].fSignal <= m_settings.fThreshold;
        if (!TakesPart(m_data.vRecords[i], m_settings.iSelector))
            m_vLabels[i] = SplitLabel::Excluded;
        else {
            ++iRelevant;
            iNegatives += m_vbyNegative[i];
        }
    }
    PrintRelevantCounts(out, iNegatives, iRelevant);
}

void ParameterEstimator::RunFold(std::ostream& out, int iFold) {
    Split(iFold);
    ResetStatistics();
    PrintSetCounts(out, m_iTestCount, m_iTestNeg, m_iTrainingCount, m_iTrainingNeg);
    m_vAutoMinCoverage.assign(m_vFoldFormulas.size(), 0.0f);
    // In automatic mode, each formula's coverage from the first search becomes a floor for the
    // second: a coverage of 0.8 gives a floor of 0.72. The reset clears the counts but keeps the
    // first search's cut-offs.
    if (m_settings.option == Option::Automatic) {
        Search(Option::MaxCoverage);
        for (std::size_t i = 0; i < m_vFoldFormulas.size(); ++i)
            m_vAutoMinCoverage[i] = 0.9f * m_vFoldFormulas[i].training.fCoverage;
        ResetStatistics();
    }
    Search(m_settings.option);
    EvaluateTests();
    PrintFormulaTable(out, m_vFoldFormulas);
    if (m_settings.bCrossValidation) AddIntoSums();
}

// Without cross validation both bounds are -1 and no value in [0, 1] satisfies -1 <= r < -1, so
// the test set is empty. In fold 3 the test records are those with r in [0.3, 0.4).
void ParameterEstimator::Split(int iFold) {
    float fLow = -1.0f;
    float fHigh = -1.0f;
    if (m_settings.bCrossValidation) {
        fLow = static_cast<float>(iFold) / static_cast<float>(kFolds);
        fHigh = static_cast<float>(iFold + 1) / static_cast<float>(kFolds);
    }
    m_iTrainingCount = m_iTrainingNeg = m_iTestCount = m_iTestNeg = 0;
    for (std::size_t i = 0; i < m_vLabels.size(); ++i) {
        if (m_vLabels[i] == SplitLabel::Excluded) continue;
        const bool bTest = fLow <= m_vRandom[i] && m_vRandom[i] < fHigh;
        m_vLabels[i] = bTest ? SplitLabel::Test : SplitLabel::Training;
        (bTest ? m_iTestCount : m_iTrainingCount) += 1;
        (bTest ? m_iTestNeg : m_iTrainingNeg) += m_vbyNegative[i];
    }
}

// Statistics start again at zero with the fold's totals; cut-offs stay from the last fold.
void ParameterEstimator::ResetStatistics() {
    for (Formula& formula : m_vFoldFormulas) {
        formula.training = FormulaStats{};
        formula.testing = FormulaStats{};
        formula.training.iTotal = m_iTrainingCount;
        formula.testing.iTotal = m_iTestCount;
    }
}

TrainingData ParameterEstimator::Training() const {
    return {m_vLabels, m_vbyNegative, m_data.vCriteria, m_vGridIndex, m_iTrainingCount, m_iTrainingNeg};
}

void ParameterEstimator::Search(Option option) {
    const TrainingData training = Training();
    for (std::size_t i = 0; i < m_vFoldFormulas.size(); ++i)
        SearchFormula(m_vFoldFormulas[i], m_grids, training,
                      {option, m_settings.fMinCoverage, m_settings.fNpvBound, m_vAutoMinCoverage[i]}, m_method);
}

// A formula with no training true negatives was not solved and keeps zero test statistics. For N =
// 20 test records with K = 5 predicted negatives, L = 4 of them true and M = 12 correct positives,
// 1 - NPV is 1/5 = 0.2 and 1 - FPV is (20 - 5 - 12) / 15 = 0.2.
void ParameterEstimator::EvaluateTests() {
    for (Formula& formula : m_vFoldFormulas) {
        if (formula.training.iTrueNeg == 0) continue;
        int K = 0;
        int L = 0;
        int M = 0;
        for (std::size_t i = 0; i < m_vLabels.size(); ++i) {
            if (m_vLabels[i] != SplitLabel::Test) continue;
            bool bPredictedNeg = true;
            // A record is predicted negative only when every term's criterion is at or below its
            // cut-off.
            for (const FormulaTerm& term : formula.vTerms)
                bPredictedNeg = bPredictedNeg && m_data.vCriteria[3 * i + term.iCriterion] <= term.fCutoff;
            K += bPredictedNeg;
            L += bPredictedNeg && m_vbyNegative[i];
            M += !bPredictedNeg && !m_vbyNegative[i];
        }
        const int N = m_iTestCount;
        FormulaStats& testing = formula.testing;
        testing.iPredictedNeg = K;
        testing.iTrueNeg = L;
        testing.iTruePos = M;
        testing.fOneMinusNpv = K == 0 ? 0.0f : static_cast<float>(K - L) / static_cast<float>(K);
        testing.fOneMinusFpv = K == N ? 0.0f : static_cast<float>(N - K - M) / static_cast<float>(N - K);
        testing.fCoverage = m_iTestNeg == 0 ? 1.0f : static_cast<float>(L) / static_cast<float>(m_iTestNeg);
    }
}

// A fold adds to the cut-off and training sums only when the formula was solved, and to the
// testing sums only when it also predicted some test negative, so each kind of sum keeps its own
// count of folds.
void ParameterEstimator::AddIntoSums() {
    for (std::size_t i = 0; i < m_vFoldFormulas.size(); ++i) {
        const Formula& fold = m_vFoldFormulas[i];
        Formula& sum = m_vSumFormulas[i];
        if (fold.training.iTrueNeg == 0) continue;
        ++sum.iSolvedFolds;
        // Terms are added position by position; both lists come from BuildFormulas, so each
        // position holds the same criterion.
        for (std::size_t t = 0; t < sum.vTerms.size(); ++t) sum.vTerms[t].fCutoff += fold.vTerms[t].fCutoff;
        AddStats(sum.training, fold.training);
        if (fold.testing.iPredictedNeg == 0) continue;
        ++sum.iTestedFolds;
        AddStats(sum.testing, fold.testing);
    }
}

// Each formula is divided by its own counts: cut-offs summing to 4.2 over 6 solved folds average
// to 0.7.
void ParameterEstimator::DivideSums() {
    for (Formula& sum : m_vSumFormulas) {
        if (sum.iSolvedFolds == 0) continue;
        for (FormulaTerm& term : sum.vTerms) term.fCutoff /= static_cast<float>(sum.iSolvedFolds);
        DivideStats(sum.training, sum.iSolvedFolds);
        if (sum.iTestedFolds > 0) DivideStats(sum.testing, sum.iTestedFolds);
    }
}

}  // namespace fitting
