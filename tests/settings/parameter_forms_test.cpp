/*
 * Checks the conversions between stored DesignParameters and the values the Settings and Probe
 * Score dialogs show. MakeSettingsForm turns stored shares into whole percents and booleans into
 * radio indices. ApplySettingsForm reverses this, and the round trips below pin down where values
 * are truncated or rounded. MakeScoreForm derives the score dialog from a settings form, including
 * a fair column computed from the settings boxes. ApplyScoreForm copies all but that column and
 * the best score back. The sort-item helpers map a sort-order number to a list of three criteria,
 * and move one criterion up or down that list.
 */
#include "settings/parameter_forms.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using enum SortCriterion;

TEST(SettingsForm, FreshDocumentShowsTheDefaults) {
    const SettingsForm form = MakeSettingsForm(DesignParameters{});
    EXPECT_EQ(form.iProbeLength, 50);
    EXPECT_EQ(form.iMaxContigMatch, 15);
    EXPECT_EQ(form.iMaxSimilarity, 85);
    EXPECT_EQ(form.dMinFreeEnergy, -30.0);
    EXPECT_EQ(form.iSelfBinding, 8);
    EXPECT_EQ(form.uMaxSingleBase, 50u);
    EXPECT_EQ(form.uGcMin, 20u);
    EXPECT_EQ(form.uGcMax, 80u);
    EXPECT_EQ(form.iSequenceRadio, 0);
    EXPECT_EQ(form.iTmRadio, 0);
    EXPECT_EQ(form.dTmRange, 10.0);
    EXPECT_EQ(form.dTmFrom, 85.0);
    EXPECT_EQ(form.dTmTo, 95.0);
    EXPECT_EQ(form.uMaxProbesPerTarget, 20u);
    EXPECT_EQ(form.uMaxProbeSimilarity, 85u);
    EXPECT_EQ(form.iRankingRadio, 0);
    // The only radio that reads 1 by default. The other test shows it going to 0 when
    // b3PrimeByPercent is false, so it follows that flag directly.
    EXPECT_EQ(form.i3PrimeRadio, 1);
    EXPECT_EQ(form.iWithin3PrimeNt, 100);
    EXPECT_EQ(form.iWithin3PrimePercent, 100);
    EXPECT_EQ(form.aSortItems, (SortOrder{Similarity, FreeEnergy, ContigMatch}));

    DesignParameters params;
    ApplySettingsForm(form, params);
    // Applying the unchanged default form must give back exactly the default parameters.
    EXPECT_EQ(params, DesignParameters{});
}

TEST(SettingsForm, ConvertsBetweenStoredAndShownForms) {
    DesignParameters params;
    params.dGcMax = 0.8;
    // 0.29 is still shown as 29, even though the product lies just below it.
    params.dGcMin = 0.29;           // 28.999... when multiplied out
    params.dMaxSingleBase = 0.285;  // a share set elsewhere still truncates
    params.dMaxSimilarity = 85.7;
    params.iMaxContigMatch = 21;
    params.iSelfRunLength = 9;
    params.iSelfContigMatch = 7;
    params.bAllSequences = false;
    params.b3PrimeByPercent = false;
    params.bTmBestInRange = false;
    params.bCombinedScore = false;
    // Order 4 corresponds to the item list {ContigMatch, Similarity, FreeEnergy}, as the sort-item
    // test also shows.
    params.iSortOrder = 4;

    const SettingsForm form = MakeSettingsForm(params);
    EXPECT_EQ(form.uGcMax, 80u);
    EXPECT_EQ(form.uGcMin, 29u);
    EXPECT_EQ(form.uMaxSingleBase, 28u);
    EXPECT_EQ(form.iMaxSimilarity, 85);
    // The stored 21 is shown as 20 and is stored as 21 again by ApplySettingsForm below.
    EXPECT_EQ(form.iMaxContigMatch, 20);
    // The self-binding box shows iSelfRunLength (9), not iSelfContigMatch (7).
    EXPECT_EQ(form.iSelfBinding, 9);
    EXPECT_EQ(form.iSequenceRadio, 1);
    EXPECT_EQ(form.i3PrimeRadio, 0);
    EXPECT_EQ(form.iTmRadio, 1);
    EXPECT_EQ(form.iRankingRadio, 1);
    EXPECT_EQ(form.aSortItems, (SortOrder{ContigMatch, Similarity, FreeEnergy}));

    DesignParameters back;
    ApplySettingsForm(form, back);
    EXPECT_EQ(back.dGcMax, 0.8);
    EXPECT_EQ(back.dGcMin, 0.29);
    // The shown 28 goes back as the share 0.28, so 0.285 does not survive the round trip.
    EXPECT_EQ(back.dMaxSingleBase, 0.28);
    EXPECT_EQ(back.dMaxSimilarity, 85.0);
    EXPECT_EQ(back.iMaxContigMatch, 21);
    EXPECT_EQ(back.iSelfRunLength, 9);
    // The one self-binding box sets both self fields, so iSelfContigMatch becomes 9.
    EXPECT_EQ(back.iSelfContigMatch, 9);
    EXPECT_FALSE(back.bAllSequences);
    EXPECT_FALSE(back.b3PrimeByPercent);
    EXPECT_FALSE(back.bTmBestInRange);
    EXPECT_FALSE(back.bCombinedScore);
    EXPECT_EQ(back.iSortOrder, 4);
}

TEST(SettingsForm, EveryWholePercentSurvivesTheRoundTrip) {
    // Covers all 101 values, because a percent stored as a share and multiplied back may fall just
    // short of the whole number.
    for (unsigned uPercent = 0; uPercent <= 100; ++uPercent) {
        SettingsForm form = MakeSettingsForm(DesignParameters{});
        form.uGcMin = uPercent;
        DesignParameters params;
        ApplySettingsForm(form, params);
        EXPECT_EQ(MakeSettingsForm(params).uGcMin, uPercent);
    }
}

TEST(ScoreForm, ShowsTheFairColumnFromTheSettingsBoxes) {
    SettingsForm settings = MakeSettingsForm(DesignParameters{});
    // The similarity weight box takes integers, so 2.9 is shown as 2.
    settings.score.dSimilarityWeight = 2.9;
    const ScoreForm score = MakeScoreForm(settings);
    EXPECT_EQ(score.iContigMatchFair, 15);
    EXPECT_EQ(score.iSimilarityFair, 85);
    EXPECT_EQ(score.dFreeEnergyFair, -30.0);
    // For example 50 − 4250 / 100 = 50 − 42 = 8.
    EXPECT_EQ(score.iDistanceFair, 8);  // 50 - 50 * 85 / 100 in whole numbers
    EXPECT_EQ(score.iSimilarityWeight, 2);
    EXPECT_EQ(score.dFreeEnergyBest, 30.0);
    EXPECT_EQ(score.iCombinationRadio, 0);
    EXPECT_EQ(score.dScoreBest, 1.0);

    struct Case {
        int iProbeLength;
        unsigned uSimilarity;
        int iDistanceFair;
    };
    // Traced the same way: 128 − 0 = 128, 8 − 8 = 0, and 33 − 1650 / 100 = 33 − 16 = 17.
    for (const Case& c : {Case{128, 0, 128}, Case{8, 100, 0}, Case{33, 50, 17}}) {
        settings.iProbeLength = c.iProbeLength;
        settings.uMaxProbeSimilarity = c.uSimilarity;
        EXPECT_EQ(MakeScoreForm(settings).iDistanceFair, c.iDistanceFair) << c.iProbeLength << " " << c.uSimilarity;
    }
}

TEST(ScoreForm, CopiesBackAllButTheFairColumnAndBestScore) {
    SettingsForm settings = MakeSettingsForm(DesignParameters{});
    ScoreForm score = MakeScoreForm(settings);
    score.dFreeEnergyBest = 30.9;
    score.iSimilarityWeight = 3;
    // The fair values edited here must not reach the settings, which keep 15, 85 and −30 below.
    score.iContigMatchFair = 99;
    score.iSimilarityFair = 99;
    score.dFreeEnergyFair = -99.0;
    score.iDistanceFair = 99;
    // The best score is not copied back either, so params.dScoreBest stays 1.0 after
    // ApplySettingsForm.
    score.dScoreBest = 0.5;
    score.iCombinationRadio = 1;
    score.iDistanceGood = 60;
    ApplyScoreForm(score, settings);
    EXPECT_EQ(settings.score.iFreeEnergyBest, 30);
    EXPECT_EQ(settings.score.dSimilarityWeight, 3.0);
    // Radio 1 clears bScoreAverage.
    EXPECT_FALSE(settings.score.bScoreAverage);
    EXPECT_EQ(settings.score.iDistanceGood, 60);
    EXPECT_EQ(settings.iMaxContigMatch, 15);
    EXPECT_EQ(settings.iMaxSimilarity, 85);
    EXPECT_EQ(settings.dMinFreeEnergy, -30.0);

    score.dFreeEnergyBest = -30.9;  // truncation is toward zero
    ApplyScoreForm(score, settings);
    EXPECT_EQ(settings.score.iFreeEnergyBest, -30);

    DesignParameters params;
    // The score values travel into DesignParameters only through the settings form.
    ApplySettingsForm(settings, params);
    EXPECT_EQ(params.iFreeEnergyBest, -30);
    EXPECT_EQ(params.iDistanceGood, 60);
    EXPECT_EQ(params.dScoreBest, 1.0);
}

TEST(SortItems, MovingContiguousMatchToTheTopGivesOrderFour) {
    // Order 0 lists Similarity, FreeEnergy and ContigMatch, as the default form shows. Row 2 holds
    // ContigMatch.
    SortOrder aItems = SortItemsFromOrder(0);
    // MoveSortItem returns the row where the moved item now sits, so chaining the result moves the
    // same item again.
    int iRow = MoveSortItem(aItems, 2, -1);
    iRow = MoveSortItem(aItems, iRow, -1);
    EXPECT_EQ(iRow, 0);
    EXPECT_EQ(aItems, (SortOrder{ContigMatch, Similarity, FreeEnergy}));
    EXPECT_EQ(SortOrderFromItems(aItems), 4);
    EXPECT_EQ(SortItemsFromOrder(4), aItems);

    iRow = MoveSortItem(aItems, 0, +1);
    EXPECT_EQ(iRow, 1);
    // Moving ContigMatch down one row gives {Similarity, ContigMatch, FreeEnergy}, which is order
    // 1.
    EXPECT_EQ(SortOrderFromItems(aItems), 1);
}

TEST(SortItems, MovesPastTheEndsOrWithoutSelectionChangeNothing) {
    struct Case {
        int iRow, iStep;
    };
    // Row −1 stands for no selection. Moving up from row 0 or down from row 2 goes past an end.
    for (const Case& c : {Case{0, -1}, Case{2, +1}, Case{-1, -1}, Case{-1, +1}}) {
        SortOrder aItems = SortItemsFromOrder(2);
        EXPECT_EQ(MoveSortItem(aItems, c.iRow, c.iStep), c.iRow);
        EXPECT_EQ(aItems, SortItemsFromOrder(2)) << c.iRow << " " << c.iStep;
    }
}

}  // namespace
}  // namespace kestrel
