#pragma once
#include <cstdint>
#include <span>

#include "engine/internal/bit_parallel.h"
#include "engine/simd_path.h"

namespace kestrel {

// A probe's distance to a target and where it is reached: the first and the last target column
// (1-based) whose last-row score equals it, both 0 when none does (n = 0).
struct ProbeEnds {
    int iDistance = 0;
    int iFirst = 0;
    int iLast = 0;
};

// A candidate probe prepared once for the distance screen against every non-target:
// its match masks are built here so that each alignment only walks the target.
class ScreeningProbe {
public:
    ScreeningProbe(const std::uint8_t* probe, int m);

    // Fewest unit-cost edits that fit the whole probe into some stretch of the target
    // (codes 0..4); m when n = 0; -1 when the probe is longer than 128 bases.
    int Distance(const std::uint8_t* target, int n) const;
    // The distance with its first and last end column; the distance -1 when the probe is longer
    // than 128 bases.
    ProbeEnds Ends(const std::uint8_t* target, int n) const;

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

// aEnds[k] = probes[vWhich[k]].Ends(target, n) for every k, on an available path.
void ScreenEnds(std::span<const ScreeningProbe> probes, std::span<const int> vWhich, const std::uint8_t* target, int n,
                ProbeEnds* aEnds, SimdPath path);

}  // namespace kestrel
