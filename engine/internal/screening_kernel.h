#pragma once
#include <cstdint>
#include <span>

#include "engine/internal/bit_parallel.h"
#include "engine/simd_path.h"

namespace kestrel {

// A candidate probe prepared once for the distance screen against every non-target:
// its match masks are built here so that each alignment only walks the target.
class ScreeningProbe {
public:
    ScreeningProbe(const std::uint8_t* probe, int m);

    // Fewest unit-cost edits that fit the whole probe into some stretch of the target
    // (codes 0..4); m when n = 0; -1 when the probe is longer than 128 bases.
    int Distance(const std::uint8_t* target, int n) const;

    int Length() const { return iLength; }
    // The masks that the batched kernels copy into their lanes.
    const bit_parallel::MatchMasks<std::uint64_t>& Narrow() const { return sNarrow; }
    const bit_parallel::MatchMasks<bit_parallel::Word128>& Wide() const { return sWide; }

private:
    int iLength;
    bit_parallel::MatchMasks<std::uint64_t> sNarrow;        // probes of up to 64 bases
    bit_parallel::MatchMasks<bit_parallel::Word128> sWide;  // probes of 65 to 128 bases
};

// aDistance[k] = probes[k].Distance(target, n) for every k, on an available path; every path
// gives the same values.
void ScreenDistances(std::span<const ScreeningProbe> probes, const std::uint8_t* target, int n, int* aDistance,
                     SimdPath path);

// The same for the listed probes only: aDistance[k] = probes[vWhich[k]].Distance(target, n).
void ScreenDistances(std::span<const ScreeningProbe> probes, std::span<const int> vWhich, const std::uint8_t* target,
                     int n, int* aDistance, SimdPath path);

}  // namespace kestrel
