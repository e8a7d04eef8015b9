#pragma once
#include <span>
#include <variant>

namespace kestrel {

// Every number a design uses, in its stored form, with the defaults of a new document.
struct DesignParameters {
    int iMaxContigMatch = 16;  // shortest shared stretch that disqualifies; shown one less
    double dMaxSimilarity = 85.0;
    int iSelfContigMatch = 8;
    double dMinFreeEnergy = -30.0;
    int iProbeLength = 50;
    double dMaxSingleBase = 0.5;
    double dGcMax = 0.8;
    double dGcMin = 0.2;
    int iSelfRunLength = 8;
    bool bAllSequences = true;
    int iSeqFrom = 0;
    int iSeqTo = 0;
    int iMaxProbeSimilarity = 85;
    double dTmRange = 10.0;
    double dTmFrom = 85.0;
    double dTmTo = 95.0;
    bool bTmBestInRange = true;
    int iSortOrder = 0;
    int iMaxProbesPerTarget = 20;
    bool b3PrimeByPercent = true;
    int iWithin3PrimeNt = 100;
    int iWithin3PrimePercent = 100;
    bool bCombinedScore = true;
    double dScoreFair = 0.5;
    double dScoreGood = 0.8;
    int iContigMatchGood = 12;
    int iContigMatchBest = 10;
    int iSimilarityGood = 65;
    int iSimilarityBest = 40;
    double dFreeEnergyGood = 0.0;
    int iFreeEnergyBest = 30;
    int iDistanceGood = 50;
    int iDistanceBest = 100;
    double dFreeEnergyWeight = 1.0;
    double dContigMatchWeight = 1.0;
    double dSimilarityWeight = 1.0;
    double dDistanceWeight = 1.0;
    bool bScoreAverage = true;
    double dScoreBest = 1.0;

    bool operator==(const DesignParameters&) const = default;
};

// Values a design run derives from the parameters at its start.
struct DerivedValues {
    int iFirstGene = 0;
    int iEndGene = 0;
    double dMinMismatches = 0.0;
    double dMinProbeDistance = 0.0;
    int iMaxSingleBaseCount = 0;
    int iGcMaxCount = 0;
    int iGcMinCount = 0;
};

DerivedValues DeriveValues(const DesignParameters& params, int nGenes);

// The target genes [iFirst, iEnd) of a search.
struct TargetRange {
    int iFirst = 0;
    int iEnd = 0;
    bool operator==(const TargetRange&) const = default;
};

// The targets of the parameters' design range over n genes; empty when the range is.
TargetRange DesignTargets(const DesignParameters& params, int nGenes);

// One field of DesignParameters by its name, for files that record a parameter set.
struct ParameterField {
    const char* pszName;
    std::variant<int DesignParameters::*, double DesignParameters::*, bool DesignParameters::*> member;
};

// Every field of DesignParameters, in declaration order.
std::span<const ParameterField> ParameterFields();

}  // namespace kestrel
