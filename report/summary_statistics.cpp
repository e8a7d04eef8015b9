#include "report/summary_statistics.h"

#include "designer/kestrel_doc.h"

namespace kestrel {

SummaryStatistics ComputeSummaryStatistics(const CKestrelDoc& doc) {
    SummaryStatistics stats;
    stats.iGeneCount = doc.GeneCount();
    if (stats.iGeneCount > 0) {
        stats.iAvgGeneLength = static_cast<int>(static_cast<unsigned>(doc.iTotalLength) /
                                                static_cast<unsigned>(stats.iGeneCount));
    }
    for (const Gene& gene : doc.vGenes) {
        if (gene.byProbeFlags & 1) ++stats.iGenesWithUniqueProbes;
        if (gene.byProbeFlags != 0) ++stats.iGenesWithProbes;
    }
    for (const ProbeRecord& probe : doc.vProbes) {
        if (probe.bSelected) ++stats.iProbeCount;
    }
    stats.iUniqueProbeCount = stats.iProbeCount;
    return stats;
}

}  // namespace kestrel
