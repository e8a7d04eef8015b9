#include "engine/internal/free_energy.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/internal/aligner_trace.h"
#include "host/messages.h"
#include "model/nucleotide.h"

namespace kestrel {

namespace {

constexpr int kGap = 4;
constexpr int kUnresolvedN = 5;
constexpr float kDuplexInitiation = 3.4f;

// Watson-Crick stacks 5'-x1x2-3' with their complement; rows x1, columns x2, code order A, T, G, C.
constexpr float kStacks[4][4] = {
    {-1.2f, -0.9f, -1.5f, -1.5f},
    {-0.9f, -1.2f, -1.7f, -1.5f},
    {-1.5f, -1.5f, -2.1f, -2.3f},
    {-1.7f, -1.5f, -2.8f, -2.1f},
};

// A Watson-Crick pair x1.y1 on the probe's 5' side followed by the mismatch x2.y2 of each column.
constexpr char kMismatchColumns[12][3] = {"AA", "AG", "AC", "TT", "TG", "TC", "GA", "GT", "GG", "CA", "CT", "CC"};
struct MismatchRow {
    char x1;
    char y1;
    float aValues[12];
};
constexpr MismatchRow kMismatchStacks[4] = {
    {'A', 'T', {0.61f, 0.14f, 0.88f, 0.69f, 0.07f, 0.73f, 0.02f, 0.71f, -0.13f, 0.77f, 0.64f, 1.33f}},
    {'T', 'A', {0.69f, 0.42f, 0.92f, 0.68f, 0.34f, 0.75f, 0.74f, 0.43f, 0.44f, 1.33f, 0.97f, 1.05f}},
    {'C', 'G', {0.43f, 0.03f, 0.75f, -0.12f, -0.32f, 0.40f, 0.11f, -0.47f, -0.11f, 0.79f, 0.62f, 0.70f}},
    {'G', 'C', {0.17f, -0.25f, 0.81f, 0.45f, -0.59f, 0.98f, -0.52f, 0.08f, -1.11f, 0.47f, 0.62f, 0.79f}},
};

// Loop initiation by loop size N = 0..30 (unpaired bases of both strands together).
constexpr int kLoopTableMax = 30;
constexpr float kBulgeInitiation[kLoopTableMax + 1] = {0.0f, 3.9f, 3.1f, 3.5f, 4.2f, 4.8f, 5.0f, 5.2f, 5.3f, 5.4f, 5.5f,
                                                       5.7f, 5.7f, 5.8f, 5.9f, 6.0f, 6.1f, 6.1f, 6.2f, 6.2f, 6.3f, 6.3f,
                                                       6.4f, 6.4f, 6.5f, 6.5f, 6.5f, 6.6f, 6.7f, 6.7f, 6.7f};
constexpr float kInternalInitiation[kLoopTableMax + 1] = {
    0.0f, 0.0f, 4.1f, 5.1f, 4.9f, 5.3f, 5.7f, 5.9f, 6.0f, 6.1f, 6.3f, 6.4f, 6.4f, 6.5f, 6.6f, 6.7f,
    6.8f, 6.8f, 6.9f, 6.9f, 7.0f, 7.1f, 7.1f, 7.1f, 7.2f, 7.2f, 7.3f, 7.3f, 7.4f, 7.4f, 7.4f};
constexpr double kLoopLogFactor = 1.07874046875;  // 1.75 R T at 37 C, kcal/mol
constexpr float kAsymmetry[6] = {0.0f, 0.7f, 0.6f, 0.4f, 0.1f, 0.0f};

constexpr int StepIndex(int x1, int x2, int y1, int y2) { return 125 * x1 + 25 * x2 + 5 * y1 + y2; }
constexpr int Complement(int code) { return code ^ 1; }

// Each value is also the same step read from the other strand: T[y2][y1][x2][x1].
constexpr std::array<float, 625> BuildStepTable() {
    std::array<float, 625> aTable{};
    const auto set = [&aTable](int x1, int x2, int y1, int y2, float value) {
        aTable[StepIndex(x1, x2, y1, y2)] = value;
        aTable[StepIndex(y2, y1, x2, x1)] = value;
    };
    for (int x1 = 0; x1 < 4; ++x1)
        for (int x2 = 0; x2 < 4; ++x2) set(x1, x2, Complement(x1), Complement(x2), kStacks[x1][x2]);
    for (const MismatchRow& row : kMismatchStacks)
        for (int c = 0; c < 12; ++c)
            set(EncodeBase(row.x1), EncodeBase(kMismatchColumns[c][0]), EncodeBase(row.y1),
                EncodeBase(kMismatchColumns[c][1]), row.aValues[c]);
    return aTable;
}
constexpr std::array<float, 625> kStepTable = BuildStepTable();

// Every step reads the same from both strands, and only steps with a pair and no gap have a
// value: a table entry set twice with different values, or in the wrong cell, fails the build.
constexpr bool StepTableIsConsistent() {
    const auto paired = [](int x, int y) { return x < kGap && y < kGap && x == Complement(y); };
    for (int x1 = 0; x1 <= kGap; ++x1)
        for (int x2 = 0; x2 <= kGap; ++x2)
            for (int y1 = 0; y1 <= kGap; ++y1)
                for (int y2 = 0; y2 <= kGap; ++y2) {
                    const float value = kStepTable[StepIndex(x1, x2, y1, y2)];
                    const bool bValued = std::max({x1, x2, y1, y2}) < kGap && (paired(x1, y1) || paired(x2, y2));
                    if (value != kStepTable[StepIndex(y2, y1, x2, x1)] || (value != 0.0f) != bValued) return false;
                }
    return true;
}
static_assert(StepTableIsConsistent());
static_assert(kStepTable[StepIndex(kBaseC, kBaseG, kBaseG, kBaseC)] == -2.8f);   // CG stack
static_assert(kStepTable[StepIndex(kBaseA, kBaseA, kBaseT, kBaseA)] == 0.61f);   // A.T then A.A
static_assert(kStepTable[StepIndex(kBaseC, kBaseG, kBaseG, kBaseT)] == -0.47f);  // C.G then G.T

double LoopInitiation(const float (&aTable)[kLoopTableMax + 1], int iSize) {
    if (iSize <= kLoopTableMax) return aTable[iSize];
    return static_cast<double>(aTable[kLoopTableMax]) + kLoopLogFactor * std::log(iSize / double{kLoopTableMax});
}

// The loop closed by the pairs a and b with np probe and nt target bases between them:
// fOpen is the step (a, a + 1), fClose the step (b - 1, b) and fAcross the step (a, b) when
// one column lies between them, 0 otherwise.
float LoopValue(int np, int nt, float fOpen, float fClose, float fAcross) {
    double dLoop;
    if (np > 0 && nt > 0) {
        dLoop = LoopInitiation(kInternalInitiation, np + nt) +
                std::abs(np - nt) * static_cast<double>(kAsymmetry[std::min({np, nt, 5})]) + fOpen + fClose;
    } else {
        dLoop = LoopInitiation(kBulgeInitiation, np + nt) + fAcross;
    }
    return static_cast<float>(dLoop);
}

float StepBetween(CodedDuplex::Column c1, CodedDuplex::Column c2) {
    return kStepTable[StepIndex(c1.x, c2.x, c1.y, c2.y)];
}

// A column by its row codes, the partner complemented and N resolved to pair.
constexpr CodedDuplex::Column ResolveColumn(int x, int y) {
    if (y < kGap) y = Complement(y);
    if (x == kUnresolvedN) x = y < kGap ? Complement(y) : kBaseC;
    if (y == kUnresolvedN) y = x == kGap ? kBaseG : Complement(x);
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
            static_cast<std::uint8_t>(x != kGap && y != kGap && (x + y == 1 || x + y == 5))};
}

constexpr std::array<std::array<CodedDuplex::Column, kUnresolvedN + 1>, kUnresolvedN + 1> BuildResolvedColumns() {
    std::array<std::array<CodedDuplex::Column, kUnresolvedN + 1>, kUnresolvedN + 1> aTable{};
    for (int x = 0; x <= kUnresolvedN; ++x)
        for (int y = 0; y <= kUnresolvedN; ++y) aTable[x][y] = ResolveColumn(x, y);
    return aTable;
}
constexpr auto kResolvedColumns = BuildResolvedColumns();

// 0..3 a base, kUnresolvedN for N or any other code.
int SequenceCode(std::uint8_t code) { return code < kBaseN ? code : kUnresolvedN; }

// One row of a path in letters through "ATGCN", "-" where the column has no position on that side.
std::string PathRow(const std::uint8_t* seq, const std::vector<AlignmentColumn>& vColumns,
                    int AlignmentColumn::*pPosition) {
    std::string strRow;
    for (const AlignmentColumn& column : vColumns) {
        const int iPos = column.*pPosition;
        strRow += iPos > 0 ? kCodeLetters[std::min<int>(seq[iPos - 1], kBaseN)] : '-';
    }
    return strRow;
}

std::string MismatchCountMessage(int iMisMatch, int iScore, int iPath, const std::string& strProbeRow,
                                 const std::string& strTargetRow, const std::string& strProbe,
                                 const std::string& strTarget) {
    const auto print = [&](char* pOut, std::size_t size) {
        return std::snprintf(pOut, size, "iMisMatch(%d)!= sPaths.iScore(%d) iPath=%d\n+%s\n-%s\nP %s\n\nT %s",
                             iMisMatch, iScore, iPath, strProbeRow.c_str(), strTargetRow.c_str(), strProbe.c_str(),
                             strTarget.c_str());
    };
    std::string strText(static_cast<std::size_t>(print(nullptr, 0)), '\0');
    print(strText.data(), strText.size() + 1);
    return strText;
}

}  // namespace

void CodedDuplex::ReadPath(const std::uint8_t* probe, const std::uint8_t* target, const AlignmentPath& path) {
    const int D = static_cast<int>(path.vColumns.size());
    vColumns.resize(D);
    iMismatches = 0;
    dDeviationSum = 0.0;
    for (int c = 0; c < D; ++c) {
        const AlignmentColumn& column = path.vColumns[c];
        const int x = column.iProbePos > 0 ? SequenceCode(probe[column.iProbePos - 1]) : kGap;
        const int y = column.iTargetPos > 0 ? SequenceCode(target[column.iTargetPos - 1]) : kGap;
        if (x != y) {  // no column has two gaps
            ++iMismatches;
            dDeviationSum += std::abs(c - D * 0.5);
        }
        vColumns[c] = kResolvedColumns[x][y];
    }
}

float CodedDuplex::Energy() const {
    const int m = static_cast<int>(vColumns.size());
    const auto paired = [this](int c) { return vColumns[c].bPaired != 0; };
    double dG = kDuplexInitiation;
    int iLoopStart = -1;  // the pair that opened the current loop
    for (int i = 1; i < m; ++i) {
        if (paired(i - 1) && paired(i)) {
            dG += Step(i - 1, i);
        } else if (paired(i - 1)) {
            if (iLoopStart < 0) iLoopStart = i - 1;
        } else if (paired(i) && i < m - 1 && paired(i + 1) && iLoopStart >= 0) {
            dG += LoopEnergy(iLoopStart, i);
            iLoopStart = -1;
        }
    }
    return static_cast<float>(dG);
}

float CodedDuplex::Step(int c1, int c2) const { return StepBetween(vColumns[c1], vColumns[c2]); }

// The loop between the pairs at columns a and b.
float CodedDuplex::LoopEnergy(int a, int b) const {
    int np = 0;
    int nt = 0;
    for (int c = a + 1; c < b; ++c) {
        np += vColumns[c].x != kGap;
        nt += vColumns[c].y != kGap;
    }
    return LoopValue(np, nt, Step(a, a + 1), Step(b - 1, b), b - a == 2 ? Step(a, b) : 0.0f);
}

AlignmentEnergy EvaluateAlignment(const std::uint8_t* probe, int m, const std::uint8_t* target, int n,
                                  Aligner& tracedAligner, IMessageSink& messages) {
    AlignmentEnergy result{std::numeric_limits<double>::max(), 0.0};
    const int iScore = tracedAligner.Score();
    const std::vector<AlignmentPath>& sPaths = tracedAligner.TracePaths();
    CodedDuplex duplex;
    for (std::size_t iPath = 0; iPath < sPaths.size(); ++iPath) {
        const std::vector<AlignmentColumn>& vColumns = sPaths[iPath].vColumns;
        duplex.ReadPath(probe, target, sPaths[iPath]);
        const int iMisMatch = duplex.Mismatches();
        // With no edit the average is not a number and never becomes the largest.
        if (iScore != 0) result.dDeviation = std::max(result.dDeviation, duplex.DeviationSum() / iScore);
        if (iMisMatch != iScore)
            messages.ShowMessage(MismatchCountMessage(iMisMatch, iScore, static_cast<int>(iPath),
                                                      PathRow(probe, vColumns, &AlignmentColumn::iProbePos),
                                                      PathRow(target, vColumns, &AlignmentColumn::iTargetPos),
                                                      DecodeBases(probe, m), DecodeBases(target, std::min(m, n))));
        result.dFreeEnergy = std::min<double>(result.dFreeEnergy, duplex.Energy());
    }
    return result;
}

// The free energy of one path as CodedDuplex::Energy gives it, but read from its last column to
// its first, one column at a time, so that a branch of the traceback can copy it halfway.
class TracedDuplex {
public:
    TracedDuplex();
    // Takes the column before every column taken so far.
    void Take(CodedDuplex::Column column);
    // Takes nColumns paired columns before the last one taken, itself paired: dStacks is the sum
    // of their stacks up to that column, first the first of them.
    void TakeHelix(int nColumns, double dStacks, CodedDuplex::Column first);
    float Energy() const;

    int iColumns = 0;
    int iMismatches = 0;

private:
    void TakePaired(CodedDuplex::Column column);
    void TakeUnpaired(CodedDuplex::Column column);
    float LoopFromPair() const;

    double dG;
    CodedDuplex::Column next;  // the column taken last, which follows the one being taken
    int iNextRun = 0;          // paired columns from next on, counted up to 2
    // Open from the column before a helix's start until the end of the helix before it is
    // seen: the loop's columns and bases so far, from the start back to next.
    bool bLoopOpen = false;
    int iLoopProbe = 0;
    int iLoopTarget = 0;
    int iLoopColumns = 0;
    CodedDuplex::Column helixStart;
    float fCloseStep = 0.0f;
    // The loop from the last pair seen that an unpaired column follows, while the loop is open:
    // its bases and its steps for LoopValue.
    bool bLoopFromPair = false;
    int iPairLoopProbe = 0;
    int iPairLoopTarget = 0;
    float fPairOpenStep = 0.0f;
    float fPairAcrossStep = 0.0f;
};

// Energy() as it reads backwards. Its loop rule, in runs of paired columns: stacks inside every
// run of two or more (a helix); a loop from the end of each helix to the start of the next; before
// the first helix, a loop from the first pair (a lone one) to that helix's start, if a pair
// precedes it; nothing after the last helix. Read from the end, a helix's start is known at the
// column before it, and whether a pair followed by an unpaired column ends a helix or stands
// alone at the column before that pair.
// The order of the sum does not change it: every term is a float (the table values, 3.4f and
// each loop rounded to float), and each is a multiple of 2^-29 (the table values of smallest
// size are about 0.02, and every loop is larger than 1), while every partial sum stays far below
// 2^24 in size, so that each sum in double is exact, in any order; so is the difference of two
// such sums, which gives the stacks of a run of matches.
TracedDuplex::TracedDuplex() : dG(kDuplexInitiation), next{kGap, kGap, 0}, helixStart{kGap, kGap, 0} {}

[[gnu::always_inline]] inline void TracedDuplex::Take(CodedDuplex::Column column) {
    ++iColumns;
    if (column.bPaired)
        TakePaired(column);
    else
        TakeUnpaired(column);
    next = column;
}

[[gnu::always_inline]] inline void TracedDuplex::TakePaired(CodedDuplex::Column column) {
    if (next.bPaired) {
        dG += StepBetween(column, next);
        if (bLoopOpen) {  // next ends a helix, so the loop from it is the loop before the helix
            assert(bLoopFromPair);
            dG += LoopFromPair();
            bLoopOpen = false;
        }
    } else if (bLoopOpen) {
        bLoopFromPair = true;
        iPairLoopProbe = iLoopProbe;
        iPairLoopTarget = iLoopTarget;
        fPairOpenStep = StepBetween(column, next);
        fPairAcrossStep = iLoopColumns == 1 ? StepBetween(column, helixStart) : 0.0f;
    }
    iNextRun = std::min(iNextRun + 1, 2);
}

[[gnu::always_inline]] inline void TracedDuplex::TakeUnpaired(CodedDuplex::Column column) {
    if (bLoopOpen && next.bPaired) {  // a lone pair inside the loop
        ++iLoopProbe;
        ++iLoopTarget;
        ++iLoopColumns;
    } else if (!bLoopOpen && iNextRun >= 2) {  // a helix starts at next
        bLoopOpen = true;
        bLoopFromPair = false;
        helixStart = next;
        fCloseStep = StepBetween(column, next);
        iLoopProbe = iLoopTarget = iLoopColumns = 0;
    }
    if (bLoopOpen) {
        iLoopProbe += column.x != kGap;
        iLoopTarget += column.y != kGap;
        ++iLoopColumns;
    }
    iNextRun = 0;
}

[[gnu::always_inline]] inline void TracedDuplex::TakeHelix(int nColumns, double dStacks, CodedDuplex::Column first) {
    assert(next.bPaired);
    iColumns += nColumns;
    dG += dStacks;
    if (bLoopOpen) {  // the helix's end was taken last
        assert(bLoopFromPair);
        dG += LoopFromPair();
        bLoopOpen = false;
    }
    iNextRun = 2;
    next = first;
}

float TracedDuplex::LoopFromPair() const {
    return LoopValue(iPairLoopProbe, iPairLoopTarget, fPairOpenStep, fCloseStep, fPairAcrossStep);
}

float TracedDuplex::Energy() const {
    double dEnd = dG;
    if (bLoopOpen && bLoopFromPair) dEnd += LoopFromPair();  // the first pair is a lone one
    return static_cast<float>(dEnd);
}

TracingEvaluator::TracingEvaluator() = default;
TracingEvaluator::~TracingEvaluator() = default;

std::size_t TracingEvaluator::Paths() const { return vDuplexes.size(); }
float TracingEvaluator::Energy(std::size_t k) const { return vDuplexes[k].Energy(); }
int TracingEvaluator::Mismatches(std::size_t k) const { return vDuplexes[k].iMismatches; }
TracedDuplex& TracingEvaluator::Walk(std::size_t k) { return vDuplexes[k]; }

void TracingEvaluator::Start(std::size_t nWalks) {
    vDuplexes.assign(nWalks, TracedDuplex{});
    vMismatchesAfter.resize(std::max(vMismatchesAfter.size(), nWalks * kKeptMismatches));
}

void TracingEvaluator::Copy(std::size_t k) {
    const std::size_t copy = vDuplexes.size();
    vDuplexes.push_back(vDuplexes[k]);
    vMismatchesAfter.resize(std::max(vMismatchesAfter.size(), (copy + 1) * kKeptMismatches));
    const auto from = vMismatchesAfter.begin() + k * kKeptMismatches;
    std::copy(from, from + std::min(vDuplexes[k].iMismatches, kKeptMismatches),
              vMismatchesAfter.begin() + copy * kKeptMismatches);
}

[[gnu::always_inline]] inline void TracingEvaluator::Take(std::size_t k, TracedDuplex& duplex, AlignmentColumn column,
                                                          int iColumnsAfter) {
    const int x = column.iProbePos > 0 ? SequenceCode(pProbe[column.iProbePos - 1]) : kGap;
    const int y = column.iTargetPos > 0 ? SequenceCode(pTarget[column.iTargetPos - 1]) : kGap;
    if (x != y) {
        if (duplex.iMismatches < kKeptMismatches)
            vMismatchesAfter[k * kKeptMismatches + duplex.iMismatches] = static_cast<std::uint16_t>(iColumnsAfter);
        ++duplex.iMismatches;
    }
    duplex.Take(kResolvedColumns[x][y]);
}

[[gnu::always_inline]] inline void TracingEvaluator::TakeMatches(std::size_t k, TracedDuplex& duplex, int i, int j,
                                                                 int run, int iColumnsAfter) {
    if (bProbeN) {
        for (int t = 0; t < run; ++t) Take(k, duplex, {i - t, j - t}, iColumnsAfter + t);
        return;
    }
    // Without N the bases of a match are the same code, a pair.
    const int last = pProbe[i - 1];
    duplex.Take(kResolvedColumns[last][last]);
    if (run > 1) {
        const int x = pProbe[i - run];
        duplex.TakeHelix(run - 1, vProbeStacks[i] - vProbeStacks[i - run + 1], kResolvedColumns[x][x]);
    }
}

// The mismatch at c of D columns lies |c - D/2| = |2c - D| / 2 from the centre, a multiple of
// 1/2: the sum is exact in any order.
double TracingEvaluator::DeviationSum(std::size_t k) const {
    const TracedDuplex& duplex = vDuplexes[k];
    const std::uint16_t* pAfter = vMismatchesAfter.data() + k * kKeptMismatches;
    int iTwice = 0;
    for (int e = 0; e < std::min(duplex.iMismatches, kKeptMismatches); ++e)
        iTwice += std::abs(2 * (duplex.iColumns - 1 - pAfter[e]) - duplex.iColumns);
    return iTwice * 0.5;
}

AlignmentEnergy TracingEvaluator::Evaluate(const std::uint8_t* probe, int m, const std::uint8_t* target, int n,
                                           Aligner& alignedAligner, IMessageSink& messages) {
    // The walks find matches in the aligned sequences and read the columns from these.
    if (!alignedAligner.Aligned(probe, target)) return EvaluateAlignment(probe, m, target, n, alignedAligner, messages);
    pProbe = probe;
    pTarget = target;
    bProbeN = std::any_of(probe, probe + m, [](std::uint8_t code) { return code >= kBaseN; });
    vProbeStacks.assign(static_cast<std::size_t>(m) + 1, 0.0);
    for (int i = 2; i <= m && !bProbeN; ++i)
        vProbeStacks[i] = vProbeStacks[i - 1] + StepBetween(kResolvedColumns[probe[i - 2]][probe[i - 2]],
                                                            kResolvedColumns[probe[i - 1]][probe[i - 1]]);
    alignedAligner.Trace(*this);
    AlignmentEnergy result{std::numeric_limits<double>::max(), 0.0};
    const int iScore = alignedAligner.Score();
    for (std::size_t k = 0; k < vDuplexes.size(); ++k) {
        // The message shows the path's rows, which only the kept paths have.
        if (Mismatches(k) != iScore) return EvaluateAlignment(probe, m, target, n, alignedAligner, messages);
        if (iScore != 0) result.dDeviation = std::max(result.dDeviation, DeviationSum(k) / iScore);
        result.dFreeEnergy = std::min<double>(result.dFreeEnergy, Energy(k));
    }
    return result;
}

}  // namespace kestrel
