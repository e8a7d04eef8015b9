#pragma once
#include <chrono>
#include <string>

#include "design/progress_estimate.h"
#include "host/design_observer.h"

namespace kestrel {

// A live line on standard error while a design runs: the gene being searched, the genes searched
// of the targets, the time spent and an estimate of the time left; while a check runs, the probes
// checked. The document must hold its genes when the observer is made.
class TerminalProgress : public IDesignObserver {
public:
    explicit TerminalProgress(const CKestrelDoc& doc) : m_estimate(doc) {}
    ~TerminalProgress() override { Clear(); }

    void OnProgress(const DesignProgress& progress) override;
    void Trace(const std::string&) override {}
    void OnSearchWork(const SearchWork& work) override { m_estimate.OnSearchWork(work); }
    void OnWindowsSearched(int iGene, int nWindows) override;
    void OnSelectionProgress(int iRecordsDone, int nRecords) override;
    void OnProbesChecked(int nChecked, int nProbes) override;

private:
    using Clock = std::chrono::steady_clock;

    void ShowSearch();
    void Show(const std::string& strLine);
    bool DueForRedraw() const;
    void Clear();

    ProgressEstimate m_estimate;
    Clock::time_point m_lastShown{};
    bool m_bShown = false;
};

}  // namespace kestrel
