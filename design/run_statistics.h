#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "design/design_run.h"
#include "model/probe_record.h"

namespace kestrel {

// What --stats reports: the candidate windows of the target genes and how fast the search,
// screening index included, went through them. Made just before the search starts.
class RunStatistics {
public:
    RunStatistics(const CKestrelDoc& doc, TargetRange targets);
    // Called with the records of the search.
    void SearchDone(const std::vector<ProbeRecord>& vRecords);
    // One "stats<TAB>name<TAB>value" line per figure.
    std::string Text(const CKestrelDoc& doc) const;

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point m_start = Clock::now();
    double m_dSearchSeconds = 0.0;
    long long m_nWindows = 0;
    int m_nTargets = 0;
    std::size_t m_nRecords = 0;
};

}  // namespace kestrel
