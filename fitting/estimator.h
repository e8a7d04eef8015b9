#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "fitting/dataset.h"
#include "fitting/formula.h"
#include "fitting/search.h"

namespace fitting {

struct EstimatorSettings {
    float fThreshold = -1.0f;  // a record with a signal at or below it is a negative
    float fNpvBound = 0.0f;    // largest accepted 1 - NPV
    float fMinCoverage = -1.0f;
    int iOption = kNoOption;
    bool bCrossValidation = false;
    int iSelector = -1;  // above 0: only records with this selector take part
};

class ParameterEstimator {
public:
    explicit ParameterEstimator(const EstimatorSettings& settings, CountMethod method = CountMethod::Table);

    void SetDataset(Dataset data);

    // Fits every formula fold by fold and prints each result as it is found; iSeed decides
    // which records are held out in which fold.
    void Run(std::ostream& out, std::uint32_t iSeed);

    const std::vector<Formula>& FoldFormulas() const { return vFoldFormulas; }
    const std::vector<Formula>& SumFormulas() const { return vSumFormulas; }

private:
    void Prepare(std::ostream& out, std::uint32_t iSeed);
    void RunFold(std::ostream& out, int iFold);
    void Split(int iFold);
    void ResetStatistics();
    void Search(int iOption);
    void EvaluateTests();
    void AddIntoSums();
    void DivideSums();
    TrainingData Training() const;

    EstimatorSettings settings;
    CountMethod method;
    Dataset data;
    Grids grids;
    std::vector<int> vGridIndex;
    std::vector<SplitLabel> vLabels;
    std::vector<unsigned char> vbyNegative;
    std::vector<float> vRandom;
    std::vector<Formula> vFoldFormulas;
    std::vector<Formula> vSumFormulas;
    std::vector<float> vAutoMinCoverage;
    int iTrainingCount = 0;
    int iTrainingNeg = 0;
    int iTestCount = 0;
    int iTestNeg = 0;
};

}  // namespace fitting
