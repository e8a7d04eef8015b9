#pragma once
#include <cstdint>

namespace kestrel {

// One candidate probe that passed the unique probe search.
struct ProbeRecord {
    std::int32_t iScreenScore = 0;
    std::int32_t iHitPos = -1;
    std::int32_t iHitGene = -1;
    std::int32_t iStart = 0;
    std::int32_t iGene = 0;
    std::int32_t iMisMatch = 0;
    double dFreeEnergy = 0.0;
    std::int32_t iContigMatch = 0;
    std::int32_t iAvgDev = 0;
    std::uint8_t bSelected = 1;
    std::uint8_t byHitStrand = 0;  // of the closest non-target (iHitGene): 1 its reverse complement
    double dTm = 0.0;
    double dCombinedScore = 0.0;
    double dScore = 0.0;
    std::int32_t iNeighbourDistance = 0;

    bool operator==(const ProbeRecord&) const = default;
};

}  // namespace kestrel
