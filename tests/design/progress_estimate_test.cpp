#include "design/progress_estimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "design/common_probes.h"
#include "design/kestrel_doc.h"
#include "tests/support/recorders.h"

namespace kestrel {
namespace {

class ProgressEstimateTest : public ::testing::Test {
protected:
    ProgressEstimate MakeEstimate() {
        return ProgressEstimate(doc, [this] { return dNow; });
    }

    testing::RecordingMessages messages;
    CKestrelDoc doc{messages};
    double dNow = 10.0;
};

TEST_F(ProgressEstimateTest, FollowsTheStepsAndTheWindowsSearched) {
    for (const char* pszName : {"g0", "g1", "g2", "g3"}) doc.vGenes.push_back({pszName, {}});
    ProgressEstimate estimate = MakeEstimate();
    EXPECT_EQ(estimate.State().phase, DesignPhase::BuildingIndex);
    EXPECT_LT(estimate.State().dLeft, 0.0);

    dNow = 12.0;  // two seconds for the index, which the rate of the search leaves out
    estimate.OnProgress({DesignPhase::BuildingIndex});
    estimate.OnSearchWork({1, {300, 600, 1000}});
    estimate.OnProgress({DesignPhase::Searching, 1});
    ProgressState state = estimate.State();
    EXPECT_EQ(state.phase, DesignPhase::Searching);
    EXPECT_EQ(state.strGeneName, "g1");
    EXPECT_EQ(state.nGenes, 3);
    EXPECT_EQ(state.nGenesSearched, 0);
    EXPECT_DOUBLE_EQ(state.dElapsed, 2.0);
    EXPECT_LT(state.dLeft, 0.0) << "nothing searched, nothing to estimate from";

    dNow = 13.0;
    estimate.OnWindowsSearched(1, 300);
    state = estimate.State();
    EXPECT_EQ(state.nGenesSearched, 0) << "g1 is done, but it is still the gene shown";
    EXPECT_DOUBLE_EQ(state.dLeft, 1600.0 / 300.0);

    estimate.OnProgress({DesignPhase::Searching, 2});
    estimate.OnProgress({DesignPhase::Searching, 3});  // the second worker begins g3 while g2 goes on
    dNow = 14.0;
    estimate.OnWindowsSearched(3, 512);
    EXPECT_EQ(estimate.State().nGenesSearched, 1);
    estimate.OnWindowsSearched(2, 512);
    estimate.OnWindowsSearched(2, 88);
    state = estimate.State();
    EXPECT_EQ(state.strGeneName, "g3");
    EXPECT_EQ(state.nGenesSearched, 2);
    // 1,412 of 1,900 windows in two seconds.
    EXPECT_DOUBLE_EQ(state.dLeft, 2.0 * 488.0 / 1412.0);

    estimate.OnWindowsSearched(3, 488);
    estimate.OnProgress({DesignPhase::Selecting});
    state = estimate.State();
    EXPECT_EQ(state.phase, DesignPhase::Selecting);
    EXPECT_EQ(state.nGenesSearched, 3);
    EXPECT_LT(state.dLeft, 0.0);
    estimate.OnProgress({DesignPhase::Done});
    EXPECT_EQ(estimate.State().dLeft, 0.0);
}

TEST_F(ProgressEstimateTest, GenesWithoutWindowsCountAsSearched) {
    for (const char* pszName : {"empty", "short", "long"}) doc.vGenes.push_back({pszName, {}});
    ProgressEstimate estimate = MakeEstimate();
    estimate.OnSearchWork({0, {0, 0, 700}});
    for (int g = 0; g < 3; ++g) {
        estimate.OnProgress({DesignPhase::Searching, g});
        estimate.OnWindowsSearched(g, g < 2 ? 0 : 512);
    }
    EXPECT_EQ(estimate.State().nGenesSearched, 2);
}

// With common probes the targets are the groups, each named by its group, in group order; the
// file's sequences follow them.
TEST_F(ProgressEstimateTest, CommonProbeTargetsAreNamedByTheirGroup) {
    for (const char* pszName : {"b1", "a1", "a2"}) doc.vGenes.push_back({pszName, {}});
    doc.groups = {{0, 1, 1}, {"GB", "GA"}};
    doc.grouping = {.source = GroupSource::Headers, .bCommonProbes = true};
    doc.result.common = MakeCommonProbeGenes(doc.vGenes, doc.groups);
    ProgressEstimate estimate = MakeEstimate();
    estimate.OnSearchWork({0, {10, 10}});
    std::vector<std::string> vNames;
    for (int t = 0; t < 2; ++t) {
        estimate.OnProgress({DesignPhase::Searching, t});
        vNames.push_back(estimate.State().strGeneName);
    }
    EXPECT_EQ(vNames, (std::vector<std::string>{"GB", "GA"}));
}

// A recorded step of a design run: its time, what it was and its numbers.
struct RecordedStep {
    double dSeconds = 0.0;
    std::string strStep;
    std::vector<int> vNumbers;
};

std::vector<RecordedStep> ReadRecording(const std::string& strPath) {
    std::ifstream in(strPath);
    std::vector<RecordedStep> vSteps;
    for (std::string strLine; std::getline(in, strLine);) {
        if (strLine.empty() || strLine[0] == '#') continue;
        std::istringstream line(strLine);
        RecordedStep step;
        line >> step.dSeconds >> step.strStep;
        for (int n; line >> n;) step.vNumbers.push_back(n);
        vSteps.push_back(step);
    }
    return vSteps;
}

void Replay(const RecordedStep& step, ProgressEstimate& estimate) {
    if (step.strStep == "index") estimate.OnProgress({DesignPhase::BuildingIndex});
    if (step.strStep == "gene") estimate.OnProgress({DesignPhase::Searching, step.vNumbers.at(0)});
    if (step.strStep == "selecting") estimate.OnProgress({DesignPhase::Selecting});
    if (step.strStep == "done") estimate.OnProgress({DesignPhase::Done});
    if (step.strStep == "windows") estimate.OnWindowsSearched(step.vNumbers.at(0), step.vNumbers.at(1));
    if (step.strStep == "work")
        estimate.OnSearchWork({step.vNumbers.at(0), {step.vNumbers.begin() + 1, step.vNumbers.end()}});
}

// A real run on 250 yeast genes and two cores (data/yeast_progress.txt, made with
// bench/record_progress while the machine's load held steady): from a tenth of the run on, the
// time left is within a quarter of what the run really took, or within the second that the
// display shows (the selection after the search, under a second here, is not foreseen).
TEST_F(ProgressEstimateTest, TimeLeftOfARecordedRunIsWithinAQuarter) {
    const std::vector<RecordedStep> vSteps = ReadRecording(KESTREL_SOURCE_DIR "/tests/design/data/yeast_progress.txt");
    ASSERT_FALSE(vSteps.empty());
    ASSERT_EQ(vSteps.back().strStep, "done");
    const double dEnd = vSteps.back().dSeconds;
    doc.vGenes.resize(250);
    dNow = 0.0;
    ProgressEstimate estimate = MakeEstimate();
    int nChecked = 0;
    for (const RecordedStep& step : vSteps) {
        dNow = step.dSeconds;
        Replay(step, estimate);
        const ProgressState state = estimate.State();
        if (dNow < 0.1 * dEnd || state.phase != DesignPhase::Searching) continue;
        const double dTrueLeft = dEnd - dNow;
        EXPECT_NEAR(state.dLeft, dTrueLeft, std::max(0.25 * dTrueLeft, 1.0)) << "at " << dNow << " s of " << dEnd;
        ++nChecked;
    }
    EXPECT_GT(nChecked, 100);
}

TEST(FormatDuration, ReadsHoursMinutesSeconds) {
    EXPECT_EQ(FormatDuration(0.4), "0:00:00");
    EXPECT_EQ(FormatDuration(59.5), "0:01:00");
    EXPECT_EQ(FormatDuration(3 * 3600 + 25 * 60 + 7), "3:25:07");
}

}  // namespace
}  // namespace kestrel
