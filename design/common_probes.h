#pragma once
#include <vector>

#include "model/gene.h"
#include "model/gene_groups.h"

namespace kestrel {

// The genes of a design of common probes over the grouped sequences of a file (see
// CommonProbeGenes): each group's target is its longest sequence, the first of equal lengths.
CommonProbeGenes MakeCommonProbeGenes(const std::vector<Gene>& vGenes, const GeneGroups& groups);

}  // namespace kestrel
