/*
 * Tests the fixed grids, the formula list and the report text built from them. BuildGrids gives
 * one ascending cut-off grid per criterion. GridIndex maps a value to the first grid position not
 * below it. BuildFormulas lists seven criterion combinations with unset cut-offs. FormulaText,
 * FormatReal, FormulaLine and the Print functions produce the lines the estimator tests later
 * split into fields.
 */
#include "fitting/formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>

#include "fitting/report.h"
#include "fitting/search.h"

namespace fitting {
namespace {

TEST(Grid, SingleSumsGiveTheFixedGridSizes) {
    const Grids grids = BuildGrids();
    // The grids for sim, str and erg hold 47, 31 and 71 values.
    const std::size_t kSizes[] = {47, 31, 71};
    for (int k = 0; k < kCriterionCount; ++k) {
        SCOPED_TRACE(kCriteria[k].szName);
        ASSERT_EQ(grids[k].size(), kSizes[k]);
        // The first value is exact. The last is only near fTo, because the grid is built by
        // repeated addition and rounding builds up.
        EXPECT_EQ(grids[k].front(), kCriteria[k].fFrom);
        EXPECT_NEAR(grids[k].back(), kCriteria[k].fTo, 1e-5);
    }
    // Accumulated, not multiplied: the last similarity is just below 0.96.
    EXPECT_LT(grids[0].back(), 0.96f);
}

// The grid index must decide "value <= cut-off" exactly as the comparison does, also for
// values on and right beside grid values.
TEST(Grid, IndexAgreesWithPlainComparison) {
    const Grids grids = BuildGrids();
    std::mt19937 generator(11);
    for (int k = 0; k < kCriterionCount; ++k) {
        const std::vector<float>& vGrid = grids[k];
        std::vector<float> vValues = {-1.0f, 0.0f, 1000.0f, 0.72f, 0.5f, 0.96f};
        // Each grid value and its nearest floats on both sides check that ties and near-ties fall
        // on the right side.
        for (float fGrid : vGrid)
            for (float fValue : {fGrid, std::nextafter(fGrid, -1e9f), std::nextafter(fGrid, 1e9f)})
                vValues.push_back(fValue);
        std::uniform_real_distribution<float> spread(vGrid.front() - 1.0f, vGrid.back() + 1.0f);
        for (int i = 0; i < 200; ++i) vValues.push_back(spread(generator));
        for (float fValue : vValues) {
            const int iIndex = GridIndex(vGrid, fValue);
            for (int j = 0; j < static_cast<int>(vGrid.size()); ++j)
                ASSERT_EQ(iIndex <= j, fValue <= vGrid[j]) << kCriteria[k].szName << " " << fValue;
        }
    }
}

TEST(Formulas, SevenCombinationsInFixedOrder) {
    const std::vector<Formula> vFormulas = BuildFormulas();
    // Singles first, then pairs, then the triple, with ids 0 to 6 in that order.
    const std::vector<std::vector<int>> vExpected = {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}, {0, 1, 2}};
    ASSERT_EQ(vFormulas.size(), vExpected.size());
    for (std::size_t i = 0; i < vFormulas.size(); ++i) {
        std::vector<int> vCriteria;
        for (const FormulaTerm& term : vFormulas[i].vTerms) {
            vCriteria.push_back(term.iCriterion);
            // Unset cut-offs hold the smallest positive normal float, which prints as 0.00.
            EXPECT_EQ(term.fCutoff, std::numeric_limits<float>::min());
        }
        EXPECT_EQ(vFormulas[i].iId, static_cast<int>(i));
        EXPECT_EQ(vCriteria, vExpected[i]);
    }
}

TEST(Report, FormulaTextAndRealFormats) {
    std::vector<Formula> vFormulas = BuildFormulas();
    // Each term prints as its criterion label, "<=", the cut-off to two decimals and a comma.
    EXPECT_EQ(FormulaText(vFormulas[0]), "Sim<=0.00,");
    vFormulas[3].vTerms[0].fCutoff = 0.85f;
    vFormulas[3].vTerms[1].fCutoff = 15.0f;
    EXPECT_EQ(FormulaText(vFormulas[3]), "Sim<=0.85,Str<=15.00,");
    vFormulas[6].vTerms[2].fCutoff = 70.0f;
    EXPECT_EQ(FormulaText(vFormulas[6]), "Sim<=0.00,Str<=0.00,-Erg<=70.00,");

    struct Case {
        float fValue;
        const char* szText;
    };
    // The cases show three significant digits, trailing zeros dropped, and exponent form once the
    // value reaches 1000.
    const Case kCases[] = {{0.9523809f, "0.952"},
                           {0.5f, "0.5"},
                           {1.0f, "1"},
                           {0.95f, "0.95"},
                           {0.123456f, "0.123"},
                           {0.0f, "0"},
                           {1.0f - 0.047619f, "0.952"},
                           {0.0001234f, "0.000123"},
                           {1234.0f, "1.23e+03"}};
    for (const Case& c : kCases) EXPECT_EQ(FormatReal(c.fValue), c.szText) << c.fValue;
}

TEST(Report, FormulaLinesHaveOneEightOrFifteenFields) {
    Formula formula = BuildFormulas()[0];
    formula.vTerms[0].fCutoff = 0.72f;
    EXPECT_EQ(FormulaLine(formula), "\"Sim<=0.72,\"");

    // Fields are total 100, true negatives 20, true positives 70, predicted negatives 21, 1-NPV
    // 1/21, 1-FPV 0.125, coverage 0.5. The line prints NPV 0.952, predicted positives 100 - 21 =
    // 79 and FPV 0.875.
    formula.training = {100, 20, 70, 21, 1.0f / 21.0f, 0.125f, 0.5f};
    EXPECT_EQ(FormulaLine(formula), "\"Sim<=0.72,\"\t20\t21\t0.952\t70\t79\t0.875\t0.5");

    formula.testing = {10, 2, 7, 0, 0.0f, 0.3f, 1.0f};
    EXPECT_EQ(FormulaLine(formula), "\"Sim<=0.72,\"\t20\t21\t0.952\t70\t79\t0.875\t0.5")
        << "testing columns need test predicted negatives";
    formula.testing.iPredictedNeg = 3;
    // Testing prints 2 and 3, NPV 1 - 0 = 1, true positives 7, predicted positives 10 - 3 = 7, FPV
    // 1 - 0.3 = 0.7, coverage 1.
    EXPECT_EQ(FormulaLine(formula), "\"Sim<=0.72,\"\t20\t21\t0.952\t70\t79\t0.875\t0.5\t2\t3\t1\t7\t7\t0.7\t1");

    formula.training.iTrueNeg = 0;
    // A formula with no training true negatives counts as unsolved, even though its other
    // statistics are set.
    EXPECT_EQ(FormulaLine(formula), "\"Sim<=0.72,\"") << "unsolved prints no statistics";
}

TEST(Report, CountLinesAndTableSkipFormulasFourAndFive) {
    std::ostringstream out;
    PrintRelevantCounts(out, 3, 9);
    PrintSetCounts(out, 0, 0, 9, 3);
    // Only ids 0, 1, 2, 3 and 6 are printed, which is why the estimator report has five formula
    // lines.
    PrintFormulaTable(out, BuildFormulas());
    EXPECT_EQ(out.str(),
              "n negative=\t3\tn TotalRelevent=\t9\n"
              "Test set:\tTotal=\t0\tTrueNeg=\t0\n"
              "Training set:\tTotal=\t9\tTrueNeg=3\n"
              "formula\ttraining true neg\ttraining test neg\ttraining npv\ttraining true pos\t"
              "training test pos\ttraining fpv\ttraining coverage\ttesting true neg\t"
              "testing test neg\ttesting npv\ttesting true pos\ttesting test pos\ttesting fpv\t"
              "testing coverage\t\n"
              "\"Sim<=0.00,\"\n\"Str<=0.00,\"\n\"-Erg<=0.00,\"\n\"Sim<=0.00,Str<=0.00,\"\n"
              "\"Sim<=0.00,Str<=0.00,-Erg<=0.00,\"\n");
}

}  // namespace
}  // namespace fitting
