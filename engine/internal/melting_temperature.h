#pragma once
#include <string_view>

#include "model/gene.h"

namespace kestrel {

// Nearest-neighbour Tm in degrees C of a letter string at 1 M Na+ and 1 uM strands, without
// self-complementarity correction. A, C, G, T in either case count; any other letter adds
// nothing. The text must not be empty.
double OligoTm(std::string_view letters);

// OligoTm of the window gene.vSeq[iStart .. iStart + iProbeLength - 1] written as letters.
double ProbeTm(const Gene& gene, int iStart, int iProbeLength);

}  // namespace kestrel
