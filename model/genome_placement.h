#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

// A stretch of a genome sequence, 0-based half-open.
struct GenomeBlock {
    std::int64_t iStart = 0;
    std::int64_t iEnd = 0;

    bool operator==(const GenomeBlock&) const = default;
};

// Where a sequence built from an annotation lies on the genome: its parts in ascending genome
// order. On the minus strand the sequence reads them from the last to the first, reverse
// complemented.
struct GenomePlacement {
    std::string strChrom;
    bool bMinus = false;
    std::vector<GenomeBlock> vBlocks;

    bool operator==(const GenomePlacement&) const = default;
};

}  // namespace kestrel
