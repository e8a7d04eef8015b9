#pragma once
#include <functional>
#include <string>
#include <vector>

#include "design/kestrel_doc.h"
#include "host/design_observer.h"

namespace kestrel {

// Where a running design stands, as a progress display shows it.
struct ProgressState {
    DesignPhase phase = DesignPhase::BuildingIndex;
    std::string strGeneName;  // Searching: the target whose search began last (with common probes its group)
    int nGenes = 0;           // the target genes; 0 until the search begins
    int nGenesSearched = 0;   // targets whose every window is searched; the gene named not yet
    double dElapsed = 0.0;    // seconds since the estimate was made
    double dLeft = -1.0;      // estimated seconds left; negative while nothing is searched
};

// The progress of a design run, fed with the steps and the search work that the run reports
// (see IDesignObserver). The search hands out blocks of windows to all its workers at once, so
// the windows searched since the search began give the rate at which the rest goes. Make it
// just before the run starts, with the document's genes in place.
class ProgressEstimate {
public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;

    explicit ProgressEstimate(const CKestrelDoc& doc, Clock clock = SteadySeconds);

    void OnProgress(const DesignProgress& progress);
    void OnSearchWork(const SearchWork& work);
    void OnWindowsSearched(int iGene, int nWindows);
    ProgressState State() const;

    static double SteadySeconds();

private:
    const CKestrelDoc& m_doc;
    const Clock m_clock;
    const double m_dStart;
    DesignProgress m_progress;
    int m_iFirstGene = 0;
    std::vector<int> m_vWindowsLeft;  // per target gene
    int m_nGenesSearched = 0;
    long long m_nWindows = 0;
    long long m_nWindowsSearched = 0;
    double m_dSearchStart = 0.0;
};

// Seconds as "H:MM:SS", rounded to the second.
std::string FormatDuration(double dSeconds);

}  // namespace kestrel
