#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrel {

class Aligner;
class IMessageSink;
struct AlignmentPath;

// Nearest-neighbour step values T[x1][x2][y1][y2] (probe codes x, partner codes y:
// A=0, T=1, G=2, C=3, gap=4), flat index 125*x1 + 25*x2 + 5*y1 + y2.
const std::array<float, 625>& StepTable();

// Free energy (kcal/mol, 37 C) of the duplex of two aligned rows (letters and "-"):
// the probe row 5'->3' and the target row in the same orientation. Rows of unequal
// length or with a character that is neither a letter nor "-" give 100000.
float DuplexFreeEnergy(std::string_view probeRow, std::string_view targetRow);

// Two aligned rows as probe codes x and partner codes y (the target row complemented), every
// N resolved to pair; the object can be read again and again without reallocating.
class CodedDuplex {
public:
    // The letter rows of DuplexFreeEnergy; false when they cannot be read.
    bool ReadRows(std::string_view probeRow, std::string_view targetRow);
    // The rows of a path of the aligner: probe positions in probe, target positions in target.
    void ReadPath(const std::uint8_t* probe, const std::uint8_t* target, const AlignmentPath& path);
    // The same single-precision value as DuplexFreeEnergy of the rows read.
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
