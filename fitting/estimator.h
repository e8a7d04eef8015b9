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
    Option option = Option::None;
    bool bCrossValidation = false;
    int iSelector = -1;  // above 0: only records with this selector take part
};

// Whether a record takes part in a run with this -l selector value.
inline bool TakesPart(const DatasetRecord& record, int iSelector) {
    return iSelector <= 0 || record.iSelector == iSelector;
}

class ParameterEstimator {
public:
    explicit ParameterEstimator(const EstimatorSettings& settings, CountMethod method = CountMethod::Table);

    void SetDataset(Dataset data);

    // Fits every formula fold by fold and prints each result as it is found; iSeed decides
    // which records are held out in which fold.
    void Run(std::ostream& out, std::uint32_t iSeed);

    const std::vector<Formula>& FoldFormulas() const { return m_vFoldFormulas; }
    const std::vector<Formula>& SumFormulas() const { return m_vSumFormulas; }

private:
    void Prepare(std::ostream& out, std::uint32_t iSeed);
    void RunFold(std::ostream& out, int iFold);
    void Split(int iFold);
    void ResetStatistics();
    void Search(Option option);
    void EvaluateTests();
    void AddIntoSums();
    void DivideSums();
    TrainingData Training() const;

    EstimatorSettings m_settings;
    CountMethod m_method;
    Dataset m_data;
    Grids m_grids;
    std::vector<int> m_vGridIndex;
    std::vector<SplitLabel> m_vLabels;
    std::vector<unsigned char> m_vbyNegative;
    std::vector<float> m_vRandom;
    std::vector<Formula> m_vFoldFormulas;
    std::vector<Formula> m_vSumFormulas;
    std::vector<float> m_vAutoMinCoverage;
    int m_iTrainingCount = 0;
    int m_iTrainingNeg = 0;
    int m_iTestCount = 0;
    int m_iTestNeg = 0;
};

}  // namespace fitting
