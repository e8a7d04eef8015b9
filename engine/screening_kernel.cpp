#include "engine/screening_kernel.h"

#include <algorithm>
#include <cassert>

namespace kestrel {

using bit_parallel::kMaxProbeBases;
using bit_parallel::kWordBits;
using bit_parallel::MatchMasks;
using bit_parallel::Word128;

namespace {

template <class T>
int SmallestLastRowScore(const MatchMasks<T>& masks, const std::uint8_t* target, int n) {
    int best = masks.m;
    bit_parallel::RunColumns(masks, target, n,
                             [&best](int, int score, const T&, const T&, const T&) { best = std::min(best, score); });
    return best;
}

}  // namespace

ScreeningProbe::ScreeningProbe(const std::uint8_t* probe, int m) : iLength(m) {
    assert(m >= 0);
    if (m <= kWordBits)
        sNarrow = bit_parallel::BuildMatchMasks<std::uint64_t>(probe, m);
    else if (m <= kMaxProbeBases)
        sWide = bit_parallel::BuildMatchMasks<Word128>(probe, m);
}

int ScreeningProbe::Distance(const std::uint8_t* target, int n) const {
    if (iLength <= kWordBits) return SmallestLastRowScore(sNarrow, target, n);
    if (iLength <= kMaxProbeBases) return SmallestLastRowScore(sWide, target, n);
    return -1;
}

int AlignmentDistance(const std::uint8_t* probe, int m, const std::uint8_t* target, int n) {
    return ScreeningProbe(probe, m).Distance(target, n);
}

}  // namespace kestrel
