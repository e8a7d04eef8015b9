/*
 * Counts the genes with probes, the genes with unique probes and the selected probes of a finished
 * run, and takes the average gene length by whole-number division.
 */
#include "report/summary_statistics.h"

namespace kestrel {

SummaryStatistics ComputeSummaryStatistics(int nGenes, const DesignResult& result) {
    SummaryStatistics stats;
    stats.iGeneCount = nGenes;
    if (nGenes > 0) {
        // Whole-number division: a total of 2501 over 2 genes gives 1250. With no genes the
        // average is left at its default.
        stats.iAvgGeneLength =
            static_cast<int>(static_cast<unsigned>(result.iTotalLength) / static_cast<unsigned>(nGenes));
    }
    for (std::uint8_t byFlags : result.vbyProbeFlags) {
        // Bit 1 marks unique probes, and any set bit counts as having probes.
        if (byFlags & 1) ++stats.iGenesWithUniqueProbes;
        if (byFlags != 0) ++stats.iGenesWithProbes;
    }
    for (const ProbeRecord& probe : result.vProbes) {
        if (probe.bSelected) ++stats.iProbeCount;
    }
    // Every selected probe is counted as unique.
    stats.iUniqueProbeCount = stats.iProbeCount;
    return stats;
}

}  // namespace kestrel
