#pragma once
#include <cstddef>
#include <istream>
#include <vector>

#include "model/gene.h"

namespace kestrel {

inline constexpr std::size_t kGeneReadBufferBytes = std::size_t{1} << 20;

// Reads the genes of a FASTA-like stream in file order. A line whose first non-blank
// character is '>' starts a gene named by the word right after the '>'; every other
// non-blank character after the first header is a residue of the last gene. Lines of any
// length are read whole. Reading stops quietly at the end of the stream or at a read
// error, keeping the genes read so far.
std::vector<Gene> ReadGenes(std::istream& in, std::size_t nBufferBytes = kGeneReadBufferBytes);

}  // namespace kestrel
