/*
 * Tests ParameterEstimator end to end through the tab-separated report it prints. Each test builds
 * a seeded random Dataset, passes it in with SetDataset, calls Run with a fixed seed, and compares
 * the text or the fields SplitReport cuts it into. FoldFormulas is read only after Run, so a test
 * can compare training statistics between options. The tests cover: Table and Scan counting give
 * identical reports, a selector run equals a run over the filtered records, and mean lines average
 * only the folds that solved a formula.
 */
#include "fitting/estimator.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace fitting {
namespace {

// Made-up probes: the signal grows with all three criteria; selectors 50 and 60.
Dataset RandomDataset(std::uint32_t iSeed, int n) {
    // A fixed seed makes each seed give the same dataset, so one dataset can be run twice and the
    // reports compared.
    std::mt19937 generator(iSeed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> stretch(6, 44), energy(0, 75);
    Dataset data;
    for (int i = 0; i < n; ++i) {
        // Similarity lies in [0.45, 1.0]; strength is a whole number from 6 to 44.
        const float fSim = 0.45f + 0.55f * unit(generator);
        const float fStr = static_cast<float>(stretch(generator));
        // Energy is stored negated, in -75..0, so a stronger energy gives a lower criterion value.
        const float fErg = -static_cast<float>(energy(generator));
        // The signal rises with each criterion, plus up to 0.4 of noise. Example: fSim 0.9, fStr
        // 40 and fErg -30 give 0.45 + 0.5 + 0.2 = 1.15 before noise.
        const float fSignal = (fSim - 0.45f) + fStr / 80.0f - fErg / 150.0f + 0.4f * unit(generator);
        // Records 0, 3, 6 and so on get selector 60 and the rest get 50. Of 150 records, 100
        // therefore carry 50.
        data.vRecords.push_back({std::to_string(i), i % 3 == 0 ? 60 : 50, fSignal});
        // Criteria are stored flat, three per record in the order sim, str, erg, so record i's
        // values sit at 3*i to 3*i+2.
        data.vCriteria.insert(data.vCriteria.end(), {fSim, fStr, fErg});
    }
    return data;
}

// The dataset is taken by value and moved into the estimator, so the caller's copy stays usable
// for a second run. The fixed seed 12345 makes repeated runs comparable.
std::string RunReport(const EstimatorSettings& settings, Dataset data, CountMethod method,
                      std::vector<Formula>* pFormulas = nullptr) {
    ParameterEstimator estimator(settings, method);
    estimator.SetDataset(std::move(data));
    std::ostringstream out;
    estimator.Run(out, 12345);
    if (pFormulas) *pFormulas = estimator.FoldFormulas();
    return out.str();
}

std::vector<std::vector<std::string>> SplitReport(const std::string& strReport) {
    std::vector<std::vector<std::string>> vLines;
    std::istringstream in(strReport);
    for (std::string strLine; std::getline(in, strLine);) {
        vLines.emplace_back();
        std::istringstream fields(strLine);
        // Each line becomes its tab-separated fields. An empty line adds an empty field list.
        for (std::string strField; std::getline(fields, strField, '\t');) vLines.back().push_back(strField);
    }
    return vLines;
}

TEST(Estimator, TableAndScanRunsPrintTheSameReport) {
    struct Case {
        Option option;
        bool bCrossValidation;
        int iSelector;
        float fMinCoverage;
        float fNpvBound;
    };
    // The cases mix every option, cross-validation on and off, no selector or selector 50 or 60,
    // and coverage bounds that are off (-1) or active.
    const Case kCases[] = {
        {Option::MaxCoverage, false, -1, -1.0f, 0.2f},        {Option::MaxNpv, true, -1, 0.3f, 1.0f},
        {Option::MinErrorPerCoverage, true, 50, 0.1f, 0.35f}, {Option::Automatic, true, -1, -1.0f, 0.25f},
        {Option::Automatic, false, 60, 0.2f, 0.3f},           {Option::MaxNpv, true, 60, -1.0f, 0.05f},
    };
    std::uint32_t iSeed = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE("option " + std::to_string(static_cast<int>(c.option)) + " cv " +
                     std::to_string(c.bCrossValidation) + " selector " + std::to_string(c.iSelector));
        const EstimatorSettings settings = {0.85f,    c.fNpvBound,        c.fMinCoverage,
                                            c.option, c.bCrossValidation, c.iSelector};
        const Dataset data = RandomDataset(iSeed++, 120);
        const std::string strTable = RunReport(settings, data, CountMethod::Table);
        EXPECT_EQ(strTable, RunReport(settings, data, CountMethod::Scan));
        // Only a solved formula prints statistics after its quoted text, so a quote followed by a
        // tab shows that at least one formula was solved.
        EXPECT_NE(strTable.find("\"\t"), std::string::npos) << "nothing was solved";
    }
}

TEST(Estimator, OneFoldWithoutCrossValidation) {
    const EstimatorSettings settings = {0.5f, 0.3f, -1.0f, Option::MaxNpv, false, -1};
    const auto vLines = SplitReport(RunReport(settings, RandomDataset(3, 200), CountMethod::Table));
    ASSERT_EQ(vLines.size(), 9u);  // counts, test set, training set, header, five formulas
    // Without cross-validation nothing is held out, so the test set is empty.
    EXPECT_EQ(vLines[1], (std::vector<std::string>{"Test set:", "Total=", "0", "TrueNeg=", "0"}));
    // All 200 records form the training set.
    EXPECT_EQ(vLines[2][2], "200");
    int iSolved = 0;
    for (std::size_t i = 4; i < vLines.size(); ++i) {
        // An unsolved formula prints its text alone (one field). A solved one adds seven training
        // statistics (eight fields). No testing columns appear, because the test set is empty.
        EXPECT_TRUE(vLines[i].size() == 1 || vLines[i].size() == 8) << vLines[i][0];
        iSolved += vLines[i].size() == 8;
    }
    EXPECT_GT(iSolved, 0);
}

// Without cross-validation the folds do not depend on the random values, so a selector run
// must equal a run over the selected records alone.
TEST(Estimator, SelectorRunEqualsRunOnSelectedRecords) {
    const Dataset data = RandomDataset(5, 150);
    Dataset selected;
    for (std::size_t i = 0; i < data.vRecords.size(); ++i)
        if (data.vRecords[i].iSelector == 50) {
            selected.vRecords.push_back(data.vRecords[i]);
            selected.vCriteria.insert(selected.vCriteria.end(), data.vCriteria.begin() + 3 * i,
                                      data.vCriteria.begin() + 3 * i + 3);
        }
    // With cross-validation off, the selector 50 keeps the 100 records whose index is not a
    // multiple of 3.
    EstimatorSettings settings = {0.5f, 0.3f, -1.0f, Option::Automatic, false, 50};
    const std::string strSelected = RunReport(settings, data, CountMethod::Table);
    settings.iSelector = 0;  // not above 0: everything takes part
    EXPECT_EQ(strSelected, RunReport(settings, selected, CountMethod::Table));
    // The first line is "n negative=", count, "n TotalRelevent=", total, so field 3 is the number
    // of records that took part.
    EXPECT_EQ(SplitReport(strSelected)[0][3], "100");
}

// The second pass keeps at least 0.9 of the first pass's coverage and, being free to pick
// the first pass's result, ends with an NPV at least as good.
TEST(Estimator, AutomaticSecondPassKeepsNinetyPercentOfCoverage) {
    const Dataset data = RandomDataset(8, 300);
    std::vector<Formula> vCoverage, vAutomatic;
    RunReport({0.5f, 0.4f, -1.0f, Option::MaxCoverage, false, -1}, data, CountMethod::Table, &vCoverage);
    RunReport({0.5f, 0.4f, -1.0f, Option::Automatic, false, -1}, data, CountMethod::Table, &vAutomatic);
    for (std::size_t i = 0; i < vCoverage.size(); ++i) {
        SCOPED_TRACE(i);
        if (!vCoverage[i].IsSolved()) continue;
        ASSERT_TRUE(vAutomatic[i].IsSolved());
        EXPECT_GE(vAutomatic[i].training.fCoverage, 0.9f * vCoverage[i].training.fCoverage);
        EXPECT_LE(vAutomatic[i].training.fOneMinusNpv, vCoverage[i].training.fOneMinusNpv);
    }
}

// Means: every count is the sum over solved (testing: tested) folds divided with the
// remainder dropped, so the printed predicted positives are mean total - mean predicted
// negatives; folds that did not solve a formula do not count.
TEST(Estimator, MeanValuesAverageSolvedFoldsOnly) {
    // Cross-validation gives 10 folds. The report is then one count line, eight lines per fold,
    // and a mean block of seven lines.
    const EstimatorSettings settings = {0.5f, 0.12f, 0.3f, Option::MaxNpv, true, -1};
    const auto vLines = SplitReport(RunReport(settings, RandomDataset(13, 160), CountMethod::Table));
    ASSERT_EQ(vLines.size(), 1 + 10 * 8 + 7u);
    ASSERT_EQ(vLines[81][0], "Mean Values:");
    bool bUnevenFolds = false;
    for (int iFormula = 0; iFormula < 5; ++iFormula) {
        SCOPED_TRACE(vLines[4 + iFormula][0]);
        // Per block (training, testing): true negatives, predicted negatives, true positives, total.
        long aSum[2][4] = {};
        int aFolds[2] = {0, 0};
        for (int iFold = 0; iFold < 10; ++iFold) {
            // Skips the count line, then the test set, training set and header lines of fold
            // iFold, to reach its formula line.
            const auto& vFields = vLines[1 + 8 * iFold + 3 + iFormula];
            // The training block is present from 8 fields on, the testing block from 15.
            for (int b = 0; b < 2 && vFields.size() >= 8u + 7u * b; ++b) {
                const auto Field = [&](int c) { return std::stol(vFields[7 * b + c]); };
                ++aFolds[b];
                // Within a block, field 1 is true negatives, 2 predicted negatives, 4 true
                // positives and 5 predicted positives. Predicted negatives plus predicted
                // positives give the block's total, e.g. 21 + 79 = 100.
                const long aValues[4] = {Field(1), Field(2), Field(4), Field(2) + Field(5)};
                for (int v = 0; v < 4; ++v) aSum[b][v] += aValues[v];
            }
        }
        // A formula counts as uneven when it was solved in some folds but not in all ten.
        bUnevenFolds = bUnevenFolds || (aFolds[0] > 0 && aFolds[0] < 10);
        const auto& vMean = vLines[83 + iFormula];
        ASSERT_EQ(vMean.size(), aFolds[1] > 0 ? 15u : aFolds[0] > 0 ? 8u : 1u);
        for (int b = 0; b < 2 && aFolds[b] > 0; ++b) {
            const int n = aFolds[b];
            EXPECT_EQ(std::stol(vMean[7 * b + 1]), aSum[b][0] / n);
            EXPECT_EQ(std::stol(vMean[7 * b + 2]), aSum[b][1] / n);
            EXPECT_EQ(std::stol(vMean[7 * b + 4]), aSum[b][2] / n);
            // The two means are truncated separately. Example: totals summing to 1441 and
            // predicted negatives to 215 over 10 folds give 144 - 21 = 123.
            EXPECT_EQ(std::stol(vMean[7 * b + 5]), aSum[b][3] / n - aSum[b][1] / n);
        }
    }
    EXPECT_TRUE(bUnevenFolds) << "the case should leave some formula unsolved in some fold";
}

TEST(Estimator, HeaderOnlyDatasetSolvesNothing) {
    const EstimatorSettings settings = {0.5f, 0.1f, -1.0f, Option::Automatic, true, -1};
    const std::string strReport = RunReport(settings, Dataset{}, CountMethod::Table);
    const auto vLines = SplitReport(strReport);
    // With no records, both counts print as 0.
    EXPECT_EQ(strReport.substr(0, strReport.find('\n')), "n negative=\t0\tn TotalRelevent=\t0");
    for (const auto& vFields : vLines)
        if (vFields[0].front() == '"') {
            EXPECT_EQ(vFields.size(), 1u) << vFields[0];
        }
    // The report ends with the mean block's triple formula. Its cut-offs were never set and print
    // as 0.00.
    EXPECT_EQ(vLines.back()[0], "\"Sim<=0.00,Str<=0.00,-Erg<=0.00,\"");
}

}  // namespace
}  // namespace fitting
