#include "model/design_parameters.h"

#include <algorithm>

namespace kestrel {

DerivedValues DeriveValues(const DesignParameters& params, int nGenes) {
    const int L = params.iProbeLength;
    DerivedValues derived;
    if (params.bAllSequences) {
        derived.iFirstGene = 0;
        derived.iEndGene = nGenes;
    } else {
        derived.iFirstGene = std::max(params.iSeqFrom - 1, 0);
        derived.iEndGene = std::min(params.iSeqTo, nGenes);
    }
    derived.dMinMismatches = (100.0 - params.dMaxSimilarity) * L * 0.01;
    derived.dMinProbeDistance = static_cast<double>(L - (L * params.iMaxProbeSimilarity) / 100);
    derived.iMaxSingleBaseCount = static_cast<int>(L * params.dMaxSingleBase);
    derived.iGcMaxCount = static_cast<int>(L * params.dGcMax);
    derived.iGcMinCount = static_cast<int>(L * params.dGcMin);
    return derived;
}

namespace {

constexpr ParameterField kParameterFields[] = {
    {"iMaxContigMatch", &DesignParameters::iMaxContigMatch},
    {"dMaxSimilarity", &DesignParameters::dMaxSimilarity},
    {"iSelfContigMatch", &DesignParameters::iSelfContigMatch},
    {"dMinFreeEnergy", &DesignParameters::dMinFreeEnergy},
    {"iProbeLength", &DesignParameters::iProbeLength},
    {"dMaxSingleBase", &DesignParameters::dMaxSingleBase},
    {"dGcMax", &DesignParameters::dGcMax},
    {"dGcMin", &DesignParameters::dGcMin},
    {"iSelfRunLength", &DesignParameters::iSelfRunLength},
    {"bAllSequences", &DesignParameters::bAllSequences},
    {"iSeqFrom", &DesignParameters::iSeqFrom},
    {"iSeqTo", &DesignParameters::iSeqTo},
    {"iMaxProbeSimilarity", &DesignParameters::iMaxProbeSimilarity},
    {"dTmRange", &DesignParameters::dTmRange},
    {"dTmFrom", &DesignParameters::dTmFrom},
    {"dTmTo", &DesignParameters::dTmTo},
    {"bTmBestInRange", &DesignParameters::bTmBestInRange},
    {"iSortOrder", &DesignParameters::iSortOrder},
    {"iMaxProbesPerTarget", &DesignParameters::iMaxProbesPerTarget},
    {"b3PrimeByPercent", &DesignParameters::b3PrimeByPercent},
    {"iWithin3PrimeNt", &DesignParameters::iWithin3PrimeNt},
    {"iWithin3PrimePercent", &DesignParameters::iWithin3PrimePercent},
    {"bCombinedScore", &DesignParameters::bCombinedScore},
    {"dScoreFair", &DesignParameters::dScoreFair},
    {"dScoreGood", &DesignParameters::dScoreGood},
    {"iContigMatchGood", &DesignParameters::iContigMatchGood},
    {"iContigMatchBest", &DesignParameters::iContigMatchBest},
    {"iSimilarityGood", &DesignParameters::iSimilarityGood},
    {"iSimilarityBest", &DesignParameters::iSimilarityBest},
    {"dFreeEnergyGood", &DesignParameters::dFreeEnergyGood},
    {"iFreeEnergyBest", &DesignParameters::iFreeEnergyBest},
    {"iDistanceGood", &DesignParameters::iDistanceGood},
    {"iDistanceBest", &DesignParameters::iDistanceBest},
    {"dFreeEnergyWeight", &DesignParameters::dFreeEnergyWeight},
    {"dContigMatchWeight", &DesignParameters::dContigMatchWeight},
    {"dSimilarityWeight", &DesignParameters::dSimilarityWeight},
    {"dDistanceWeight", &DesignParameters::dDistanceWeight},
    {"bScoreAverage", &DesignParameters::bScoreAverage},
    {"dScoreBest", &DesignParameters::dScoreBest},
};

}  // namespace

std::span<const ParameterField> ParameterFields() { return kParameterFields; }

}  // namespace kestrel
