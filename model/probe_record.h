#pragma once
#include <cstdint>

namespace kestrel {

// One candidate probe that passed the unique probe search. The counts within the probe length
// (at most 128 bases) take 16 bits and the reals come first, so that a record takes 64 bytes.
struct ProbeRecord {
    double dFreeEnergy = 0.0;
    double dTm = 0.0;
    double dCombinedScore = 0.0;
    double dScore = 0.0;
    std::int32_t iHitPos = -1;
    std::int32_t iHitGene = -1;
    std::int32_t iStart = 0;
    std::int32_t iGene = 0;
    std::int32_t iNeighbourDistance = 0;
    std::int16_t iScreenScore = 0;
    std::int16_t iMisMatch = 0;
    std::int16_t iContigMatch = 0;
    std::int16_t iAvgDev = 0;
    std::uint8_t bSelected = 1;
    std::uint8_t byHitStrand = 0;  // of the closest non-target (iHitGene): 1 its reverse complement

    bool operator==(const ProbeRecord&) const = default;
};
static_assert(sizeof(ProbeRecord) == 64);

// What the melting-temperature step needs of a selected record: a fifth of the record.
struct TmMark {
    double dTm = 0.0;
    std::int32_t iGene = 0;
    std::int32_t iStart = 0;
};

}  // namespace kestrel
