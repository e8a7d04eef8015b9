#include "design/design_run.h"

#include <algorithm>

#include "engine/probe_search.h"
#include "engine/probe_selection.h"
#include "engine/word_index.h"
#include "report/local_time.h"
#include "report/probe_tables.h"
#include "report/report_writer.h"
#include "report/summary_statistics.h"

namespace kestrel {
namespace {

// Moves n windows of a gene from the kept ones to the step that removed them.
void CountRemoved(DesignResult& result, int iGene, WindowStep step, int n) {
    GeneWindowCounts& counts = result.vGeneCounts[iGene - result.derived.iFirstGene];
    counts[WindowStep::Kept] -= n;
    counts[step] += n;
}

void CountTmStep(DesignResult& result) {
    for (const ProbeRecord& probe : result.vProbes)
        if (!probe.bSelected) CountRemoved(result, probe.iGene, WindowStep::TmWindow, 1);
}

void SelectPerTarget(const CKestrelDoc& doc, DesignResult& result, IDesignObserver& progress) {
    std::vector<ProbeRecord>& vProbes = result.vProbes;
    const int nProbes = static_cast<int>(vProbes.size());
    for (int iFirst = 0; iFirst < nProbes;) {
        const int iGene = vProbes[iFirst].iGene;
        int iEnd = iFirst + 1;
        while (iEnd < nProbes && vProbes[iEnd].iGene == iGene) ++iEnd;
        const SelectionCounts counts =
            SelectTargetProbes(vProbes, iFirst, iEnd, doc.vGenes[iGene], doc.params, result.derived.dMinProbeDistance);
        CountRemoved(result, iGene, WindowStep::TooClose, counts.iTooClose);
        CountRemoved(result, iGene, WindowStep::OverLimit, counts.iOverLimit);
        progress.OnSelectionProgress(iEnd, nProbes);
        iFirst = iEnd;
    }
}

// The screening index over every gene (on both strands when the grouping asks for them), then the
// search of the targets [derived.iFirstGene, derived.iEndGene) against the genes of the other
// groups. Nothing when the observer asked to stop.
std::optional<SearchResult> Search(CKestrelDoc& doc, const DerivedValues& derived, IDesignObserver& observer,
                                   int iThreads) {
    observer.OnProgress({DesignPhase::BuildingIndex});
    const NonTargets sequences(doc.vGenes, doc.groups.vGroupOf, doc.grouping.bBothStrands);
    WordIndex index;
    index.Build(sequences);
    if (observer.StopRequested()) return std::nullopt;
    SearchResult search = SearchUniqueProbes(sequences, index, doc.params, derived, observer, doc.Messages(), iThreads);
    if (observer.StopRequested()) return std::nullopt;
    return search;
}

// Index, search, melting-temperature step and per-target selection. False when the host asked
// the run to stop.
bool Design(CKestrelDoc& doc, DesignResult& result, IDesignObserver& progress, RunFiles& files,
            const DesignRunOptions& options) {
    const int n = doc.GeneCount();
    result.iTotalLength = TotalLength(doc.vGenes);
    std::optional<SearchResult> search;
    if (options.pSearched)
        search = *options.pSearched;
    else
        search = Search(doc, result.derived, progress, options.iThreads);
    if (!search) return false;
    if (options.onSearchDone) options.onSearchDone(*search);
    result.vProbes = std::move(search->vProbes);
    result.vGeneCounts = std::move(search->vCounts);
    result.vbyProbeFlags.assign(n, 0);
    for (const ProbeRecord& probe : result.vProbes) result.vbyProbeFlags[probe.iGene] |= 1;
    progress.OnProgress({DesignPhase::Selecting});
    if (files.Has(RunFile::Candidates))
        files.Put(RunFile::Candidates,
                  ProbeRecordTable(doc.vGenes, result.vProbes, doc.params.iProbeLength, GroupOutputsOf(doc)));

    if (doc.params.bTmBestInRange) {
        const TmInterval window =
            SelectBestTmWindow(result.vProbes, doc.vGenes, result.vbyProbeFlags, doc.params.dTmRange, progress);
        result.dTmWindowFrom = window.dFrom;
        result.dTmWindowTo = window.dTo;
    } else {
        FilterTmRange(result.vProbes, result.vbyProbeFlags, doc.params.dTmFrom, doc.params.dTmTo);
        result.dTmWindowFrom = doc.params.dTmFrom;
        result.dTmWindowTo = doc.params.dTmTo;
    }
    CountTmStep(result);
    SelectPerTarget(doc, result, progress);
    return true;
}

// The text of every output but the candidates, which are put when the search ends.
void PutOutputs(RunFiles& files, const CKestrelDoc& doc, const DesignResult& result, const DesignRunOptions& options) {
    const int L = doc.params.iProbeLength;
    if (files.Has(RunFile::Report))
        files.Put(RunFile::Report, ReportText({doc.params, doc.strInputPath, doc.vGenes, result}));
    if (files.Has(RunFile::Fasta))
        files.Put(RunFile::Fasta,
                  SelectedProbesFasta(doc.vGenes, result.vProbes, L, options.strand, GroupOutputsOf(doc)));
    if (files.Has(RunFile::GeneSummary))
        files.Put(RunFile::GeneSummary, GeneSummaryTable(doc.vGenes, result.vGeneCounts, L, GroupOutputsOf(doc)));
    if (files.Has(RunFile::Html))
        files.Put(RunFile::Html,
                  HtmlReportText({*options.pHtmlRun, doc.vGenes, result, L, GroupOutputsOf(doc).pGroups}));
}

DesignOutcome OutputFailed(CKestrelDoc& doc, const RunFiles& files, std::vector<std::string> vMessages) {
    for (const std::string& strMessage : vMessages) doc.Messages().ShowMessage(strMessage);
    doc.result.strFailure = files.Error();
    return doc.result.outcome = DesignOutcome::OutputFailed;
}

}  // namespace

std::string DefaultReportPath(const std::string& strInputPath) { return strInputPath + ".out"; }

GroupOutputs GroupOutputsOf(const CKestrelDoc& doc) {
    return {doc.groups.vGroupOf.empty() ? nullptr : &doc.groups, doc.grouping.bBothStrands};
}

std::optional<SearchResult> SearchTargets(CKestrelDoc& doc, TargetRange targets, IDesignObserver& observer,
                                          int iThreads) {
    DerivedValues derived = DeriveValues(doc.params, doc.GeneCount());
    derived.iFirstGene = targets.iFirst;
    derived.iEndGene = targets.iEnd;
    return Search(doc, derived, observer, iThreads);
}

std::optional<CheckResult> CheckGivenProbes(CKestrelDoc& doc, const std::vector<GivenProbe>& vProbes,
                                            IDesignObserver& observer, int iThreads) {
    observer.OnProgress({DesignPhase::BuildingIndex});
    const NonTargets sequences(doc.vGenes, doc.groups.vGroupOf, doc.grouping.bBothStrands);
    WordIndex index;
    index.Build(sequences);
    CheckResult result = CheckProbes(sequences, index, vProbes, doc.params, observer, doc.Messages(), iThreads);
    if (observer.StopRequested()) return std::nullopt;
    return result;
}

DesignOutcome RunDesign(CKestrelDoc& doc, IDesignObserver& observer, const DesignRunOptions& options) {
    DesignResult& result = doc.result;
    result = DesignResult{};
    const int n = doc.GeneCount();
    if (n == 0) {
        doc.Messages().ShowMessage("No Valid Gene File Loaded.");
        return result.outcome = DesignOutcome::NoGenes;
    }
    result.derived = DeriveValues(doc.params, n);
    result.strTimeStarted = FormatLocalTimeNow();

    RunFiles reportOnly;
    if (!options.pFiles) reportOnly.AddOutput(RunFile::Report, "the report", DefaultReportPath(doc.strInputPath));
    RunFiles& files = options.pFiles ? *options.pFiles : reportOnly;
    if (!files.IsOpen() && !files.Open()) {
        const bool bReport = files.Failed() == RunFile::Report;
        return OutputFailed(
            doc, files,
            {bReport ? "Please close file" + files.Path(RunFile::Report) + " and try again." : files.Error(),
             "Output File Creation Failed."});
    }
    result.strTimeCreated = FormatLocalTimeNow();

    if (!Design(doc, result, observer, files, options)) {
        files.Discard();
        return result.outcome = DesignOutcome::Stopped;
    }
    result.summary = ComputeSummaryStatistics(n, result);
    result.strTimeFinished = FormatLocalTimeNow();
    PutOutputs(files, doc, result, options);
    if (!files.Commit())
        return OutputFailed(
            doc, files, {files.Failed() == RunFile::Report ? "Report not written: " + files.Error() : files.Error()});

    observer.OnProgress({DesignPhase::Done});
    return result.outcome = DesignOutcome::Designed;
}

}  // namespace kestrel
