#pragma once

#include <span>
#include <vector>

#include "fitting/formula.h"

namespace fitting {

enum class SplitLabel : unsigned char { Training = 0, Test = 1, Excluded = 2 };

enum class Option { None, MaxCoverage, MaxNpv, MinErrorPerCoverage, Automatic };

// How predicted and true negatives are counted for every combination of cut-offs:
// from cumulative sums over the grid (Table) or record by record (Scan). Both give the same counts.
enum class CountMethod { Table, Scan };

using Grids = std::array<std::vector<float>, kCriterionCount>;

Grids BuildGrids();

// Index of the first grid value at or above fValue (grid size when none), so that
// fValue <= grid[j] exactly when the index is at most j.
int GridIndex(const std::vector<float>& vGrid, float fValue);

// The records as one fold's search sees them; the last three spans hold 3 entries per record.
struct TrainingData {
    std::span<const SplitLabel> vLabels;
    std::span<const unsigned char> vbyNegative;
    std::span<const float> vCriteria;
    std::span<const int> vGridIndex;
    int iRecords = 0;    // records labelled training
    int iNegatives = 0;  // negatives among them
};

struct SearchBounds {
    Option option = Option::None;
    float fMinCoverage = -1.0f;
    float fNpvBound = 0.0f;         // largest accepted 1 - NPV
    float fAutoMinCoverage = 0.0f;  // applies to Option::Automatic only
};

// Predicted and true negatives of every combination of the formula's grid values, in
// enumeration order (first term outermost, each ascending).
struct CountTable {
    std::vector<int> vPredictedNeg;
    std::vector<int> vTrueNeg;
};

CountTable CountCombinations(const Formula& formula, const Grids& grids, const TrainingData& data, CountMethod method);

// Searches every combination of the formula's cut-offs and stores the best accepted one in
// its cut-offs and training statistics; an unaccepted search leaves the formula as it was.
void SearchFormula(Formula& formula, const Grids& grids, const TrainingData& data, const SearchBounds& bounds,
                   CountMethod method);

}  // namespace fitting
