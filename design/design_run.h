#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "design/kestrel_doc.h"
#include "design/run_files.h"
#include "engine/probe_check.h"
#include "engine/probe_search.h"
#include "host/design_observer.h"
#include "model/probe_record.h"
#include "report/html_report.h"
#include "report/probe_tables.h"

namespace kestrel {

// What the host tells the user when a run ends Designed.
inline constexpr char kDesignedMessage[] = "Probes designed.";

// Where the report of a gene file goes unless another path is given.
std::string DefaultReportPath(const std::string& strInputPath);

// The genes that the result's records and counts index: the document's, or with common probes
// those of result.common (one target per group, named by it, first).
const std::vector<Gene>& DesignGenes(const CKestrelDoc& doc);
// The targets among DesignGenes: every gene, or with common probes the first, one per group.
std::span<const Gene> TargetGenes(const CKestrelDoc& doc);
// Makes DesignGenes for the document's grouping (with common probes, result.common). RunDesign makes
// them itself; a shard and a merge, which need the targets before, call it first.
void MakeDesignGenes(CKestrelDoc& doc);

// The columns and names that the outputs add for a design of the grouping, of the groups of the
// document's genes (empty: none), which ended in result (with common probes it holds the groups).
GroupOutputs GroupOutputsOf(const GroupingChoice& grouping, const GeneGroups& groups, const DesignResult& result);
// Those of the document's grouping, groups and last design.
GroupOutputs GroupOutputsOf(const CKestrelDoc& doc);
// What the HTML page tells of a design of the document besides its result, but for the gene file's
// SHA-256, the program and its workers, which the host adds: the input and the genome, the
// parameters and the grouping as the options that set them, the input's warnings and then those
// of the grouping (as TakeGroups gave them).
HtmlRunFacts HtmlDesignFacts(const CKestrelDoc& doc, const std::vector<std::string>& vGroupWarnings);
// Where each gene of DesignGenes lies on the genome (empty unless built from an annotation): with
// common probes a group's target lies where the sequence it was taken from does.
std::vector<GenomePlacement> DesignPlacements(const CKestrelDoc& doc);

struct DesignRunOptions {
    // The run's outputs, opened here unless they are open already; none: the report alone, at
    // DefaultReportPath of the input.
    RunFiles* pFiles = nullptr;
    int iThreads = 0;                         // search workers, see ResolveThreadCount
    ProbeStrand strand = ProbeStrand::Sense;  // of the FASTA output
    // Called with the search (every record, and its effort), before the melting-temperature step.
    std::function<void(const SearchResult&)> onSearchDone;
    // A search made elsewhere over every target, in gene order: when given, the run takes it in
    // place of its own search.
    const SearchResult* pSearched = nullptr;
    // What the HTML output tells of the run besides its result; needed when the files hold one.
    const HtmlRunFacts* pHtmlRun = nullptr;
    // A search made elsewhere whose records are read target by target (the shards of a merge):
    // when given, the run takes it in place of its own search, and its result keeps the picks
    // alone (see DesignResult); the Tm marks are taken from it.
    SearchedTargets* pReadTargets = nullptr;
};

// The first half of a design: the screening index over every gene, then the unique probe search of
// the given targets only, their records and window counts in gene order. Progress and trace go to
// the observer; nothing when it asked to stop.
std::optional<SearchResult> SearchTargets(CKestrelDoc& doc, TargetRange targets, IDesignObserver& observer,
                                          int iThreads);

// The check of given probes against the loaded genes under the document's parameters and
// grouping: the screening index as for a design, then CheckProbes. Nothing when the observer asked to stop.
std::optional<CheckResult> CheckGivenProbes(CKestrelDoc& doc, const std::vector<GivenProbe>& vProbes,
                                            IDesignObserver& observer, int iThreads);

// The Design command: from the loaded genes to the finished outputs, which are written from the
// run's result (left in doc.result) and put in place together at the end. The second half, from the search to the
// report, is the same whether the run searched or was given the search. Messages go through the document's
// message sink; the run's steps (see IDesignObserver) and the trace go to the observer. When an output
// cannot be made, or the records of a search given cannot be read, the outcome is OutputFailed and
// result.strFailure says why. On Designed the
// outputs are in place; telling the user so is the host's part. When the observer asks to
// stop, the run ends at the next unit of work with Stopped: no output is written and older
// ones stay as they were.
DesignOutcome RunDesign(CKestrelDoc& doc, IDesignObserver& observer, const DesignRunOptions& options = {});

}  // namespace kestrel
