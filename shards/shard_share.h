#pragma once
#include <span>

#include "model/design_parameters.h"
#include "model/gene.h"

namespace kestrel {

inline constexpr int kMaxShards = 65536;

// Share k (1-based) of n: consecutive targets of the design range over vTargets (the genes, or with
// common probes one target per group), each in exactly one share, the shares balanced by the
// candidate windows they hold. Fixed by the targets, the parameters and n.
TargetRange ShareOfTargets(std::span<const Gene> vTargets, const DesignParameters& params, int k, int n);

}  // namespace kestrel
