#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/design_parameters.h"
#include "model/gene_groups.h"
#include "model/probe_record.h"
#include "model/window_steps.h"

namespace kestrel {

// Stopped: the host asked the run to stop; nothing was written.
enum class DesignOutcome { Designed, NoGenes, OutputFailed, Stopped };

// The counts printed in the report's summary; they cover every gene of the file.
struct SummaryStatistics {
    int iGeneCount = 0;
    int iAvgGeneLength = 0;
    int iGenesWithUniqueProbes = 0;
    int iGenesWithProbes = 0;
    int iProbeCount = 0;
    int iUniqueProbeCount = 0;
};

// The Tm of the records of a search by whole degree (see TmDegreeHistogram).
struct TmHistogram {
    int iLow = 0;             // bin i holds Tm from iLow + i up to iLow + i + 1
    std::vector<int> vCount;  // empty when the search made no record
};

// What a design run produced: everything the report is written from.
struct DesignResult {
    DesignOutcome outcome = DesignOutcome::NoGenes;
    DerivedValues derived;
    // Every record of the search, ranked per gene; bSelected marks the picks. A merge keeps the
    // picks alone, and the Tm histogram of every record in tmHistogram.
    std::vector<ProbeRecord> vProbes;
    std::optional<TmHistogram> tmHistogram;
    std::vector<std::uint8_t> vbyProbeFlags;    // per gene; nonzero: the gene has probes
    std::vector<GeneWindowCounts> vGeneCounts;  // per target gene of the range, in gene order; Kept: selected
    double dTmWindowFrom = 0.0;                 // the Tm interval the melting-temperature step kept
    double dTmWindowTo = 0.0;
    int iTotalLength = 0;  // summed length of all genes
    SummaryStatistics summary;
    std::string strTimeCreated;
    std::string strTimeStarted;
    std::string strTimeFinished;
    std::string strFailure;  // OutputFailed: the file and why
    // With common probes, the genes that the records and counts index; empty otherwise (the
    // document's genes).
    CommonProbeGenes common;
};

}  // namespace kestrel
