#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

// One input sequence with the engine's per-gene working data.
struct Gene {
    std::string strName;
    std::vector<std::uint8_t> vSeq;       // nucleotide codes, file order
    std::vector<std::int32_t> vWordCode;  // 10-base word code per start, -1 where none starts
    std::vector<bool> vbFilterPass;       // candidate start passes the composition filters
    std::vector<bool> vbContigPass;       // candidate start has no long contiguous match
    std::uint8_t byProbeFlags = 0;        // bit 0: the gene has probes
};

}  // namespace kestrel
