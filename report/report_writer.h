#pragma once
#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/design_parameters.h"
#include "model/design_result.h"
#include "model/gene.h"

namespace kestrel {

// What the report is written from.
struct ReportContent {
    const DesignParameters& params;
    const std::string& strInputPath;
    const std::vector<Gene>& vGenes;
    const DesignResult& result;
};

// The columns of the unique-probes section, as its header line names them.
inline constexpr std::array<const char*, 10> kUniqueProbeColumns = {"GeneID",
                                                                    "Start",
                                                                    "Length",
                                                                    "Max Similarity Appr",
                                                                    "Free Energy Appr",
                                                                    "Avg Dev from Center of Mismatches",
                                                                    "GC%",
                                                                    "Tm",
                                                                    "Max Cont Match",
                                                                    "Sequence"};

// The summary as label and value, in the report's order.
std::vector<std::pair<std::string, std::string>> SummaryItems(const DesignResult& result);

// The lines between "Begin Summary" and "End Summary", each ended by strLineEnd.
std::string SummaryLines(const DesignResult& result, const std::string& strLineEnd);

// The whole report text: header and parameters, the selected probes, summary, genes without probes.
// It is the head, the probe rows of every target and the tail, which a run writes one after the
// other as it finishes each target.
std::string ReportText(const ReportContent& content);
// Header and parameters, up to the column line of the selected probes; needs strTimeCreated alone.
std::string ReportHead(const ReportContent& content);
// The rows of the selected probes among vProbes, in their order.
std::string ReportProbeRows(const std::vector<Gene>& vGenes, std::span<const ProbeRecord> vProbes, int L);
// From the end of the selected probes on: summary and genes without probes.
std::string ReportTail(const ReportContent& content);

}  // namespace kestrel
