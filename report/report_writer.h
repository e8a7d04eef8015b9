#pragma once
#include <string>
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

// The lines between "Begin Summary" and "End Summary", each ended by strLineEnd.
std::string SummaryLines(const DesignResult& result, const std::string& strLineEnd);

// The whole report text: header and parameters, the selected probes, summary, genes without probes.
std::string ReportText(const ReportContent& content);

}  // namespace kestrel
