#include "design/progress_estimate.h"

#include <gtest/gtest.h>

#include "design/kestrel_doc.h"
#include "tests/support/recorders.h"

namespace kestrel {
namespace {

using Phase = ProgressState::Phase;

TEST(ProgressEstimate, FollowsTheRunsProgressValuesThroughTheRange) {
    testing::RecordingMessages messages;
    CKestrelDoc doc(messages);
    for (const int t : {100, 300, 600, 1000})
        doc.vGenes.push_back({"g" + std::to_string(t), std::vector<std::uint8_t>(t)});
    ProgressEstimate estimate(doc, {1, 4}, 1);  // g300, g600, g1000
    EXPECT_EQ(estimate.State().phase, Phase::Starting);

    estimate.OnProgress(1);
    ProgressState state = estimate.State();
    EXPECT_EQ(state.phase, Phase::Searching);
    EXPECT_EQ(state.iGeneNumber, 1);
    EXPECT_EQ(state.nGenes, 3);
    EXPECT_EQ(state.nDone, 0);
    EXPECT_EQ(state.strGeneName, "g300");
    EXPECT_LT(state.dLeft, 0.0) << "nothing done, nothing to estimate from";

    estimate.OnProgress(2);
    state = estimate.State();
    EXPECT_EQ(state.iGeneNumber, 2);
    EXPECT_EQ(state.nDone, 1);
    // 300 of 1,900 bases done: the time left is 16/3 of the time spent.
    EXPECT_NEAR(state.dLeft, state.dElapsed * 16.0 / 3.0, 0.01);

    estimate.OnProgress(4);
    EXPECT_EQ(estimate.State().phase, Phase::Selecting);
    estimate.OnProgress(5);
    state = estimate.State();
    EXPECT_EQ(state.phase, Phase::Done);
    EXPECT_EQ(state.nDone, 3);
    EXPECT_EQ(state.dLeft, 0.0);
}

TEST(ProgressEstimate, DurationsReadHoursMinutesSeconds) {
    EXPECT_EQ(FormatDuration(0.4), "0:00:00");
    EXPECT_EQ(FormatDuration(59.5), "0:01:00");
    EXPECT_EQ(FormatDuration(3 * 3600 + 25 * 60 + 7), "3:25:07");
}

}  // namespace
}  // namespace kestrel
