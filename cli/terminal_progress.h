#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "design/design_run.h"
#include "host/design_observer.h"

namespace kestrel {

// A live line on standard error while a design runs: the gene being searched, the genes done
// of the targets, the time spent and an estimate of the time left. The document must hold its
// genes when the observer is made; nWorkers is the number of search threads.
class TerminalProgress : public IDesignObserver {
public:
    TerminalProgress(const CKestrelDoc& doc, TargetRange targets, int nWorkers);
    ~TerminalProgress() override { Clear(); }

    void OnProgress(int iCurrentGene) override;
    void Trace(const std::string&) override {}
    void OnSelectionProgress(int iRecordsDone, int nRecords) override;

private:
    using Clock = std::chrono::steady_clock;

    void Show(const std::string& strLine);
    bool DueForRedraw(Clock::time_point now) const { return !m_bShown || now - m_lastShown >= kRedrawInterval; }

    static constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
    void Clear();

    const CKestrelDoc& m_doc;
    const int m_nWorkers;
    std::vector<double> m_vBasesBefore;  // bases of the targets before each one, and in all
    int m_nStarted = 0;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastShown{};
    bool m_bShown = false;
};

}  // namespace kestrel
