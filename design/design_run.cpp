/*
 * Runs a probe design from the loaded genes to the committed outputs. RunDesign clears doc.result,
 * makes the design genes and opens the run files, which are the report alone at the default path
 * when none are given. Design then builds the word index and searches, or takes a search given
 * whole or read target by target. It picks one melting-temperature step for all records and
 * selects probes target by target, writing each target's rows as it goes. PutEnds writes the parts
 * that need the whole result, then Commit puts the files in place; a stop or failure inside Design
 * discards them instead. DesignGenes, TargetGenes and DesignPlacements switch between the
 * document's genes and the common-probe genes on grouping.bCommonProbes.
 */
#include "design/design_run.h"

#include <algorithm>
#include <span>

#include "design/common_probes.h"
#include "engine/probe_search.h"
#include "engine/probe_selection.h"
#include "engine/word_index.h"
#include "input/input_warnings.h"
#include "report/local_time.h"
#include "report/probe_tables.h"
#include "report/report_writer.h"
#include "report/summary_statistics.h"
#include "report/tm_histogram.h"
#include "settings/parameter_options.h"

namespace kestrel {
namespace {

// Moves n windows of a gene from the kept ones to the step that removed them.
void CountRemoved(GeneWindowCounts& counts, WindowStep step, int n) {
    // The total over all steps stays fixed: with Kept at 10 and n of 3, Kept becomes 7 and the
    // step gains 3; an n of 0 changes nothing.
    counts[WindowStep::Kept] -= n;
    counts[step] += n;
}

// The screening index over every gene (on both strands when the grouping asks for them), then the
// search of the targets [derived.iFirstGene, derived.iEndGene) against the genes of the other
// groups. Nothing when the observer asked to stop.
std::optional<SearchResult> Search(CKestrelDoc& doc, const DerivedValues& derived, IDesignObserver& observer,
                                   int iThreads) {
    observer.OnProgress({DesignPhase::BuildingIndex});
    const CommonProbeGenes& common = doc.result.common;
    // With common probes the groups of result.common index the common-probe genes, otherwise the
    // document's groups index doc.vGenes, so the group table follows the same switch as
    // DesignGenes.
    const std::span<const int> vGroupOf = doc.grouping.bCommonProbes ? common.groups.vGroupOf : doc.groups.vGroupOf;
    const NonTargets sequences(DesignGenes(doc), vGroupOf, doc.grouping.bBothStrands);
    WordIndex index;
    index.Build(sequences);
    // Checked between the index build and the search, so a stop skips the search entirely.
    if (observer.StopRequested()) return std::nullopt;
    SearchResult search = SearchUniqueProbes(sequences, index, doc.params, derived, observer, doc.Messages(), iThreads,
                                             DefaultSimdPath(), true, common.vCommonWith);
    // Checked again after the search, so a stop requested during it yields nothing instead of its
    // records.
    if (observer.StopRequested()) return std::nullopt;
    return search;
}

// With bTmBestInRange the window is chosen from the marks of all records, and Design reads any
// failure from marks.Failure(); otherwise the fixed range dTmFrom to dTmTo is used.
TmStep MeltingTemperatureStep(const CKestrelDoc& doc, TmMarks& marks, IDesignObserver& progress) {
    if (doc.params.bTmBestInRange) return BestTmWindow(marks, DesignGenes(doc), doc.params.dTmRange, progress);
    return TmRangeStep(doc.params.dTmFrom, doc.params.dTmTo);
}

// The heads of the outputs that are written target by target.
void PutHeads(RunFiles& files, const CKestrelDoc& doc, const DesignResult& result) {
    // Heads go out before any target, so each file's target rows follow its head.
    if (files.Has(RunFile::Report))
        files.Put(RunFile::Report, ReportHead({doc.params, doc.strInputPath, DesignGenes(doc), result}));
    if (files.Has(RunFile::Candidates)) files.Put(RunFile::Candidates, ProbeRecordHeader(GroupOutputsOf(doc)));
    if (files.Has(RunFile::GeneSummary)) files.Put(RunFile::GeneSummary, GeneSummaryHeader(GroupOutputsOf(doc)));
}

// What the outputs take from a target once its probes are selected.
void PutTarget(RunFiles& files, const CKestrelDoc& doc, const GeneWindowCounts& counts,
               std::span<const ProbeRecord> vRecords, ProbeStrand strand) {
    const int L = doc.params.iProbeLength;
    const std::vector<Gene>& vGenes = DesignGenes(doc);
    if (files.Has(RunFile::Report)) files.Put(RunFile::Report, ReportProbeRows(vGenes, vRecords, L));
    if (files.Has(RunFile::Fasta))
        files.Put(RunFile::Fasta, SelectedProbesFasta(vGenes, vRecords, L, strand, GroupOutputsOf(doc)));
    if (files.Has(RunFile::GeneSummary))
        files.Put(RunFile::GeneSummary, GeneSummaryRow(vGenes[counts.iGene], counts, L, GroupOutputsOf(doc)));
}

// The melting-temperature step and the per-target selection of the records [iFirst, iEnd) of
// vProbes, all of one target, counted in its window counts.
void SelectTarget(const CKestrelDoc& doc, DesignResult& result, const TmStep& step, std::vector<ProbeRecord>& vProbes,
                  int iFirst, int iEnd, GeneWindowCounts& counts) {
    // A view into vProbes, so the Tm step changes the flags of the records themselves.
    const std::span<ProbeRecord> vRecords(vProbes.begin() + iFirst, vProbes.begin() + iEnd);
    const bool bKept = ApplyTmStep(vRecords, step);
    // Only a step that rewrites flags overwrites the has-probes flag, which Design first set from
    // the kept count.
    if (step.RewritesFlags()) result.vbyProbeFlags[counts.iGene] = bKept;
    // Records left unselected after the Tm step are moved from Kept to TmWindow.
    CountRemoved(counts, WindowStep::TmWindow,
                 static_cast<int>(std::count_if(vRecords.begin(), vRecords.end(),
                                                [](const ProbeRecord& r) { return !r.bSelected; })));
    // Selection works on the same range and reports how many it dropped for distance and for the
    // per-target limit; each count is moved out of Kept in turn.
    const SelectionCounts removed = SelectTargetProbes(vProbes, iFirst, iEnd, DesignGenes(doc)[counts.iGene],
                                                       doc.params, result.derived.dMinProbeDistance);
    CountRemoved(counts, WindowStep::TooClose, removed.iTooClose);
    CountRemoved(counts, WindowStep::OverLimit, removed.iOverLimit);
}

// The records of the search: held by the result, or read target by target from a search made
// elsewhere, of which the result keeps the picks and the Tm histogram.
class TargetRecords {
public:
    TargetRecords(DesignResult& result, SearchedTargets* pRead) : m_result(result), m_pRead(pRead) {}

    // The records of the target of counts: [iFirst, iEnd) of Records(); on failure, why.
    std::optional<std::string> Next(const GeneWindowCounts& counts, int& iFirst, int& iEnd) {
        // Without a reader the result's records are in gene order, so a target is the run of
        // records with its iGene, starting where the last one ended; a target with no records gets
        // the empty range [m_iNext, m_iNext).
        if (!m_pRead) {
            const std::vector<ProbeRecord>& vProbes = m_result.vProbes;
            iFirst = iEnd = m_iNext;
            while (iEnd < static_cast<int>(vProbes.size()) && vProbes[iEnd].iGene == counts.iGene) ++iEnd;
            m_iNext = iEnd;
            return std::nullopt;
        }
        // With a reader each call replaces m_vRead with the next target read, so the range is the
        // whole buffer; it is paired with the current counts by order alone, and its iGene is not
        // checked.
        iFirst = 0;
        if (std::optional<std::string> error = m_pRead->readNextTarget(m_vRead)) return error;
        iEnd = static_cast<int>(m_vRead.size());
        return std::nullopt;
    }
    // Take this after Next: with a reader it is the buffer that Next has just filled.
    std::vector<ProbeRecord>& Records() { return m_pRead ? m_vRead : m_result.vProbes; }

    // Once the target is selected.
    void Done() {
        if (!m_pRead) return;
        // Every read record feeds the Tm counts, but only the selected ones are kept, so with a
        // reader the result holds the picks alone.
        for (const ProbeRecord& r : m_vRead) {
            m_tm.Add(r.dTm);
            if (r.bSelected) m_result.vProbes.push_back(r);
        }
    }
    void Finish() {
        // Only the read path builds the histogram here, over the window chosen by the Tm step.
        if (m_pRead) m_result.tmHistogram = m_tm.Histogram(m_result.dTmWindowFrom, m_result.dTmWindowTo);
    }

private:
    DesignResult& m_result;
    SearchedTargets* m_pRead;  // none: the result holds the records
    int m_iNext = 0;
    std::vector<ProbeRecord> m_vRead;
    // Tm values of every read record, not just the picks.
    TmDegreeCounts m_tm;
};

// Index and search (or the search given), the melting-temperature step, then target by target
// the selection and the rows of the outputs. Stopped when the host asked the run to stop;
// OutputFailed with result.strFailure when the records given cannot be read.
DesignOutcome Design(CKestrelDoc& doc, DesignResult& result, IDesignObserver& progress, RunFiles& files,
                     const DesignRunOptions& options) {
    const std::vector<Gene>& vGenes = DesignGenes(doc);
    const int n = static_cast<int>(TargetGenes(doc).size());
    result.iTotalLength = 0;
    // Sums the first n design genes, which are the targets under either grouping because
    // TargetGenes is a prefix of DesignGenes.
    for (int g = 0; g < n; ++g) result.iTotalLength += static_cast<int>(vGenes[g].vSeq.size());
    TmMarks marks;
    if (options.pReadTargets) {
        // A read search gives only its summary here; its records arrive later target by target, so
        // the marks come from the reader and not from records.
        if (options.onSearchDone) options.onSearchDone(options.pReadTargets->summary);
        result.vGeneCounts = options.pReadTargets->summary.vCounts;
        marks = std::move(options.pReadTargets->tmMarks);
    } else {
        // A given search is copied, so the moves below leave the caller's SearchResult intact.
        std::optional<SearchResult> search =
            options.pSearched ? *options.pSearched : Search(doc, result.derived, progress, options.iThreads);
        if (!search) return DesignOutcome::Stopped;
        if (options.onSearchDone) options.onSearchDone(*search);
        result.vProbes = std::move(search->vProbes);
        result.vGeneCounts = std::move(search->vCounts);
        // Marks are taken from every record before selection changes any flag.
        marks.Add(result.vProbes);
    }
    // One flag per target, indexed by iGene; a target without any kept window stays 0.
    result.vbyProbeFlags.assign(n, 0);
    int nRecords = 0;
    for (const GeneWindowCounts& counts : result.vGeneCounts) {
        result.vbyProbeFlags[counts.iGene] = counts[WindowStep::Kept] > 0;
        // The total of kept windows is the end value passed to OnSelectionProgress.
        nRecords += counts[WindowStep::Kept];
    }
    progress.OnProgress({DesignPhase::Selecting});
    PutHeads(files, doc, result);
    // Chosen once from all records, so every target is judged against the same window.
    const TmStep step = MeltingTemperatureStep(doc, marks, progress);
    if (marks.Failure()) {
        result.strFailure = *marks.Failure();
        return DesignOutcome::OutputFailed;
    }
    // The marks are not needed past this point and are dropped before the per-target loop.
    marks = TmMarks();
    result.dTmWindowFrom = step.window.dFrom;
    result.dTmWindowTo = step.window.dTo;

    TargetRecords records(result, options.pReadTargets);
    int nDone = 0;
    for (GeneWindowCounts& counts : result.vGeneCounts) {
        int iFirst = 0, iEnd = 0;
        // A read failure ends the run partway; RunDesign then discards the partly written files.
        if (std::optional<std::string> error = records.Next(counts, iFirst, iEnd)) {
            result.strFailure = *error;
            return DesignOutcome::OutputFailed;
        }
        std::vector<ProbeRecord>& vProbes = records.Records();
        const std::span<const ProbeRecord> vTarget(vProbes.begin() + iFirst, vProbes.begin() + iEnd);
        // Written before selection, so the candidates show every record of the target with the
        // flags the search left.
        if (files.Has(RunFile::Candidates))
            files.Put(RunFile::Candidates,
                      ProbeRecordRows(vGenes, vTarget, doc.params.iProbeLength, GroupOutputsOf(doc)));
        // A target without records skips selection and progress but still gets its output rows.
        if (iEnd > iFirst) {
            SelectTarget(doc, result, step, vProbes, iFirst, iEnd, counts);
            progress.OnSelectionProgress(nDone += iEnd - iFirst, nRecords);
        }
        // Written after selection, so the report, FASTA and gene summary see the final bSelected
        // flags and counts.
        PutTarget(files, doc, counts, vTarget, options.strand);
        records.Done();
    }
    records.Finish();
    return DesignOutcome::Designed;
}

// The parts of the report and the HTML page that need the whole result.
void PutEnds(RunFiles& files, const CKestrelDoc& doc, const DesignResult& result, const DesignRunOptions& options) {
    if (files.Has(RunFile::Report))
        files.Put(RunFile::Report, ReportTail({doc.params, doc.strInputPath, DesignGenes(doc), result}));
    // Computed once and shared by the BED and HTML outputs.
    const std::vector<GenomePlacement> placements = DesignPlacements(doc);
    // The gene file always gets the document's own genes, not the common-probe genes.
    if (files.Has(RunFile::GeneFile)) files.Put(RunFile::GeneFile, GenesFasta(doc.vGenes));
    if (files.Has(RunFile::Bed))
        files.Put(RunFile::Bed, SelectedProbesBed(DesignGenes(doc), placements, result.vProbes, doc.params.iProbeLength,
                                                  options.strand));
    // pHtmlRun is dereferenced without a check, so a run whose files include HTML needs it set.
    if (files.Has(RunFile::Html))
        files.Put(RunFile::Html, HtmlReportText({*options.pHtmlRun, DesignGenes(doc), result, doc.params.iProbeLength,
                                                 GroupOutputsOf(doc), &placements}));
}

DesignOutcome OutputFailed(CKestrelDoc& doc, const RunFiles& files, std::vector<std::string> vMessages) {
    // The messages are shown first; files.Error() becomes the recorded failure, and the outcome is
    // stored in doc.result and returned.
    for (const std::string& strMessage : vMessages) doc.Messages().ShowMessage(strMessage);
    doc.result.strFailure = files.Error();
    return doc.result.outcome = DesignOutcome::OutputFailed;
}

}  // namespace

// For an input genes.fa the report goes to genes.fa.out.
std::string DefaultReportPath(const std::string& strInputPath) { return strInputPath + ".out"; }

const std::vector<Gene>& DesignGenes(const CKestrelDoc& doc) {
    return doc.grouping.bCommonProbes ? doc.result.common.vGenes : doc.vGenes;
}

std::span<const Gene> TargetGenes(const CKestrelDoc& doc) {
    if (!doc.grouping.bCommonProbes) return doc.vGenes;
    // The common-probe genes put one target per group first, so the targets are the prefix of
    // length Targets().
    return std::span(doc.result.common.vGenes).first(doc.result.common.Targets());
}

void MakeDesignGenes(CKestrelDoc& doc) {
    if (doc.grouping.bCommonProbes) doc.result.common = MakeCommonProbeGenes(doc.vGenes, doc.groups);
}

std::vector<GenomePlacement> DesignPlacements(const CKestrelDoc& doc) {
    // Without common probes, or with no placements, the document's placements are returned
    // unchanged.
    if (!doc.grouping.bCommonProbes || doc.vPlacements.empty()) return doc.vPlacements;
    const CommonProbeGenes& common = doc.result.common;
    std::vector<GenomePlacement> vPlacements(common.vGenes.size());
    // Each target takes the placement of the first document gene named like the sequence it was
    // taken from; an unmatched target and every non-target entry keep a default-constructed
    // placement.
    for (int t = 0; t < common.Targets(); ++t)
        for (int g = 0; g < doc.GeneCount(); ++g)
            if (doc.vGenes[g].strName == common.vTakenFrom[t]) {
                vPlacements[t] = doc.vPlacements[g];
                break;
            }
    return vPlacements;
}

GroupOutputs GroupOutputsOf(const GroupingChoice& grouping, const GeneGroups& groups, const DesignResult& result) {
    if (grouping.bCommonProbes) return {&result.common.groups, grouping.bBothStrands, &result.common};
    // An empty group table means no grouping and is passed as a null pointer.
    return {groups.vGroupOf.empty() ? nullptr : &groups, grouping.bBothStrands};
}

GroupOutputs GroupOutputsOf(const CKestrelDoc& doc) { return GroupOutputsOf(doc.grouping, doc.groups, doc.result); }

HtmlRunFacts HtmlDesignFacts(const CKestrelDoc& doc, const std::vector<std::string>& vGroupWarnings) {
    std::vector<std::pair<std::string, std::string>> vOptions = ParameterOptions(doc.params);
    for (auto& option : GroupingOptions(doc.grouping)) vOptions.push_back(std::move(option));
    std::vector<std::string> vWarnings = InputWarnings(doc.Input());
    vWarnings.insert(vWarnings.end(), vGroupWarnings.begin(), vGroupWarnings.end());
    // The empty members are left for the host to fill.
    return {doc.strInputPath, {}, {}, {}, std::move(vOptions), std::move(vWarnings), doc.strGenomePath};
}

std::optional<SearchResult> SearchTargets(CKestrelDoc& doc, TargetRange targets, IDesignObserver& observer,
                                          int iThreads) {
    // Derived values are computed over every gene, and only then is the target range narrowed, so
    // a shard searches its own range against all genes.
    DerivedValues derived = DeriveValues(doc.params, doc.GeneCount());
    derived.iFirstGene = targets.iFirst;
    derived.iEndGene = targets.iEnd;
    return Search(doc, derived, observer, iThreads);
}

std::optional<CheckResult> CheckGivenProbes(CKestrelDoc& doc, const std::vector<GivenProbe>& vProbes,
                                            IDesignObserver& observer, int iThreads) {
    observer.OnProgress({DesignPhase::BuildingIndex});
    // The check always screens the document's own genes and groups, never the common-probe genes.
    const NonTargets sequences(doc.vGenes, doc.groups.vGroupOf, doc.grouping.bBothStrands);
    WordIndex index;
    index.Build(sequences);
    CheckResult result = CheckProbes(sequences, index, vProbes, doc.params, observer, doc.Messages(), iThreads);
    if (observer.StopRequested()) return std::nullopt;
    return result;
}

DesignOutcome RunDesign(CKestrelDoc& doc, IDesignObserver& observer, const DesignRunOptions& options) {
    DesignResult& result = doc.result;
    // Clearing the whole result first keeps values of an earlier run out of a failed or stopped
    // one.
    result = DesignResult{};
    if (doc.GeneCount() == 0) {
        doc.Messages().ShowMessage("No Valid Gene File Loaded.");
        return result.outcome = DesignOutcome::NoGenes;
    }
    MakeDesignGenes(doc);
    const int n = static_cast<int>(TargetGenes(doc).size());
    // Derived values are computed over the targets only.
    result.derived = DeriveValues(doc.params, n);
    result.strTimeStarted = FormatLocalTimeNow();

    RunFiles reportOnly;
    // reportOnly must outlive files, which may refer to it.
    if (!options.pFiles) reportOnly.AddOutput(RunFile::Report, "the report", DefaultReportPath(doc.strInputPath));
    RunFiles& files = options.pFiles ? *options.pFiles : reportOnly;
    // Files that are already open are used as they are; when opening fails on the report itself,
    // the message names its path.
    if (!files.IsOpen() && !files.Open()) {
        const bool bReport = files.Failed() == RunFile::Report;
        return OutputFailed(
            doc, files,
            {bReport ? "Please close file" + files.Path(RunFile::Report) + " and try again." : files.Error(),
             "Output File Creation Failed."});
    }
    // Taken once the outputs exist, which is later than strTimeStarted.
    result.strTimeCreated = FormatLocalTimeNow();

    if (const DesignOutcome outcome = Design(doc, result, observer, files, options);
        outcome != DesignOutcome::Designed) {
        // Discarding leaves any older outputs as they were.
        files.Discard();
        if (outcome == DesignOutcome::OutputFailed) doc.Messages().ShowMessage(result.strFailure);
        return result.outcome = outcome;
    }
    // The summary and finish time are computed first because the tails written by PutEnds use
    // them.
    result.summary = ComputeSummaryStatistics(n, result);
    result.strTimeFinished = FormatLocalTimeNow();
    PutEnds(files, doc, result, options);
    // Commit puts all files in place; if it fails, the error is recorded and the outcome is
    // OutputFailed.
    if (!files.Commit())
        return OutputFailed(
            doc, files, {files.Failed() == RunFile::Report ? "Report not written: " + files.Error() : files.Error()});

    observer.OnProgress({DesignPhase::Done});
    return result.outcome = DesignOutcome::Designed;
}

}  // namespace kestrel
