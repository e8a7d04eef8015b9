#pragma once
#include <array>
#include <cstdint>

#include "model/nucleotide.h"

// The bit-parallel edit-distance recurrence shared by the distance screen and the
// traceback aligner: one bit per probe base, bit i-1 for probe base i.
namespace kestrel::bit_parallel {

// A 128-bit vector as two words; "+" and the shift carry from the low into the high word.
struct Word128 {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
};

constexpr Word128 operator&(Word128 a, Word128 b) { return {a.lo & b.lo, a.hi & b.hi}; }
constexpr Word128 operator|(Word128 a, Word128 b) { return {a.lo | b.lo, a.hi | b.hi}; }
constexpr Word128 operator^(Word128 a, Word128 b) { return {a.lo ^ b.lo, a.hi ^ b.hi}; }
constexpr Word128 operator~(Word128 a) { return {~a.lo, ~a.hi}; }
constexpr Word128 operator+(Word128 a, Word128 b) {
    const std::uint64_t lo = a.lo + b.lo;
    return {lo, a.hi + b.hi + (lo < a.lo ? 1u : 0u)};
}

constexpr std::uint64_t ShiftLeft1(std::uint64_t a) { return a << 1; }
constexpr Word128 ShiftLeft1(Word128 a) { return {a.lo << 1, (a.hi << 1) | (a.lo >> 63)}; }

constexpr bool Any(std::uint64_t a) { return a != 0; }
constexpr bool Any(Word128 a) { return (a.lo | a.hi) != 0; }

template <class T>
constexpr T SingleBit(int iBit);
template <>
constexpr std::uint64_t SingleBit<std::uint64_t>(int iBit) {
    return std::uint64_t{1} << iBit;
}
template <>
constexpr Word128 SingleBit<Word128>(int iBit) {
    return iBit < 64 ? Word128{std::uint64_t{1} << iBit, 0} : Word128{0, std::uint64_t{1} << (iBit - 64)};
}

constexpr int kWordBits = 64;
constexpr int kMaxProbeBases = 2 * kWordBits;

// Eq[c] (bit i-1 set when probe base i has code c) and the bit of the last probe base.
template <class T>
struct MatchMasks {
    std::array<T, kBaseN + 1> aEq{};
    T top{};
    int m = 0;
};

// Codes must be 0..4; m at most the width of T.
template <class T>
MatchMasks<T> BuildMatchMasks(const std::uint8_t* probe, int m) {
    MatchMasks<T> masks;
    masks.m = m;
    for (int i = 0; i < m; ++i) masks.aEq[probe[i]] = masks.aEq[probe[i]] | SingleBit<T>(i);
    if (m > 0) masks.top = SingleBit<T>(m - 1);
    return masks;
}

// The recurrence's state after a column: its vertical differences and last-row score.
template <class T>
struct ColumnState {
    T vp = ~T{};
    T vn{};
    int score = 0;
};

// Moves the state on by the target base code and gives the new column's D0 and HP (its VP is
// state.vp).
template <class T>
inline void StepColumn(const MatchMasks<T>& masks, std::uint8_t code, ColumnState<T>& state, T& d0, T& hp) {
    const T eq = masks.aEq[code];
    const T vp = state.vp;
    const T vn = state.vn;
    d0 = (((eq & vp) + vp) ^ vp) | eq | vn;
    hp = vn | ~(d0 | vp);
    const T hn = vp & d0;
    state.score += static_cast<int>(Any(hp & masks.top)) - static_cast<int>(Any(hn & masks.top));
    const T x = ShiftLeft1(hp);  // the top row costs nothing: a 0 enters at bit 0
    state.vn = x & d0;
    state.vp = ShiftLeft1(hn) | ~(x | d0);
}

// Runs target columns j = 1..n; visit(j, S[j], D0, HP, VP) sees each column's vectors and
// last-row score.
template <class T, class Visit>
inline void RunColumns(const MatchMasks<T>& masks, const std::uint8_t* target, int n, Visit&& visit) {
    ColumnState<T> state{~T{}, T{}, masks.m};
    for (int j = 1; j <= n; ++j) {
        T d0;
        T hp;
        StepColumn(masks, target[j - 1], state, d0, hp);
        visit(j, state.score, d0, hp, state.vp);
    }
}

}  // namespace kestrel::bit_parallel
