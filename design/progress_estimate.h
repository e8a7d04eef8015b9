#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "design/design_run.h"

namespace kestrel {

// Where a running design stands, as a progress display shows it.
struct ProgressState {
    enum class Phase { Starting, Searching, Selecting, Done };
    Phase phase = Phase::Starting;
    int iGeneNumber = 0;  // Searching: the 1-based place among the targets of the gene last taken
    int nGenes = 0;       // the target genes
    int nDone = 0;        // targets whose search has ended
    std::string strGeneName;
    double dElapsed = 0.0;  // seconds since the estimate was made
    double dLeft = -1.0;    // estimated seconds left; negative until a gene is done
};

// The time-left estimate of a design run, fed with the run's progress values. Workers take the
// genes in order and hold one each, so all but the last nWorkers started are done; the time
// grows with their bases. Make it just before the run starts, with the document's genes in
// place; nWorkers is the number of search threads.
class ProgressEstimate {
public:
    ProgressEstimate(const CKestrelDoc& doc, TargetRange targets, int nWorkers);

    void OnProgress(int iCurrentGene);
    ProgressState State() const;

private:
    using Clock = std::chrono::steady_clock;

    const CKestrelDoc& m_doc;
    const int m_nWorkers;
    const int m_iFirstGene;
    std::vector<double> m_vBasesBefore;  // bases of the targets before each one, and in all
    ProgressState::Phase m_phase = ProgressState::Phase::Starting;
    int m_iCurrentGene = -1;
    int m_nStarted = 0;
    Clock::time_point m_start = Clock::now();
};

// Seconds as "H:MM:SS", rounded to the second.
std::string FormatDuration(double dSeconds);

}  // namespace kestrel
