#pragma once
#include <cstdint>
#include <vector>

namespace kestrel {

class Aligner;
class IMessageSink;
struct AlignmentPath;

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

}  // namespace kestrel
