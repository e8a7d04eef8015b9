#pragma once

namespace kestrel {

// The controls of the Settings dialog. The numbers are the dialog template's identifiers; a
// radio pair is named by its first button.
enum class SettingsControl {
    Ok = 1,
    Cancel = 2,
    MaxSimilarity = 1002,
    MaxContigMatch = 1003,
    SelfBinding = 1008,
    MinFreeEnergy = 1009,
    ProbeLength = 1010,
    AllSequencesRadio = 1011,
    SequenceRangeRadio = 1012,
    SeqFrom = 1013,
    SeqTo = 1014,
    GcMin = 1015,
    GcMax = 1016,
    MaxSingleBase = 1017,
    SeqToLabel = 1019,
    TmFromToRadio = 1020,
    TmFrom = 1021,
    TmTo = 1022,
    TmBestRadio = 1023,
    TmRange = 1025,
    MaxProbesPerTarget = 1026,
    SortList = 1031,
    SortUp = 1032,
    SortDown = 1033,
    MaxProbeSimilarity = 1034,
    Within3PrimeNt = 1036,
    Within3PrimePercent = 1037,
    Within3PrimeNtRadio = 1038,
    Within3PrimePercentRadio = 1039,
    ScoreSettings = 1040,
    CombinedScoreRadio = 1041,
    SortOrderRadio = 1042,
    // The grouping box: how sequences group into genes and how a gene's probes are found.
    OwnGroupRadio = 1050,
    HeaderGroupsRadio = 1051,
    FileGroupsRadio = 1052,
    GroupFile = 1053,
    GroupFileBrowse = 1054,
    CommonProbes = 1055,
    BothStrands = 1056,
};

// The controls of the Probe Score dialog: the level scores, then the grid by row and column.
enum class ScoreControl {
    Ok = 1,
    Cancel = 2,
    ContigMatchFair = 1003,
    ContigMatchGood = 1004,
    ContigMatchBest = 1006,
    ContigMatchWeight = 1018,
    SimilarityFair = 1002,
    SimilarityGood = 1005,
    SimilarityBest = 1007,
    SimilarityWeight = 1019,
    FreeEnergyFair = 1009,
    FreeEnergyGood = 1010,
    FreeEnergyBest = 1011,
    FreeEnergyWeight = 1020,
    DistanceFair = 1012,
    DistanceGood = 1013,
    DistanceBest = 1014,
    DistanceWeight = 1021,
    ScoreFair = 1036,
    ScoreGood = 1037,
    ScoreBest = 1040,
    AverageRadio = 1038,
    MinimumRadio = 1039,
};

}  // namespace kestrel
