#include "engine/internal/aligner.h"

#include <algorithm>
#include <cassert>

#include "engine/internal/aligner_trace.h"
#include "engine/internal/bit_parallel.h"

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

// Grows v to at least size elements; existing contents need not survive.
template <class T>
void EnsureSize(std::vector<T>& v, std::size_t size) {
    if (v.size() < size) v.resize(size);
}

constexpr int kSplitFactor = 4;  // targets of at least this many warm-up lengths are run as two halves

// Notes column j with last-row score at or below best and gives the new lowest score.
int NoteEnd(std::vector<int>& vEnds, int j, int score, int best) {
    if (score < best) vEnds.clear();
    vEnds.push_back(j);
    return score;
}

}  // namespace

int Aligner::AlignProbe(const std::uint8_t* probe, int m, const std::uint8_t* target, int n) {
    assert(n >= 0);
    return Align(probe, m, target, 0, n);
}

// Every cell that the traceback reads lies on an optimal alignment ending at some end e >=
// iFirstEnd, which uses at most m + iDistance target bases: from column e - m - iDistance + 1 on.
// A run started afresh at column a (D'[0][j] = 0, D'[i][a] = i) gives D' >= D everywhere and
// D' = D at every cell that an optimal alignment from column a + 1 on passes, so from
// a = iFirstEnd - m - iDistance it gives the same moves (a move that is not optimal stays so:
// D' >= D at its source) and the same ends (no column before iFirstEnd reaches iDistance).
int Aligner::AlignProbeNear(const std::uint8_t* probe, int m, const std::uint8_t* target, int n, int iDistance,
                            int iFirstEnd, int iLastEnd) {
    if (iFirstEnd <= 0) return AlignProbe(probe, m, target, n);
    assert(iFirstEnd <= iLastEnd && iLastEnd <= n);
    return Align(probe, m, target, std::max(0, iFirstEnd - m - iDistance), iLastEnd);
}

int Aligner::Align(const std::uint8_t* probe, int m, const std::uint8_t* target, int iFrom, int iTo) {
    assert(m >= 0);
    if (m > kMaxProbeBases) return -1;
    pProbe = probe;
    pTarget = target;
    iProbeLength = m;
    iSpanFrom = iFrom;
    iSpanTo = iTo;
    iWords = m <= kWordBits ? 1 : 2;
    RecyclePaths();
    bTraced = false;
    EnsureSize(vColumnBits, static_cast<std::size_t>(iTo - iFrom + 1) * 3 * iWords);
    if (iWords == 1)
        StoreColumns<std::uint64_t>();
    else
        StoreColumns<Word128>();
    return iScore;
}

// Keeps the column lists of the previous paths for reuse by the next trace.
void Aligner::RecyclePaths() {
    for (AlignmentPath& path : sPaths) {
        path.vColumns.clear();
        vSpareColumns.push_back(std::move(path.vColumns));
    }
    sPaths.clear();
}

// Stores the columns of the span. Also finds iScore (the smallest of m and every S[j] of the span)
// and the ends where S[j] reaches it.
// A column's vectors depend only on the 2m target bases before it (an optimal alignment of i
// probe bases spans at most 2i target bases), so a run started afresh 2m + 1 columns early
// agrees with the run from column 1 from then on. A long target is therefore run as two
// halves in one loop, two independent dependency chains instead of one long one.
template <class T>
void Aligner::StoreColumns() {
    using State = bit_parallel::ColumnState<T>;
    constexpr int kVectorWords = sizeof(T) / sizeof(std::uint64_t);
    constexpr std::size_t kColumnWords = 3 * kVectorWords;
    const int m = iProbeLength;
    const int n = iSpanTo - iSpanFrom;  // the columns of the span, counted from 1 here
    const std::uint8_t* const pSpan = pTarget + iSpanFrom;
    std::uint64_t* const pBits = vColumnBits.data();
    // Column 0: every probe base against nothing, so D0 and VP are all ones, HP all zeros.
    PutWords(pBits, ~T{});
    PutWords(pBits + kVectorWords, T{});
    PutWords(pBits + 2 * kVectorWords, ~T{});
    const auto masks = bit_parallel::BuildMatchMasks<T>(pProbe, m);
    const auto warmColumn = [&masks, pSpan](State& state, int j) {
        T d0;
        T hp;
        bit_parallel::StepColumn(masks, pSpan[j - 1], state, d0, hp);
    };
    const auto storeColumn = [&masks, this, pSpan, pBits](State& state, int j, int& best,
                                                          std::vector<int>& vStretchEnds) {
        T d0;
        T hp;
        bit_parallel::StepColumn(masks, pSpan[j - 1], state, d0, hp);
        std::uint64_t* pColumn = pBits + j * kColumnWords;
        PutWords(pColumn, d0);
        PutWords(pColumn + kVectorWords, hp);
        PutWords(pColumn + 2 * kVectorWords, state.vp);
        if (state.score <= best) best = NoteEnd(vStretchEnds, iSpanFrom + j, state.score, best);
    };
    const int warm = 2 * m + 1;
    const bool bSplit = n >= kSplitFactor * warm;
    const int half = bSplit ? n / 2 : n;
    const int offset = half - warm;  // the upper stretch's column minus the lower one's
    vEnds.clear();
    vUpperEnds.clear();
    State lower{~T{}, T{}, m};
    State upper = lower;
    int lowerBest = m;
    int upperBest = m;
    int j = 1;
    if (bSplit) {
        for (; j <= warm; ++j) {
            storeColumn(lower, j, lowerBest, vEnds);
            warmColumn(upper, j + offset);
        }
        for (; j <= half; ++j) {
            storeColumn(lower, j, lowerBest, vEnds);
            storeColumn(upper, j + offset, upperBest, vUpperEnds);
        }
        for (j += offset; j <= n; ++j) storeColumn(upper, j, upperBest, vUpperEnds);
    } else {
        for (; j <= n; ++j) storeColumn(lower, j, lowerBest, vEnds);
    }
    iScore = std::min(lowerBest, upperBest);
    if (lowerBest != iScore) vEnds.clear();
    if (upperBest == iScore) vEnds.insert(vEnds.end(), vUpperEnds.begin(), vUpperEnds.end());
}

void Aligner::Apply(std::size_t k, Move move) {
    Walk& walk = vWalks[k];
    assert(walk.iColumns < iSlotColumns);
    *(SlotEnd(k) - ++walk.iColumns) = {move == kLeft ? 0 : walk.i, move == kUp ? 0 : walk.j};
    if (move != kLeft) --walk.i;
    if (move != kUp) --walk.j;
}

void Aligner::StepWalk(std::size_t k) {
    if (MatchAhead(vWalks[k].i, vWalks[k].j))
        Apply(k, kDiagonal);
    else
        StepAtEdit(k);
}

void Aligner::StepAtEdit(std::size_t k) {
    const Walk before = vWalks[k];
    Move aMoves[3];
    const int iMoves = EditMoves(before.i, before.j, aMoves);
    Apply(k, aMoves[0]);
    for (int c = 1; c < iMoves; ++c) {
        if (vWalks.size() >= kMaxBranchPaths) break;
        // The copy takes the columns the path had before its own move.
        const std::size_t copy = vWalks.size();
        vWalks.push_back(before);
        std::copy(SlotEnd(k) - before.iColumns, SlotEnd(k), SlotEnd(copy) - before.iColumns);
        Apply(copy, aMoves[c]);
    }
}

const std::vector<AlignmentPath>& Aligner::TracePaths() {
    if (bTraced || pProbe == nullptr) return sPaths;
    // Every path takes each probe base once and at most iScore target bases against gaps.
    iSlotColumns = iProbeLength + iScore;
    const std::size_t maxWalks = std::max<std::size_t>(vEnds.size(), kMaxBranchPaths);
    EnsureSize(vWalkColumns, maxWalks * iSlotColumns);
    vWalks.clear();
    vWalks.reserve(maxWalks);
    for (int j : vEnds) vWalks.push_back({iProbeLength, j, 0});
    // Passes over the whole list, including the copies appended during the pass, until
    // every path has reached row 0; the copies depend on this order through the cap.
    for (bool bMoved = true; bMoved && vWalks.size() < kMaxBranchPaths;) {
        bMoved = false;
        for (std::size_t k = 0; k < vWalks.size(); ++k) {
            if (vWalks[k].i == 0) continue;
            StepWalk(k);
            bMoved = true;
        }
    }
    // With the list full no more copies are made, so each path can be finished on its own.
    for (std::size_t k = 0; k < vWalks.size(); ++k)
        while (vWalks[k].i != 0) StepWalk(k);
    sPaths.reserve(vWalks.size());
    for (std::size_t k = 0; k < vWalks.size(); ++k) {
        std::vector<AlignmentColumn> vColumns;
        if (!vSpareColumns.empty()) {
            vColumns = std::move(vSpareColumns.back());
            vSpareColumns.pop_back();
        }
        vColumns.assign(SlotEnd(k) - vWalks[k].iColumns, SlotEnd(k));
        sPaths.push_back({std::move(vColumns)});
    }
    bTraced = true;
    return sPaths;
}

}  // namespace kestrel
