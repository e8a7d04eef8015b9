/*
 * Turns stored design parameters into the values a design compares against: the 0-based gene
 * range, the minimum mismatches and distance, and the composition counts. It also lists every
 * parameter by name with its member pointer, for code that handles parameters by name.
 * DesignTargets narrows the derived range to one whose end is never before its start.
 */
#include "model/design_parameters.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace kestrel {
namespace {

// L times a share, truncated toward zero and held inside the int range.
int TruncatedCount(int L, double dShare) {
    // The product is truncated toward zero: L 25 with share 0.62 gives 15.5, so 15. NaN gives 0,
    // and values beyond the int range are clamped before the cast.
    const double d = std::trunc(L * dShare);
    return std::isnan(d) ? 0 : static_cast<int>(std::clamp(d, double{INT_MIN}, double{INT_MAX}));
}

}  // namespace

// Any stored value gives defined results: the products are formed in 64 bits.
DerivedValues DeriveValues(const DesignParameters& params, int nGenes) {
    // L is 64 bits, so L times iMaxProbeSimilarity cannot overflow.
    const std::int64_t L = params.iProbeLength;
    DerivedValues derived;
    if (params.bAllSequences) {
        derived.iFirstGene = 0;
        derived.iEndGene = nGenes;
    } else {
        // iSeqFrom and iSeqTo are 1-based and inclusive, so only the start shifts: 2 to 4 of 10
        // genes gives [1, 4). The end may fall below the start.
        derived.iFirstGene = params.iSeqFrom > 1 ? params.iSeqFrom - 1 : 0;
        derived.iEndGene = std::min(params.iSeqTo, nGenes);
    }
    // dMaxSimilarity is a percent: L 25 at 80 gives 5 mismatches.
    derived.dMinMismatches = (100.0 - params.dMaxSimilarity) * static_cast<double>(L) * 0.01;
    // Integer division truncates: L 25 at 90 gives 2250 / 100 = 22, so a distance of 3.
    derived.dMinProbeDistance = static_cast<double>(L - (L * params.iMaxProbeSimilarity) / 100);
    derived.iMaxSingleBaseCount = TruncatedCount(params.iProbeLength, params.dMaxSingleBase);
    derived.iGcMaxCount = TruncatedCount(params.iProbeLength, params.dGcMax);
    derived.iGcMinCount = TruncatedCount(params.iProbeLength, params.dGcMin);
    return derived;
}

namespace {

// Each entry pairs the member's own name with its pointer, and ParameterFields hands them out in
// this order.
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

TargetRange DesignTargets(const DesignParameters& params, int nGenes) {
    const DerivedValues derived = DeriveValues(params, nGenes);
    // An end below the start is raised to the start, which gives an empty range: from 8 to 3 gives
    // {7, 7}.
    return {derived.iFirstGene, std::max(derived.iEndGene, derived.iFirstGene)};
}

}  // namespace kestrel
