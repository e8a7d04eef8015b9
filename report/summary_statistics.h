#pragma once

namespace kestrel {

class CKestrelDoc;

// The counts printed in the report's summary; they cover every gene of the file.
struct SummaryStatistics {
    int iGeneCount = 0;
    int iAvgGeneLength = 0;
    int iGenesWithUniqueProbes = 0;
    int iGenesWithProbes = 0;
    int iProbeCount = 0;
    int iUniqueProbeCount = 0;
};

SummaryStatistics ComputeSummaryStatistics(const CKestrelDoc& doc);

}  // namespace kestrel
