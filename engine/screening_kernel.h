#pragma once
#include <cstdint>

#include "engine/bit_parallel.h"

namespace kestrel {

// A candidate probe prepared once for the distance screen against every non-target:
// its match masks are built here so that each alignment only walks the target.
class ScreeningProbe {
public:
    ScreeningProbe(const std::uint8_t* probe, int m);

    // Fewest unit-cost edits that fit the whole probe into some stretch of the target
    // (codes 0..4); m when n = 0; -1 when the probe is longer than 128 bases.
    int Distance(const std::uint8_t* target, int n) const;

private:
    int iLength;
    bit_parallel::MatchMasks<std::uint64_t> sNarrow;       // probes of up to 64 bases
    bit_parallel::MatchMasks<bit_parallel::Word128> sWide;  // probes of 65 to 128 bases
};

// The same distance for a single pair, without keeping the prepared probe.
int AlignmentDistance(const std::uint8_t* probe, int m, const std::uint8_t* target, int n);

}  // namespace kestrel
