#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fitting/formula.h"

namespace fitting {

// Every writer ends its line with a line feed and flushes the stream.

// "n negative=\tN\tn TotalRelevent=\tR"
void PrintRelevantCounts(std::ostream& out, int iNegatives, int iRelevant);

void PrintSetCounts(std::ostream& out, int iTestTotal, int iTestNeg, int iTrainingTotal, int iTrainingNeg);

// The header line and the lines of formulas 0, 1, 2, 3 and 6; 4 and 5 are never printed.
void PrintFormulaTable(std::ostream& out, const std::vector<Formula>& vFormulas);

// "%.3g" of a single-precision statistic.
std::string FormatReal(float fValue);

// The quoted formula text, then the training and testing columns where they apply.
std::string FormulaLine(const Formula& formula);

}  // namespace fitting
