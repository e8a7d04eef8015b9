#pragma once
#include <vector>

#include "model/design_result.h"

namespace kestrel {

// The summary of a finished run over nGenes genes.
SummaryStatistics ComputeSummaryStatistics(int nGenes, const DesignResult& result);

}  // namespace kestrel
