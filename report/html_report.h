#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/design_result.h"
#include "model/gene.h"
#include "model/gene_groups.h"
#include "model/genome_placement.h"
#include "report/probe_tables.h"

namespace kestrel {

// What the page says about the run besides its result; the callers fill it.
struct HtmlRunFacts {
    std::string strGeneFile;  // as the user named it; the annotation when the genes were built from one
    std::string strGeneSha256;
    std::string strProgram;                                              // name and version
    std::string strWorkers;                                              // who searched: "2", or the shards of a merge
    std::vector<std::pair<std::string, std::string>> vParameterOptions;  // "--probe-length", "50"
    std::vector<std::string> vWarnings;                                  // the input warnings, one line each
    std::string strGenome;  // the genome the annotation was built on; empty for a gene file
};

struct HtmlReportContent {
    const HtmlRunFacts& run;
    const std::vector<Gene>& vGenes;
    const DesignResult& result;
    int iProbeLength = 0;
    // With groups each gene is named with its group, "NAME (GROUP)"; with common probes each
    // target, named by its group, with the sequence it was taken from and the group's number of
    // sequences, "GROUP (taken from NAME, N sequences)", and the target genes' table ends in the
    // gene summary's column of the windows some sequence of the group lacks.
    GroupOutputs groups;
    // Where each gene lies on the genome, when built from an annotation; else empty.
    const std::vector<GenomePlacement>* pPlacements = nullptr;
};

// The design as one HTML page that needs nothing else to be viewed: the run, its parameters
// as options, the report's summary, the input warnings, charts of the Tm of the screened
// probes, of the probes per gene and of one gene's probe positions, and the target genes and
// the selected probes as sortable, filterable tables. Genes built from an annotation add the
// genome to the run and a table of each selected probe's place on it. The tables and charts are drawn by the
// page's own script from the rows it carries as JSON; text from the input is escaped.
std::string HtmlReportText(const HtmlReportContent& content);

}  // namespace kestrel
