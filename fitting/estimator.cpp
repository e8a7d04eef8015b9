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
    : settings(settings), method(method), grids(BuildGrids()) {}

void ParameterEstimator::SetDataset(Dataset dataset) { data = std::move(dataset); }

void ParameterEstimator::Run(std::ostream& out, std::uint32_t iSeed) {
    Prepare(out, iSeed);
    const int iFoldCount = settings.bCrossValidation ? kFolds : 1;
    for (int iFold = 0; iFold < iFoldCount; ++iFold) RunFold(out, iFold);
    if (!settings.bCrossValidation) return;
    DivideSums();
    out << "Mean Values:\n" << std::flush;
    PrintFormulaTable(out, vSumFormulas);
}

void ParameterEstimator::Prepare(std::ostream& out, std::uint32_t iSeed) {
    const std::size_t n = data.vRecords.size();
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < kCriterionCount; ++k)
            if (kCriteria[k].bNegate) data.vCriteria[3 * i + k] = -data.vCriteria[3 * i + k];
    vGridIndex.resize(3 * n);
    for (std::size_t i = 0; i < 3 * n; ++i) vGridIndex[i] = GridIndex(grids[i % 3], data.vCriteria[i]);
    vFoldFormulas = BuildFormulas();
    vSumFormulas = BuildFormulas();
    vAutoMinCoverage.assign(vFoldFormulas.size(), 0.0f);

    std::mt19937 generator(iSeed);
    vRandom.resize(n);
    for (float& fRandom : vRandom) fRandom = UniformValue(generator);

    vLabels.assign(n, kTraining);
    vbyNegative.resize(n);
    int iRelevant = 0;
    int iNegatives = 0;
    for (std::size_t i = 0; i < n; ++i) {
        vbyNegative[i] = data.vRecords[i].fSignal <= settings.fThreshold;
        if (settings.iSelector > 0 && data.vRecords[i].iSelector != settings.iSelector)
            vLabels[i] = kExcluded;
        else {
            ++iRelevant;
            iNegatives += vbyNegative[i];
        }
    }
    PrintRelevantCounts(out, iNegatives, iRelevant);
}

void ParameterEstimator::RunFold(std::ostream& out, int iFold) {
    Split(iFold);
    ResetStatistics();
    PrintSetCounts(out, iTestCount, iTestNeg, iTrainingCount, iTrainingNeg);
    vAutoMinCoverage.assign(vFoldFormulas.size(), 0.0f);
    if (settings.iOption == kAutomatic) {
        Search(kMaxCoverage);
        for (std::size_t i = 0; i < vFoldFormulas.size(); ++i)
            vAutoMinCoverage[i] = 0.9f * vFoldFormulas[i].training.fCoverage;
        ResetStatistics();
    }
    Search(settings.iOption);
    EvaluateTests();
    PrintFormulaTable(out, vFoldFormulas);
    if (settings.bCrossValidation) AddIntoSums();
}

void ParameterEstimator::Split(int iFold) {
    float fLow = -1.0f;
    float fHigh = -1.0f;
    if (settings.bCrossValidation) {
        fLow = static_cast<float>(iFold) / static_cast<float>(kFolds);
        fHigh = static_cast<float>(iFold + 1) / static_cast<float>(kFolds);
    }
    iTrainingCount = iTrainingNeg = iTestCount = iTestNeg = 0;
    for (std::size_t i = 0; i < vLabels.size(); ++i) {
        if (vLabels[i] == kExcluded) continue;
        const bool bTest = fLow <= vRandom[i] && vRandom[i] < fHigh;
        vLabels[i] = bTest ? kTest : kTraining;
        (bTest ? iTestCount : iTrainingCount) += 1;
        (bTest ? iTestNeg : iTrainingNeg) += vbyNegative[i];
    }
}

// Statistics start again at zero with the fold's totals; cut-offs stay from the last fold.
void ParameterEstimator::ResetStatistics() {
    for (Formula& formula : vFoldFormulas) {
        formula.training = FormulaStats{};
        formula.testing = FormulaStats{};
        formula.training.iTotal = iTrainingCount;
        formula.testing.iTotal = iTestCount;
    }
}

TrainingData ParameterEstimator::Training() const {
    return {vLabels, vbyNegative, data.vCriteria, vGridIndex, iTrainingCount, iTrainingNeg};
}

void ParameterEstimator::Search(int iOption) {
    const TrainingData training = Training();
    for (std::size_t i = 0; i < vFoldFormulas.size(); ++i)
        SearchFormula(vFoldFormulas[i], grids, training,
                      {iOption, settings.fMinCoverage, settings.fNpvBound, vAutoMinCoverage[i]}, method);
}

void ParameterEstimator::EvaluateTests() {
    for (Formula& formula : vFoldFormulas) {
        if (formula.training.iTrueNeg == 0) continue;
        int K = 0;
        int L = 0;
        int M = 0;
        for (std::size_t i = 0; i < vLabels.size(); ++i) {
            if (vLabels[i] != kTest) continue;
            bool bPredictedNeg = true;
            for (const FormulaTerm& term : formula.vTerms)
                bPredictedNeg = bPredictedNeg && data.vCriteria[3 * i + term.iCriterion] <= term.fCutoff;
            K += bPredictedNeg;
            L += bPredictedNeg && vbyNegative[i];
            M += !bPredictedNeg && !vbyNegative[i];
        }
        const int N = iTestCount;
        FormulaStats& testing = formula.testing;
        testing.iPredictedNeg = K;
        testing.iTrueNeg = L;
        testing.iTruePos = M;
        testing.fOneMinusNpv = K == 0 ? 0.0f : static_cast<float>(K - L) / static_cast<float>(K);
        testing.fOneMinusFpv = K == N ? 0.0f : static_cast<float>(N - K - M) / static_cast<float>(N - K);
        testing.fCoverage = iTestNeg == 0 ? 1.0f : static_cast<float>(L) / static_cast<float>(iTestNeg);
    }
}

void ParameterEstimator::AddIntoSums() {
    for (std::size_t i = 0; i < vFoldFormulas.size(); ++i) {
        const Formula& fold = vFoldFormulas[i];
        Formula& sum = vSumFormulas[i];
        if (fold.training.iTrueNeg == 0) continue;
        ++sum.iSolvedFolds;
        for (std::size_t t = 0; t < sum.vTerms.size(); ++t) sum.vTerms[t].fCutoff += fold.vTerms[t].fCutoff;
        AddStats(sum.training, fold.training);
        if (fold.testing.iPredictedNeg == 0) continue;
        ++sum.iTestedFolds;
        AddStats(sum.testing, fold.testing);
    }
}

void ParameterEstimator::DivideSums() {
    for (Formula& sum : vSumFormulas) {
        if (sum.iSolvedFolds == 0) continue;
        for (FormulaTerm& term : sum.vTerms) term.fCutoff /= static_cast<float>(sum.iSolvedFolds);
        DivideStats(sum.training, sum.iSolvedFolds);
        if (sum.iTestedFolds > 0) DivideStats(sum.testing, sum.iTestedFolds);
    }
}

}  // namespace fitting
