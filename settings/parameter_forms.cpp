/*
 * Converts the stored design parameters to and from the Settings and Probe Score dialogs' working
 * forms. Tables of member-pointer pairs list the values copied unchanged, and each Make and Apply
 * pair walks the same table in opposite directions, so a pair added there travels both ways.
 * Values that change unit or type, such as the contiguous-match offset, fractions shown as
 * percents and flags shown as radio indices, are converted by hand after the table. The Probe
 * Score form is made from the Settings form rather than from the parameters, and ApplyScoreForm
 * writes into SettingsForm.score, which ApplySettingsForm then stores.
 */
#include "settings/parameter_forms.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

namespace kestrel {
namespace {

// The values that keep their type and meaning between two forms: each helper calls
// visit(member of the first, member of the second) for every one of them.
template <class Visit>
void ForEachPlainSetting(Visit visit) {
    // Every pair here has the same type on both sides, which the plain assignments in the lambdas
    // rely on.
    visit(&DesignParameters::iProbeLength, &SettingsForm::iProbeLength);
    visit(&DesignParameters::dMinFreeEnergy, &SettingsForm::dMinFreeEnergy);
    visit(&DesignParameters::iWithin3PrimeNt, &SettingsForm::iWithin3PrimeNt);
    visit(&DesignParameters::iWithin3PrimePercent, &SettingsForm::iWithin3PrimePercent);
    visit(&DesignParameters::dTmRange, &SettingsForm::dTmRange);
    visit(&DesignParameters::dTmFrom, &SettingsForm::dTmFrom);
    visit(&DesignParameters::dTmTo, &SettingsForm::dTmTo);
    visit(&DesignParameters::iSortOrder, &SettingsForm::iSortOrder);
}

template <class Visit>
void ForEachScoreSetting(Visit visit) {
    // These fill SettingsForm.score, the dialog's copy of the score values, rather than boxes of
    // their own.
    visit(&DesignParameters::dScoreFair, &ScoreParameters::dScoreFair);
    visit(&DesignParameters::dScoreGood, &ScoreParameters::dScoreGood);
    visit(&DesignParameters::iContigMatchGood, &ScoreParameters::iContigMatchGood);
    visit(&DesignParameters::iContigMatchBest, &ScoreParameters::iContigMatchBest);
    visit(&DesignParameters::iSimilarityGood, &ScoreParameters::iSimilarityGood);
    visit(&DesignParameters::iSimilarityBest, &ScoreParameters::iSimilarityBest);
    visit(&DesignParameters::dFreeEnergyGood, &ScoreParameters::dFreeEnergyGood);
    visit(&DesignParameters::iFreeEnergyBest, &ScoreParameters::iFreeEnergyBest);
    visit(&DesignParameters::iDistanceGood, &ScoreParameters::iDistanceGood);
    visit(&DesignParameters::iDistanceBest, &ScoreParameters::iDistanceBest);
    visit(&DesignParameters::dFreeEnergyWeight, &ScoreParameters::dFreeEnergyWeight);
    visit(&DesignParameters::dContigMatchWeight, &ScoreParameters::dContigMatchWeight);
    visit(&DesignParameters::dSimilarityWeight, &ScoreParameters::dSimilarityWeight);
    visit(&DesignParameters::dDistanceWeight, &ScoreParameters::dDistanceWeight);
    visit(&DesignParameters::bScoreAverage, &ScoreParameters::bScoreAverage);
}

template <class Visit>
void ForEachPlainScoreBox(Visit visit) {
    // The similarity weight, the free energy's Best level and the combination radio change type
    // between copy and box, so ShowScoreBoxes and ApplyScoreForm convert them by hand.
    visit(&ScoreParameters::dScoreFair, &ScoreForm::dScoreFair);
    visit(&ScoreParameters::dScoreGood, &ScoreForm::dScoreGood);
    visit(&ScoreParameters::iContigMatchGood, &ScoreForm::iContigMatchGood);
    visit(&ScoreParameters::iContigMatchBest, &ScoreForm::iContigMatchBest);
    visit(&ScoreParameters::iSimilarityGood, &ScoreForm::iSimilarityGood);
    visit(&ScoreParameters::iSimilarityBest, &ScoreForm::iSimilarityBest);
    visit(&ScoreParameters::dFreeEnergyGood, &ScoreForm::dFreeEnergyGood);
    visit(&ScoreParameters::dFreeEnergyWeight, &ScoreForm::dFreeEnergyWeight);
    visit(&ScoreParameters::dContigMatchWeight, &ScoreForm::dContigMatchWeight);
    visit(&ScoreParameters::iDistanceGood, &ScoreForm::iDistanceGood);
    visit(&ScoreParameters::iDistanceBest, &ScoreForm::iDistanceBest);
    visit(&ScoreParameters::dDistanceWeight, &ScoreForm::dDistanceWeight);
}

// Toward zero, held inside the int range.
int TruncateToInt(double d) { return static_cast<int>(std::clamp(std::trunc(d), double{INT_MIN}, double{INT_MAX})); }

// Whole percent of a share, truncated. The allowance of 1e-9 keeps a typed 29 or 58 from
// showing one less after its round trip through 0.29 or 0.58, whose products with 100
// fall just short of the whole number.
unsigned PercentFromFraction(double dFraction) {
    // A negative share is clamped and gives 0.
    return static_cast<unsigned>(std::clamp(dFraction * 100.0 + 1e-9, 0.0, double{UINT_MAX}));
}

// A true flag selects the first button, index 0.
int RadioIndex(bool bFirstButton) { return bFirstButton ? 0 : 1; }

// The Settings dialog's copies of the Probe Score values as the Probe Score boxes show them.
void ShowScoreBoxes(const ScoreParameters& copy, ScoreForm& form) {
    // Table pairs first, then the conversions: a weight of 2.7 shows as 2, and a whole Best level
    // of -3 shows as -3.0.
    ForEachPlainScoreBox([&](auto pCopy, auto pBox) { form.*pBox = copy.*pCopy; });
    form.iSimilarityWeight = TruncateToInt(copy.dSimilarityWeight);
    form.dFreeEnergyBest = copy.iFreeEnergyBest;
    form.iCombinationRadio = RadioIndex(copy.bScoreAverage);
}

}  // namespace

SettingsForm MakeSettingsForm(const DesignParameters& params) {
    SettingsForm form;
    ForEachPlainSetting([&](auto pStored, auto pShown) { form.*pShown = params.*pStored; });
    ForEachScoreSetting([&](auto pStored, auto pCopy) { form.score.*pCopy = params.*pStored; });
    // Shown one lower: a stored 16 shows as 15, and ApplySettingsForm adds the 1 back.
    form.iMaxContigMatch = params.iMaxContigMatch - 1;
    // 85.9 shows as 85 and is written back as 85.0.
    form.iMaxSimilarity = TruncateToInt(params.dMaxSimilarity);
    // The box shows iSelfRunLength, and applying writes the box to both iSelfContigMatch and
    // iSelfRunLength.
    form.iSelfBinding = params.iSelfRunLength;
    // For example a stored 0.29 shows as 29.
    form.uMaxSingleBase = PercentFromFraction(params.dMaxSingleBase);
    form.uGcMin = PercentFromFraction(params.dGcMin);
    form.uGcMax = PercentFromFraction(params.dGcMax);
    form.uSeqFrom = static_cast<unsigned>(params.iSeqFrom);
    form.uSeqTo = static_cast<unsigned>(params.iSeqTo);
    form.uMaxProbesPerTarget = static_cast<unsigned>(params.iMaxProbesPerTarget);
    form.uMaxProbeSimilarity = static_cast<unsigned>(params.iMaxProbeSimilarity);
    form.iSequenceRadio = RadioIndex(params.bAllSequences);
    form.iTmRadio = RadioIndex(params.bTmBestInRange);
    form.iRankingRadio = RadioIndex(params.bCombinedScore);
    // Here true maps to index 1, because the percent button is the pair's second.
    form.i3PrimeRadio = params.b3PrimeByPercent ? 1 : 0;
    // Applying reads iSortOrder, not this list, so a changed list must first be turned into
    // iSortOrder with SortOrderFromItems.
    form.aSortItems = SortItemsFromOrder(params.iSortOrder);
    return form;
}

void ApplySettingsForm(const SettingsForm& form, DesignParameters& params) {
    ForEachPlainSetting([&](auto pStored, auto pShown) { params.*pStored = form.*pShown; });
    ForEachScoreSetting([&](auto pStored, auto pCopy) { params.*pStored = form.score.*pCopy; });
    params.iMaxContigMatch = form.iMaxContigMatch + 1;
    params.dMaxSimilarity = form.iMaxSimilarity;
    params.iSelfContigMatch = form.iSelfBinding;
    params.iSelfRunLength = form.iSelfBinding;
    // 29 percent is stored as 0.29.
    params.dMaxSingleBase = form.uMaxSingleBase * 0.01;
    params.dGcMin = form.uGcMin * 0.01;
    params.dGcMax = form.uGcMax * 0.01;
    params.iSeqFrom = static_cast<int>(form.uSeqFrom);
    params.iSeqTo = static_cast<int>(form.uSeqTo);
    params.iMaxProbesPerTarget = static_cast<int>(form.uMaxProbesPerTarget);
    params.iMaxProbeSimilarity = static_cast<int>(form.uMaxProbeSimilarity);
    // Index 0, the first button, sets each flag.
    params.bAllSequences = form.iSequenceRadio == 0;
    params.bTmBestInRange = form.iTmRadio == 0;
    params.bCombinedScore = form.iRankingRadio == 0;
    params.b3PrimeByPercent = form.i3PrimeRadio != 0;
}

ScoreForm MakeScoreForm(const SettingsForm& settings) {
    // The arithmetic below is unsigned. Probe length 20 with 85 percent gives 20 - 1700 / 100 = 3.
    const unsigned uLength = static_cast<unsigned>(settings.iProbeLength);
    ScoreForm form;
    ShowScoreBoxes(settings.score, form);
    // The Fair column echoes the Settings form's own boxes, so it shows the values as typed there.
    form.iContigMatchFair = settings.iMaxContigMatch;
    form.iSimilarityFair = settings.iMaxSimilarity;
    form.dFreeEnergyFair = settings.dMinFreeEnergy;
    form.iDistanceFair = static_cast<int>(uLength - (uLength * settings.uMaxProbeSimilarity) / 100);
    // The Best score is fixed at 1.0 and is not copied back.
    form.dScoreBest = 1.0;
    return form;
}

void ApplyScoreForm(const ScoreForm& score, SettingsForm& settings) {
    ForEachPlainScoreBox([&](auto pCopy, auto pBox) { settings.score.*pCopy = score.*pBox; });
    // A typed free energy Best of -3.7 is stored as -3.
    settings.score.dSimilarityWeight = score.iSimilarityWeight;
    settings.score.iFreeEnergyBest = TruncateToInt(score.dFreeEnergyBest);
    settings.score.bScoreAverage = score.iCombinationRadio == 0;
}

// A round trip through a blank SettingsForm. Only its score copy is used, and the Fair column and
// Best score stay as given because stored starts as a copy.
ScoreForm StoredScoreForm(const ScoreForm& score) {
    SettingsForm settings;
    ApplyScoreForm(score, settings);
    ScoreForm stored = score;
    ShowScoreBoxes(settings.score, stored);
    return stored;
}

SortOrder SortItemsFromOrder(int iSortOrder) {
    // Precondition: the index must name an entry of kSortOrders.
    assert(iSortOrder >= 0 && iSortOrder < static_cast<int>(kSortOrders.size()));
    return kSortOrders[iSortOrder];
}

int SortOrderFromItems(const SortOrder& aItems) {
    // The inverse of SortItemsFromOrder: the list must match an entry of kSortOrders exactly, and
    // its index is returned.
    const auto it = std::find(kSortOrders.begin(), kSortOrders.end(), aItems);
    assert(it != kSortOrders.end());
    return static_cast<int>(it - kSortOrders.begin());
}

int MoveSortItem(SortOrder& aItems, int iSelectedRow, int iStep) {
    const int iTarget = iSelectedRow + iStep;
    const int nRows = static_cast<int>(aItems.size());
    // No selection (-1), the top row moving up and the bottom row moving down all leave the list
    // unchanged and keep the selection.
    if (iSelectedRow < 0 || iSelectedRow >= nRows || iTarget < 0 || iTarget >= nRows) return iSelectedRow;
    std::swap(aItems[iSelectedRow], aItems[iTarget]);
    return iTarget;
}

}  // namespace kestrel
