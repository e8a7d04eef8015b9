#pragma once
#include <chrono>
#include <string>

#include "design/progress_estimate.h"
#include "host/design_observer.h"

namespace kestrel {

// A live line on standard error while a design runs: the gene being searched, the genes done
// of the targets, the time spent and an estimate of the time left. The document must hold its
// genes when the observer is made; nWorkers is the number of search threads.
class TerminalProgress : public IDesignObserver {
public:
    TerminalProgress(const CKestrelDoc& doc, TargetRange targets, int nWorkers) : m_estimate(doc, targets, nWorkers) {}
    ~TerminalProgress() override { Clear(); }

    void OnProgress(int iCurrentGene) override;
    void Trace(const std::string&) override {}
    void OnSelectionProgress(int iRecordsDone, int nRecords) override;

private:
    using Clock = std::chrono::steady_clock;

    void Show(const std::string& strLine);
    bool DueForRedraw() const;
    void Clear();

    ProgressEstimate m_estimate;
    Clock::time_point m_lastShown{};
    bool m_bShown = false;
};

}  // namespace kestrel
