#pragma once
#include <string>

#include "model/design_parameters.h"
#include "model/gene_groups.h"
#include "model/sort_orders.h"
#include "settings/control_ids.h"

namespace kestrel {

// The combined-score values in the document's own types, as the Settings dialog keeps them.
struct ScoreParameters {
    double dScoreFair = 0.0;
    double dScoreGood = 0.0;
    int iContigMatchGood = 0;
    int iContigMatchBest = 0;
    int iSimilarityGood = 0;
    int iSimilarityBest = 0;
    double dFreeEnergyGood = 0.0;
    int iFreeEnergyBest = 0;
    int iDistanceGood = 0;
    int iDistanceBest = 0;
    double dFreeEnergyWeight = 0.0;
    double dContigMatchWeight = 0.0;
    double dSimilarityWeight = 0.0;
    double dDistanceWeight = 0.0;
    bool bScoreAverage = false;
};

// The Settings dialog's working values in the form the user sees and types.
// A radio index is 0 for the first button of its pair.
struct SettingsForm {
    using ControlId = SettingsControl;

    int iProbeLength = 0;
    int iMaxContigMatch = 0;  // the longest match still allowed: stored value - 1
    int iMaxSimilarity = 0;
    double dMinFreeEnergy = 0.0;
    int iSelfBinding = 0;
    unsigned uMaxSingleBase = 0;  // percent
    unsigned uGcMin = 0;          // percent
    unsigned uGcMax = 0;          // percent
    unsigned uSeqFrom = 0;
    unsigned uSeqTo = 0;
    int iSequenceRadio = 0;  // 0: all sequences, 1: the range
    int i3PrimeRadio = 0;    // 0: within nucleotides, 1: within percent of the target length
    int iWithin3PrimeNt = 0;
    int iWithin3PrimePercent = 0;
    int iTmRadio = 0;  // 0: best within a range, 1: from..to
    double dTmRange = 0.0;
    double dTmFrom = 0.0;
    double dTmTo = 0.0;
    unsigned uMaxProbesPerTarget = 0;
    unsigned uMaxProbeSimilarity = 0;
    int iRankingRadio = 0;   // 0: combined score, 1: sorting order
    SortOrder aSortItems{};  // the criteria of the sorting-order list, top row first
    int iSortOrder = 0;
    ScoreParameters score;
    GroupingChoice grouping;  // the grouping box; kept beside the parameters, as the document keeps it
};

// The Probe Score dialog's values; the Fair column is shown from the Settings form, read-only.
struct ScoreForm {
    using ControlId = ScoreControl;

    double dScoreFair = 0.0;
    double dScoreGood = 0.0;
    int iContigMatchFair = 0;
    int iContigMatchGood = 0;
    int iContigMatchBest = 0;
    int iSimilarityFair = 0;
    int iSimilarityGood = 0;
    int iSimilarityBest = 0;
    int iSimilarityWeight = 0;
    double dFreeEnergyFair = 0.0;
    double dFreeEnergyGood = 0.0;
    double dFreeEnergyBest = 0.0;
    double dFreeEnergyWeight = 0.0;
    double dContigMatchWeight = 0.0;
    int iDistanceFair = 0;
    int iDistanceGood = 0;
    int iDistanceBest = 0;
    double dDistanceWeight = 0.0;
    int iCombinationRadio = 0;  // 0: average, 1: minimum
    double dScoreBest = 1.0;
};

SettingsForm MakeSettingsForm(const DesignParameters& params);
// Writes every value back; the self-binding box goes to both self-binding fields.
void ApplySettingsForm(const SettingsForm& form, DesignParameters& params);

ScoreForm MakeScoreForm(const SettingsForm& settings);
// Copies back all but the read-only Fair column and the Best score.
void ApplyScoreForm(const ScoreForm& score, SettingsForm& settings);
// The boxes as ApplyScoreForm keeps them, shown again: the free energy's Best level whole.
ScoreForm StoredScoreForm(const ScoreForm& score);

SortOrder SortItemsFromOrder(int iSortOrder);
int SortOrderFromItems(const SortOrder& aItems);
// Swaps the selected row with its neighbour (iStep -1: up, +1: down) when both exist;
// returns the row that is selected afterwards. iSelectedRow -1 means no selection.
int MoveSortItem(SortOrder& aItems, int iSelectedRow, int iStep);

}  // namespace kestrel
