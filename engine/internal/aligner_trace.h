#pragma once
// The traceback walks of Aligner, shared by the paths it keeps and by the evaluations that
// consume the columns as they are traced.
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "engine/internal/aligner.h"
#include "engine/internal/bit_parallel.h"

namespace kestrel {

template <class Sink>
void Aligner::Apply(std::size_t k, Move move, Sink& sink) {
    Walk& walk = vWalks[k];
    sink.Take(k, AlignmentColumn{move == kLeft ? 0 : walk.i, move == kUp ? 0 : walk.j}, walk.iColumns++);
    if (move != kLeft) --walk.i;
    if (move != kUp) --walk.j;
}

template <class Sink>
void Aligner::StepWalk(std::size_t k, Sink& sink) {
    const Walk& walk = vWalks[k];
    // The first probe base always pairs with the current target base (none at j = 0), and a
    // match is always taken diagonally.
    if (walk.i == 1 || (walk.j >= 1 && pProbe[walk.i - 1] == pTarget[walk.j - 1]))
        Apply(k, kDiagonal, sink);
    else
        StepAtEdit(k, sink);
}

template <class Sink>
void Aligner::StepAtEdit(std::size_t k, Sink& sink) {
    const Walk before = vWalks[k];
    assert(before.j >= iSpanFrom && before.j <= iSpanTo);
    const int bit = (before.i - 1) % bit_parallel::kWordBits;
    const std::uint64_t* pWords = vColumnBits.data() +
                                  static_cast<std::size_t>(before.j - iSpanFrom) * 3 * iWords +
                                  (before.i - 1) / bit_parallel::kWordBits;
    const auto bitSet = [pWords, bit, this](Vector v) { return (pWords[v * iWords] >> bit) & 1u; };
    Move aMoves[3];
    int iMoves = 0;
    if (!bitSet(kD0)) aMoves[iMoves++] = kDiagonal;
    if (bitSet(kVP)) aMoves[iMoves++] = kUp;
    if (bitSet(kHP)) aMoves[iMoves++] = kLeft;
    assert(iMoves > 0);
    // The copies take the columns the path had before its own move.
    for (int c = 1; c < iMoves && vWalks.size() < kMaxBranchPaths; ++c) {
        const std::size_t copy = vWalks.size();
        vWalks.push_back(before);
        sink.Copy(k, copy, before.iColumns);
        Apply(copy, aMoves[c], sink);
    }
    Apply(k, aMoves[0], sink);
}

template <class Sink>
void Aligner::Trace(Sink& sink) {
    vWalks.clear();
    vWalks.reserve(std::max<std::size_t>(vEnds.size(), kMaxBranchPaths));
    for (int j : vEnds) vWalks.push_back({iProbeLength, j, 0});
    sink.Start(vWalks.size());
    // Passes over the whole list, including the copies appended during the pass, until
    // every path has reached row 0; the copies depend on this order through the cap.
    for (bool bMoved = true; bMoved && vWalks.size() < kMaxBranchPaths;) {
        bMoved = false;
        for (std::size_t k = 0; k < vWalks.size(); ++k) {
            if (vWalks[k].i == 0) continue;
            StepWalk(k, sink);
            bMoved = true;
        }
    }
    // With the list full no more copies are made, so each path can be finished on its own.
    for (std::size_t k = 0; k < vWalks.size(); ++k)
        while (vWalks[k].i != 0) StepWalk(k, sink);
}

}  // namespace kestrel
