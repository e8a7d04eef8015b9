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

class TracedDuplex;  // one path of TracingEvaluator

// EvaluateAlignment's results and messages, evaluated while the aligner traces the paths
// (Aligner::Trace) instead of from the kept paths: the part that branched paths share is
// evaluated once. The buffers are kept from one alignment to the next.
class TracingEvaluator {
public:
    TracingEvaluator();
    ~TracingEvaluator();
    AlignmentEnergy Evaluate(const std::uint8_t* probe, int m, const std::uint8_t* target, int n,
                             Aligner& alignedAligner, IMessageSink& messages);
    // The paths of the last Evaluate, in the order of the aligner's paths.
    std::size_t Paths() const;
    float Energy(std::size_t k) const;
    int Mismatches(std::size_t k) const;
    double DeviationSum(std::size_t k) const;

    // The sink of Aligner::Trace.
    void Start(std::size_t nWalks);
    TracedDuplex& Walk(std::size_t k);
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
