#pragma once
// Aligner::Trace and the cell reading it shares with TracePaths.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "engine/internal/aligner.h"
#include "engine/internal/bit_parallel.h"

namespace kestrel {

// The first probe base always pairs with the current target base (none at j = 0), and a
// match is always taken diagonally.
inline bool Aligner::MatchAhead(int i, int j) const { return i == 1 || (j >= 1 && pProbe[i - 1] == pTarget[j - 1]); }

// How many probe bases from i down equal the target bases from j down, where i >= 2, j >= 1
// and those two are equal; down to probe base 2 at most, eight bases a comparison.
inline int Aligner::MatchRun(int i, int j) const {
    const int limit = std::min(i - 1, j);
    int run = 0;
    for (; run + 8 <= limit; run += 8) {
        std::uint64_t probe8;
        std::uint64_t target8;
        std::memcpy(&probe8, pProbe + i - run - 8, 8);
        std::memcpy(&target8, pTarget + j - run - 8, 8);
        if (const std::uint64_t diff = probe8 ^ target8; diff != 0) {
            // The base nearest to i is the highest address of the eight.
            if constexpr (std::endian::native == std::endian::little)
                return run + std::countl_zero(diff) / 8;
            else
                return run + std::countr_zero(diff) / 8;
        }
    }
    while (run < limit && pProbe[i - 1 - run] == pTarget[j - 1 - run]) ++run;
    return run;
}

// The optimal moves into cell (i, j) where the probe base and the target base differ, in the
// order the paths take them.
inline int Aligner::EditMoves(int i, int j, Move (&aMoves)[3]) const {
    assert(j >= iSpanFrom && j <= iSpanTo);
    const int bit = (i - 1) % bit_parallel::kWordBits;
    const std::uint64_t* pWord =
        vColumnBits.data() + static_cast<std::size_t>(j - iSpanFrom) * 3 * iWords + (i - 1) / bit_parallel::kWordBits;
    const auto bitSet = [pWord, bit, this](Vector v) { return (pWord[v * iWords] >> bit) & 1u; };
    int iMoves = 0;
    if (!bitSet(kD0)) aMoves[iMoves++] = kDiagonal;
    if (bitSet(kVP)) aMoves[iMoves++] = kUp;
    if (bitSet(kHP)) aMoves[iMoves++] = kLeft;
    assert(iMoves > 0);
    return iMoves;
}

// The optimal moves into cell (i, j), as EditMoves lists them, as a set of kDiagonalBit, kUpBit
// and kLeftBit.
inline unsigned Aligner::EditMoveBits(int i, int j) const {
    assert(j >= iSpanFrom && j <= iSpanTo);
    const int bit = (i - 1) % bit_parallel::kWordBits;
    const std::uint64_t* pWord =
        vColumnBits.data() + static_cast<std::size_t>(j - iSpanFrom) * 3 * iWords + (i - 1) / bit_parallel::kWordBits;
    const unsigned moves = static_cast<unsigned>((~pWord[kD0 * iWords] >> bit) & 1u) * kDiagonalBit |
                           static_cast<unsigned>((pWord[kVP * iWords] >> bit) & 1u) * kUpBit |
                           static_cast<unsigned>((pWord[kHP * iWords] >> bit) & 1u) * kLeftBit;
    assert(moves != 0);
    return moves;
}

// TracePaths steps every walk one column a pass, in list order, copies included, and a walk at a
// cell with several optimal moves appends copies for the others while the list is short of the
// cap; so which copies exist, and their order, depends only on the order of those branch cells by
// (pass, walk). Here each walk runs alone from one branch cell to the next, and the branch cells
// are taken in that order. A copy moves once at its creation and again in the same pass, after
// the walk it copies. Once the list is full, every walk finishes alone on its first moves.
//
// The sink keeps a state per walk: Start(n) opens n walks, Walk(k) is walk k's state, Copy(k)
// appends a copy of it, Take(k, state, column, iColumnsAfter) hands walk k the column before
// the iColumnsAfter columns it has, and TakeMatches(k, state, i, j, run, iColumnsAfter) the run
// of columns (i, j), (i - 1, j - 1) ... of matching bases, as as many Takes would.
template <class Sink>
struct Aligner::Tracer {
    Aligner& aligner;
    Sink& sink;

    void Run() {
        std::vector<Walk>& vWalks = aligner.vWalks;
        vWalks.clear();
        vWalks.reserve(std::max<std::size_t>(aligner.vEnds.size(), kMaxBranchPaths));
        for (int j : aligner.vEnds) vWalks.push_back({aligner.iProbeLength, j, 0});
        sink.Start(vWalks.size());
        // A walk waits at a pass before its last column, and a path has at most m + iScore.
        std::vector<std::uint64_t>& vWaiting = aligner.vWaitingWalks;
        vWaiting.assign(static_cast<std::size_t>(aligner.iProbeLength + aligner.iScore), 0);
        for (std::size_t k = 0; k < vWalks.size(); ++k) Advance(k, 0);
        // Every walk that waits is at this pass or later, and at this pass has a later index.
        for (int iPass = 0; iPass < static_cast<int>(vWaiting.size());) {
            std::uint64_t& waiting = vWaiting[iPass];
            if (waiting == 0) {
                ++iPass;
                continue;
            }
            const auto k = static_cast<std::size_t>(std::countr_zero(waiting));
            waiting &= waiting - 1;
            const Walk before = vWalks[k];
            Move aMoves[3];
            const int iMoves = aligner.EditMoves(before.i, before.j, aMoves);
            for (int c = 1; c < iMoves && vWalks.size() < kMaxBranchPaths; ++c) {
                const std::size_t copy = vWalks.size();
                vWalks.push_back(before);
                sink.Copy(k);
                Take(copy, sink.Walk(copy), vWalks[copy], aMoves[c]);
                Advance(copy, iPass);
            }
            Take(k, sink.Walk(k), vWalks[k], aMoves[0]);
            Advance(k, iPass + 1);
        }
    }

    // Walks k on from pass iPass until it ends or, while copies can be made, reaches a cell with
    // several optimal moves, which then waits for its turn.
    void Advance(std::size_t k, int iPass) {
        const bool bBranching = aligner.vWalks.size() < kMaxBranchPaths;
        Walk walk = aligner.vWalks[k];
        auto& state = sink.Walk(k);
        // The first probe base always pairs with the target base, so only rows from 2 look at
        // the moves.
        while (walk.i >= 2) {
            if (walk.j >= 1 && aligner.pProbe[walk.i - 1] == aligner.pTarget[walk.j - 1]) {
                const int run = aligner.MatchRun(walk.i, walk.j);
                sink.TakeMatches(k, state, walk.i, walk.j, run, walk.iColumns);
                walk.i -= run;
                walk.j -= run;
                walk.iColumns += run;
                iPass += run;
                continue;
            }
            const unsigned moves = aligner.EditMoveBits(walk.i, walk.j);
            if ((moves & (moves - 1)) != 0 && bBranching) {
                Wait(iPass, k);
                aligner.vWalks[k] = walk;
                return;
            }
            Take(k, state, walk, FirstMove(moves));
            ++iPass;
        }
        if (walk.i == 1) Take(k, state, walk, kDiagonal);
        aligner.vWalks[k] = walk;
    }

    // The move EditMoves lists first, of the set EditMoveBits gives.
    static Move FirstMove(unsigned moves) {
        return (moves & kDiagonalBit) != 0 ? kDiagonal : (moves & kUpBit) != 0 ? kUp : kLeft;
    }

    // Only walks made while the list is short of the cap wait, so each has a bit of a word.
    void Wait(int iPass, std::size_t k) {
        static_assert(kMaxBranchPaths <= 64);
        assert(iPass < static_cast<int>(aligner.vWaitingWalks.size()) && k < kMaxBranchPaths);
        aligner.vWaitingWalks[iPass] |= std::uint64_t{1} << k;
    }

    template <class State>
    void Take(std::size_t k, State& state, Walk& walk, Move move) {
        sink.Take(k, state, AlignmentColumn{move == kLeft ? 0 : walk.i, move == kUp ? 0 : walk.j}, walk.iColumns++);
        if (move != kLeft) --walk.i;
        if (move != kUp) --walk.j;
    }
};

template <class Sink>
void Aligner::Trace(Sink& sink) {
    if (pProbe == nullptr) return sink.Start(0);
    Tracer<Sink>{*this, sink}.Run();
}

}  // namespace kestrel
