#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/design_result.h"
#include "model/gene.h"
#include "model/gene_groups.h"

namespace kestrel {

// What the page says about the run besides its result; the callers fill it.
struct HtmlRunFacts {
    std::string strGeneFile;  // as the user named it
    std::string strGeneSha256;
    std::string strProgram;                                              // name and version
    std::string strWorkers;                                              // who searched: "2", or the shards of a merge
    std::vector<std::pair<std::string, std::string>> vParameterOptions;  // "--probe-length", "50"
    std::vector<std::string> vWarnings;                                  // the input warnings, one line each
};

struct HtmlReportContent {
    const HtmlRunFacts& run;
    const std::vector<Gene>& vGenes;
    const DesignResult& result;
    int iProbeLength = 0;
    const GeneGroups* pGroups = nullptr;  // given: each gene is named with its group, "NAME (GROUP)"
};

// The design as one HTML page that needs nothing else to be viewed: the run, its parameters
// as options, the report's summary, the input warnings, charts of the Tm of the screened
// probes, of the probes per gene and of one gene's probe positions, and the target genes and
// the selected probes as sortable, filterable tables. The tables and charts are drawn by the
// page's own script from the rows it carries as JSON; text from the input is escaped.
std::string HtmlReportText(const HtmlReportContent& content);

}  // namespace kestrel
