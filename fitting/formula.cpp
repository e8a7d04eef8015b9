/*
 * Builds each criterion's grid of candidate cut-offs and the seven formulas, one for each
 * non-empty combination of the three criteria, and writes a formula as text for the reports.
 */
#include "fitting/formula.h"

#include <cstdio>
#include <limits>

namespace fitting {

// For stretch, 10 to 40 in steps of 1, this gives the 31 values 10, 11, ..., 40.
std::vector<float> BuildGrid(const Criterion& criterion) {
    std::vector<float> vGrid{criterion.fFrom};
    for (float fNext = criterion.fFrom + criterion.fStep; fNext <= criterion.fTo; fNext += criterion.fStep)
        vGrid.push_back(fNext);
    return vGrid;
}

std::vector<Formula> BuildFormulas() {
    static constexpr std::array<std::array<bool, kCriterionCount>, 7> kUses = {{
        {true, false, false},
        {false, true, false},
        {false, false, true},
        {true, true, false},
        {true, false, true},
        {false, true, true},
        {true, true, true},
    }};
    std::vector<Formula> vFormulas;
    for (std::size_t i = 0; i < kUses.size(); ++i) {
        Formula formula;
        formula.iId = static_cast<int>(i);
        for (int k = 0; k < kCriterionCount; ++k)
            if (kUses[i][k]) formula.vTerms.push_back({k, std::numeric_limits<float>::min()});
        vFormulas.push_back(formula);
    }
    return vFormulas;
}

std::string FormulaText(const Formula& formula) {
    std::string strText;
    for (const FormulaTerm& term : formula.vTerms) {
        char szCutoff[64];
        // Two decimals, and every term ends with a comma, the last one included.
        std::snprintf(szCutoff, sizeof szCutoff, "<=%.2f,", term.fCutoff);
        strText += kCriteria[term.iCriterion].szName;
        strText += szCutoff;
    }
    return strText;
}

}  // namespace fitting
