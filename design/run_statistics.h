#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "design/design_run.h"
#include "engine/probe_check.h"
#include "engine/probe_search.h"

namespace kestrel {

// What --stats reports: the candidate windows of the target genes, how fast the search,
// screening index included, went through them, and the work of its distance screen: the pairs
// aligned, their probe-columns and the processor time the full kernel needs for them (measured
// when the text is made). Made just before the search starts, once the design genes are made.
class RunStatistics {
public:
    RunStatistics(const CKestrelDoc& doc, TargetRange targets);
    // Called with the search.
    void SearchDone(const SearchResult& search);
    // One "stats<TAB>name<TAB>value" line per figure.
    std::string Text(const CKestrelDoc& doc) const;

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point m_start = Clock::now();
    double m_dSearchSeconds = 0.0;
    long long m_nWindows = 0;
    int m_nTargets = 0;
    std::size_t m_nRecords = 0;
    long long m_nAlignedPairs = 0;
    long long m_nAlignedColumns = 0;
};

// What --stats reports of a check: the genes and probes, the seconds it took, index included, and
// the work of its distance screen as for a design.
std::string CheckStatisticsText(int nGenes, double dSeconds, const CheckResult& result);

}  // namespace kestrel
