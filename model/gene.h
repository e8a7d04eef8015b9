#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

// One input sequence, as read from the gene file.
struct Gene {
    std::string strName;
    std::vector<std::uint8_t> vSeq;  // nucleotide codes, file order

    bool operator==(const Gene&) const = default;
};

// The summed length of the genes, in the int the report prints it from.
inline int TotalLength(const std::vector<Gene>& vGenes) {
    int iTotal = 0;
    for (const Gene& gene : vGenes) iTotal += static_cast<int>(gene.vSeq.size());
    return iTotal;
}

}  // namespace kestrel
