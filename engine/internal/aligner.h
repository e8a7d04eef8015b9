#pragma once
#include <cstdint>
#include <vector>

namespace kestrel {

// One column of an alignment: positions are 1-based, 0 stands for a gap on that side.
struct AlignmentColumn {
    int iProbePos = 0;
    int iTargetPos = 0;
};

// One optimal alignment, its columns in alignment order (probe base 1 first).
struct AlignmentPath {
    std::vector<AlignmentColumn> vColumns;
};

// Aligns a whole probe (up to 128 bases) within any stretch of a target with unit costs,
// keeping every column's bit vectors so that the optimal alignments can be traced.
// The probe and target are borrowed and must outlive the tracing; codes must be 0..4.
// All buffers are kept from one alignment to the next, so one object serves many alignments.
class Aligner {
public:
    static constexpr int kMaxBranchPaths = 50;

    // The distance iScore, or -1 (leaving the object unchanged) when m > 128.
    int AlignProbe(const std::uint8_t* probe, int m, const std::uint8_t* target, int n);
    // The same alignment, score, ends and paths for a probe whose distance and first and last
    // optimal end columns are known (ScreeningProbe::Ends): only the columns that its optimal
    // alignments can pass through are kept. iFirstEnd 0 aligns against the whole target.
    int AlignProbeNear(const std::uint8_t* probe, int m, const std::uint8_t* target, int n, int iDistance,
                       int iFirstEnd, int iLastEnd);
    int Score() const { return iScore; }
    // Whether the last alignment was of this probe within this target, both by address.
    bool Aligned(const std::uint8_t* probe, const std::uint8_t* target) const {
        return probe == pProbe && target == pTarget;
    }
    // Target positions j = 1..n where an optimal alignment ends, ascending.
    const std::vector<int>& OptimalEnds() const { return vEnds; }
    // Traced on the first call after an alignment; later calls return the same list.
    const std::vector<AlignmentPath>& TracePaths();
    // Walks the same paths as TracePaths, in the same order, without keeping them: each walk
    // hands its columns to the sink from its last column backwards, and a branch copies the walk
    // so far, so that the part two paths share is walked once. Defined in aligner_trace.h.
    template <class Sink>
    void Trace(Sink& sink);

private:
    enum Vector { kD0 = 0, kHP = 1, kVP = 2 };
    // A path being traced: its current cell and how many columns it has so far. Its columns
    // are in its slot of vWalkColumns, written from the slot's end backwards.
    struct Walk {
        int i;
        int j;
        int iColumns;
    };

    int Align(const std::uint8_t* probe, int m, const std::uint8_t* target, int iFrom, int iTo);
    template <class T>
    void StoreColumns();
    AlignmentColumn* SlotEnd(std::size_t k) { return vWalkColumns.data() + (k + 1) * iSlotColumns; }
    enum Move { kDiagonal, kUp, kLeft };
    bool MatchAhead(int i, int j) const;
    int MatchRun(int i, int j) const;
    int EditMoves(int i, int j, Move (&aMoves)[3]) const;
    enum MoveBit : unsigned { kDiagonalBit = 1, kUpBit = 2, kLeftBit = 4 };
    unsigned EditMoveBits(int i, int j) const;
    void Apply(std::size_t k, Move move);
    void StepWalk(std::size_t k);
    void StepAtEdit(std::size_t k);
    template <class Sink>
    struct Tracer;
    void RecyclePaths();

    const std::uint8_t* pProbe = nullptr;
    const std::uint8_t* pTarget = nullptr;
    int iProbeLength = 0;
    int iWords = 1;
    // The target columns kept, iSpanFrom < j <= iSpanTo, the recurrence started afresh at iSpanFrom.
    int iSpanFrom = 0;
    int iSpanTo = 0;
    std::vector<std::uint64_t> vColumnBits;  // per column iSpanFrom..iSpanTo: D0, HP, VP, iWords words each
    std::vector<int> vEnds;
    std::vector<int> vUpperEnds;  // the ends in the upper half of a target run as two halves
    int iScore = 0;
    std::vector<AlignmentPath> sPaths;
    bool bTraced = false;
    // Tracing scratch: a path has at most m + iScore columns, one slot of that size per walk.
    std::vector<Walk> vWalks;
    std::vector<AlignmentColumn> vWalkColumns;
    int iSlotColumns = 0;
    std::vector<std::vector<AlignmentColumn>> vSpareColumns;  // column lists of earlier paths
    std::vector<std::uint64_t> vWaitingWalks;                 // Trace's waiting walks by pass, a bit each
};

}  // namespace kestrel
