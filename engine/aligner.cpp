#include "engine/aligner.h"

#include <algorithm>
#include <cassert>

#include "engine/bit_parallel.h"

namespace kestrel {

using bit_parallel::kMaxProbeBases;
using bit_parallel::kWordBits;
using bit_parallel::Word128;

namespace {

void PutWords(std::uint64_t* pOut, std::uint64_t a) { pOut[0] = a; }
void PutWords(std::uint64_t* pOut, Word128 a) {
    pOut[0] = a.lo;
    pOut[1] = a.hi;
}

}  // namespace

// A path being traced: its columns from the alignment's end backwards and its current cell.
struct Aligner::Walk {
    std::vector<AlignmentColumn> vColumns;
    int i;
    int j;
};

int Aligner::AlignProbe(const std::uint8_t* probe, int m, const std::uint8_t* target, int n) {
    assert(m >= 0 && n >= 0);
    if (m > kMaxProbeBases) return -1;
    pProbe = probe;
    pTarget = target;
    iProbeLength = m;
    iTargetLength = n;
    iWords = m <= kWordBits ? 1 : 2;
    sPaths.clear();
    bTraced = false;
    vColumnBits.assign(static_cast<std::size_t>(n + 1) * 3 * iWords, 0);
    vLastRow.assign(static_cast<std::size_t>(n) + 1, m);
    if (iWords == 1)
        StoreColumns<std::uint64_t>();
    else
        StoreColumns<Word128>();
    iScore = *std::min_element(vLastRow.begin(), vLastRow.end());
    return iScore;
}

template <class T>
void Aligner::StoreColumns() {
    const std::size_t columnWords = 3 * static_cast<std::size_t>(iWords);
    // Column 0: every probe base against nothing, so D0 and VP are all ones, HP all zeros.
    PutWords(&vColumnBits[kD0 * iWords], ~T{});
    PutWords(&vColumnBits[kVP * iWords], ~T{});
    const auto masks = bit_parallel::BuildMatchMasks<T>(pProbe, iProbeLength);
    bit_parallel::RunColumns(masks, pTarget, iTargetLength,
                             [&](int j, int score, const T& d0, const T& hp, const T& vp) {
                                 std::uint64_t* pColumn = &vColumnBits[j * columnWords];
                                 PutWords(pColumn + kD0 * iWords, d0);
                                 PutWords(pColumn + kHP * iWords, hp);
                                 PutWords(pColumn + kVP * iWords, vp);
                                 vLastRow[j] = score;
                             });
}

std::vector<int> Aligner::OptimalEnds() const {
    std::vector<int> vEnds;
    for (int j = 1; j <= iTargetLength; ++j)
        if (vLastRow[j] == iScore) vEnds.push_back(j);
    return vEnds;
}

bool Aligner::BitSet(Vector v, int i, int j) const {
    const int bit = i - 1;
    const std::size_t word = (static_cast<std::size_t>(j) * 3 + v) * iWords + bit / kWordBits;
    return (vColumnBits[word] >> (bit % kWordBits)) & 1u;
}

const std::vector<AlignmentPath>& Aligner::TracePaths() {
    if (bTraced || pProbe == nullptr) return sPaths;
    std::vector<Walk> vWalks;
    for (int j : OptimalEnds()) vWalks.push_back({{}, iProbeLength, j});
    // Passes over the whole list, including the copies appended during the pass, until
    // every path has reached row 0; the copies depend on this order through the cap.
    for (bool bMoved = true; bMoved;) {
        bMoved = false;
        for (std::size_t k = 0; k < vWalks.size(); ++k) {
            if (vWalks[k].i == 0) continue;
            StepWalk(vWalks, k);
            bMoved = true;
        }
    }
    sPaths.reserve(vWalks.size());
    for (Walk& walk : vWalks) {
        std::reverse(walk.vColumns.begin(), walk.vColumns.end());
        sPaths.push_back({std::move(walk.vColumns)});
    }
    bTraced = true;
    return sPaths;
}

void Aligner::StepWalk(std::vector<Walk>& vWalks, std::size_t k) const {
    enum Move { kDiagonal, kUp, kLeft };
    const auto apply = [](Walk& walk, Move move) {
        const int i = walk.i;
        const int j = walk.j;
        walk.vColumns.push_back({move == kLeft ? 0 : i, move == kUp ? 0 : j});
        if (move != kLeft) --walk.i;
        if (move != kUp) --walk.j;
    };
    Walk& walk = vWalks[k];
    const int i = walk.i;
    const int j = walk.j;
    if (i == 1) {  // the first probe base always pairs with the current target base (none at j = 0)
        walk.vColumns.push_back({1, j});
        walk.i = 0;
        return;
    }
    if (j >= 1 && pProbe[i - 1] == pTarget[j - 1]) {
        apply(walk, kDiagonal);
        return;
    }
    Move aMoves[3];
    int iMoves = 0;
    if (!BitSet(kD0, i, j)) aMoves[iMoves++] = kDiagonal;
    if (BitSet(kVP, i, j)) aMoves[iMoves++] = kUp;
    if (BitSet(kHP, i, j)) aMoves[iMoves++] = kLeft;
    assert(iMoves > 0);
    const Walk before = iMoves > 1 ? walk : Walk{};
    apply(walk, aMoves[0]);
    for (int c = 1; c < iMoves; ++c) {
        if (vWalks.size() >= kMaxBranchPaths) break;
        vWalks.push_back(before);
        apply(vWalks.back(), aMoves[c]);
    }
}

}  // namespace kestrel
