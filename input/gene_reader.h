#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "model/gene.h"

namespace kestrel {

inline constexpr std::size_t kGeneReadBufferBytes = std::size_t{1} << 16;

// What the reader met besides the genes: the hosts make their warnings and refusals from it.
// Lines are counted by line feeds from 1.
struct GeneFileNotes {
    std::vector<int> viHeaderLine;  // the header line of each gene, in gene order
    long long nOddResidues = 0;     // sequence characters other than A, C, G, T, N (either case)
    int iFirstOddLine = 0;
    char cFirstOdd = 0;
    int iFirstNulLine = 0;  // 0: no NUL byte; else reading stopped at the first one
    long long nBytes = 0;   // bytes of text read
    bool bCarriageReturn = false;
    bool bLineFeed = false;
    // Per gene, the group its header names (see HeaderGroup); empty when no header names one.
    std::vector<std::string> vHeaderGroup;

    bool operator==(const GeneFileNotes&) const = default;
};

struct GeneText {
    std::vector<Gene> vGenes;
    GeneFileNotes notes;
};

// Reads the genes of a FASTA-like stream in file order. A line whose first non-blank
// character is '>' starts a gene named by the word right after the '>' (of the rest of the line
// only the group it names is kept); every other
// non-blank character after the first header is a residue of the last gene. Lines of any
// length are read whole. Reading stops quietly at the end of the stream or at a read
// error, keeping the genes read so far, and at the first NUL byte, which no text holds.
GeneText ReadGenes(std::istream& in, std::size_t nBufferBytes = kGeneReadBufferBytes);

}  // namespace kestrel
