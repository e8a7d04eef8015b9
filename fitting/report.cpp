/*
 * Writes the run's tab-separated report: the counts of negatives and of set sizes, then a table of
 * one header and one line per printed formula. A formula line quotes the formula text and appends
 * seven training columns and, when its test set predicted any negative, seven testing columns;
 * each line is flushed as soon as it is written.
 */
#include "fitting/report.h"

#include <array>
#include <cstdio>

namespace fitting {
namespace {

// Columns in the order of the labels after "formula": true negatives, predicted negatives, NPV as
// one minus the stored complement, true positives, predicted positives as total minus predicted
// negatives, FPV the same way, coverage.
void AppendColumns(std::string& strLine, const FormulaStats& stats) {
    for (const std::string& strColumn :
         {std::to_string(stats.iTrueNeg), std::to_string(stats.iPredictedNeg), FormatReal(1.0f - stats.fOneMinusNpv),
          std::to_string(stats.iTruePos), std::to_string(stats.iTotal - stats.iPredictedNeg),
          FormatReal(1.0f - stats.fOneMinusFpv), FormatReal(stats.fCoverage)})
        strLine += '\t' + strColumn;
}

void PrintLine(std::ostream& out, const std::string& strLine) { out << strLine << '\n' << std::flush; }

}  // namespace

void PrintRelevantCounts(std::ostream& out, int iNegatives, int iRelevant) {
    PrintLine(out, "n negative=\t" + std::to_string(iNegatives) + "\tn TotalRelevent=\t" + std::to_string(iRelevant));
}

void PrintSetCounts(std::ostream& out, int iTestTotal, int iTestNeg, int iTrainingTotal, int iTrainingNeg) {
    PrintLine(out, "Test set:\tTotal=\t" + std::to_string(iTestTotal) + "\tTrueNeg=\t" + std::to_string(iTestNeg));
    PrintLine(out,
              "Training set:\tTotal=\t" + std::to_string(iTrainingTotal) + "\tTrueNeg=" + std::to_string(iTrainingNeg));
}

void PrintFormulaTable(std::ostream& out, const std::vector<Formula>& vFormulas) {
    static constexpr std::array<const char*, 15> kLabels = {
        "formula",           "training true neg", "training test neg", "training npv",     "training true pos",
        "training test pos", "training fpv",      "training coverage", "testing true neg", "testing test neg",
        "testing npv",       "testing true pos",  "testing test pos",  "testing fpv",      "testing coverage"};
    std::string strHeader;
    // Every label, the last one included, is followed by a tab, so the header ends in a tab while
    // formula lines do not.
    for (const char* szLabel : kLabels) strHeader += std::string(szLabel) + '\t';
    PrintLine(out, strHeader);
    for (const Formula& formula : vFormulas)
        if (formula.iId != 4 && formula.iId != 5) PrintLine(out, FormulaLine(formula));
}

std::string FormatReal(float fValue) {
    char szText[32];
    // Three significant digits: 0.12345 prints as "0.123" and 1234.5 as "1.23e+03".
    std::snprintf(szText, sizeof szText, "%.3g", static_cast<double>(fValue));
    return szText;
}

std::string FormulaLine(const Formula& formula) {
    std::string strLine = '"' + FormulaText(formula) + '"';
    // An unsolved formula prints its quoted text alone.
    if (formula.IsSolved()) {
        AppendColumns(strLine, formula.training);
        // With no predicted negative in the test set the testing columns are left out, giving 8
        // fields instead of 15.
        if (formula.testing.iPredictedNeg != 0) AppendColumns(strLine, formula.testing);
    }
    return strLine;
}

}  // namespace fitting
