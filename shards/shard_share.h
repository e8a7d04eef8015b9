#pragma once
#include <vector>

#include "model/design_parameters.h"
#include "model/gene.h"

namespace kestrel {

inline constexpr int kMaxShards = 65536;

// Share k (1-based) of n: consecutive targets of the design range, each gene in exactly one share,
// the shares balanced by the candidate windows they hold. Fixed by the genes, the parameters and n.
TargetRange ShareOfTargets(const std::vector<Gene>& vGenes, const DesignParameters& params, int k, int n);

}  // namespace kestrel
