#pragma once
#include <cstdint>
#include <vector>

#include "engine/internal/aligner.h"

namespace kestrel {

class IMessageSink;

// Two aligned rows as probe codes x and partner codes y (the target row complemented), every
// N resolved to pair; the object can be read again and again without reallocating.
class CodedDuplex {
public:
    // The rows of a path of the aligner: probe positions in probe, target positions in target,
    // the probe 5'->3' and the target in the same orientation.
    // Also counts the mismatch columns (the letters differ or one is a gap) and sums their
    // distances |c - D / 2| from the centre of the D columns.
    void ReadPath(const std::uint8_t* probe, const std::uint8_t* target, const AlignmentPath& path);
    int Mismatches() const { return iMismatches; }
    double DeviationSum() const { return dDeviationSum; }
    // Free energy (kcal/mol, 37 C) of the duplex read, in single precision.
    float Energy() const;

    // Probe code x, partner code y (gap 4) and whether they pair.
    struct Column {
        std::uint8_t x;
        std::uint8_t y;
        std::uint8_t bPaired;
    };

private:
    float Step(int c1, int c2) const;
    float LoopEnergy(int a, int b) const;

    std::vector<Column> vColumns;
    int iMismatches = 0;
    double dDeviationSum = 0.0;
};

struct AlignmentEnergy {
    double dFreeEnergy;  // the lowest over all optimal alignments
    double dDeviation;   // the largest average distance of the mismatches from the probe centre
};

// Evaluates the probe against the target along every path of the aligner, which must hold
// the alignment of exactly this probe within this target. A path whose mismatch count differs
// from the distance is reported to messages. No path gives (largest double, 0).
AlignmentEnergy EvaluateAlignment(const std::uint8_t* probe, int m, const std::uint8_t* target, int n,
                                  Aligner& tracedAligner, IMessageSink& messages);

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

// EvaluateAlignment's results and messages, evaluated while the aligner traces the paths
// (Aligner::Trace) instead of from the kept paths: the part that branched paths share is
// evaluated once. The buffers are kept from one alignment to the next.
class TracingEvaluator {
public:
    AlignmentEnergy Evaluate(const std::uint8_t* probe, int m, const std::uint8_t* target, int n,
                             Aligner& alignedAligner, IMessageSink& messages);
    // The paths of the last Evaluate, in the order of the aligner's paths.
    std::size_t Paths() const { return vDuplexes.size(); }
    float Energy(std::size_t k) const { return vDuplexes[k].Energy(); }
    int Mismatches(std::size_t k) const { return vDuplexes[k].iMismatches; }
    double DeviationSum(std::size_t k) const;

    // The sink of Aligner::Trace.
    using State = TracedDuplex;
    void Start(std::size_t nWalks);
    TracedDuplex& Walk(std::size_t k) { return vDuplexes[k]; }
    void Copy(std::size_t k);
    void Take(std::size_t k, TracedDuplex& duplex, AlignmentColumn column, int iColumnsAfter);
    void TakeMatches(std::size_t k, TracedDuplex& duplex, int i, int j, int run, int iColumnsAfter);

private:
    // A path with more mismatches than probe bases (more than its distance) keeps the first.
    static constexpr int kKeptMismatches = 128;

    const std::uint8_t* pProbe = nullptr;
    const std::uint8_t* pTarget = nullptr;
    std::vector<TracedDuplex> vDuplexes;
    std::vector<std::uint16_t> vMismatchesAfter;  // per path and mismatch: the columns after it
    // Without N in the probe, a run of matches is a helix whose stacks are the probe's own:
    // vProbeStacks[i] sums those of probe bases 1..i.
    bool bProbeN = false;
    std::vector<double> vProbeStacks;
};

}  // namespace kestrel
