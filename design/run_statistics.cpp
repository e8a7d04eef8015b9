/*
 * Gathers the --stats figures of a design run or a check as tab-separated lines. A RunStatistics
 * counts the candidate windows of the target genes and starts its clock when constructed.
 * SearchDone stores the elapsed seconds and the screen's work from the search result. Text adds
 * the gene count and the selected-probe count from the document. The ideal kernel time is the
 * number of probe-columns times FullPassSecondsPerProbeColumn for the probe length.
 */
#include "design/run_statistics.h"

#include <algorithm>

#include "engine/probe_search.h"
#include "model/number_text.h"

namespace kestrel {
namespace {

std::string Line(const char* pszName, const std::string& strValue) {
    return std::string("stats\t") + pszName + "\t" + strValue + "\n";
}

}  // namespace

RunStatistics::RunStatistics(const CKestrelDoc& doc, TargetRange targets) {
    // The targets must lie within DesignGenes(doc), since operator[] does not check its index.
    for (int g = targets.iFirst; g < targets.iEnd; ++g) {
        m_nWindows += CandidateWindowCount(static_cast<int>(DesignGenes(doc)[g].vSeq.size()), doc.params);
        ++m_nTargets;
    }
}

void RunStatistics::SearchDone(const SearchResult& search) {
    // Measured from construction, so everything between construction and this call counts as
    // search time.
    m_dSearchSeconds = std::chrono::duration<double>(Clock::now() - m_start).count();
    m_nRecords = 0;  // the window counts count them: a merge holds none of them here
    for (const GeneWindowCounts& counts : search.vCounts) m_nRecords += counts[WindowStep::Kept];
    m_nAlignedPairs = search.nAlignedPairs;
    m_nAlignedColumns = search.nAlignedColumns;
}

namespace {

// The screen's work: its pairs, probe-columns and the time the full kernel needs for them.
std::string ScreenLines(long long nPairs, long long nColumns, double dIdealSeconds) {
    return Line("aligned_pairs", std::to_string(nPairs)) + Line("aligned_probe_columns", std::to_string(nColumns)) +
           Line("ideal_kernel_seconds", std::to_string(dIdealSeconds));
}

}  // namespace

std::string CheckStatisticsText(int nGenes, double dSeconds, const CheckResult& result) {
    // One-word and two-word probes run on kernels of their own; within one, the length costs nothing.
    constexpr int kLongestNarrow = 64;
    constexpr int kLongestWide = 128;
    // Wide columns are part of all the aligned columns; the remainder is timed as narrow.
    const long long nNarrowColumns = result.nAlignedColumns - result.nWideColumns;
    double dIdeal = 0.0;
    // Example: 1000 narrow and 200 wide columns give 1000 × F(64) + 200 × F(128), where F is the
    // seconds per probe-column.
    if (nNarrowColumns > 0)
        dIdeal += static_cast<double>(nNarrowColumns) * FullPassSecondsPerProbeColumn(kLongestNarrow);
    if (result.nWideColumns > 0)
        dIdeal += static_cast<double>(result.nWideColumns) * FullPassSecondsPerProbeColumn(kLongestWide);
    return Line("genes", std::to_string(nGenes)) + Line("probes", std::to_string(result.vChecked.size())) +
           Line("check_seconds", FormatFixed(dSeconds, 6)) +
           ScreenLines(result.nAlignedPairs, result.nAlignedColumns, dIdeal);
}

std::string RunStatistics::Text(const CKestrelDoc& doc) const {
    const long long nSelected = std::count_if(doc.result.vProbes.begin(), doc.result.vProbes.end(),
                                              [](const ProbeRecord& probe) { return probe.bSelected != 0; });
    // A zero search time gives a rate of 0 instead of dividing by zero. The rate is truncated to a
    // whole number below.
    const double dRate = m_dSearchSeconds > 0.0 ? static_cast<double>(m_nWindows) / m_dSearchSeconds : 0.0;
    return Line("genes", std::to_string(doc.GeneCount())) + Line("target_genes", std::to_string(m_nTargets)) +
           Line("candidate_windows", std::to_string(m_nWindows)) +
           Line("search_seconds", FormatFixed(m_dSearchSeconds, 6)) +
           Line("windows_per_second", std::to_string(static_cast<long long>(dRate))) +
           Line("probe_records", std::to_string(m_nRecords)) + Line("selected_probes", std::to_string(nSelected)) +
           ScreenLines(m_nAlignedPairs, m_nAlignedColumns,
                       static_cast<double>(m_nAlignedColumns) * FullPassSecondsPerProbeColumn(doc.params.iProbeLength));
}

}  // namespace kestrel
